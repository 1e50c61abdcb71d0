# Installs the game as a desktop game under any prefix: the program in bin/, its assets in
# share/zundra, and the desktop entry, icons, AppStream metainfo, manual page and copyright where
# desktops, software centres and man look for them. The program finds its assets relative to
# itself, so an installed prefix may be moved as a whole.
set(ZUNDRA_APP_ID example.velastrim.zundra)
set(ZUNDRA_HOMEPAGE "https://velastrim.example/zundra" CACHE STRING
    "The game's home page; the metainfo's screenshots are published below it")
set(ZUNDRA_INSTALL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/zundra)
set(ZUNDRA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS zundra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The contact sheet and the generator's notes are for people working on the assets.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zundra
        PATTERN preview.png EXCLUDE PATTERN README.md EXCLUDE)

install(FILES ${packaging}/${ZUNDRA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${packaging}/${ZUNDRA_APP_ID}.metainfo.xml.in
               ${generated}/${ZUNDRA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${ZUNDRA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS ZUNDRA_ICON_SIZES)
  install(FILES ${packaging}/icons/zundra-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME zundra.png)
endforeach()

# The manual page and the changelog are installed compressed, as Debian keeps them.
configure_file(${packaging}/zundra.6 ${generated}/zundra.6 @ONLY)
configure_file(${packaging}/changelog ${generated}/changelog COPYONLY)
add_custom_command(OUTPUT ${generated}/zundra.6.gz ${generated}/changelog.gz
                   COMMAND gzip -9 -n -k -f ${generated}/zundra.6 ${generated}/changelog
                   DEPENDS ${generated}/zundra.6 ${generated}/changelog
                   COMMENT "Compressing the manual page and the changelog")
add_custom_target(zundra_docs ALL DEPENDS ${generated}/zundra.6.gz ${generated}/changelog.gz)
install(FILES ${generated}/zundra.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
