# corvane_test(NAME LABEL SOURCES ... LIBS ... [LINKS layer...] [SHARDS n])
# One GoogleTest program with the shared test main, registered with CTest as
# one entry, or as n entries that each run a gtest shard of it
# (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX), labelled LABEL. LINKS names the
# layers beyond the platform whose process state the test main resets
# (rnxlib, kcommonui).
function(corvane_test name label)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS;LINKS" ${ARGN})
  add_executable(${name} ${T_SOURCES}
    ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/ProcessState.cpp)
  # File-local names of the main would clash with a test's in a unity batch.
  set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/ProcessState.cpp
    TARGET_DIRECTORY ${name}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(NOT CORVANE_OPTIMISE_TEST_CODE)
    # The last -O wins: the libraries under test keep the build's level.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  if(CORVANE_SANITIZE)
    # The libraries and modules under test keep both sanitizers; checking the
    # test programs' own expectations for undefined behaviour doubled their
    # compile time and guards no code users run. AddressSanitizer stays, so
    # the tests' own buffers handed to the libraries keep their redzones.
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
  foreach(layer IN LISTS T_LINKS)
    string(TOUPPER "${layer}" layer_upper)
    target_compile_definitions(${name} PRIVATE CORVANE_TEST_LINKS_${layer_upper}=1)
  endforeach()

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

# Shared stand-in libraries bind their own functions at link time: calls
# inside a library skip the symbol look-up, which keeps loading and calling
# cheap, and a module cannot interpose on them.
function(corvane_shared_library_options name)
  target_link_options(${name} PRIVATE "LINKER:-Bsymbolic-functions")
endfunction()
