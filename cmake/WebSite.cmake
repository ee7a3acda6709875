# The static site of the browser build in ${CMAKE_BINARY_DIR}/site: breakbank.js, .wasm and .data
# (the data assets and the font), the hand-written page, its manifest, icon and service worker.
set(BREAKBANK_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the web site is written")
set(site_dir "${BREAKBANK_SITE_DIR}")
set(web_dir "${CMAKE_CURRENT_SOURCE_DIR}/web")
set(full_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# The page downloads the font cut down to the glyphs the game can show (a twentieth of its size,
# gzipped); anything else draws the font's missing-glyph box.
set(font "${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf")
file(GLOB_RECURSE glyph_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.json"
  "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/src/*.h")
add_custom_command(OUTPUT "${font}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
  COMMAND python3 "${CMAKE_CURRENT_SOURCE_DIR}/scripts/subset-font.py" "${full_font}" "${font}"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources" "${CMAKE_CURRENT_SOURCE_DIR}/src"
  DEPENDS "${full_font}" "${CMAKE_CURRENT_SOURCE_DIR}/scripts/subset-font.py" ${glyph_sources}
  COMMENT "Cutting the font down to the game's glyphs")
add_custom_target(web_font DEPENDS "${font}")
add_dependencies(breakbank web_font)

# What SDL2's audio for the web calls in the page (what its own Emscripten build adds); a file, as
# the names begin with a '$' that no shell or build tool is to read.
file(WRITE "${CMAKE_BINARY_DIR}/sdl-page-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

set_target_properties(breakbank PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site_dir}" SUFFIX ".js")
target_link_options(breakbank PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_breakbank_web_back,_breakbank_web_page_gone,_breakbank_web_state,_breakbank_web_back_leaves"
  "-sEXPORTED_RUNTIME_METHODS=UTF8ToString"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-page-functions.json"
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/resources/_Configuration@/resources/_Configuration"
  "SHELL:--preload-file ${font}@${BREAKBANK_FONT_PATH}")
file(GLOB_RECURSE packed_files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/*")
set_property(TARGET breakbank APPEND PROPERTY LINK_DEPENDS "${web_dir}/pre.js" ${packed_files} "${font}")

set(site_pages manifest.webmanifest icon.svg)
# The page carries the sizes of what the link writes (for its loading bar): written after each link,
# and a changed page links again.
set_property(TARGET breakbank APPEND PROPERTY LINK_DEPENDS "${web_dir}/index.html")
add_custom_command(TARGET breakbank POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${site_pages} "${site_dir}/"
  COMMAND ${CMAKE_COMMAND} -DSITE="${site_dir}" -DTEMPLATE="${web_dir}/index.html"
    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/WritePage.cmake"
  COMMAND ${CMAKE_COMMAND} -DSITE="${site_dir}" -DTEMPLATE="${web_dir}/sw.js"
    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/WriteServiceWorker.cmake"
  WORKING_DIRECTORY "${web_dir}"
  COMMENT "Writing the web site into ${site_dir}")
