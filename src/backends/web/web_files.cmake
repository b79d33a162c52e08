# Puts the browser app's page together in the build folder, after the module is linked:
#   cmake -DSOURCE=repo -DOUT=build-web -P web_files.cmake
# Copies the page and its scripts, lottie-web (node_modules, installed by scripts/install-deps), cuts
# the fonts down (fontTools), makes the icons from the app's logo (rsvg-convert) and
# each sound's fallback (sox, MP3), and writes the manifest and the service worker, whose cache is
# named after a hash of every file it keeps.
set(web ${SOURCE}/src/backends/web)
foreach(f app.js arrival.js boundary.js history.js painter.js text_layout.js audio.js semantics_layer.js watch.js)
  configure_file(${web}/${f} ${OUT}/${f} COPYONLY)
endforeach()
set(lottie ${SOURCE}/node_modules/lottie-web/build/player/lottie.min.js)
if(NOT EXISTS ${lottie})
  message(FATAL_ERROR "${lottie} is missing: run scripts/install-deps (npm ci)")
endif()
configure_file(${lottie} ${OUT}/lottie.min.js COPYONLY)

file(MAKE_DIRECTORY ${OUT}/fonts ${OUT}/icons)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${err}")
  endif()
endfunction()

# The faces the texts are set in, cut down to what the content writes (make_fonts.py); the page
# gets the @font-face rules of the faces kept.
run(/usr/bin/python3 ${web}/make_fonts.py ${SOURCE}/content ${OUT}/fonts)
file(READ ${OUT}/fonts/faces.css FONT_FACES)
# The splash draws the app's logo itself, from the page's own bytes, and counts the bytes of the
# files the page streams against their sizes (arrival.js).
file(READ ${SOURCE}/content/pictures/logo.svg LOGO)
string(STRIP "${LOGO}" LOGO)
file(SIZE ${OUT}/morur.wasm wasm_size)
file(SIZE ${OUT}/morur.data data_size)
set(SIZES "{\"morur.wasm\": ${wasm_size}, \"morur.data\": ${data_size}}")
configure_file(${web}/index.html ${OUT}/index.html @ONLY)

foreach(size 192 512)
  set(icon ${OUT}/icons/icon-${size}.png)
  if(NOT EXISTS ${icon} OR ${SOURCE}/content/pictures/logo.svg IS_NEWER_THAN ${icon})
    run(rsvg-convert -w ${size} -h ${size} -o ${icon} ${SOURCE}/content/pictures/logo.svg)
  endif()
endforeach()

file(GLOB_RECURSE sounds RELATIVE ${SOURCE}/content ${SOURCE}/content/*.ogg)
foreach(s ${sounds})
  string(REGEX REPLACE "\\.ogg$" ".mp3" mp3 ${OUT}/fallback/${s})
  get_filename_component(dir ${mp3} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  if(NOT EXISTS ${mp3} OR ${SOURCE}/content/${s} IS_NEWER_THAN ${mp3})
    run(sox ${SOURCE}/content/${s} ${mp3})
  endif()
endforeach()

configure_file(${web}/manifest.webmanifest.in ${OUT}/manifest.webmanifest COPYONLY)

# Every file the page may ask for, in the order a first visit needs them. The sounds' fallbacks are
# fetched only by a browser that cannot play OGG: the offline copy stores them when they are asked
# for (LATER), not on the first visit.
set(files index.html manifest.webmanifest app.js arrival.js boundary.js history.js text_layout.js painter.js audio.js semantics_layer.js morur.js
          morur.wasm morur.data)
file(GLOB fonts RELATIVE ${OUT} ${OUT}/fonts/*.woff2)
file(GLOB icons RELATIVE ${OUT} ${OUT}/icons/*.png)
file(GLOB_RECURSE fallbacks RELATIVE ${OUT} ${OUT}/fallback/*.mp3)
list(APPEND files ${fonts} ${icons} lottie.min.js)  # lottie-web: loaded when the first animation is drawn
function(quote_list out)
  set(q "")
  foreach(f ${ARGN})
    if(q STREQUAL "")
      set(q "'${f}'")
    else()
      string(APPEND q ", '${f}'")
    endif()
  endforeach()
  set(${out} "[${q}]" PARENT_SCOPE)
endfunction()
set(hashes "")
foreach(f ${files} ${fallbacks})
  file(SHA256 ${OUT}/${f} h)
  string(APPEND hashes "${h}")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 VERSION)
quote_list(FILES ./ ${files})
quote_list(LATER ${fallbacks})
configure_file(${web}/sw.js.in ${OUT}/sw.js @ONLY)
file(WRITE ${OUT}/build-version.txt "${VERSION}\n")

# Each file again as FILE.br and FILE.gz, for hosts that serve what the browser accepts
# (precompress.py; files that come compressed already are left as they are).
run(/usr/bin/python3 ${web}/precompress.py ${OUT} sw.js ${files})
