# The WebAssembly build uses the host's header-only libraries (nlohmann-json, fast_float, fmt, and
# flatbuffers, whose reading side is headers only) without putting the host's whole /usr/include,
# with its C library, on the include path: a folder of links to just those four.
set(MORUR_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${MORUR_HOST_HEADERS})
foreach(dir nlohmann fast_float fmt flatbuffers)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/install-deps installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${MORUR_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${MORUR_HOST_HEADERS})
# The headless loading path needs no worker thread; wasm threads would need cross-origin isolation.
add_library(Threads::Threads INTERFACE IMPORTED)

# em++ ignores `catch` unless exceptions are enabled when compiling and when linking. WebAssembly's
# own exceptions (browsers since 2021-2022, node 17+) rather than emscripten's JavaScript ones: every
# call that may throw would otherwise go through JavaScript, which made loading the content twice as
# slow.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
