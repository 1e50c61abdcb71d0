# The browser build's libraries: the C libraries scripts/setup-web built for WebAssembly from
# Debian's source packages into one prefix, under the same target names that pkg-config gives the
# native build (ZLIB::ZLIB as FindZLIB names it), so the modules link them alike. OpenAL is emscripten's own, over WebAudio.
set(ZUNDRA_WEB_PREFIX "$ENV{ZUNDRA_WEB_PREFIX}" CACHE PATH
    "The prefix scripts/setup-web printed (its libraries built for WebAssembly)")
if(NOT EXISTS "${ZUNDRA_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "No WebAssembly libraries at '${ZUNDRA_WEB_PREFIX}': run scripts/build-web, "
                      "or pass -DZUNDRA_WEB_PREFIX=\"$(scripts/setup-web | tail -1)\"")
endif()

function(zundra_web_library name)
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(PkgConfig::${name} SYSTEM INTERFACE
    ${ZUNDRA_WEB_PREFIX}/include ${ZUNDRA_WEB_PREFIX}/include/SDL2)
  set(libs)
  foreach(lib ${ARGN})
    if(lib MATCHES "^-")
      list(APPEND libs ${lib})
    else()
      list(APPEND libs ${ZUNDRA_WEB_PREFIX}/lib/lib${lib}.a)
    endif()
  endforeach()
  target_link_libraries(PkgConfig::${name} INTERFACE ${libs})
endfunction()

zundra_web_library(SDL2 SDL2)
zundra_web_library(SDL2_IMAGE SDL2_image SDL2)
zundra_web_library(SDL2_TTF SDL2_ttf freetype SDL2)
zundra_web_library(OPENAL -lopenal)
zundra_web_library(MPG123 mpg123)
zundra_web_library(SQLITE3 sqlite3)
# JSON for Modern C++ is one header: Debian's (nlohmann-json3-dev), copied into the build so the
# compiler never sees the machine's other headers.
find_path(ZUNDRA_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
file(COPY ${ZUNDRA_NLOHMANN_JSON}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE
  ${CMAKE_BINARY_DIR}/web-include)
add_library(ZLIB::ZLIB INTERFACE IMPORTED GLOBAL)
target_include_directories(ZLIB::ZLIB SYSTEM INTERFACE ${ZUNDRA_WEB_PREFIX}/include)
target_link_libraries(ZLIB::ZLIB INTERFACE ${ZUNDRA_WEB_PREFIX}/lib/libz.a)
