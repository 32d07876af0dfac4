# Build speed: compiler cache, linker, debug information and precompiled headers.

# The compiler is started with cmake/compilermemory.c preloaded (Linux): it reads precompiled
# headers into memory instead of mapping them copy-on-write and asks for huge pages, which
# on virtual machines makes parallel compiles several times faster. The output is the same.
option(TESSALY_COMPILER_MEMORY "Preload the compiler with the memory helper (Linux)" ON)
set(_tessaly_preload "")
if(TESSALY_COMPILER_MEMORY AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(_src ${CMAKE_CURRENT_LIST_DIR}/compilermemory.c)
  set(_lib ${CMAKE_BINARY_DIR}/compilermemory/libcompilermemory.so)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_src})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/compilermemory)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -O2 -shared -fPIC -o ${_lib} ${_src} -ldl
    RESULT_VARIABLE _built OUTPUT_QUIET ERROR_QUIET)
  # LD_PRELOAD splits its list at spaces and colons.
  if(_built EQUAL 0 AND NOT _lib MATCHES "[ :]")
    execute_process(COMMAND env LD_PRELOAD=${_lib} ${CMAKE_CXX_COMPILER} -x c++ -fsyntax-only /dev/null
      RESULT_VARIABLE _works OUTPUT_QUIET ERROR_VARIABLE _err)
    if(_works EQUAL 0 AND _err STREQUAL "")
      set(_tessaly_preload LD_PRELOAD=${_lib})
    endif()
  endif()
  if(NOT _tessaly_preload)
    message(STATUS "Compiler memory helper: not used")
  endif()
endif()

# ccache needs these sloppiness settings to cache compiles that use a precompiled header;
# they go on the launcher so builds started without dev.sh cache them too.
find_program(CCACHE_PROGRAM ccache)
set(_tessaly_launcher "")
if(CCACHE_PROGRAM)
  set(_tessaly_launcher env ${_tessaly_preload}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
elseif(_tessaly_preload)
  set(_tessaly_launcher env ${_tessaly_preload})
endif()
if(_tessaly_launcher AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${_tessaly_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_tessaly_launcher})
endif()

# Faster linker: lld, else gold, else the default.
set(TESSALY_LINKER "auto" CACHE STRING "Linker for -fuse-ld (auto, lld, gold, bfd or default)")
if(TESSALY_LINKER STREQUAL "auto")
  include(CheckCXXSourceCompiles)
  foreach(ld lld gold)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${ld})
    check_cxx_source_compiles("int main() { return 0; }" TESSALY_HAVE_LD_${ld})
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(TESSALY_HAVE_LD_${ld})
      set(TESSALY_LINKER_USED ${ld})
      break()
    endif()
  endforeach()
elseif(NOT TESSALY_LINKER STREQUAL "default")
  set(TESSALY_LINKER_USED ${TESSALY_LINKER})
endif()
if(TESSALY_LINKER_USED)
  add_link_options(-fuse-ld=${TESSALY_LINKER_USED})
  message(STATUS "Linker: ${TESSALY_LINKER_USED}")
endif()

# Line tables are enough for backtraces and sanitizer reports and cost far less to
# compile and link than full debug information.
set(TESSALY_DEBUG_INFO "-g1" CACHE STRING "Debug information flags for RelWithDebInfo (e.g. -g1, -g, -g -gsplit-dwarf)")
string(REGEX REPLACE "(^| )-g[^ ]*" "" _tessaly_rwdi "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "${_tessaly_rwdi} ${TESSALY_DEBUG_INFO}")
string(REGEX REPLACE "(^| )-g[^ ]*" "" _tessaly_rwdi "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "${_tessaly_rwdi} ${TESSALY_DEBUG_INFO}")

# Precompiled Qt and standard headers. Targets with the same flags share one header
# (tessaly_share_pch); tessaly_pch gives a target its own.
option(TESSALY_PCH "Use precompiled headers" ON)
set(TESSALY_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <limits> <memory> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash> <QImage>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMap> <QMutex> <QObject> <QPointF>
  <QRectF> <QSettings> <QSize> <QString> <QStringList> <QThread> <QTimer> <QTransform> <QUrl>
  <QVariant> <QVariantMap> <QVector>)
set(TESSALY_PCH_WIDGETS_HEADERS
  <QAction> <QApplication> <QComboBox> <QDialog> <QFrame> <QGridLayout> <QHBoxLayout> <QLabel>
  <QPainter> <QPushButton> <QVBoxLayout> <QWidget>)

# The editor and print libraries are built in batches of sources (UNITY_BUILD), each batch
# one compile, so that the headers are read once per batch.
option(TESSALY_UNITY "Build the libraries in batches of sources" ON)

function(tessaly_pch target)
  if(NOT TESSALY_PCH)
    return()
  endif()
  set(headers "")
  foreach(h ${TESSALY_PCH_HEADERS} ${TESSALY_PCH_WIDGETS_HEADERS} ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(tessaly_share_pch target from)
  if(TESSALY_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
