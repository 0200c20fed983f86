# Tests: every tests/**/NAME_test.cpp is one test program, registered with ctest as one test.
# Windows-only tests (the win32 rule of CMakeLists.txt) run under Wine through the emulator wrapper.

vexilo_sources(test_support_sources ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER test_support_sources EXCLUDE REGEX "/tests/support/test_main\\.cpp$")
vexilo_library(vexilo_test_support ${test_support_sources})
if(test_support_sources)
  target_link_libraries(vexilo_test_support PUBLIC vexilo_core GTest::gmock GTest::gtest)
else()
  target_link_libraries(vexilo_test_support INTERFACE vexilo_core GTest::gmock GTest::gtest)
endif()

# The test programs' main: it marks that the program started (tests/support/test_main.cpp).
add_library(vexilo_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(vexilo_test_main PUBLIC GTest::gtest)

# Tests named *_resources_win32_test.cpp are linked with the program's resource scripts.
if(NOT VEXILO_NATIVE)
  enable_language(RC)
  file(GLOB test_resource_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.rc)
endif()

vexilo_sources(test_sources ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
list(FILTER test_sources EXCLUDE REGEX "/tests/support/")
foreach(source ${test_sources})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${source})
  string(REGEX REPLACE "\\.cpp$" "" name "${rel}")
  string(REPLACE "/" "_" name "${name}")
  add_executable(${name} ${source})
  if(name MATCHES "_resources_win32_test$")
    target_sources(${name} PRIVATE ${test_resource_scripts})
  endif()
  target_link_libraries(${name} PRIVATE vexilo_test_support vexilo_test_main)
  if(NOT VEXILO_NATIVE)
    # Test programs are console programs; they still make windows where they need them.
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  if(source MATCHES "${vexilo_win32_only_regex}")
    # Windows tests share one desktop: its clipboard, foreground window and input queue.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endforeach()

# The module order of docs/architecture.md holds for every include; checked once, in the native build.
# So is tools/wine-run, the Wine wrapper, against stand-ins for Wine on a real Xvfb.
if(VEXILO_NATIVE)
  add_test(NAME layering COMMAND ${PROJECT_SOURCE_DIR}/tools/check-layering ${PROJECT_SOURCE_DIR})
  add_test(NAME tools_wine_run_test COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/wine_run_test.sh)
  # About 25 runs of the runner and its stops, each some bash processes and Xvfb connections: 106 s on a
  # fully loaded machine here.
  set_tests_properties(tools_wine_run_test PROPERTIES TIMEOUT 240)
endif()

# Benchmarks are built only by the `benchmarks` target and never run by the test command; tools/bench
# builds them and runs the programs listed in benchmarks.txt, one path a line.
vexilo_sources(bench_sources ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
set(bench_targets)
set(bench_list "")
foreach(source ${bench_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE vexilo_core)
  list(APPEND bench_targets ${name})
  string(APPEND bench_list "$<TARGET_FILE:${name}>\n")
endforeach()
add_custom_target(benchmarks DEPENDS ${bench_targets})
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benchmarks.txt CONTENT "${bench_list}")

# The program's end-to-end test and benchmark start the built exe (and the benchmark its floor, a bare
# window process of its own); they learn the paths at compile time.
if(NOT VEXILO_NATIVE)
  add_executable(bare_window WIN32 EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/bare_window/bare_window_win32.cpp)
  # The soak (tools/soak): the program used for a long time, its resources sampled.
  add_executable(program_soak EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/soak/program_soak_win32.cpp)
  target_link_libraries(program_soak PRIVATE vexilo_test_support ntdll)
  target_link_options(program_soak PRIVATE -mconsole)
  set(program_path "")
  if(TARGET vexilo)
    set(program_path "$<TARGET_FILE:vexilo>")
  endif()
  foreach(target
          app_vexilo_program_win32_test
          app_vexilo_settings_window_win32_test
          app_vexilo_settings_general_win32_test
          app_vexilo_settings_translate_win32_test
          app_vexilo_settings_appearance_win32_test
          text_capture_keyboard_buffer_password_form_win32_test
          program_win32_bench
          program_soak)
    if(TARGET ${target})
      target_compile_definitions(${target} PRIVATE VEXILO_PROGRAM_PATH="${program_path}"
                                 VEXILO_PROBE_EXE="$<TARGET_FILE:toolkit_demo>")
      if(TARGET vexilo)
        add_dependencies(${target} vexilo)
      endif()
      add_dependencies(${target} toolkit_demo)
    endif()
  endforeach()
  if(TARGET program_win32_bench)
    target_compile_definitions(program_win32_bench PRIVATE BARE_WINDOW_PATH="$<TARGET_FILE:bare_window>"
                               VEXILO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VEXILO_BUILD_DIR="${CMAKE_BINARY_DIR}")
    target_link_libraries(program_win32_bench PRIVATE ntdll)
    add_dependencies(program_win32_bench bare_window)
  endif()
  if(TARGET startup_parts_win32_bench)
    # It runs the program's start-up in its own process: the tray icon needs the application icon.
    target_sources(startup_parts_win32_bench PRIVATE ${test_resource_scripts})
    # Linked as the program is, so that its own image costs the same.
    target_link_options(startup_parts_win32_bench PRIVATE -Wl,--file-alignment,4096)
  endif()
endif()
