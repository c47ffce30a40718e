find_package(Qt6 REQUIRED COMPONENTS Test)
# Pagepress is tested as its callers use it: loaded with dlopen from an installation folder
# that also holds stand-ins of the printer driver's interface library, the virtual printer's
# options object and the connector's data buffers.
set(pdf_stubs_dir ${CMAKE_BINARY_DIR}/bin/pdfstubs)
function(pdf_stub target file_name source)
  add_library(${target} SHARED ${source})
  qn_target_defaults(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name}
                        LIBRARY_OUTPUT_DIRECTORY ${pdf_stubs_dir})
endfunction()
pdf_stub(pdf_fake_driver CDINTF600_64 tests/fake_driver.cpp)
target_link_libraries(pdf_fake_driver PRIVATE qnwinshell qnpdfpack Qt6::Core)
qn_qpdf_sources(pdf_fake_driver)
pdf_stub(pdf_fake_nova NovaOptions tests/fake_nova.cpp)
target_link_libraries(pdf_fake_nova PRIVATE Qt6::Core)
pdf_stub(pdf_fake_linkbase Linkbase122 tests/fake_linkbase.cpp)

qn_folder_tests(pdf qnpdfpack qncontrols qncommon ${CMAKE_DL_LIBS} Qt6::Test)
file(GLOB pdf_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
foreach(file IN LISTS pdf_tests)
  get_filename_component(stem ${file} NAME_WE)
  string(REGEX REPLACE "^test_" "" stem ${stem})
  add_dependencies(pdf_${stem} pagepress filepicker pdf_fake_driver pdf_fake_nova pdf_fake_linkbase)
  target_include_directories(pdf_${stem} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(pdf_${stem} PRIVATE QN_PDF_STUBS="${pdf_stubs_dir}")
endforeach()

# The merge dialog is driven directly: its units are built into the test.
file(GLOB pdf_merge_units CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/merge/*.cpp)
target_sources(pdf_merge PRIVATE ${pdf_merge_units} ${CMAKE_CURRENT_SOURCE_DIR}/../controls/list_drag_manager.cpp)
target_link_libraries(pdf_merge PRIVATE qnstartup)

# The import dialog too.
file(GLOB pdf_import_units CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/import/*.cpp)
list(FILTER pdf_import_units EXCLUDE REGEX "_exports.cpp$")
target_sources(pdf_import PRIVATE ${pdf_import_units})
target_link_libraries(pdf_import PRIVATE qnstartup PkgConfig::POPPLER_QT6)

# A host written in C that includes only the public header and loads the library.
add_executable(pdf_c_host tests/c_host.c)
qn_target_defaults(pdf_c_host)
target_link_libraries(pdf_c_host PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(pdf_bookmarks pdf_c_host)

# A host in C without a Qt application, one case of its table per run.
add_executable(pagepress_bare_host tests/bare_host.c)
qn_target_defaults(pagepress_bare_host)
target_include_directories(pagepress_bare_host PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
target_link_libraries(pagepress_bare_host PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(pdf_bare_host pagepress_bare_host linkbase)

# The virtual printer's release at unload, once more in the optimised build.
add_dependencies(qn_unload_tests pdf_nova)

# The sheet-set conversion, its attached documents and the annotation reader: printed
# fixtures from the drawing kit, tables written through Tablekit.
foreach(test pdf_convert pdf_attached pdf_annotations)
  if(TARGET ${test})
    target_sources(${test} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/sheet_set_fixture.cpp
                                   ${PROJECT_SOURCE_DIR}/platform/drawkit/render/tests/render_helpers.cpp
                                   ${PROJECT_SOURCE_DIR}/tables/project/tests/project_helpers.cpp)
    target_link_libraries(${test} PRIVATE qndrawkit_render qnarticles qnstartup)
    target_include_directories(${test} PRIVATE ${PROJECT_SOURCE_DIR}/tables/project/tests)
  endif()
endforeach()
# The article archive of the conversion, driven directly.
if(TARGET pdf_codes)
  target_sources(pdf_codes PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/convert/codes.cpp
                                   ${PROJECT_SOURCE_DIR}/tables/project/tests/project_helpers.cpp)
  target_link_libraries(pdf_codes PRIVATE qnarticles qnstartup)
  target_include_directories(pdf_codes PRIVATE ${PROJECT_SOURCE_DIR}/tables/project/tests)
endif()

# The add-in that converts a sheet set, in C.
add_executable(pdf_convert_host tests/convert_host.c)
qn_target_defaults(pdf_convert_host)
target_link_libraries(pdf_convert_host PRIVATE ${CMAKE_DL_LIBS} m)
add_dependencies(pdf_convert pdf_convert_host)

if(QN_SANITIZE AND TARGET pdf_annotations)
  # Python is not built with the sanitizers: their run-times go first into its process.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE pdf_libasan
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so OUTPUT_VARIABLE pdf_libubsan
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  target_compile_definitions(pdf_annotations PRIVATE QN_SANITIZER_RUNTIMES="${pdf_libasan}:${pdf_libubsan}")
endif()
