# Writes SITE/sw.js from TEMPLATE: the site's files to cache, each with the SHA-256 of its
# content (the worker keeps no copy that differs from this build), and a build name, the digest
# of all of them, so that any change to the site makes a new cache that replaces the old.
# The site's files, without the compressed copies of them (tools/web/compress-site.mjs), which a
# browser never asks for by name.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
set(listed "")
foreach(file ${files})
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${digest} ${file}\n")
  if(file STREQUAL "index.html")
    # The site's address itself, as the browser has just loaded the page: listed first, the
    # worker takes the page's copy under this name.
    string(APPEND listed "  \"./\": \"${digest}\",\n")
  endif()
  string(APPEND listed "  \"./${file}\": \"${digest}\",\n")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING ${build} 0 16 ZUNDRA_BUILD)
set(ZUNDRA_SITE_FILES "${listed}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
