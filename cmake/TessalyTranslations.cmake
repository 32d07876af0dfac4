# Interface translations of the editor.
#
# translations/tessaly_<code>.ts are kept in the repository. After changing texts in the sources run
#   cmake --build build --target tessaly_lupdate
# which adds new texts (unfinished) and drops vanished ones; then translate the unfinished entries.
# Every build turns the .ts files into data/lang/lang_<code>.qm and copies Qt's own
# qtbase_<code>.qm (Debian package qttranslations5-l10n) beside them.

set(TESSALY_LANGUAGES fr it de)
set(TESSALY_TS_DIR ${PROJECT_SOURCE_DIR}/translations)
set(TESSALY_LANG_DIR ${TESSALY_OUTPUT_DIR}/data/lang)

# Names shown from the shipped data (effects, LUTs, presets, categories), listed for lupdate.
set(TESSALY_DATA_TEXTS ${CMAKE_BINARY_DIR}/translations/datatexts.cpp)
add_executable(make_data_texts ${PROJECT_SOURCE_DIR}/tools/make_data_texts.cpp)
target_link_libraries(make_data_texts PRIVATE Qt5::Core)
add_custom_target(tessaly_data_texts ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/translations
  COMMAND make_data_texts ${TESSALY_OUTPUT_DIR}/data ${TESSALY_DATA_TEXTS}
  BYPRODUCTS ${TESSALY_DATA_TEXTS}
  COMMENT "Listing the names of the shipped data for translation"
  VERBATIM)
add_dependencies(tessaly_data_texts tessaly_data tessaly_luts tessaly_cliparts)

# Sources whose texts are translated: the editor (the print program and the scan library use
# their own language files) and the names from the shipped data.
file(GLOB_RECURSE TESSALY_TR_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.ui)
list(FILTER TESSALY_TR_SOURCES EXCLUDE REGEX "/src/(print|scan|lang)/")
list(SORT TESSALY_TR_SOURCES)
list(APPEND TESSALY_TR_SOURCES ${TESSALY_DATA_TEXTS})
set(TESSALY_TR_LIST ${CMAKE_BINARY_DIR}/translation-sources.lst)
string(REPLACE ";" "\n" _tr_lines "${TESSALY_TR_SOURCES}")
file(WRITE ${TESSALY_TR_LIST}.new "${_tr_lines}\n")
configure_file(${TESSALY_TR_LIST}.new ${TESSALY_TR_LIST} COPYONLY)

# The same options for the maintainer target and the completeness test, so both see the same texts.
set(TESSALY_LUPDATE_OPTIONS -silent -locations none -no-ui-lines -no-obsolete -extensions cpp,h,ui
  -I ${PROJECT_SOURCE_DIR}/src)

set(_ts_files "")
foreach(code ${TESSALY_LANGUAGES})
  list(APPEND _ts_files ${TESSALY_TS_DIR}/tessaly_${code}.ts)
endforeach()
add_custom_target(tessaly_lupdate
  COMMAND Qt5::lupdate ${TESSALY_LUPDATE_OPTIONS} @${TESSALY_TR_LIST} -ts ${_ts_files}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Updating translations/tessaly_*.ts from the sources"
  VERBATIM)
add_dependencies(tessaly_lupdate tessaly_data_texts)

# Qt's own texts (dialog buttons and the like).
get_target_property(_qmake Qt5::qmake IMPORTED_LOCATION)
execute_process(COMMAND ${_qmake} -query QT_INSTALL_TRANSLATIONS
  OUTPUT_VARIABLE _qt_tr_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
find_path(QT_TRANSLATIONS_DIR qtbase_de.qm HINTS ${_qt_tr_dir} /usr/share/qt5/translations NO_DEFAULT_PATH)
tessaly_require(QT_TRANSLATIONS_DIR "qttranslations5-l10n" "Qt's translations (qtbase_de.qm)")

set(_qm_files "")
foreach(code ${TESSALY_LANGUAGES})
  set(ts ${TESSALY_TS_DIR}/tessaly_${code}.ts)
  set(qm ${TESSALY_LANG_DIR}/lang_${code}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSALY_LANG_DIR}
    COMMAND Qt5::lrelease -silent ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling lang_${code}.qm"
    VERBATIM)
  set(qtqm ${TESSALY_LANG_DIR}/qtbase_${code}.qm)
  add_custom_command(OUTPUT ${qtqm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSALY_LANG_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${QT_TRANSLATIONS_DIR}/qtbase_${code}.qm ${qtqm}
    DEPENDS ${QT_TRANSLATIONS_DIR}/qtbase_${code}.qm
    VERBATIM)
  list(APPEND _qm_files ${qm} ${qtqm})
endforeach()
add_custom_target(tessaly_translations ALL DEPENDS ${_qm_files})
add_dependencies(tessaly_translations tessaly_data)
install(FILES ${_qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaly/lang)
