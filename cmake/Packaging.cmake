# Installation layout and the Debian package.
include(GNUInstallDirs)

pkg_check_modules(STB IMPORTED_TARGET stb)
add_executable(make_icon "${PROJECT_SOURCE_DIR}/packaging/make_icon.cpp")
target_link_libraries(make_icon PRIVATE PkgConfig::STB)
set(CITYBUS_ICON "${PROJECT_BINARY_DIR}/citybus.png")
add_custom_command(OUTPUT "${CITYBUS_ICON}" COMMAND make_icon "${CITYBUS_ICON}" DEPENDS make_icon
                   COMMENT "Drawing the game icon")
add_custom_target(citybus_icon ALL DEPENDS "${CITYBUS_ICON}")

install(TARGETS citybus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION ${CMAKE_INSTALL_DATADIR}/citybus/assets
        PATTERN tools EXCLUDE PATTERN README.md EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/citybus.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CITYBUS_ICON}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME citybus)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "City Bus developers <citybus@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "City bus driving game")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CITYBUS_PACKAGE_PREFIX}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0, libbullet3.24, libsqlite3-0, libstb0, libgl1, libegl1, fonts-dejavu-core")
include(CPack)
