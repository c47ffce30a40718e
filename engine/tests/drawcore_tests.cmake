# Drawcore is tested as hosts use it (loaded with dlopen, the exports called as another module
# calls them) and, for its inner routines, through its units linked into the test.
set(QN_DWG_SAMPLES "${PROJECT_SOURCE_DIR}/../shared/testdata/dwg")
if(NOT EXISTS ${QN_DWG_SAMPLES})
  set(QN_DWG_SAMPLES "${PROJECT_SOURCE_DIR}/../../shared/testdata/dwg")
endif()

qn_folder_tests(drawcore qndrawcore ${CMAKE_DL_LIBS})
file(GLOB drawcore_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
foreach(file IN LISTS drawcore_tests)
  get_filename_component(stem ${file} NAME_WE)
  string(REGEX REPLACE "^test_" "" stem ${stem})
  target_include_directories(drawcore_${stem} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/testsupport)
  target_compile_definitions(drawcore_${stem} PRIVATE QN_DWG_SAMPLES="${QN_DWG_SAMPLES}"
                             QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
  add_dependencies(drawcore_${stem} drawcore linkbase toolbench)
endforeach()
# The export guard's test copies the debug module's stand-in into an installation root.
target_compile_definitions(drawcore_export_guard PRIVATE QN_TEST_MODULES_DIR="${CMAKE_BINARY_DIR}/testmodules")
add_dependencies(drawcore_export_guard stackwatch_stub)
# The in-process tests call the exports on their own copy of the units.
target_sources(drawcore_units PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
target_sources(drawcore_editor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
target_sources(drawcore_vars PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
target_sources(drawcore_view_host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
# The utilities library's translation stand-in and a wire-calculation library, which the
# drawing-variable test loads itself.
add_library(drawcore_translate_toolbench SHARED tests/toolbench_stub.cpp)
qn_target_defaults(drawcore_translate_toolbench)
target_compile_definitions(drawcore_translate_toolbench PRIVATE STUB_HAS_TRANSLATE)
set_target_properties(drawcore_translate_toolbench PROPERTIES PREFIX "" OUTPUT_NAME Toolbench122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_translate)
add_dependencies(drawcore_vars drawcore_translate_toolbench)
# The saved drawings are read back by the drawing kit's outside DWG readers.
target_sources(drawcore_vars PRIVATE ${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_helpers.cpp)
# The title-block definitions the components library writes, read back by the engine.
target_sources(drawcore_vars PRIVATE ${PROJECT_SOURCE_DIR}/components/titleblocks/title_block_def.cpp)
target_compile_definitions(drawcore_vars PRIVATE QN_DWG_ORACLES="${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_oracles")
add_library(drawcore_vars_wirecalc SHARED tests/wirecalc_stub.cpp)
qn_target_defaults(drawcore_vars_wirecalc)
target_include_directories(drawcore_vars_wirecalc PRIVATE ${PROJECT_SOURCE_DIR}/include)
set_target_properties(drawcore_vars_wirecalc PROPERTIES PREFIX "" OUTPUT_NAME Wirecalc122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_translate)
add_dependencies(drawcore_vars drawcore_vars_wirecalc)
target_compile_definitions(drawcore_vars PRIVATE QN_TRANSLATE_STUB="$<TARGET_FILE:drawcore_translate_toolbench>"
                           QN_WIRECALC_STUB="$<TARGET_FILE:drawcore_vars_wirecalc>")

# Stand-ins of the sibling libraries, each in a program folder of its own together with the
# test program that runs there: no connector library at all, or one lacking DbcInspector.
function(drawcore_stub_folder folder)
  set(dir ${CMAKE_BINARY_DIR}/drawcore_${folder})
  add_library(drawcore_${folder}_toolbench SHARED tests/toolbench_stub.cpp)
  qn_target_defaults(drawcore_${folder}_toolbench)
  set_target_properties(drawcore_${folder}_toolbench PROPERTIES PREFIX "" OUTPUT_NAME Toolbench122 LIBRARY_OUTPUT_DIRECTORY ${dir})
  set_target_properties(drawcore_binding_${folder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  add_dependencies(drawcore_binding_${folder} drawcore_${folder}_toolbench)
endfunction()
foreach(folder nolinkbase stubs)
  qn_test(drawcore_binding_${folder} tests/binding_host.cpp tests/drawcore_host_helpers.cpp)
  target_link_libraries(drawcore_binding_${folder} PRIVATE ${CMAKE_DL_LIBS} qncommon qnwin)
  target_include_directories(drawcore_binding_${folder} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(drawcore_binding_${folder} PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>"
                             QN_DWG_SAMPLES="${QN_DWG_SAMPLES}" QN_STUB_FOLDER="${folder}" QN_BINDING_SUITE=DrawcoreBinding_${folder})
  add_dependencies(drawcore_binding_${folder} drawcore)
  drawcore_stub_folder(${folder})
endforeach()
target_compile_definitions(drawcore_nolinkbase_toolbench PRIVATE STUB_HAS_COUNTER)
add_library(drawcore_stubs_linkbase SHARED tests/linkbase_stub.cpp)
qn_target_defaults(drawcore_stubs_linkbase)
set_target_properties(drawcore_stubs_linkbase PROPERTIES PREFIX "" OUTPUT_NAME Linkbase122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_stubs)
add_dependencies(drawcore_binding_stubs drawcore_stubs_linkbase)

# A host written in C that includes only the public header and loads the library.
add_executable(drawcore_c_host tests/c_host.c)
qn_target_defaults(drawcore_c_host)
target_link_libraries(drawcore_c_host PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_c_host PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
add_dependencies(drawcore_exports drawcore_c_host)
target_compile_definitions(drawcore_exports PRIVATE QN_DRAWCORE_C_HOST="$<TARGET_FILE:drawcore_c_host>")

# Loading and unloading the engine, once more in the optimised build.
add_dependencies(qn_unload_tests drawcore_exports)

# The view queries call the exports on their own copy of the units too, and have the DWG
# files they write read back by the drawing kit's outside DWG readers.
target_sources(drawcore_view_queries PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp
               ${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_helpers.cpp)
target_compile_definitions(drawcore_view_queries PRIVATE QN_DWG_ORACLES="${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_oracles")
add_executable(drawcore_view_c_host tests/view_c_host.c)
qn_target_defaults(drawcore_view_c_host)
target_link_libraries(drawcore_view_c_host PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_view_c_host PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
add_dependencies(drawcore_view_queries drawcore_view_c_host drawcore)
target_compile_definitions(drawcore_view_queries PRIVATE QN_VIEW_C_HOST="$<TARGET_FILE:drawcore_view_c_host>")

# The engine's own commands run in a window on their own copy of the units, with the sibling
# libraries whose dialogs they show standing in a folder of their own (the test loads them
# by path); the saved drawings are read back by the outside DWG readers.
target_sources(drawcore_commands PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp
               ${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_helpers.cpp)
target_compile_definitions(drawcore_commands PRIVATE QN_DWG_ORACLES="${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_oracles")
foreach(sibling Panelform Sheetdesk Partkit)
  string(TOUPPER ${sibling} upper)
  add_library(drawcore_commands_${sibling} SHARED tests/sibling_dialog_stub.cpp)
  qn_target_defaults(drawcore_commands_${sibling})
  target_compile_definitions(drawcore_commands_${sibling} PRIVATE STUB_${upper})
  set_target_properties(drawcore_commands_${sibling} PROPERTIES PREFIX "" OUTPUT_NAME ${sibling}122
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_commands)
  add_dependencies(drawcore_commands drawcore_commands_${sibling})
  target_compile_definitions(drawcore_commands PRIVATE QN_${upper}_STUB="$<TARGET_FILE:drawcore_commands_${sibling}>")
endforeach()
add_dependencies(drawcore_commands tablekit)
# The editing commands, in a program folder of their own with stand-ins of the dialog
# libraries they call (the components and the sheet library) and the connector library.
set(drawcore_commands_dir ${CMAKE_BINARY_DIR}/drawcore_edit_commands)
set_target_properties(drawcore_edit_commands PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_commands_dir})
target_sources(drawcore_edit_commands PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
foreach(library Partkit122 Sheetdesk122)
  add_library(drawcore_edit_commands_${library} SHARED tests/dialog_stubs.cpp)
  qn_target_defaults(drawcore_edit_commands_${library})
  target_include_directories(drawcore_edit_commands_${library} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  set_target_properties(drawcore_edit_commands_${library} PROPERTIES PREFIX "" OUTPUT_NAME ${library}
                        LIBRARY_OUTPUT_DIRECTORY ${drawcore_commands_dir})
  add_dependencies(drawcore_edit_commands drawcore_edit_commands_${library})
endforeach()
target_compile_definitions(drawcore_edit_commands PRIVATE QN_COMMANDS_FOLDER="${drawcore_commands_dir}")
foreach(library linkbase toolbench)
  add_custom_command(TARGET drawcore_edit_commands POST_BUILD COMMAND ${CMAKE_COMMAND} -E create_symlink
                     $<TARGET_FILE:${library}> ${drawcore_commands_dir}/$<TARGET_FILE_NAME:${library}>)
endforeach()

# 3D publishing: the model tree in process, and a host in C that drives the steps through
# the loaded library with the request laid out by offsets.
add_executable(drawcore_pdf3d_c_host tests/pdf3d_c_host.c)
qn_target_defaults(drawcore_pdf3d_c_host)
target_include_directories(drawcore_pdf3d_c_host PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
target_link_libraries(drawcore_pdf3d_c_host PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_pdf3d_c_host PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
add_dependencies(drawcore_pdf3d drawcore_pdf3d_c_host drawcore)
target_compile_definitions(drawcore_pdf3d PRIVATE QN_PDF3D_C_HOST="$<TARGET_FILE:drawcore_pdf3d_c_host>")
add_library(drawcore_pdf3d_toolbench SHARED tests/toolbench_stub.cpp)
qn_target_defaults(drawcore_pdf3d_toolbench)
target_compile_definitions(drawcore_pdf3d_toolbench PRIVATE STUB_HAS_PDF_PARAMS)
set_target_properties(drawcore_pdf3d_toolbench PROPERTIES PREFIX "" OUTPUT_NAME Toolbench122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_pdf3d)
add_dependencies(drawcore_pdf3d drawcore_pdf3d_toolbench)
target_compile_definitions(drawcore_pdf3d PRIVATE QN_PDF3D_TOOLBENCH_STUB="$<TARGET_FILE:drawcore_pdf3d_toolbench>")

# The project binding and the title-block filling, with the sibling libraries they reach
# standing in a folder of their own (the test loads them by path): Sidetools' ini service,
# Plantdesk's project-file chooser and Toolbench's drawing settings dialog; the saved
# drawings are read back by the outside DWG readers.
target_sources(drawcore_project PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp
               ${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_helpers.cpp)
target_compile_definitions(drawcore_project PRIVATE QN_DWG_ORACLES="${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_oracles")
foreach(sibling Sidetools Plantdesk Toolbench)
  string(TOUPPER ${sibling} upper)
  add_library(drawcore_project_${sibling} SHARED tests/project_siblings_stub.cpp)
  qn_target_defaults(drawcore_project_${sibling})
  target_include_directories(drawcore_project_${sibling} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_compile_definitions(drawcore_project_${sibling} PRIVATE STUB_${upper})
  set_target_properties(drawcore_project_${sibling} PROPERTIES PREFIX "" OUTPUT_NAME ${sibling}122
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_project)
  add_dependencies(drawcore_project drawcore_project_${sibling})
  target_compile_definitions(drawcore_project PRIVATE QN_${upper}_STUB="$<TARGET_FILE:drawcore_project_${sibling}>")
endforeach()
target_link_libraries(drawcore_project_Sidetools PRIVATE qnwin)

# The electrical drawing primitives, in a program folder of their own beside a stand-in of the
# components library's macro dispatcher; the drawings they save are read back by ezdxf and
# the outside DWG readers.
set(drawcore_objects_dir ${CMAKE_BINARY_DIR}/drawcore_objects)
set_target_properties(drawcore_objects PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_objects_dir})
target_sources(drawcore_objects PRIVATE ${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_helpers.cpp)
target_compile_definitions(drawcore_objects PRIVATE QN_DWG_ORACLES="${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_oracles"
                           QN_DRAWKIT_CONVERT="$<TARGET_FILE:drawkit-convert>")
add_library(drawcore_objects_partkit SHARED tests/partkit_macro_stub.cpp)
qn_target_defaults(drawcore_objects_partkit)
target_include_directories(drawcore_objects_partkit PRIVATE ${PROJECT_SOURCE_DIR}/include)
set_target_properties(drawcore_objects_partkit PROPERTIES PREFIX "" OUTPUT_NAME Partkit122 LIBRARY_OUTPUT_DIRECTORY ${drawcore_objects_dir})
add_dependencies(drawcore_objects drawcore_objects_partkit drawkit-convert tablekit)

# The PRC files are read back by a reader of the tests' own.
find_package(ZLIB REQUIRED)
target_sources(drawcore_pdf3d PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/prc_reader.cpp)
target_link_libraries(drawcore_pdf3d PRIVATE ZLIB::ZLIB)

# The sheets of a schematic, on their own copy of the units and exports: the utilities library
# stand-in without the language function, and a host in C that reads the sheet record at its
# offsets; the drawings they save are read back by ezdxf.
target_sources(drawcore_sheets PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
add_dependencies(drawcore_sheets drawcore_translate_toolbench)
target_compile_definitions(drawcore_sheets PRIVATE QN_TRANSLATE_STUB="$<TARGET_FILE:drawcore_translate_toolbench>")
add_executable(drawcore_sheet_c_host tests/sheet_c_host.c)
qn_target_defaults(drawcore_sheet_c_host)
target_link_libraries(drawcore_sheet_c_host PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_sheet_c_host PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
add_dependencies(drawcore_sheets drawcore_sheet_c_host drawcore)
target_compile_definitions(drawcore_sheets PRIVATE QN_SHEET_C_HOST="$<TARGET_FILE:drawcore_sheet_c_host>")

# Symbols on wires, run in a window on their own copy of the units and exports.
target_sources(drawcore_symbol_wires PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)

# A host in C that runs the headless operations on a drawing beside the real libraries.
add_executable(drawcore_schema_c_host tests/schema_c_host.c)
qn_target_defaults(drawcore_schema_c_host)
target_link_libraries(drawcore_schema_c_host PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_schema_c_host PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
add_dependencies(drawcore_schema drawcore_schema_c_host drawcore linkbase tablekit)
target_compile_definitions(drawcore_schema PRIVATE QN_SCHEMA_C_HOST="$<TARGET_FILE:drawcore_schema_c_host>")
target_link_libraries(drawcore_schema PRIVATE qnarticles_whole)

# Drawn tables: the export code is looked up in a code table made through the table library.
add_dependencies(drawcore_tables tablekit)

# Drawings exchanged with other programs: the shape export driven by a host in C (its drawing
# read back by LibreDWG and drawn by drawkit-convert), the conversion framing, the UPE links
# and Tmp.exc on tables of the real libraries; and the correlated export with a recorder in
# front of the real utilities library.
add_executable(drawcore_qx_c_host tests/qx_c_host.c)
qn_target_defaults(drawcore_qx_c_host)
target_include_directories(drawcore_qx_c_host PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
target_link_libraries(drawcore_qx_c_host PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_qx_c_host PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
target_sources(drawcore_exchange PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp
               ${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_helpers.cpp)
target_compile_definitions(drawcore_exchange PRIVATE QN_DWG_ORACLES="${PROJECT_SOURCE_DIR}/platform/drawkit/tests/dwg_oracles"
                           QN_QX_C_HOST="$<TARGET_FILE:drawcore_qx_c_host>" QN_DRAWKIT_CONVERT="$<TARGET_FILE:drawkit-convert>")
add_dependencies(drawcore_exchange drawcore_qx_c_host drawkit-convert tablekit)
add_library(drawcore_exchange_recorder SHARED tests/toolbench_recorder.cpp)
qn_target_defaults(drawcore_exchange_recorder)
target_include_directories(drawcore_exchange_recorder PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(drawcore_exchange_recorder PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_exchange_recorder PRIVATE QN_REAL_TOOLBENCH="$<TARGET_FILE:toolbench>")
set_target_properties(drawcore_exchange_recorder PROPERTIES PREFIX "" OUTPUT_NAME Toolbench122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_exchange)
target_sources(drawcore_correlated_export PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
target_compile_definitions(drawcore_correlated_export PRIVATE QN_EXCHANGE_RECORDER="$<TARGET_FILE:drawcore_exchange_recorder>")
add_dependencies(drawcore_correlated_export drawcore_exchange_recorder tablekit)

# The single-line run in-process, with stand-ins of the installation-data library's dialog,
# the supply/load library's ini service and a utilities library that records its progress
# form and opens tables through the real one; the drawings it saves are read back by ezdxf.
target_sources(drawcore_singleline PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
foreach(sibling Plantdesk Toolbench)
  string(TOUPPER ${sibling} upper)
  add_library(drawcore_singleline_${sibling} SHARED tests/singleline_siblings_stub.cpp)
  qn_target_defaults(drawcore_singleline_${sibling})
  target_include_directories(drawcore_singleline_${sibling} PRIVATE ${PROJECT_SOURCE_DIR}/include)
  target_compile_definitions(drawcore_singleline_${sibling} PRIVATE STUB_${upper} QN_REAL_TOOLBENCH="$<TARGET_FILE:toolbench>")
  target_link_libraries(drawcore_singleline_${sibling} PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(drawcore_singleline_${sibling} PROPERTIES PREFIX "" OUTPUT_NAME ${sibling}122
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_singleline)
  add_dependencies(drawcore_singleline drawcore_singleline_${sibling})
  target_compile_definitions(drawcore_singleline PRIVATE QN_${upper}_STUB="$<TARGET_FILE:drawcore_singleline_${sibling}>")
endforeach()
add_library(drawcore_singleline_Sidetools SHARED tests/project_siblings_stub.cpp)
qn_target_defaults(drawcore_singleline_Sidetools)
target_include_directories(drawcore_singleline_Sidetools PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_compile_definitions(drawcore_singleline_Sidetools PRIVATE STUB_SIDETOOLS)
target_link_libraries(drawcore_singleline_Sidetools PRIVATE qnwin)
set_target_properties(drawcore_singleline_Sidetools PROPERTIES PREFIX "" OUTPUT_NAME Sidetools122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_singleline)
add_dependencies(drawcore_singleline drawcore_singleline_Sidetools tablekit)
target_compile_definitions(drawcore_singleline PRIVATE QN_SIDETOOLS_STUB="$<TARGET_FILE:drawcore_singleline_Sidetools>")
# A host in C beside the real libraries of the program folder, where no installation-data
# library lies.
add_executable(drawcore_singleline_c_host tests/singleline_c_host.c)
qn_target_defaults(drawcore_singleline_c_host)
target_link_libraries(drawcore_singleline_c_host PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_singleline_c_host PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
add_dependencies(drawcore_singleline drawcore_singleline_c_host drawcore)
target_compile_definitions(drawcore_singleline PRIVATE QN_SINGLELINE_C_HOST="$<TARGET_FILE:drawcore_singleline_c_host>")

# Library macros, in a program folder of their own without the components library: the tests
# load the real Partkit122 by path where they need it (the engine then finds it by name), and
# stand-ins of the sheet library's attribute editor and of the parameter module; the drawings
# are read back by ezdxf and drawn by drawkit-convert.
set(drawcore_macros_dir ${CMAKE_BINARY_DIR}/drawcore_macros)
set_target_properties(drawcore_macros PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_macros_dir})
target_sources(drawcore_macros PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
add_library(drawcore_macros_sheetdesk SHARED tests/dialog_stubs.cpp)
add_library(drawcore_macros_paramdesk SHARED tests/paramdesk_stub.cpp)
foreach(stub sheetdesk:Sheetdesk122 paramdesk:Paramdesk122)
  string(REPLACE ":" ";" parts ${stub})
  list(GET parts 0 short)
  list(GET parts 1 name)
  qn_target_defaults(drawcore_macros_${short})
  target_include_directories(drawcore_macros_${short} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  set_target_properties(drawcore_macros_${short} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_macros_stubs)
  add_dependencies(drawcore_macros drawcore_macros_${short})
endforeach()
add_dependencies(drawcore_macros partkit drawkit-convert tablekit)
target_compile_definitions(drawcore_macros PRIVATE QN_PARTKIT_MODULE="$<TARGET_FILE:partkit>"
                           QN_SHEETDESK_STUB="$<TARGET_FILE:drawcore_macros_sheetdesk>"
                           QN_PARAMDESK_STUB="$<TARGET_FILE:drawcore_macros_paramdesk>"
                           QN_DRAWKIT_CONVERT="$<TARGET_FILE:drawkit-convert>")
# A host in C that runs operation 12 beside the suite's libraries (the components library
# found by name).
add_executable(drawcore_macro_c_host tests/macro_c_host.c)
qn_target_defaults(drawcore_macro_c_host)
target_link_libraries(drawcore_macro_c_host PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(drawcore_macro_c_host PRIVATE QN_DRAWCORE_MODULE="$<TARGET_FILE:drawcore>")
add_dependencies(drawcore_macros drawcore_macro_c_host)
target_compile_definitions(drawcore_macros PRIVATE QN_MACRO_C_HOST="$<TARGET_FILE:drawcore_macro_c_host>")

# The editing commands read the regional message table through the table library, loaded from
# their program folder.
add_custom_command(TARGET drawcore_edit_commands POST_BUILD COMMAND ${CMAKE_COMMAND} -E create_symlink
                   $<TARGET_FILE:tablekit> ${drawcore_commands_dir}/$<TARGET_FILE_NAME:tablekit>)

# A writer of library macros as the components library saves them, so that the macro tests
# can run the real components library on macros of their own.
add_executable(drawcore_macro_fixture_writer ${PROJECT_SOURCE_DIR}/components/tests/macro_fixture_writer.cpp)
qn_target_defaults(drawcore_macro_fixture_writer)
target_link_libraries(drawcore_macro_fixture_writer PRIVATE qnpartkit)
add_dependencies(drawcore_macros drawcore_macro_fixture_writer)
target_compile_definitions(drawcore_macros PRIVATE QN_MACRO_FIXTURE_WRITER="$<TARGET_FILE:drawcore_macro_fixture_writer>")

# The stand-in of the components library's dispatcher that the object tests use, loaded by
# path where the macro tests observe the calls the engine makes to it.
add_dependencies(drawcore_macros drawcore_objects_partkit)
target_compile_definitions(drawcore_macros PRIVATE QN_PARTKIT_STUB="$<TARGET_FILE:drawcore_objects_partkit>")
# The single-line columns draw with a symbol library that a script writes through ezdxf and
# the drawing kit's converter turns into the DWG files the library lookup reads.
add_dependencies(drawcore_singleline drawkit-convert)
target_compile_definitions(drawcore_singleline PRIVATE QN_DRAWKIT_CONVERT="$<TARGET_FILE:drawkit-convert>"
                           QN_SINGLELINE_LIBRARY_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/tests/singleline_library.py")
# The panel layout, in a program folder of its own with stand-ins of the symbol library and of
# the panel-frame module (loaded by path where a test wants them) and the table libraries; the
# drawings are read back by ezdxf and drawn by drawkit-convert, the tables by dbfread.
set(drawcore_panel_dir ${CMAKE_BINARY_DIR}/drawcore_panel_layout)
set_target_properties(drawcore_panel_layout PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_panel_dir})
target_sources(drawcore_panel_layout PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
foreach(sibling Symshelf Panelform)
  string(TOUPPER ${sibling} upper)
  add_library(drawcore_panel_${sibling} SHARED tests/panel_siblings_stub.cpp)
  qn_target_defaults(drawcore_panel_${sibling})
  target_include_directories(drawcore_panel_${sibling} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_compile_definitions(drawcore_panel_${sibling} PRIVATE STUB_${upper})
  set_target_properties(drawcore_panel_${sibling} PROPERTIES PREFIX "" OUTPUT_NAME ${sibling}122
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_panel_stubs)
  add_dependencies(drawcore_panel_layout drawcore_panel_${sibling})
  target_compile_definitions(drawcore_panel_layout PRIVATE QN_${upper}_STUB="$<TARGET_FILE:drawcore_panel_${sibling}>")
endforeach()
foreach(library linkbase toolbench tablekit)
  add_custom_command(TARGET drawcore_panel_layout POST_BUILD COMMAND ${CMAKE_COMMAND} -E create_symlink
                     $<TARGET_FILE:${library}> ${drawcore_panel_dir}/$<TARGET_FILE_NAME:${library}>)
endforeach()
add_dependencies(drawcore_panel_layout tablekit drawkit-convert)
target_compile_definitions(drawcore_panel_layout PRIVATE QN_DRAWKIT_CONVERT="$<TARGET_FILE:drawkit-convert>")
# A caller in C of the two records, as the sibling modules see them.
add_executable(drawcore_panel_c_host tests/panel_records_c_host.c)
qn_target_defaults(drawcore_panel_c_host)
target_include_directories(drawcore_panel_c_host PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(drawcore_panel_c_host PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(drawcore_panel_layout drawcore_panel_c_host)
target_compile_definitions(drawcore_panel_layout PRIVATE QN_PANEL_C_HOST="$<TARGET_FILE:drawcore_panel_c_host>")
# The schematic generator window driven through the components library beside the engine:
# projects read and written by openpyxl and LibreOffice, files named in the common file
# dialog, the CAD host stand-in receiving the commands.
target_sources(drawcore_macros PRIVATE ${PROJECT_SOURCE_DIR}/platform/gridport/tests/gridport_helpers.cpp)
target_include_directories(drawcore_macros PRIVATE ${PROJECT_SOURCE_DIR}/platform/gridport/tests
                           ${PROJECT_SOURCE_DIR}/office/spreadsheet/tests)
add_dependencies(drawcore_macros gridport filepicker cadhost)
target_compile_definitions(drawcore_macros PRIVATE QN_GRIDPORT_MODULE="$<TARGET_FILE:gridport>"
                           QN_FILEPICKER_MODULE="$<TARGET_FILE:filepicker>")
# The stand-in of the components library's dispatcher that the object tests use, loaded by
# path where the macro tests observe the calls the engine makes to it.
add_dependencies(drawcore_macros drawcore_objects_partkit)
target_compile_definitions(drawcore_macros PRIVATE QN_PARTKIT_STUB="$<TARGET_FILE:drawcore_objects_partkit>")

# The single-line tables' outside libraries: the installation-data and supply/load stand-ins
# gain the calls the tables make, and an archive library of setting ranges joins them.
target_sources(drawcore_singleline_Plantdesk PRIVATE tests/singleline_outside_stub.cpp)
target_sources(drawcore_singleline_Sidetools PRIVATE tests/singleline_outside_stub.cpp)
add_library(drawcore_singleline_Recorddesk SHARED tests/singleline_outside_stub.cpp)
qn_target_defaults(drawcore_singleline_Recorddesk)
target_compile_definitions(drawcore_singleline_Recorddesk PRIVATE STUB_RECORDDESK)
set_target_properties(drawcore_singleline_Recorddesk PROPERTIES PREFIX "" OUTPUT_NAME Recorddesk122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_singleline)
add_dependencies(drawcore_singleline drawcore_singleline_Recorddesk)
target_compile_definitions(drawcore_singleline PRIVATE QN_RECORDDESK_STUB="$<TARGET_FILE:drawcore_singleline_Recorddesk>"
                           QN_SINGLELINE_SLOT_LIBRARY_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/tests/singleline_slot_library.py")
# The earth network in a window: a stand-in of the supply/load library's earth-network side
# in a folder of its own, loaded by path before the engine binds it.
target_sources(drawcore_ground_net PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
add_library(drawcore_ground_net_Sidetools SHARED tests/ground_net_sidetools_stub.cpp)
qn_target_defaults(drawcore_ground_net_Sidetools)
target_include_directories(drawcore_ground_net_Sidetools PRIVATE ${PROJECT_SOURCE_DIR}/include)
set_target_properties(drawcore_ground_net_Sidetools PROPERTIES PREFIX "" OUTPUT_NAME Sidetools122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_ground_net)
add_dependencies(drawcore_ground_net drawcore_ground_net_Sidetools tablekit)
target_compile_definitions(drawcore_ground_net PRIVATE QN_SIDETOOLS_STUB="$<TARGET_FILE:drawcore_ground_net_Sidetools>")

# The components library's stand-in that takes the single-line auxiliary macro requests.
add_library(drawcore_singleline_Partkit SHARED tests/singleline_partkit_stub.cpp)
qn_target_defaults(drawcore_singleline_Partkit)
target_include_directories(drawcore_singleline_Partkit PRIVATE ${PROJECT_SOURCE_DIR}/include)
set_target_properties(drawcore_singleline_Partkit PROPERTIES PREFIX "" OUTPUT_NAME Partkit122
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drawcore_singleline)
add_dependencies(drawcore_singleline drawcore_singleline_Partkit)
target_compile_definitions(drawcore_singleline PRIVATE QN_PARTKIT_SINGLELINE_STUB="$<TARGET_FILE:drawcore_singleline_Partkit>")
# The single-line columns draw with a symbol library that a script writes through ezdxf and
# the drawing kit's converter turns into the DWG files the library lookup reads.
add_dependencies(drawcore_singleline drawkit-convert)
target_compile_definitions(drawcore_singleline PRIVATE QN_DRAWKIT_CONVERT="$<TARGET_FILE:drawkit-convert>"
                           QN_SINGLELINE_LIBRARY_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/tests/singleline_library.py")
# The layout run, in a program folder of its own beside a stand-in of the layout module that
# plays a script and keeps every request record it gets.
set(drawcore_dlayout_dir ${CMAKE_BINARY_DIR}/drawcore_dlayout)
set_target_properties(drawcore_dlayout PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_dlayout_dir})
target_sources(drawcore_dlayout PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
add_library(drawcore_layoutmap_stub SHARED tests/layout_module_stub.cpp)
qn_target_defaults(drawcore_layoutmap_stub)
target_include_directories(drawcore_layoutmap_stub PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
set_target_properties(drawcore_layoutmap_stub PROPERTIES PREFIX "" OUTPUT_NAME Layoutmap122
                      LIBRARY_OUTPUT_DIRECTORY ${drawcore_dlayout_dir})
add_dependencies(drawcore_dlayout drawcore_layoutmap_stub tablekit)
target_compile_definitions(drawcore_dlayout PRIVATE QN_LAYOUTMAP_STUB="$<TARGET_FILE:drawcore_layoutmap_stub>")
foreach(library linkbase toolbench tablekit)
  add_custom_command(TARGET drawcore_dlayout POST_BUILD COMMAND ${CMAKE_COMMAND} -E create_symlink
                     $<TARGET_FILE:${library}> ${drawcore_dlayout_dir}/$<TARGET_FILE_NAME:${library}>)
endforeach()
# Template measuring and the panel dialogs of the layout run, in a program folder of its own
# beside the table and utilities libraries and a stand-in of the panel library.
set(drawcore_layout_measuring_dir ${CMAKE_BINARY_DIR}/drawcore_layout_measuring)
set_target_properties(drawcore_layout_measuring PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_layout_measuring_dir})
target_sources(drawcore_layout_measuring PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
add_dependencies(drawcore_layout_measuring tablekit)
foreach(library linkbase toolbench tablekit)
  add_custom_command(TARGET drawcore_layout_measuring POST_BUILD COMMAND ${CMAKE_COMMAND} -E create_symlink
                     $<TARGET_FILE:${library}> ${drawcore_layout_measuring_dir}/$<TARGET_FILE_NAME:${library}>)
endforeach()
add_library(drawcore_layout_panel_stub SHARED tests/layout_panel_stub.cpp)
qn_target_defaults(drawcore_layout_panel_stub)
set_target_properties(drawcore_layout_panel_stub PROPERTIES PREFIX "" OUTPUT_NAME Panelform122
                      LIBRARY_OUTPUT_DIRECTORY ${drawcore_layout_measuring_dir})
add_dependencies(drawcore_layout_measuring drawcore_layout_panel_stub)
# The panel's 3D PDF, in a program folder of its own beside stand-ins of the layout module
# (its 3D tree) and of the utilities library (the publish form and its parameters).
set(drawcore_panel_pdf3d_dir ${CMAKE_BINARY_DIR}/drawcore_panel_pdf3d)
set_target_properties(drawcore_panel_pdf3d PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_panel_pdf3d_dir})
target_sources(drawcore_panel_pdf3d PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/tests/prc_reader.cpp)
target_link_libraries(drawcore_panel_pdf3d PRIVATE ZLIB::ZLIB)
add_library(drawcore_panel_pdf3d_layoutmap SHARED tests/layout_pdf3d_stub.cpp)
qn_target_defaults(drawcore_panel_pdf3d_layoutmap)
target_include_directories(drawcore_panel_pdf3d_layoutmap PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
set_target_properties(drawcore_panel_pdf3d_layoutmap PROPERTIES PREFIX "" OUTPUT_NAME Layoutmap122
                      LIBRARY_OUTPUT_DIRECTORY ${drawcore_panel_pdf3d_dir})
add_library(drawcore_panel_pdf3d_toolbench SHARED tests/toolbench_stub.cpp)
qn_target_defaults(drawcore_panel_pdf3d_toolbench)
target_compile_definitions(drawcore_panel_pdf3d_toolbench PRIVATE STUB_HAS_PDF_PUBLISH STUB_HAS_COUNTER)
set_target_properties(drawcore_panel_pdf3d_toolbench PROPERTIES PREFIX "" OUTPUT_NAME Toolbench122
                      LIBRARY_OUTPUT_DIRECTORY ${drawcore_panel_pdf3d_dir})
add_dependencies(drawcore_panel_pdf3d drawcore_panel_pdf3d_layoutmap drawcore_panel_pdf3d_toolbench)
target_compile_definitions(drawcore_panel_pdf3d PRIVATE
                           QN_LAYOUTMAP_PDF3D_STUB="$<TARGET_FILE:drawcore_panel_pdf3d_layoutmap>"
                           QN_TOOLBENCH_PDF3D_STUB="$<TARGET_FILE:drawcore_panel_pdf3d_toolbench>")
add_custom_command(TARGET drawcore_panel_pdf3d POST_BUILD COMMAND ${CMAKE_COMMAND} -E create_symlink
                   $<TARGET_FILE:linkbase> ${drawcore_panel_pdf3d_dir}/$<TARGET_FILE_NAME:linkbase>)
add_executable(drawcore_panel_pdf3d_c_host tests/layout_pdf3d_c_host.c)
qn_target_defaults(drawcore_panel_pdf3d_c_host)
target_include_directories(drawcore_panel_pdf3d_c_host PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(drawcore_panel_pdf3d_c_host PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(drawcore_panel_pdf3d drawcore_panel_pdf3d_c_host)
target_compile_definitions(drawcore_panel_pdf3d PRIVATE QN_PANEL_PDF3D_C_HOST="$<TARGET_FILE:drawcore_panel_pdf3d_c_host>")
# Locations from the layout, beside the same stand-in of the layout module as the layout run.
set_target_properties(drawcore_layout_locations PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_dlayout_dir})
target_sources(drawcore_layout_locations PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
add_dependencies(drawcore_layout_locations drawcore_dlayout)
target_compile_definitions(drawcore_layout_locations PRIVATE QN_LAYOUTMAP_STUB="$<TARGET_FILE:drawcore_layoutmap_stub>")
# Template rows of the layout run, beside the same stand-in of the layout module.
set_target_properties(drawcore_template_placement PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_dlayout_dir})
target_sources(drawcore_template_placement PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
add_dependencies(drawcore_template_placement drawcore_dlayout)
target_compile_definitions(drawcore_template_placement PRIVATE QN_LAYOUTMAP_STUB="$<TARGET_FILE:drawcore_layoutmap_stub>")
# The parts table without the layout module: a program folder of its own that holds no stand-in.
set(drawcore_layout_parts_table_dir ${CMAKE_BINARY_DIR}/drawcore_layout_parts_table)
set_target_properties(drawcore_layout_parts_table PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${drawcore_layout_parts_table_dir})
target_sources(drawcore_layout_parts_table PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/drawcore_exports.cpp)
foreach(library linkbase toolbench)
  add_custom_command(TARGET drawcore_layout_parts_table POST_BUILD COMMAND ${CMAKE_COMMAND} -E create_symlink
                     $<TARGET_FILE:${library}> ${drawcore_layout_parts_table_dir}/$<TARGET_FILE_NAME:${library}>)
endforeach()
