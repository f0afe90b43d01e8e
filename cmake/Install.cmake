# One program folder holds the programs, their modules, the "Desktop" folder
# of shipped launch documents and the examples: lib/zel below the prefix.
# The commands on PATH are relative links into it, so an unpacked tree works
# wherever it lies; the MIME type, the desktop entry and the icon go to
# their freedesktop places.
set(ZEL_PROGRAM_FOLDER lib/zel)

install(TARGETS ZEL zeltool RUNTIME DESTINATION ${ZEL_PROGRAM_FOLDER})
# The loader joins the folder once it is built.
if(TARGET ZELLoader)
  install(TARGETS ZELLoader RUNTIME DESTINATION ${ZEL_PROGRAM_FOLDER})
endif()
install(TARGETS zeltransfer zelbrowser LIBRARY DESTINATION ${ZEL_PROGRAM_FOLDER})
install(DIRECTORY packaging/Desktop/ DESTINATION ${ZEL_PROGRAM_FOLDER}/Desktop)
install(DIRECTORY examples/ DESTINATION ${ZEL_PROGRAM_FOLDER}/examples PATTERN "*.py" EXCLUDE)
install(FILES packaging/zel.svg DESTINATION ${ZEL_PROGRAM_FOLDER})

foreach(command ZEL ZELLoader zeltool)
  if(TARGET ${command})
    install(CODE "
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(CREATE_LINK ../${ZEL_PROGRAM_FOLDER}/${command} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${command}\" SYMBOLIC)")
  endif()
endforeach()

install(FILES packaging/zel-mime.xml DESTINATION share/mime/packages RENAME zel.xml)
install(FILES packaging/zel.desktop DESTINATION share/applications)
install(FILES packaging/zel.svg DESTINATION share/icons/hicolor/scalable/apps)
