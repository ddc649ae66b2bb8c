# The browser build's site, run as a script after the link: OUT holds Emscripten's index.js,
# index.wasm and index.data; PAGE our page sources; SITE is written. Every file the page loads
# carries the build id (a hash of all their contents) in its name, so no cache ever mixes two
# builds; index.html and sw.js keep their names (the address and the worker's scope) and name the
# rest. Each text or binary file gets a gzip -9 copy beside it for servers that send those.
cmake_minimum_required(VERSION 3.21)
foreach(var OUT PAGE SITE ICON RSVG GZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WebSite.cmake needs -D${var}=...")
  endif()
endforeach()
file(MAKE_DIRECTORY "${SITE}")

set(hashes "")
foreach(input "${OUT}/index.js" "${OUT}/index.wasm" "${OUT}/index.data" "${PAGE}/platform.js" "${PAGE}/index.html"
              "${PAGE}/sw.js" "${PAGE}/manifest.webmanifest")
  file(SHA256 "${input}" hash)
  string(APPEND hashes "${hash}")
endforeach()
string(SHA256 id "${hashes}")
string(SUBSTRING "${id}" 0 12 BUILD_ID)

# Files of earlier builds go; what a server has cached of them is named apart anyway.
file(GLOB stale "${SITE}/index.*.js*" "${SITE}/index.*.wasm*" "${SITE}/index.*.data*" "${SITE}/platform.*.js*"
     "${SITE}/index.js" "${SITE}/index.wasm" "${SITE}/index.data" "${SITE}/platform.js")
foreach(file IN LISTS stale)
  if(NOT file MATCHES "\\.${BUILD_ID}\\.")
    file(REMOVE "${file}")
  endif()
endforeach()

set(JS_FILE "index.${BUILD_ID}.js")
set(WASM_FILE "index.${BUILD_ID}.wasm")
set(DATA_FILE "index.${BUILD_ID}.data")
set(PLATFORM_FILE "platform.${BUILD_ID}.js")
file(COPY_FILE "${OUT}/index.js" "${SITE}/${JS_FILE}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT}/index.wasm" "${SITE}/${WASM_FILE}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT}/index.data" "${SITE}/${DATA_FILE}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${PAGE}/platform.js" "${SITE}/${PLATFORM_FILE}" ONLY_IF_DIFFERENT)
file(SIZE "${SITE}/${JS_FILE}" JS_SIZE)
file(SIZE "${SITE}/${WASM_FILE}" WASM_SIZE)
file(SIZE "${SITE}/${DATA_FILE}" DATA_SIZE)
configure_file("${PAGE}/index.html" "${SITE}/index.html" @ONLY)
configure_file("${PAGE}/sw.js" "${SITE}/sw.js" @ONLY)
configure_file("${PAGE}/manifest.webmanifest" "${SITE}/manifest.webmanifest" COPYONLY)

# favicon.png for tabs, icon-180.png for home screens that ask for it, 192 and 512 for the manifest.
foreach(size 32 180 192 512)
  set(png "${SITE}/icon-${size}.png")
  if(size EQUAL 32)
    set(png "${SITE}/favicon.png")
  endif()
  if(NOT EXISTS "${png}" OR "${ICON}" IS_NEWER_THAN "${png}")
    execute_process(COMMAND "${RSVG}" -w ${size} -h ${size} -o "${png}" "${ICON}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${RSVG} could not draw ${png}")
    endif()
  endif()
endforeach()

foreach(file index.html sw.js manifest.webmanifest ${JS_FILE} ${WASM_FILE} ${DATA_FILE} ${PLATFORM_FILE})
  if(NOT EXISTS "${SITE}/${file}.gz" OR "${SITE}/${file}" IS_NEWER_THAN "${SITE}/${file}.gz")
    execute_process(COMMAND "${GZIP}" -9 -n -k -f "${SITE}/${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${GZIP} could not compress ${file}")
    endif()
  endif()
endforeach()
message(STATUS "site ${SITE}: build ${BUILD_ID}")
