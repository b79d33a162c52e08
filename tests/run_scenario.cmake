# Runs one scenario script through the app's headless driver and compares what it prints.
#   cmake -DMORUR=path/to/morur -DSCRIPT=path/NAME.script -DCONTENT=content/dir [-DSNAPSHOT=file]
#         -P run_scenario.cmake
# The script's first line may be "# args: ..." with further command-line options; a relative path
# after --content there is taken from the script's folder (and replaces CONTENT and SNAPSHOT, the
# content's snapshot to read instead of its JSON). A line
# "# status: N" sets the exit status expected (default 0). Standard output must equal NAME.expected
# next to the script (line endings normalised); when NAME.stderr exists, standard error must equal
# it too. A mismatch prints a unified diff and fails.

foreach(var MORUR SCRIPT CONTENT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_scenario.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(script_dir "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)
get_filename_component(folder "${script_dir}" NAME)
set(expected_file "${script_dir}/${name}.expected")
set(stderr_file "${script_dir}/${name}.stderr")
if(NOT EXISTS "${expected_file}")
  message(FATAL_ERROR "no ${expected_file} next to ${SCRIPT}")
endif()

file(STRINGS "${SCRIPT}" header_lines LIMIT_COUNT 1)
file(STRINGS "${SCRIPT}" status_lines REGEX "^# status: *[0-9]+ *$")

# Options from "# args: ...".
set(extra_args "")
if(header_lines MATCHES "^# args:(.*)$")
  separate_arguments(extra_args UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
set(args "")
set(has_content FALSE)
set(take_content FALSE)
foreach(arg IN LISTS extra_args)
  if(take_content)
    if(NOT IS_ABSOLUTE "${arg}")
      get_filename_component(arg "${script_dir}/${arg}" ABSOLUTE)
    endif()
    set(take_content FALSE)
  elseif(arg STREQUAL "--content")
    set(has_content TRUE)
    set(take_content TRUE)
  endif()
  list(APPEND args "${arg}")
endforeach()
if(NOT has_content)
  list(APPEND args --content "${CONTENT}")
  if(DEFINED SNAPSHOT)
    list(APPEND args --snapshot "${SNAPSHOT}")
  endif()
endif()

set(expected_status 0)
if(status_lines)
  list(GET status_lines 0 status_line)
  string(REGEX REPLACE "^# status: *([0-9]+) *$" "\\1" expected_status "${status_line}")
endif()

execute_process(
  COMMAND "${MORUR}" --headless --script "${SCRIPT}" ${args}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE actual_err
  TIMEOUT 300)

function(normalise var)
  string(REPLACE "\r\n" "\n" text "${${var}}")
  string(REPLACE "\r" "\n" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Shows how `actual` differs from the file `expected_path`, with diff -u when there is one.
function(show_difference what expected_path actual_text)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/scenario-output")
  file(MAKE_DIRECTORY "${out_dir}")
  set(actual_path "${out_dir}/${folder}-${name}.${what}.actual")
  file(WRITE "${actual_path}" "${actual_text}")
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND "${DIFF}" -u "${expected_path}" "${actual_path}" OUTPUT_VARIABLE d)
    message("${what} differs from ${expected_path}:\n${d}")
  else()
    message("${what} differs from ${expected_path}; actual ${what} is in ${actual_path}")
  endif()
endfunction()

file(READ "${expected_file}" expected)
normalise(expected)
normalise(actual)
normalise(actual_err)

set(failed FALSE)
if(NOT actual STREQUAL expected)
  show_difference(stdout "${expected_file}" "${actual}")
  set(failed TRUE)
endif()
if(EXISTS "${stderr_file}")
  file(READ "${stderr_file}" expected_err)
  normalise(expected_err)
  if(NOT actual_err STREQUAL expected_err)
    show_difference(stderr "${stderr_file}" "${actual_err}")
    set(failed TRUE)
  endif()
endif()
if(NOT status STREQUAL expected_status)
  message("exit status ${status}, expected ${expected_status}; standard error:\n${actual_err}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "scenario ${SCRIPT} failed")
endif()
