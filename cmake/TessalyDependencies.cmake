# Every dependency names the Debian package that provides it.
macro(tessaly_require found pkg what)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package '${pkg}' (scripts/setup.sh installs everything)")
  endif()
endmacro()

find_package(Qt5 5.15 QUIET COMPONENTS Core Gui Widgets Network Concurrent OpenGL PrintSupport Svg Test LinguistTools DBus)
tessaly_require(Qt5_FOUND "qtbase5-dev libqt5opengl5-dev libqt5svg5-dev qttools5-dev" "Qt 5 (Core Gui Widgets Network Concurrent OpenGL PrintSupport Svg Test LinguistTools DBus)")

# The set-up installs only the development packages of these modules; Debian ships
# OpenCV's CMake configuration with the meta package of all modules, so without it
# the headers and libraries are found directly.
set(TESSALY_OPENCV_MODULES core imgproc photo dnn)
set(TESSALY_OPENCV_PACKAGES "libopencv-core-dev libopencv-imgproc-dev libopencv-photo-dev libopencv-dnn-dev")
find_package(OpenCV QUIET COMPONENTS ${TESSALY_OPENCV_MODULES})
if(NOT OpenCV_FOUND)
  find_path(TESSALY_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
  find_path(TESSALY_OPENCV_CONFIG_DIR opencv2/cvconfig.h PATH_SUFFIXES ${CMAKE_LIBRARY_ARCHITECTURE}/opencv4 opencv4)
  set(OpenCV_FOUND TRUE)
  set(OpenCV_LIBS "")
  set(OpenCV_INCLUDE_DIRS ${TESSALY_OPENCV_INCLUDE_DIR} ${TESSALY_OPENCV_CONFIG_DIR})
  if(NOT TESSALY_OPENCV_INCLUDE_DIR OR NOT TESSALY_OPENCV_CONFIG_DIR)
    set(OpenCV_FOUND FALSE)
  endif()
  foreach(module ${TESSALY_OPENCV_MODULES})
    find_library(TESSALY_OPENCV_${module}_LIBRARY opencv_${module})
    find_path(TESSALY_OPENCV_${module}_HEADER opencv2/${module}.hpp PATHS ${TESSALY_OPENCV_INCLUDE_DIR} NO_DEFAULT_PATH)
    if(NOT TESSALY_OPENCV_${module}_LIBRARY OR NOT TESSALY_OPENCV_${module}_HEADER)
      set(OpenCV_FOUND FALSE)
    endif()
    list(APPEND OpenCV_LIBS ${TESSALY_OPENCV_${module}_LIBRARY})
  endforeach()
endif()
tessaly_require(OpenCV_FOUND "${TESSALY_OPENCV_PACKAGES}" "OpenCV (core imgproc photo dnn)")

find_package(OpenMP QUIET)
tessaly_require(OpenMP_CXX_FOUND "libgomp1 (g++)" "OpenMP")

find_package(PkgConfig QUIET)
tessaly_require(PKG_CONFIG_FOUND "pkg-config" "pkg-config")

pkg_check_modules(LIBRAW QUIET IMPORTED_TARGET libraw_r)
tessaly_require(LIBRAW_FOUND "libraw-dev" "LibRaw (libraw_r)")

find_package(JPEG QUIET)
tessaly_require(JPEG_FOUND "libjpeg-dev" "libjpeg")

find_package(ZLIB QUIET)
tessaly_require(ZLIB_FOUND "zlib1g-dev" "zlib")

find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h)
find_library(FREEIMAGE_LIBRARY freeimage)
if(FREEIMAGE_INCLUDE_DIR AND FREEIMAGE_LIBRARY)
  set(FREEIMAGE_FOUND TRUE)
endif()
tessaly_require(FREEIMAGE_FOUND "libfreeimage-dev" "FreeImage")
add_library(tessaly::freeimage UNKNOWN IMPORTED)
set_target_properties(tessaly::freeimage PROPERTIES IMPORTED_LOCATION "${FREEIMAGE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${FREEIMAGE_INCLUDE_DIR}")

# Debian's GmicConfig.cmake is broken: find the header and library by hand.
find_path(GMIC_INCLUDE_DIR gmic.h)
find_library(GMIC_LIBRARY gmic)
if(GMIC_INCLUDE_DIR AND GMIC_LIBRARY)
  set(GMIC_FOUND TRUE)
endif()
tessaly_require(GMIC_FOUND "libgmic-dev" "G'MIC")
add_library(tessaly::gmic UNKNOWN IMPORTED)
set_target_properties(tessaly::gmic PROPERTIES IMPORTED_LOCATION "${GMIC_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${GMIC_INCLUDE_DIR}")

find_package(dlib QUIET)
tessaly_require(dlib_FOUND "libdlib-dev" "dlib")

find_path(SANE_INCLUDE_DIR sane/sane.h)
find_library(SANE_LIBRARY sane)
if(SANE_INCLUDE_DIR AND SANE_LIBRARY)
  set(SANE_FOUND TRUE)
endif()
tessaly_require(SANE_FOUND "libsane-dev" "SANE")
add_library(tessaly::sane UNKNOWN IMPORTED)
set_target_properties(tessaly::sane PROPERTIES IMPORTED_LOCATION "${SANE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${SANE_INCLUDE_DIR}")

if(TESSALY_BENCH)
  find_package(benchmark QUIET)
  tessaly_require(benchmark_FOUND "libbenchmark-dev" "Google Benchmark")
endif()
