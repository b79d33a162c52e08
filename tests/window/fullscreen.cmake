# --fullscreen on an X server without a window manager: the window takes the screen's size, and the
# screenshot through it (the window's real pixels) is the screen's size too.
# -DXVFB_RUN=... -DMORUR=... -DOUT=a folder for the screenshot
file(MAKE_DIRECTORY ${OUT})
set(shot ${OUT}/fullscreen.png)
file(REMOVE ${shot})
file(WRITE ${OUT}/fullscreen.script "tick\nscreenshot \"${shot}\"\n")
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1600x900x24" ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy
                        ${MORUR} --window --fullscreen --script ${OUT}/fullscreen.script
                RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT EXISTS ${shot})
  message(FATAL_ERROR "the full-screen run failed (status ${status}): ${err}")
endif()
file(READ ${shot} header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 16 size)
if(NOT size STREQUAL "0000064000000384")
  message(FATAL_ERROR "the full-screen window is not 1600x900: PNG size field ${size}")
endif()
