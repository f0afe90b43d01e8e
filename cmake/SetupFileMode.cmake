# Run by cpack after it made the per-user setup: the setup is an ordinary
# program file, mode 0755.
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  file(CHMOD ${file} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
