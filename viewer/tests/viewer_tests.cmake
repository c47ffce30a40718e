# The viewer's tests. Those in the program folder run the frame on the real engine; the
# stand-in folder holds a test program beside a recording stand-in of the engine (lacking
# ZoomDwg) and, one level down, a common-dialogs module lacking its PDF save dialog.
set(QN_VIEWER_SAMPLES "${PROJECT_SOURCE_DIR}/../shared/testdata/dwg")
if(NOT EXISTS ${QN_VIEWER_SAMPLES})
  set(QN_VIEWER_SAMPLES "${PROJECT_SOURCE_DIR}/../../shared/testdata/dwg")
endif()

foreach(stem frame settings sheets)
  qn_test(viewer_${stem} tests/test_${stem}.cpp tests/viewer_test_helpers.cpp)
  target_link_libraries(viewer_${stem} PRIVATE qnviewer ${CMAKE_DL_LIBS})
  target_include_directories(viewer_${stem} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
  target_compile_definitions(viewer_${stem} PRIVATE QN_DWG_SAMPLES="${QN_VIEWER_SAMPLES}"
                             QN_VIEWER_TESTDATA="${PROJECT_SOURCE_DIR}/testdata/dwg")
  add_dependencies(viewer_${stem} drawcore filepicker)
endforeach()
# The reference pictures come from the drawing kit itself.
target_link_libraries(viewer_frame PRIVATE qndrawkit_render qndrawkit)

set(viewer_stub_dir ${CMAKE_BINARY_DIR}/viewer_stubs)
add_library(viewer_drawcore_recorder SHARED tests/drawcore_recorder.cpp)
qn_target_defaults(viewer_drawcore_recorder)
set_target_properties(viewer_drawcore_recorder PROPERTIES PREFIX "" OUTPUT_NAME Drawcore122
                      LIBRARY_OUTPUT_DIRECTORY ${viewer_stub_dir})
add_library(viewer_filepicker_stub SHARED tests/filepicker_stub.cpp)
qn_target_defaults(viewer_filepicker_stub)
set_target_properties(viewer_filepicker_stub PROPERTIES PREFIX "" OUTPUT_NAME Filepicker122
                      LIBRARY_OUTPUT_DIRECTORY ${viewer_stub_dir}/picker)
qn_test(viewer_stubs tests/stubs_host.cpp tests/viewer_test_helpers.cpp)
target_link_libraries(viewer_stubs PRIVATE qnviewer ${CMAKE_DL_LIBS})
target_include_directories(viewer_stubs PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
set_target_properties(viewer_stubs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${viewer_stub_dir})
add_dependencies(viewer_stubs viewer_drawcore_recorder viewer_filepicker_stub drawcore)
target_compile_definitions(viewer_stubs PRIVATE QN_REAL_DRAWCORE="$<TARGET_FILE:drawcore>")

# The main form beside the recording engine, with the about box's two stand-ins.
foreach(variant with without)
  add_library(viewer_aboutbox_${variant} SHARED tests/aboutbox_stub.cpp)
  qn_target_defaults(viewer_aboutbox_${variant})
  target_include_directories(viewer_aboutbox_${variant} PRIVATE ${PROJECT_SOURCE_DIR}/include)
  set_target_properties(viewer_aboutbox_${variant} PROPERTIES PREFIX "" OUTPUT_NAME Aboutbox122
                        LIBRARY_OUTPUT_DIRECTORY ${viewer_stub_dir}/about_${variant})
endforeach()
target_compile_definitions(viewer_aboutbox_without PRIVATE QN_ABOUTBOX_WITHOUT_ENTRY)
qn_test(viewer_form_stubs tests/test_form_stubs.cpp tests/viewer_test_helpers.cpp)
target_link_libraries(viewer_form_stubs PRIVATE qnviewer ${CMAKE_DL_LIBS})
target_include_directories(viewer_form_stubs PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
set_target_properties(viewer_form_stubs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${viewer_stub_dir})
add_dependencies(viewer_form_stubs viewer_drawcore_recorder viewer_aboutbox_with viewer_aboutbox_without)

# The main form, the command line and the PDF export on the real engine, components and PDF
# library.
qn_test(viewer_main_form tests/test_main_form.cpp tests/viewer_test_helpers.cpp)
target_link_libraries(viewer_main_form PRIVATE qnviewer ${CMAKE_DL_LIBS})
target_include_directories(viewer_main_form PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
target_compile_definitions(viewer_main_form PRIVATE QN_VIEWER_TESTDATA="${PROJECT_SOURCE_DIR}/testdata/dwg")
add_dependencies(viewer_main_form drawcore partkit pagepress filepicker plotview)

# Printing to the suite's PDF printer on the real engine.
qn_test(viewer_printing tests/test_printing.cpp tests/viewer_test_helpers.cpp)
target_link_libraries(viewer_printing PRIVATE qnviewer)
target_include_directories(viewer_printing PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
target_compile_definitions(viewer_printing PRIVATE QN_VIEWER_TESTDATA="${PROJECT_SOURCE_DIR}/testdata/dwg")
add_dependencies(viewer_printing drawcore pagepress filepicker)

# plotview in a real window: an X server of the test's own (Xvfb), real pointer and key
# events (xdotool) and a screenshot after each step.
add_test(NAME viewer_on_x COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/plotview_on_x.py
                                  $<TARGET_FILE:plotview> ${PROJECT_SOURCE_DIR}/testdata/dwg/sheets.dwg)
# A program's whole run needs the whole build: the optimised unload build leaves it out.
set_tests_properties(viewer_on_x PROPERTIES TIMEOUT 90 LABELS whole_build)
