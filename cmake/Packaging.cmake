# What `cmake --install` puts on a system, and the Debian package CPack builds from it
# (`cpack -G DEB` in the build folder; scripts/package does both). Only the program and
# its files are installed: tests and the benchmark stay in the build folder.
include(GNUInstallDirs)

set(package_source ${PROJECT_SOURCE_DIR}/resources/package)
set(package_build ${PROJECT_BINARY_DIR}/package)
set(app_id com.orvane.Mesalto)

install(TARGETS mesalto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiled help, found by the program at ../share/mesalto/help from its own folder.
install(FILES ${PROJECT_BINARY_DIR}/src/help/mesalto.qch ${PROJECT_BINARY_DIR}/src/help/mesalto.qhc
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mesalto/help)

install(FILES ${package_source}/${app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${package_source}/${app_id}.metainfo.xml.in
               ${package_build}/${app_id}.metainfo.xml @ONLY)
install(FILES ${package_build}/${app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${package_source}/icons/mesalto.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${package_source}/icons/mesalto-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME mesalto.png)
endforeach()

# The manual page and the changelog go in compressed, as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(${package_source}/mesalto.1.in ${package_build}/mesalto.1 @ONLY)
configure_file(${package_source}/changelog.in ${package_build}/changelog @ONLY)
foreach(doc mesalto.1 changelog)
  add_custom_command(
    OUTPUT ${package_build}/${doc}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${package_build}/${doc} > ${package_build}/${doc}.gz
    DEPENDS ${package_build}/${doc}
    VERBATIM)
endforeach()
add_custom_target(mesalto_package_docs ALL
  DEPENDS ${package_build}/mesalto.1.gz ${package_build}/changelog.gz)
install(FILES ${package_build}/mesalto.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_build}/changelog.gz ${package_source}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mesalto)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mesalto)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "Orvane <support@orvane.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reservation book for restaurants")
set(CPACK_PACKAGE_DESCRIPTION
    "Mesalto is the reservation book of a restaurant's front desk. Staff take table\n"
    "bookings by date, time and party size, give them free tables, follow each party\n"
    "from booking to departure and keep a file of their guests. Statistics, graphs,\n"
    "exports and a floor plan of the restaurant come with it.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.orvane.com/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins, so dpkg-shlibdeps cannot see them: the database drivers of a book on
# a file and of a book on a PostgreSQL server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
# Opening documents, web pages and mail goes through the desktop's handlers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
