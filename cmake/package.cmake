# The Debian package (cpack -G DEB, run by scripts/package). Its dependencies come from the
# shared libraries the program links (dpkg-shlibdeps), so they follow the build machine's
# Debian release. It installs nothing into home folders and has no maintainer scripts: removing
# it leaves every user's shortcuts and settings in place.
set(ORVANE_PACKAGE_MAINTAINER "Orvane developers" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Orvane developers")
set(CPACK_PACKAGE_CONTACT "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Move windows between displays from the keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvane is a window mover for X11 desktops with several displays. It lives in the tray; its
global shortcuts and its menu move the front window, every window of the front application,
or every window of the recently used applications to the next or previous display, keeping
each window's place and size relative to its display.")
# The paths compiled into the program (src/app) are under CMAKE_INSTALL_PREFIX: the package
# installs there too.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
