# One program folder holds the programs, their modules, the "Desktop" folder
# of shipped launch documents and the examples: lib/zel below the prefix.
# The commands on PATH are relative links into it, so an unpacked tree works
# wherever it lies; the MIME type, the desktop entry and the icon go to
# their freedesktop places.
set(ZEL_PROGRAM_FOLDER lib/zel)

install(TARGETS ZEL zeltool RUNTIME DESTINATION ${ZEL_PROGRAM_FOLDER})
install(TARGETS zeltransfer zelbrowser LIBRARY DESTINATION ${ZEL_PROGRAM_FOLDER})
install(DIRECTORY packaging/Desktop/ DESTINATION ${ZEL_PROGRAM_FOLDER}/Desktop)
# The examples without what only builds them or tests them.
install(DIRECTORY examples/ DESTINATION ${ZEL_PROGRAM_FOLDER}/examples
  PATTERN "*.py" EXCLUDE PATTERN "expect" EXCLUDE PATTERN "zeltool-events" EXCLUDE PATTERN "zeltool-words" EXCLUDE)
install(FILES packaging/zel.svg DESTINATION ${ZEL_PROGRAM_FOLDER})

function(zel_install_command command)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${ZEL_PROGRAM_FOLDER}/${command} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${command}\" SYMBOLIC)")
endfunction()
zel_install_command(ZEL)
zel_install_command(zeltool)

# The loader joins the folder once it is built; it is looked for when the
# whole project has been read, wherever its folder is added.
function(zel_install_loader)
  if(TARGET ZELLoader)
    install(TARGETS ZELLoader zelsplash RUNTIME DESTINATION ${ZEL_PROGRAM_FOLDER} LIBRARY DESTINATION ${ZEL_PROGRAM_FOLDER})
    zel_install_command(ZELLoader)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zel_install_loader)

install(FILES packaging/zel-mime.xml DESTINATION share/mime/packages RENAME zel.xml)
install(FILES packaging/zel.desktop DESTINATION share/applications)
install(FILES packaging/zel.svg DESTINATION share/icons/hicolor/scalable/apps)

# The mark of a system installation: a component outside the full install,
# which only the Debian package adds (cmake/PackagingPerGenerator.cmake).
install(FILES packaging/system-package DESTINATION ${ZEL_PROGRAM_FOLDER} COMPONENT SystemPackage EXCLUDE_FROM_ALL)

# /usr/share/doc/zel as Debian expects it: the copyright, the changelog and
# the authors' reference, compressed as large documents are.
include(${PROJECT_SOURCE_DIR}/cmake/Compressed.cmake)
set(ZEL_DOC_FOLDER share/doc/zel)
configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/generated/changelog @ONLY)
zel_install_compressed(${PROJECT_BINARY_DIR}/generated/changelog changelog ${ZEL_DOC_FOLDER})
zel_install_compressed(${PROJECT_SOURCE_DIR}/docs/moxlets.md moxlets.md ${ZEL_DOC_FOLDER})
install(FILES packaging/copyright DESTINATION ${ZEL_DOC_FOLDER})
