# The browser build's site: build/web/site/ holds everything a static host serves, as is:
# the page and its loader, zundra.js and zundra.wasm, the assets the game loads in three packs
# (zundra.data, what the first screens need, then zundra-later.data and zundra-music.data, which
# the page fetches once the game has drawn; not the contact sheet nor the notes), the web app
# manifest, the icons, the font licenses and a service worker whose cache is named after a digest
# of every other file, so a new build replaces the cached one; beside each file that compresses,
# its Brotli and gzip copies for hosts that send those (tools/web/compress-site.mjs).
set(ZUNDRA_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(ZUNDRA_PAGE_DIR ${PROJECT_SOURCE_DIR}/app/web)
set(assets ${PROJECT_SOURCE_DIR}/assets)
file(GLOB_RECURSE ZUNDRA_PACKED_ASSETS CONFIGURE_DEPENDS ${assets}/*)

set_target_properties(zundra PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZUNDRA_SITE_DIR})
target_link_options(zundra PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  # The memory is made by zundra.js, not by the program: the page fills the file system (which
  # keeps its files there) while the program still compiles.
  -sIMPORTED_MEMORY=1
  -sFORCE_FILESYSTEM=1
  # The online leaderboard's requests (BrowserLeaderboard), without fetch's own IndexedDB cache:
  # IndexedDB holds the saves, and a start must never wait on a second database.
  -sFETCH=1
  -sFETCH_SUPPORT_INDEXEDDB=0
  -lidbfs.js
  # The page's handles on the game (engine/platform/web); named, so the linker keeps them.
  "-sEXPORTED_FUNCTIONS=['_main','_zundra_frame_count','_zundra_write_scene_dump','_zundra_game_time','_zundra_assets_arrived']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','ccall']")

# The assets the game loads, packed in three. zundra.data, which the page unpacks at /assets while
# the program compiles, holds what the start, the run and the game over show. After the first
# frame come zundra-later.data, the other screens' pictures (the gallery's skins but the first,
# the gallery's and the settings' own), which zundra.data holds as transparent stand-ins of their
# sizes until then, and zundra-music.data, the music. The game uses each file once it is there.
# None holds the contact sheet, the notes, the licenses nor the site's own pictures.
set(ZUNDRA_LATER_PICTURES arrow90x90.png selector.png btn-unlocker.png top-shade.png btn-home.png
    btn-sound.png btn-music.png btn-symbols.png btn-ok-small.png btn-cancel-small.png)
foreach(skin RANGE 1 38)
  list(APPEND ZUNDRA_LATER_PICTURES player-${skin}.png)
endforeach()
set(ZUNDRA_LATER_MUSIC bgm-1.mp3)
find_program(ZUNDRA_NODE_PROGRAM NAMES node nodejs REQUIRED)
set(packer ${PROJECT_SOURCE_DIR}/tools/web/pack-assets.mjs)
set(first_pack_options --exclude preview.png --exclude README.md --exclude *-LICENSE.txt
    --exclude web/*)
set(pictures_pack_options)
set(music_pack_options)
foreach(file ${ZUNDRA_LATER_PICTURES})
  list(APPEND first_pack_options --stub ${file})
  list(APPEND pictures_pack_options --only ${file})
endforeach()
foreach(file ${ZUNDRA_LATER_MUSIC})
  list(APPEND first_pack_options --exclude ${file})
  list(APPEND music_pack_options --only ${file})
endforeach()
set(packs ${ZUNDRA_SITE_DIR}/zundra.data ${ZUNDRA_SITE_DIR}/zundra-later.data
    ${ZUNDRA_SITE_DIR}/zundra-music.data)
add_custom_command(OUTPUT ${packs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZUNDRA_SITE_DIR}
  COMMAND ${ZUNDRA_NODE_PROGRAM} ${packer} ${assets} ${ZUNDRA_SITE_DIR}/zundra.data
          ${first_pack_options}
  COMMAND ${ZUNDRA_NODE_PROGRAM} ${packer} ${assets} ${ZUNDRA_SITE_DIR}/zundra-later.data
          ${pictures_pack_options}
  COMMAND ${ZUNDRA_NODE_PROGRAM} ${packer} ${assets} ${ZUNDRA_SITE_DIR}/zundra-music.data
          ${music_pack_options}
  DEPENDS ${packer} ${ZUNDRA_PACKED_ASSETS}
  COMMENT "Packing the assets into ${ZUNDRA_SITE_DIR}/zundra.data and the later packs"
  VERBATIM)

set(page_files index.html manifest.webmanifest)
set(site_files)
foreach(file ${page_files})
  list(APPEND site_files ${ZUNDRA_PAGE_DIR}/${file})
endforeach()
# Assembled again whenever the program or a page file changes.
set(site_stamp ${CMAKE_CURRENT_BINARY_DIR}/site.stamp)
add_custom_command(OUTPUT ${site_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZUNDRA_SITE_DIR}/icons ${ZUNDRA_SITE_DIR}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy ${site_files} ${ZUNDRA_SITE_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy ${assets}/web/icon-192.png ${assets}/web/icon-512.png
          ${ZUNDRA_SITE_DIR}/icons/
  COMMAND ${CMAKE_COMMAND} -E copy ${assets}/eurof35-LICENSE.txt
          ${assets}/fonts/arial-LICENSE.txt ${ZUNDRA_SITE_DIR}/licenses/
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZUNDRA_SITE_DIR} -DTEMPLATE=${ZUNDRA_PAGE_DIR}/loader.js.in
          "-DLATER=${ZUNDRA_LATER_PICTURES};${ZUNDRA_LATER_MUSIC}"
          -P ${PROJECT_SOURCE_DIR}/cmake/WriteLoader.cmake
  COMMAND ${CMAKE_COMMAND} -DSITE=${ZUNDRA_SITE_DIR} -DTEMPLATE=${ZUNDRA_PAGE_DIR}/sw.js.in
          -P ${PROJECT_SOURCE_DIR}/cmake/WriteServiceWorker.cmake
  COMMAND ${ZUNDRA_NODE_PROGRAM} ${PROJECT_SOURCE_DIR}/tools/web/compress-site.mjs
          ${ZUNDRA_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${site_stamp}
  DEPENDS zundra ${packs} ${site_files}
          ${ZUNDRA_PAGE_DIR}/sw.js.in ${ZUNDRA_PAGE_DIR}/loader.js.in
          ${PROJECT_SOURCE_DIR}/cmake/WriteLoader.cmake ${assets}/web/icon-192.png
          ${assets}/web/icon-512.png ${assets}/eurof35-LICENSE.txt ${assets}/fonts/arial-LICENSE.txt
          ${PROJECT_SOURCE_DIR}/cmake/WriteServiceWorker.cmake
          ${PROJECT_SOURCE_DIR}/tools/web/compress-site.mjs
  COMMENT "Assembling the site in ${ZUNDRA_SITE_DIR}"
  VERBATIM)
add_custom_target(zundra_site ALL DEPENDS ${site_stamp})
