# Read by cpack once per generator.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # The full install and the mark of a system installation, which neither
  # the per-user setup nor a plain install lays down.
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_folder)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build_folder} ZEL SystemPackage /)
elseif(CPACK_GENERATOR STREQUAL "STGZ")
  # The setup finds lib/zel and share/ at the top of its archive.
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGE_FILE_NAME "zel-setup-${CPACK_PACKAGE_VERSION}")
  # cpack makes the setup writable by all.
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/SetupFileMode.cmake)
endif()
