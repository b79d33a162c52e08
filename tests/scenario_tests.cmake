# Scenario tests: every tests/scenarios/**/NAME.script runs through a headless driver and its output
# must equal NAME.expected. A first line "# args: ..." adds command-line options. The native build
# runs them through morur, the WebAssembly build through node build-web/morur-headless.js, whose
# driver has no rasteriser: a script that takes a screenshot is reported as skipped there.
function(morur_scenario_tests prefix driver)
  set(dir ${CMAKE_SOURCE_DIR}/tests)
  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS ${dir}/scenarios/*.script)
  foreach(script ${scripts})
    file(RELATIVE_PATH rel ${dir}/scenarios ${script})
    string(REGEX REPLACE "\\.script$" "" rel ${rel})
    add_test(NAME ${prefix}/${rel}
             COMMAND ${CMAKE_COMMAND} -DMORUR=${driver} -DSCRIPT=${script} -DCONTENT=${CMAKE_SOURCE_DIR}/content
                     -P ${dir}/run_scenario.cmake)
    set_tests_properties(${prefix}/${rel} PROPERTIES LABELS ${prefix}
                         SKIP_REGULAR_EXPRESSION "screenshots are not available in this build")
  endforeach()
endfunction()
