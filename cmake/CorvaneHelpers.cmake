# corvane_test(NAME LABEL SOURCES ... LIBS ... [LINKS layer...] [SHARDS n]
#              [PATHS function path...])
# One GoogleTest program with the shared test main, registered with CTest as
# one entry, or as n entries that each run a gtest shard of it
# (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX), labelled LABEL. LINKS names the
# layers beyond the platform whose process state the test main resets
# (rnxlib, kcommonui). PATHS pairs a function of support/TestPaths.h with the
# absolute path it answers (generator expressions allowed).
# How the test programs' own code is compiled.
function(corvane_test_code_options target)
  if(NOT CORVANE_OPTIMISE_TEST_CODE)
    # The last -O wins: the libraries under test keep the build's level.
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(CORVANE_SANITIZE)
    # The libraries and modules under test keep both sanitizers; checking the
    # test programs' own expectations for undefined behaviour doubled their
    # compile time and guards no code users run. AddressSanitizer stays, so
    # the tests' own buffers handed to the libraries keep their redzones.
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

function(corvane_test name label)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS;LINKS;PATHS" ${ARGN})
  # The main is the same in every program: compiled once. The process state
  # it resets depends on LINKS, so that part is compiled per program.
  if(NOT TARGET corvane_test_main)
    add_library(corvane_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(corvane_test_main PRIVATE GTest::gtest)
    target_include_directories(corvane_test_main PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    corvane_test_code_options(corvane_test_main)
  endif()
  add_executable(${name} ${T_SOURCES}
    $<TARGET_OBJECTS:corvane_test_main>
    ${CMAKE_SOURCE_DIR}/tests/support/ProcessState.cpp)
  # File-local names of the support code would clash with a test's in a
  # unity batch.
  set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/tests/support/ProcessState.cpp
    TARGET_DIRECTORY ${name}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  set_target_properties(${name} PROPERTIES CORVANE_TEST_PROGRAM ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(CORVANE_TEST_PCH)
    # What nearly every test file includes, parsed once for all the test
    # programs instead of once per unit; named by include path, not absolute
    # path, so that the header is the same in every clone. (Turned off by
    # scripts/check-self-contained.sh: it would hide a missing include.)
    # Its owner is a program of its own, compiled with nothing but the test
    # programs' common options, so that one header serves them all: a
    # definition of one program's (a golden folder, say) in it would make it
    # unusable for the rest.
    if(NOT TARGET corvane_test_pch)
      set(pch_main ${CMAKE_BINARY_DIR}/corvane_test_pch.cpp)
      file(CONFIGURE OUTPUT ${pch_main} CONTENT "int main() { return 0; }\n")
      add_executable(corvane_test_pch ${pch_main})
      target_link_libraries(corvane_test_pch PRIVATE platform GTest::gtest)
      target_include_directories(corvane_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests)
      target_precompile_headers(corvane_test_pch PRIVATE
        <gtest/gtest.h>
        <support/ProcessState.h>
        <support/VirtualTime.h>
        <support/TempFolder.h>
        <support/FreshDataDir.h>
        ${CORVANE_PCH_PLATFORM_HEADERS})
      corvane_test_code_options(corvane_test_pch)
      corvane_pch_cache_options(corvane_test_pch)
    endif()
    target_precompile_headers(${name} REUSE_FROM corvane_test_pch)
    corvane_pch_cache_options(${name})
  endif()
  corvane_test_code_options(${name})
  foreach(layer IN LISTS T_LINKS)
    string(TOUPPER "${layer}" layer_upper)
    target_compile_definitions(${name} PRIVATE CORVANE_TEST_LINKS_${layer_upper}=1)
  endforeach()

  corvane_test_paths(${name} sourceDir ${CMAKE_SOURCE_DIR} ${T_PATHS})

  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  if(T_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.${index} COMMAND ${name})
    set_tests_properties(${name}.${index} PROPERTIES
      LABELS ${label} TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# The standard and platform headers that nearly every unit includes: a third
# to a half of a unit's parsing, and most of it is the same in every unit.
set(CORVANE_PCH_PLATFORM_HEADERS
  <string> <vector> <functional> <algorithm> <optional> <cmath> <memory> <map> <set>
  <ns/Object.h> <ns/String.h> <ns/Value.h> <ns/Format.h> <ns/Geometry.h> <ns/Perform.h>
  <ns/NotificationCenter.h> <ns/Notification.h> <ns/RunLoop.h> <ns/Color.h> <ns/Font.h>
  <ns/Image.h> <ns/AttributedString.h> <ns/BezierPath.h> <ns/GraphicsContext.h> <ns/View.h>
  <ns/Window.h> <ns/Screen.h> <ns/Event.h> <ns/Application.h> <ns/TextField.h> <ns/Button.h>
  <ns/ScrollView.h> <ns/TextView.h> <ns/MenuItem.h>)

# corvane_module_pch(TARGET [HEADERS header...])
# A module's feature library precompiles those headers, the common UI
# framework's most used ones and the module's own HEADERS (the ones most of
# its units include), so that each unit parses them once per build instead of
# once per unit. Named by include path, so that the header is the same in
# every clone. Off in scripts/check-self-contained.sh, where it would hide a
# missing include.
function(corvane_module_pch target)
  cmake_parse_arguments(P "" "" "HEADERS" ${ARGN})
  if(NOT CORVANE_MODULE_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    ${CORVANE_PCH_PLATFORM_HEADERS}
    <KCommonUI/KXBundleHelper.h> <KCommonUI/KLUtil.h> <KCommonUI/KLButtons.h>
    ${P_HEADERS})
  corvane_pch_cache_options(${target})
endfunction()

# clang writes the time into a precompiled header unless told not to, which
# would make every unit that uses it miss the compiler cache in a new clone.
function(corvane_pch_cache_options target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# corvane_path_functions(TARGET HEADER FUNCTION PATH...)
# Functions answering absolute paths (of the checkout or the build), compiled
# into one small unit of their own, without the precompiled header: as
# definitions on the target's sources they would make those objects differ
# from clone to clone, and the compiler cache could share none of them.
# HEADER declares each FUNCTION (qualified) as `const char* FUNCTION()`.
function(corvane_path_functions target header)
  set(content "// Generated by corvane_path_functions (cmake/CorvaneHelpers.cmake).\n")
  string(APPEND content "#include \"${header}\"\n")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs function path)
    string(APPEND content "const char* ${function}() { return \"${path}\"; }\n")
  endwhile()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
  target_sources(${target} PRIVATE ${file})
  set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
    GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The absolute paths a test program asks for (support/TestPaths.h).
function(corvane_test_paths target)
  set(qualified)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs function path)
    list(APPEND qualified testpaths::${function} ${path})
  endwhile()
  corvane_path_functions(${target} support/TestPaths.h ${qualified})
endfunction()

# Shared stand-in libraries bind their own functions at link time: calls
# inside a library skip the symbol look-up, which keeps loading and calling
# cheap, and a module cannot interpose on them.
function(corvane_shared_library_options name)
  target_link_options(${name} PRIVATE "LINKER:-Bsymbolic-functions")
endfunction()

# corvane_unity_batches(DIRECTORY)
# The unity builds of every target under DIRECTORY: its sources go into
# batches of at most CORVANE_UNITY_LINES lines (CORVANE_UNITY_TEST_LINES for
# the test programs, whose code costs more per line to compile), so that no
# unit costs much more than a minute of CPU however the files grow; a file
# larger than the budget is a unit of its own. The batch files include the
# sources by paths relative to themselves (CMake's own unity files name
# them absolutely), so two clones of the repository compile identical units
# and the compiler cache serves one from the other. Sources that CMake would
# keep out of a unity build (SKIP_UNITY_BUILD_INCLUSION, or options of their
# own) and sources that two targets of one folder share are units of their
# own.
function(corvane_unity_batches directory)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    corvane_unity_batches(${subdirectory})
  endforeach()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  # Sources used by more than one target of this folder.
  set(seen "")
  set(shared "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      if(path IN_LIST seen)
        list(APPEND shared ${path})
      else()
        list(APPEND seen ${path})
      endif()
    endforeach()
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(budget ${CORVANE_UNITY_LINES})
    get_target_property(is_test ${target} CORVANE_TEST_PROGRAM)
    if(is_test)
      set(budget ${CORVANE_UNITY_TEST_LINES})
    endif()
    # A target's own budget (property CORVANE_UNITY_LINES) for code that
    # costs less or more per line than the rest.
    get_target_property(own_budget ${target} CORVANE_UNITY_LINES)
    if(own_budget)
      set(budget ${own_budget})
    endif()
    set(batches 0)
    set(batch_0 "")
    set(lines 0)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      if(path IN_LIST shared)
        continue()
      endif()
      set(own "")
      foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES HEADER_FILE_ONLY GENERATED)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(own ${value})
        endif()
      endforeach()
      if(own)
        continue()
      endif()
      file(STRINGS ${path} content)
      list(LENGTH content count)
      math(EXPR next "${lines} + ${count}")
      if(lines GREATER 0 AND next GREATER budget)
        math(EXPR batches "${batches} + 1")
        set(batch_${batches} "")
        set(lines 0)
      endif()
      math(EXPR lines "${lines} + ${count}")
      list(APPEND batch_${batches} ${path})
    endforeach()
    set(unity_dir ${binary_dir}/unity/${target})
    foreach(index RANGE ${batches})
      list(LENGTH batch_${index} files)
      if(files LESS 2)
        continue()
      endif()
      set(unity_file ${unity_dir}/unity_${index}.cpp)
      set(includes "")
      foreach(path IN LISTS batch_${index})
        file(RELATIVE_PATH relative ${unity_dir} ${path})
        string(APPEND includes "#include \"${relative}\"\n")
      endforeach()
      file(CONFIGURE OUTPUT ${unity_file} CONTENT "// Generated by corvane_unity_batches (cmake/CorvaneHelpers.cmake).\n${includes}" @ONLY)
      target_sources(${target} PRIVATE ${unity_file})
      set_source_files_properties(${batch_${index}} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
  endforeach()
endfunction()
