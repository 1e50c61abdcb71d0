# The Debian package, built by CPack from the install rules: `cpack` in a build folder (or
# scripts/package) writes zundra_VERSION_ARCH.deb. Its Depends come from dpkg-shlibdeps, which
# reads the libraries the program links; the Recommends are what it loads at run time without
# linking (the GL drivers that draw the window, xdg-open for outside pages, libcurl for an online
# leaderboard).
# Packing installs what is built, without building the whole tree first: the tests pack a build
# folder while other tests run from it, and scripts/package builds what the package holds.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zundra)
set(CPACK_PACKAGE_VENDOR "Velastrim Studio")
set(CPACK_PACKAGE_CONTACT "Velastrim Studio <zundra@velastrim.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hop to the beat and press the color of the next platform")
set(CPACK_PACKAGE_DESCRIPTION [[A small character hops from platform to platform to a steady beat.
Every platform has one of four colors: press the button of the next
platform's color before the character lands on it. The right color scores
and the run goes on, a little faster every five points; the wrong color,
or a missed platform, ends it. Stars above some platforms buy 39 character
skins. Played with the mouse, a touch screen or the keys D F J K.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZUNDRA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1, libegl1, libgl1-mesa-dri, xdg-utils, libcurl4")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
