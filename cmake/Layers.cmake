# Include layers. Every library may include the headers of its own folders and of the libraries it
# links, directly or through others, and no other header of the project; only the engine includes
# SDL, OpenAL, mpg123 or SQLite, but for a library recorded as using one of them itself (the
# server's own SQLite store). A check that runs with every build fails it on a wrong include,
# naming the file, the include and the library.

# zundra_layer(<library> <folders> <linked libraries...>): records what the library may include.
function(zundra_layer name dirs)
  set(allowed ${dirs})
  foreach(dep ${ARGN})
    get_property(from_dep GLOBAL PROPERTY ZUNDRA_LAYER_ALLOWED_${dep})
    list(APPEND allowed ${from_dep})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY ZUNDRA_LAYER_ALLOWED_${name} "${allowed}")
  set_property(GLOBAL PROPERTY ZUNDRA_LAYER_DIRS_${name} "${dirs}")
  set_property(GLOBAL APPEND PROPERTY ZUNDRA_LAYERS ${name})
endfunction()

# zundra_layer_system_headers(<library> <prefixes...>): the engine's system headers (sqlite3, ...)
# that the library includes itself.
function(zundra_layer_system_headers name)
  set_property(GLOBAL PROPERTY ZUNDRA_LAYER_SYSTEM_${name} "${ARGN}")
endfunction()

# zundra_layer_named_headers(<layer> <headers...>): headers of a layer above that this one may
# include all the same, each named, where the design has two folders meet both ways.
function(zundra_layer_named_headers name)
  set_property(GLOBAL PROPERTY ZUNDRA_LAYER_NAMED_${name} "${ARGN}")
endfunction()

# The check of every recorded library's sources, run again when a source changes.
function(zundra_check_layers)
  get_property(layers GLOBAL PROPERTY ZUNDRA_LAYERS)
  set(rules "")
  set(sources)
  foreach(layer ${layers})
    get_property(dirs GLOBAL PROPERTY ZUNDRA_LAYER_DIRS_${layer})
    get_property(allowed GLOBAL PROPERTY ZUNDRA_LAYER_ALLOWED_${layer})
    get_property(system GLOBAL PROPERTY ZUNDRA_LAYER_SYSTEM_${layer})
    get_property(named GLOBAL PROPERTY ZUNDRA_LAYER_NAMED_${layer})
    string(REPLACE ";" "," dirs_text "${dirs}")
    string(REPLACE ";" "," allowed_text "${allowed}")
    string(REPLACE ";" "," system_text "${system}")
    string(REPLACE ";" "," named_text "${named}")
    if(NOT system_text)
      set(system_text "-")
    endif()
    if(NOT named_text)
      set(named_text "-")
    endif()
    string(APPEND rules "${layer} ${dirs_text} ${allowed_text} ${system_text} ${named_text}\n")
    foreach(dir ${dirs})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h
           ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
  endforeach()
  set(rules_file ${PROJECT_BINARY_DIR}/include_layers.txt)
  file(WRITE ${rules_file}.new "${rules}")
  configure_file(${rules_file}.new ${rules_file} COPYONLY)
  set(stamp ${PROJECT_BINARY_DIR}/include_layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRULES=${rules_file}
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${sources} ${rules_file} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that every include stays within its library's layers"
    VERBATIM)
  add_custom_target(include_layers ALL DEPENDS ${stamp})
endfunction()
