# The Debian package: `cpack -G DEB` in the build folder, or scripts/build-deb.sh for a
# release build with Debian's hardening flags and a lintian check.

set(GLINTPANE_PACKAGE_MAINTAINER "Glintpane <contact@glintpane.app>"
    CACHE STRING "The Maintainer field of the Debian package")

# Debian's documentation of a package: its copyright and (a native package's) changelog.
set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/glintpane")
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${PROJECT_SOURCE_DIR}/assets/desktop/changelog.in" "${PROJECT_BINARY_DIR}/desktop/changelog" @ONLY)
glintpane_gzip_at_build("${PROJECT_BINARY_DIR}/desktop/changelog" "${PROJECT_BINARY_DIR}/desktop/changelog.gz")
add_custom_target(glintpane_changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/desktop/changelog.gz")
install(FILES "${PROJECT_BINARY_DIR}/desktop/changelog.gz" "${PROJECT_SOURCE_DIR}/assets/desktop/copyright"
        DESTINATION "${doc_dir}")
install(FILES "${PROJECT_SOURCE_DIR}/assets/desktop/lintian-overrides"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME glintpane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glintpane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${GLINTPANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://glintpane.app")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screenshots of other computers on the local network")
set(CPACK_PACKAGE_DESCRIPTION
    "Glintpane captures the screen or the active window of another computer on\n"
    "the same local network and brings the picture into its Gallery. Every\n"
    "running copy finds the others by UDP multicast and DNS-SD, serves them over\n"
    "HTTPS, and takes a screenshot only for a device that its user has approved.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The shared libraries come from dpkg-shlibdeps; the QML modules and plugins that the
# program loads at run time are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, \
qml6-module-qtquick-layouts, qml6-module-qtquick-dialogs, qml6-module-qtquick-shapes, \
qml6-module-qtquick-window, qml6-module-qtqml-workerscript")
# DNS-SD needs the avahi daemon; a Wayland session captures through the desktop portal
# and shows the window through Qt's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "avahi-daemon, xdg-desktop-portal, qt6-wayland, qt6-xdgdesktopportal-platformtheme")
include(CPack)
