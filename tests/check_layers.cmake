# The include arrows point down: each folder of src/ may include only the folders below it.
#   runtime                      the standard library, nlohmann-json and the FlatBuffers headers only
#   book                         runtime
#   menu, widgets, dragndrop     runtime, book, their own folder
#   app                          everything above but the backends
# A line "FILE: includes "X"" for each arrow that points up; the test fails when there is one.
cmake_policy(SET CMP0057 NEW)
set(allowed_runtime runtime)
set(allowed_book runtime book)
set(allowed_menu runtime book menu)
set(allowed_widgets runtime book widgets)
set(allowed_dragndrop runtime book dragndrop)
set(allowed_app runtime book menu widgets dragndrop app)
set(faults 0)
foreach(layer runtime book menu widgets dragndrop app)
  file(GLOB_RECURSE sources ${SRC}/${layer}/*.cpp ${SRC}/${layer}/*.hpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed_${layer})
        file(RELATIVE_PATH rel ${SRC} ${source})
        message("${rel}: includes \"${folder}/\", a folder that ${layer} must not reach")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes point up the layers")
endif()
