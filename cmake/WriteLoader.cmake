# Writes SITE/loader.js from TEMPLATE: the page's loader, told the files that arrive only after
# the first frame (LATER, for the game to wait for) and how many bytes the first frame needs (the
# program, its runtime and the first asset pack, as the page reads them), for its progress.
set(first_bytes 0)
foreach(file zundra.wasm zundra.js zundra.data)
  file(SIZE ${SITE}/${file} size)
  math(EXPR first_bytes "${first_bytes} + ${size}")
endforeach()
set(ZUNDRA_FIRST_BYTES ${first_bytes})
set(names "")
foreach(file ${LATER})
  list(APPEND names "\"${file}\"")
endforeach()
list(JOIN names ", " ZUNDRA_LATER_ASSETS)
configure_file(${TEMPLATE} ${SITE}/loader.js @ONLY)
