# libFuzzer targets (tests/fuzz/NAME_fuzz.cpp), built only in the fuzz build: the native build configured
# with clang-19 and -DVEXILO_FUZZ=ON (tools/fuzz does it). They link the low portable modules they read,
# compiled here with the fuzzer's coverage and AddressSanitizer plus UBSan, and are built by the
# `fuzzers` target alone; the list of programs goes to fuzzers.txt, one path a line.

if(NOT VEXILO_NATIVE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz build is a native build with clang (-DVEXILO_NATIVE=ON, CXX=clang++-19)")
endif()

set(fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
vexilo_sources(fuzz_core_sources
  ${PROJECT_SOURCE_DIR}/platform/*.cpp
  ${PROJECT_SOURCE_DIR}/src/base/*.cpp
  ${PROJECT_SOURCE_DIR}/src/model/*.cpp
  ${PROJECT_SOURCE_DIR}/src/clipboard/clipboard_text.cpp
  ${PROJECT_SOURCE_DIR}/src/appearance/*.cpp
  ${PROJECT_SOURCE_DIR}/src/settings/*.cpp
  ${PROJECT_SOURCE_DIR}/src/translator/*.cpp)
add_library(vexilo_fuzz_core STATIC EXCLUDE_FROM_ALL ${fuzz_core_sources})
target_include_directories(vexilo_fuzz_core PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(vexilo_fuzz_core SYSTEM PUBLIC ${json_include})
target_compile_options(vexilo_fuzz_core PUBLIC ${fuzz_flags} PRIVATE -fsanitize=fuzzer-no-link)
target_link_options(vexilo_fuzz_core PUBLIC ${fuzz_flags})

file(GLOB fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
list(SORT fuzz_sources)
set(fuzz_targets)
set(fuzz_list "")
foreach(source ${fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} EXCLUDE_FROM_ALL ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE vexilo_fuzz_core)
  list(APPEND fuzz_targets ${name})
  string(APPEND fuzz_list "$<TARGET_FILE:${name}>\n")
endforeach()
add_custom_target(fuzzers DEPENDS ${fuzz_targets})
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${fuzz_list}")
