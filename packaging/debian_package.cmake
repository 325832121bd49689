# The Debian package, made by CPack from the install above (cpack -G DEB in the build folder, or
# scripts/package.sh). Its dependencies come from the shared libraries the programs link
# (dpkg-shlibdeps); what is loaded at run time without being linked is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vizor-udaru)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR VELDO)
set(CPACK_PACKAGE_CONTACT "VELDO <support@veldo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration suite of the VELDO gaming peripherals")
set(CPACK_PACKAGE_DESCRIPTION
    "Configures the VELDO gaming mouse (over its cable or its 2.4 GHz receiver), the lighted mouse pad and\n"
    "the USB headset: DPI stages, polling rate, sensor options, keys, macros and lighting, kept in profiles.\n"
    "The vizor-udaru window lives in the notification area; vizorctl does the same from a terminal and\n"
    "checks a system with \"vizorctl doctor\". The udev rule gives the logged-in user the devices.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vizor-udaru)
  # Qt's platform plugins are loaded, not linked: without them the window cannot open. libcurl is
  # opened at the first update check (platform/http_client.cpp), so no linked library names it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, udev")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst
                                       ${CMAKE_CURRENT_SOURCE_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
