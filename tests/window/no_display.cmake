# The window with no display: the app says so and ends with status 1, instead of running unseen.
# -DMORUR=path/to/morur -DSCRIPT=a script file
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                        SDL_AUDIODRIVER=dummy ${MORUR} --window --script ${SCRIPT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
set(expected "morur: no display: set DISPLAY or WAYLAND_DISPLAY, or run headless with --headless --script FILE\n")
if(NOT status EQUAL 1 OR NOT err STREQUAL expected OR NOT out STREQUAL "")
  message(FATAL_ERROR "status ${status}, standard output [${out}], standard error [${err}]; expected status 1 and [${expected}]")
endif()
