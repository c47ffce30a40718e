# Shared build settings of the suite's targets.

if(QN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Every test program links its own static copy of the shared units: without compression
# their debug information alone fills the disk of a test build several times over.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()
if(QN_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # The shared run-time: the libraries link with --no-undefined, so each needs it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_link_options(-shared-libsan)
  endif()
endif()

# Warnings are errors in our own code (not in what we include from the system).
function(qn_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
  # The thread-checking build looks for races: clang's own warnings do not stop it.
  if(QN_TSAN)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
  # g++ 12 at -O3 reports false -Wrestrict overlaps inside std::string (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/include)
endfunction()

# A static unit library with hidden visibility: every deliverable that links it gets its
# own copy with its own globals.
function(qn_static_library target)
  add_library(${target} STATIC ${ARGN})
  qn_target_defaults(${target})
endfunction()

# A target whose sources include qpdf's headers. This qpdf's JSON header does not compile
# under clang in C++20 (a vector of a type still incomplete): clang builds such a target as
# C++17; g++ takes it as C++20 like the rest.
function(qn_qpdf_sources target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set_target_properties(${target} PROPERTIES CXX_STANDARD 17)
  endif()
endfunction()

# A deliverable's shared library under its installed file name (for example "Dbfcore65.so").
function(qn_module target file_name)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name})
  qn_target_defaults(${target})
  # Deliverables export the same flat names (the table library and the engine both have
  # d4top, f4str, ...): a module's calls to its own functions must bind to itself.
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic)
  # Only the flat exports are visible. What the static units bring is local to the module,
  # and so are the C++ names its own objects define: the template instances and type
  # information of the standard library, Qt and qpdf that the compiler emits with default
  # visibility (a module's type information is its own; types are compared by name). A
  # module that hides more names sets QN_EXPORT_MAP to a script of its own that does both.
  set(map $<IF:$<BOOL:$<TARGET_PROPERTY:QN_EXPORT_MAP>>,$<TARGET_PROPERTY:QN_EXPORT_MAP>,${PROJECT_SOURCE_DIR}/cmake/flat_exports.map>)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  # Once loaded, a module stays until the process ends, as it always did while its template
  # instances were shared (a unique symbol keeps a module loaded): the objects it keeps for
  # the process stay reachable, and what Qt holds of it (meta types, post routines) stays valid.
  target_link_options(${target} PRIVATE -Wl,-z,nodelete)
  qn_version_note(${target})
endfunction()

# ELF files carry no version resource: each deliverable gets a note (owner "Norvane", type 1)
# holding its file version as four 32-bit numbers and its copyright as zero-terminated UTF-8,
# which the information library reads from the file without loading it ("readelf -n" shows
# it). VERSION a.b.c.d and COPYRIGHT default to the project's.
set(QN_COPYRIGHT "Copyright (C) 1996-2026 Norvane Srl" CACHE STRING "The copyright of the deliverables")
function(qn_version_note target)
  cmake_parse_arguments(NOTE "" "VERSION;COPYRIGHT" "" ${ARGN})
  if(NOT NOTE_VERSION)
    set(NOTE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
    if(PROJECT_VERSION_PATCH)
      set(NOTE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
    endif()
    if(PROJECT_VERSION_TWEAK)
      set(NOTE_VERSION "${PROJECT_VERSION}")
    endif()
  endif()
  if(NOT DEFINED NOTE_COPYRIGHT)
    set(NOTE_COPYRIGHT "${QN_COPYRIGHT}")
  endif()
  string(REPLACE "." ";" numbers "${NOTE_VERSION}")
  list(JOIN numbers ", " NOTE_NUMBERS)
  if(NOTE_COPYRIGHT MATCHES "[\"\\]")
    message(FATAL_ERROR "qn_version_note: the copyright of ${target} may hold no quote or backslash")
  endif()
  set(note_file ${CMAKE_BINARY_DIR}/version_notes/${target}_version_note.c)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_note.c.in ${note_file} @ONLY)
  target_sources(${target} PRIVATE ${note_file})
endfunction()

# A GoogleTest program registered with CTest; each test runs in a fresh environment
# (registry, home and temporary folders) set up by the test-support library.
function(qn_test target)
  add_executable(${target} ${ARGN})
  qn_target_defaults(${target})
  target_link_libraries(${target} PRIVATE qntestsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Sources of a unit folder: every .cpp below it except its tests/ and ui/ test folders.
function(qn_glob_sources out_var)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# One test program per tests/test_*.cpp file of the current folder, named <prefix>_<stem>,
# linked with the given libraries.
function(qn_folder_tests prefix)
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
  file(GLOB test_helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_helpers.cpp)
  foreach(file IN LISTS test_files)
    get_filename_component(stem ${file} NAME_WE)
    string(REGEX REPLACE "^test_" "" stem ${stem})
    qn_test(${prefix}_${stem} ${file} ${test_helpers})
    target_link_libraries(${prefix}_${stem} PRIVATE ${ARGN})
  endforeach()
endfunction()
