# Installation (cmake --install) and the Debian package (cpack -G DEB): the host application and its batch runner,
# the library, the schema scripts and demo data, a desktop entry and the icon.
set(CMAKE_INSTALL_DOCDIR share/doc/vorden)
include(GNUInstallDirs)

set_target_properties(vorden PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS vorden RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vorden-batch)
  # vorden finds its batch runner beside itself.
  install(TARGETS vorden-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS zura_riri LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/db/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vorden/db FILES_MATCHING PATTERN "*.sql")
install(FILES ${PROJECT_SOURCE_DIR}/app/vorden.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/app/vorden.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/command-line.md
              ${PROJECT_SOURCE_DIR}/docs/settings.md ${PROJECT_SOURCE_DIR}/docs/database.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME vorden)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zura_riri")
set(CPACK_PACKAGE_CONTACT "zura_riri developers <vorden@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VORDEN decision-support host with the zura_riri window library")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The database drivers are loaded as plug-ins, which the shared-library scan cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql, libqt6sql6-odbc, odbc-postgresql, tdsodbc")
set(CPACK_GENERATOR DEB)
include(CPack)
