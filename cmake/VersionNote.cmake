# Embeds the project's version major.minor.revision in a program as its
# product version major.minor.0.revision, an ELF note that ZELLoader reads.
function(zel_embed_version target)
  set(source ${PROJECT_BINARY_DIR}/generated/${target}ProductVersion.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ProductVersion.cpp.in ${source} @ONLY)
  target_sources(${target} PRIVATE ${source})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
