# Documentation files as Debian installs them: compressed with gzip -9n, so
# that the same source gives the same bytes (no name, no time stamp).
include_guard(GLOBAL)

# Builds ${PROJECT_BINARY_DIR}/compressed/NAME.gz from SOURCE with every
# build and installs it into DESTINATION.
function(zel_install_compressed source name destination)
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${compressed}
    DEPENDS ${source}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "compressed_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()
