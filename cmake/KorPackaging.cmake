# The Debian package (scripts/package): the programs, the data folder with help and simulator
# scenarios, manual pages, desktop entry, file types, icons and bash completion. Dependencies
# on shared libraries are worked out from the binaries by dpkg-shlibdeps; only what the programs
# load at run time by name (Qt's platform plugins, Qt's own translations, fonts) is named here.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/app/common/product.h version_line REGEX "kVersionText")
string(REGEX MATCH "\"([^\"]+)\"" _ "${version_line}")
set(KOR_PACKAGE_VERSION "${CMAKE_MATCH_1}")

# Debian wants the changelog and copyright in the documentation folder, the changelog compressed
# without a time stamp.
set(changelog_gz ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/data/package/changelog' > '${changelog_gz}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/data/package/changelog VERBATIM)
add_custom_target(kor_package_docs ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} ${PROJECT_SOURCE_DIR}/data/package/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kor-software)
set(CPACK_PACKAGE_VERSION ${KOR_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "KOR - Software")
set(CPACK_PACKAGE_CONTACT "KOR - Software developers <packaging@kor-software.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measurements of electrical installation testers")
# CPack puts the summary on the first line and indents these lines itself; an empty line becomes
# Debian's paragraph mark " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KOR - Software is the PC side of the KOR / Quantelo hand-held installation
testers. It downloads the stored measurements (continuity, insulation, loop
and line impedance, RCD, earth, PV strings) over a serial line into a tree
that mirrors the installation, keeps projects in files, shows and exports
the results, prints reports and the ZVEH / SiNa / ÖVE inspection protocol,
and sends prepared structures back to the instrument.

The package holds the desktop program kor-software, its command-line twin
kor-cli and the instrument simulator kor-sim, with the workbook reader the
programs start to read PV module catalogues.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core | fonts-liberation, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
