# SPDX-FileCopyrightText: 2026 Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package (cpack -G DEB, run by scripts/package). Its dependencies come from the
# shared libraries the program links (dpkg-shlibdeps), so they follow the build machine's
# Debian release, and from the Qt plug-ins it loads at run time, which no link shows. It
# installs nothing into home folders and has no maintainer scripts: removing it leaves every
# user's shortcuts and settings in place.
set(ORVANE_PACKAGE_MAINTAINER "Orvane developers <developers@orvane.org>" CACHE STRING
    "The Maintainer field of the Debian package: a name and an address")

set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "Orvane developers")
set(CPACK_PACKAGE_CONTACT "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Move windows between displays from the keyboard")
# Each line of the control file's description, with the space CPack puts before it, within 80
# columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Orvane is a window mover for X11 desktops with several displays. It lives
in the tray; its global shortcuts and its menu move the front window, every
window of the front application, or every window of the recently used
applications to the next or previous display, keeping each window's place
and size relative to its display.")
# The paths compiled into the program (src/app) are under CMAKE_INSTALL_PREFIX: the package
# installs there too.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/strip-notes.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of each upstream version: the package holds a Debian changelog of its own.
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVANE_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every icon of Orvane is an SVG picture, which Qt draws with the plug-ins of libqt6svg6: without
# them the tray shows a text label and the menus lose their icons. That package also holds the
# QtSvg library the program links, so dpkg-shlibdeps names it already (scripts/check-package
# checks that it stands there once). The Help menu opens its pages with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)

# What Debian asks of every package beside the program: a machine-readable copyright file, a
# compressed changelog, and lintian's overrides with their reasons.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in debian/changelog @ONLY)
add_custom_command(OUTPUT debian/changelog.Debian.gz
                   COMMAND gzip -9nc changelog > changelog.Debian.gz
                   DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
                   WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/debian)
add_custom_target(orvane_debian_changelog ALL
                  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright
              ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${ORVANE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME orvane)

include(CPack)
