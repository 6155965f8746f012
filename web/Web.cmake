# The browser build (emcmake cmake -S . -B build-web): the game as index.html, index.js, index.wasm and
# index.data (assets/ packed by web/finish.js, which the page may load after the first frame), linked against the libraries web/build-libs.sh built from Debian's sources (no FFmpeg: the
# movie is the page's video element, engine/Movie_web.cpp). Included by the top CMakeLists.txt.

set(ZANFRAY_WEB_PREFIX "${CMAKE_BINARY_DIR}/libs/prefix" CACHE PATH "Where web/build-libs.sh installed the libraries")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

foreach(lib SDL2 SDL2_ttf freetype SDL2_mixer SDL2_image sqlite3)
  if(NOT EXISTS "${ZANFRAY_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "lib${lib}.a is not in ${ZANFRAY_WEB_PREFIX}/lib: run web/build-libs.sh ${CMAKE_BINARY_DIR}")
  endif()
endforeach()

add_library(zanfray_web_libs INTERFACE)
target_include_directories(zanfray_web_libs SYSTEM INTERFACE
  "${ZANFRAY_WEB_PREFIX}/include" "${ZANFRAY_WEB_PREFIX}/include/SDL2" "${CMAKE_BINARY_DIR}/stb-include"
  "${CMAKE_BINARY_DIR}/json-include")
# Order matters for static archives: the add-ons before SDL2, FreeType after SDL2_ttf.
target_link_libraries(zanfray_web_libs INTERFACE
  "${ZANFRAY_WEB_PREFIX}/lib/libSDL2_ttf.a" "${ZANFRAY_WEB_PREFIX}/lib/libfreetype.a"
  "${ZANFRAY_WEB_PREFIX}/lib/libSDL2_mixer.a" "${ZANFRAY_WEB_PREFIX}/lib/libSDL2_image.a"
  "${ZANFRAY_WEB_PREFIX}/lib/libSDL2.a" "${ZANFRAY_WEB_PREFIX}/lib/libsqlite3.a")
# The Ogg Vorbis decoder is the single-file stb_vorbis of Debian's libstb-dev, compiled into the engine;
# only its folder is exposed, never the host's /usr/include.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/stb-include")
if(NOT EXISTS "${CMAKE_BINARY_DIR}/stb-include/stb")
  file(CREATE_LINK /usr/include/stb "${CMAKE_BINARY_DIR}/stb-include/stb" SYMBOLIC)
endif()
# The online services read JSON with Debian's header-only nlohmann-json3-dev, exposed the same way.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/json-include")
if(NOT EXISTS "${CMAKE_BINARY_DIR}/json-include/nlohmann")
  file(CREATE_LINK /usr/include/nlohmann "${CMAKE_BINARY_DIR}/json-include/nlohmann" SYMBOLIC)
endif()
set(ZANFRAY_PLATFORM_LIBS zanfray_web_libs)
# The desktop movie decodes with FFmpeg; the browser's is Movie_web.cpp. The desktop's HTTP is libcurl;
# the browser's is the Fetch API (HttpClient_web.cpp).
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/(Movie|HttpClient)\\.cpp$")

# The page: our own shell, the packed fonts and voices (web/finish.js), the movie beside it, the manifest, icons and
# service worker, and precompressed copies for the server (web/finish.js).
# SDL2's audio needs two JavaScript helpers a self-built libSDL2.a does not pull in; their names begin with
# '$', which make and the shell would eat, so they travel in a response file.
file(WRITE "${CMAKE_BINARY_DIR}/web-link.rsp" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
function(zanfray_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -O2
    --shell-file "${CMAKE_SOURCE_DIR}/web/shell.html"
    -sMINIFY_HTML=0
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    # Grown 4 MB at a time: a 20% step would hold up to a fifth more than the game ever uses (the memory
    # of a page never shrinks), and the music's making decides the peak.
    -sMEMORY_GROWTH_LINEAR_STEP=4194304
    -sINITIAL_MEMORY=33554432
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sFETCH=1
    # SDL's renderer draws with WebGL 1 alone: enabling every extension the browser offers only costs the
    # context's creation before the first frame.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    "@${CMAKE_BINARY_DIR}/web-link.rsp"
    "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,ccall")
  # Debian's emscripten 3.1.6 needs Node's packaged modules (acorn) when it optimises the JavaScript.
  set_target_properties(${target} PROPERTIES RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
  file(GLOB_RECURSE page_inputs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*" "${CMAKE_SOURCE_DIR}/web/page/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html" ${page_inputs})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND node "${CMAKE_SOURCE_DIR}/web/finish.js" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}"
    COMMENT "Finishing the page: packed files, movie, manifest, icons, service worker, compressed copies")
endfunction()
