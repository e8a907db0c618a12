# The Debian package (cpack -G DEB): what `cmake --install` puts below /usr,
# with the dependencies dpkg-shlibdeps finds in the binaries and the ones
# loaded at run time that it cannot see (Qt's X11 platform plug-in, the
# image-format plug-ins, the translations).
include(GNUInstallDirs)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME soramine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Soramine developers <soramine@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slideshow viewer for pictures and movies")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Soramine shows the pictures and movies of a folder one after another,
mixed, in a viewer window that fits each file, with background music,
bookmarks, setting profiles, system-wide hot keys and a tray icon.
Its user interface is in Japanese. Picture plug-ins for GIF, HEIF/AVIF
and JPEG XL are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins | libqt6gui6 (<< 6.4.2+dfsg-2~), qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, fonts-noto-cjk, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

# What Debian asks of every package: its copyright and changelog.
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(soramine_debian_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(CPack)
