# One place for the compile options of every target.
set(ZEL_WARNINGS -Wall -Wextra -Wshadow)
set(ZEL_SANITIZERS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# Beyond the logic libraries' _san builds: every target, the widget tests and
# zeltool with them, built with AddressSanitizer and UBSan.
option(ZEL_SANITIZE "Build every target with AddressSanitizer and UBSan" OFF)
# The libFuzzer targets of tests/fuzz, with Debian's clang (whose compiler
# runtime carries libFuzzer); everything is instrumented and sanitized.
option(ZEL_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(ZEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZEL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(ZEL_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
# The browser engine deletes some of its own objects with another size than
# it made them with; under a sanitized build only that one check is off.
set(ZEL_ASAN_OPTIONS detect_leaks=0)
if(ZEL_SANITIZE)
  add_compile_options(${ZEL_SANITIZERS})
  add_link_options(${ZEL_SANITIZERS})
  string(APPEND ZEL_ASAN_OPTIONS ":new_delete_type_mismatch=0")
endif()

function(zel_target_options target)
  target_compile_options(${target} PRIVATE ${ZEL_WARNINGS})
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# A logic library is built twice: plain for the programs, and with
# AddressSanitizer and UBSan (suffix _san) for the logic tests.
function(zel_logic_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SANLIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  zel_target_options(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})

  add_library(${name}_san STATIC ${ARG_SOURCES})
  zel_target_options(${name}_san)
  target_include_directories(${name}_san PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name}_san PUBLIC ${ZEL_SANITIZERS})
  target_link_options(${name}_san PUBLIC ${ZEL_SANITIZERS})
  target_link_libraries(${name}_san PUBLIC ${ARG_SANLIBS})
endfunction()

# A test executable registered with CTest. Every test gets its own
# temporary HOME, runtime folder and the offscreen platform.
function(zel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zel_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zel_test_support GTest::gtest)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=${ZEL_ASAN_OPTIONS};UBSAN_OPTIONS=print_stacktrace=1;ZEL_BUILD_DIR=${PROJECT_BINARY_DIR};ZEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
