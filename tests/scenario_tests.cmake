# Scenario tests: every tests/scenarios/**/NAME.script runs through a headless driver and its output
# must equal NAME.expected. A first line "# args: ..." adds command-line options. The native build
# runs them through morur, the WebAssembly build through node build-web/morur-headless.js, whose
# driver has no rasteriser: a script that takes a screenshot is reported as skipped there.
#
# With a snapshot (the build's content.snapshot), every script runs twice against the same expected
# output: PREFIX/NAME reads the content from the snapshot, as the app does, and PREFIX-json/NAME
# parses and checks the JSON, so the two ways of reading the content must print the same bytes.
# Scripts that name a content folder of their own read its JSON both times.
function(morur_scenario_tests prefix driver)
  set(snapshot "${ARGV2}")
  set(dir ${CMAKE_SOURCE_DIR}/tests)
  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS ${dir}/scenarios/*.script)
  set(ways ${prefix})
  if(snapshot)
    list(APPEND ways ${prefix}-json)
  endif()
  foreach(script ${scripts})
    file(RELATIVE_PATH rel ${dir}/scenarios ${script})
    string(REGEX REPLACE "\\.script$" "" rel ${rel})
    foreach(way ${ways})
      set(from_snapshot "")
      if(snapshot AND way STREQUAL prefix)
        set(from_snapshot -DSNAPSHOT=${snapshot})
      endif()
      add_test(NAME ${way}/${rel}
               COMMAND ${CMAKE_COMMAND} -DMORUR=${driver} -DSCRIPT=${script} -DCONTENT=${CMAKE_SOURCE_DIR}/content
                       ${from_snapshot} -P ${dir}/run_scenario.cmake)
      set_tests_properties(${way}/${rel} PROPERTIES LABELS ${prefix}
                           SKIP_REGULAR_EXPRESSION "screenshots are not available in this build")
    endforeach()
  endforeach()
endfunction()
