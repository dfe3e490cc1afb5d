# Plays one scenario with the host, as `cmake -P`:
#   -DHOST=<corvane_host> -DSCENARIO=<file.txt> -DDATA_DIR=<fresh folder>
# The scenario is played from a fresh folder beside DATA_DIR that links to
# every file beside it: the files it names are found as beside the scenario,
# while what it writes there (the pictures of a relative "pictures DIR")
# stays in the build folder.
# The host runs in a fresh data folder with leak checking on (a sanitizer
# report exits 86, a leak 23), in virtual time (--virtual-time): a `wait`
# advances the clock at once, and timers fire in the same order on a busy
# machine as on an idle one. Its output is printed. The scenario's own
# header lines say what must come of it:
#   # host-options: --keep-going      more options for the host
#   # expect-exit: 1                  the exit code (default 0)
#   # expect-output: REGEX            a regular expression the output must
#                                     match (repeatable, all must match; no
#                                     ";" in it: CMake splits lists there)
file(REMOVE_RECURSE "${DATA_DIR}")
set(PLAY_DIR "${DATA_DIR}-played")
file(REMOVE_RECURSE "${PLAY_DIR}")
file(MAKE_DIRECTORY "${PLAY_DIR}")
get_filename_component(scenario_dir "${SCENARIO}" DIRECTORY)
get_filename_component(scenario_name "${SCENARIO}" NAME)
file(GLOB beside LIST_DIRECTORIES true "${scenario_dir}/*")
foreach(entry IN LISTS beside)
  get_filename_component(entry_name "${entry}" NAME)
  file(CREATE_LINK "${entry}" "${PLAY_DIR}/${entry_name}" SYMBOLIC)
endforeach()
set(ENV{CORVANE_DATA_DIR} "${DATA_DIR}")
# What a scenario downloads stays in its data folder, never the real home.
# The folder is there, as on a desktop.
set(ENV{XDG_DOWNLOAD_DIR} "${DATA_DIR}/Downloads")
file(MAKE_DIRECTORY "${DATA_DIR}/Downloads")
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=1:exitcode=86")

file(STRINGS "${SCENARIO}" options REGEX "^# host-options: ")
file(STRINGS "${SCENARIO}" exits REGEX "^# expect-exit: ")
file(STRINGS "${SCENARIO}" patterns REGEX "^# expect-output: ")
set(host_options)
foreach(line IN LISTS options)
  string(REGEX REPLACE "^# host-options: " "" line "${line}")
  separate_arguments(words UNIX_COMMAND "${line}")
  list(APPEND host_options ${words})
endforeach()
set(expected_exit 0)
if(exits)
  list(GET exits 0 expected_exit)
  string(REGEX REPLACE "^# expect-exit: *" "" expected_exit "${expected_exit}")
endif()

execute_process(COMMAND "${HOST}" --scenario "${PLAY_DIR}/${scenario_name}" --virtual-time ${host_options}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
message("${output}${errors}")
set(failed)
if(NOT "${result}" STREQUAL "${expected_exit}")
  list(APPEND failed "the host exited ${result}, not ${expected_exit}")
endif()
foreach(line IN LISTS patterns)
  string(REGEX REPLACE "^# expect-output: " "" pattern "${line}")
  if(NOT "${output}${errors}" MATCHES "${pattern}")
    list(APPEND failed "the output does not match: ${pattern}")
  endif()
endforeach()
if(failed)
  string(REPLACE ";" "\n  " failed "${failed}")
  message(FATAL_ERROR "scenario ${SCENARIO}:\n  ${failed}")
endif()
