# Libraries of the program, gathered by folder. See the rule on Windows-only files in CMakeLists.txt.

set(vexilo_win32_only_regex "(/win32/|_win32(_test|_bench)?\\.cpp$)")

# vexilo_sources(<out> <glob>...): the .cpp files under the globs that belong in this build.
function(vexilo_sources out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
  if(VEXILO_NATIVE)
    # Match on the path inside the repository: the checkout's own path may contain "/win32/".
    set(kept)
    foreach(file ${found})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
      if(NOT "/${rel}" MATCHES "${vexilo_win32_only_regex}")
        list(APPEND kept ${file})
      endif()
    endforeach()
    set(found ${kept})
  endif()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# vexilo_library(<name> <sources>...): a static library, or an interface one while it has no sources yet.
function(vexilo_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_include_directories(${name} SYSTEM PUBLIC ${json_include})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_include_directories(${name} SYSTEM INTERFACE ${json_include})
  endif()
endfunction()

# Windows import libraries that mingw-w64 does not ship are made from our own .def files.
set(vexilo_system_libs)
if(NOT VEXILO_NATIVE)
  file(GLOB import_defs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/imports/*.def)
  foreach(def ${import_defs})
    get_filename_component(lib ${def} NAME_WE)
    set(implib ${CMAKE_BINARY_DIR}/imports/lib${lib}.a)
    add_custom_command(OUTPUT ${implib}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/imports
      COMMAND x86_64-w64-mingw32-dlltool -d ${def} -l ${implib}
      DEPENDS ${def} VERBATIM)
    add_custom_target(implib_${lib} DEPENDS ${implib})
    add_library(${lib}_import STATIC IMPORTED)
    set_target_properties(${lib}_import PROPERTIES IMPORTED_LOCATION ${implib})
    add_dependencies(${lib}_import implib_${lib})
    list(APPEND vexilo_system_libs ${lib}_import)
  endforeach()
  list(APPEND vexilo_system_libs
    user32 gdi32 gdiplus ole32 oleaut32 uuid winhttp crypt32 shcore dwmapi oleacc ws2_32 imm32
    shell32 shlwapi uxtheme msimg32 windowscodecs)
endif()

# The Win32 base under the toolkit and the program (owners, COM, UTF-16, the system's error texts).
vexilo_sources(platform_sources ${PROJECT_SOURCE_DIR}/platform/*.cpp)
vexilo_library(vexilo_platform ${platform_sources})
target_link_libraries(vexilo_platform PUBLIC ${vexilo_system_libs})

# The toolkit: a general retained-mode UI runtime (portable core, Win32 backend).
vexilo_sources(toolkit_sources ${PROJECT_SOURCE_DIR}/toolkit/*.cpp)
vexilo_library(vexilo_toolkit ${toolkit_sources})

# The program's modules and window declarations, everything but the entry point.
vexilo_sources(core_sources ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/ui/*.cpp)
list(FILTER core_sources EXCLUDE REGEX "/src/main\\.cpp$")
vexilo_library(vexilo_core ${core_sources})
if(core_sources)
  target_link_libraries(vexilo_core PUBLIC vexilo_toolkit ${vexilo_system_libs})
  target_compile_definitions(vexilo_core PRIVATE
    VEXILO_DEFAULT_AI_BASE_URL="${VEXILO_DEFAULT_AI_BASE_URL}"
    VEXILO_DEFAULT_AI_API_KEY="${VEXILO_DEFAULT_AI_API_KEY}")
else()
  target_link_libraries(vexilo_core INTERFACE vexilo_toolkit ${vexilo_system_libs})
endif()
if(toolkit_sources)
  target_link_libraries(vexilo_toolkit PUBLIC vexilo_platform ${vexilo_system_libs})
else()
  target_link_libraries(vexilo_toolkit INTERFACE vexilo_platform ${vexilo_system_libs})
endif()

# The program itself: one GUI exe with its resources.
if(NOT VEXILO_NATIVE AND EXISTS ${PROJECT_SOURCE_DIR}/src/main.cpp)
  enable_language(RC)
  file(GLOB resource_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.rc)
  add_executable(vexilo WIN32 ${PROJECT_SOURCE_DIR}/src/main.cpp ${resource_scripts})
  target_link_libraries(vexilo PRIVATE vexilo_core)
  set_target_properties(vexilo PROPERTIES OUTPUT_NAME Vexilo)
  # Sections on whole pages in the file too, so that the loader can map them from the file; with the default
  # 512-byte alignment Wine reads the whole image into private memory (several MB of the process's own).
  target_link_options(vexilo PRIVATE -Wl,--file-alignment,4096)
  # The shipped exe carries no symbols (half its size); they stay beside it in Vexilo.debug, which the exe
  # names (a GNU debug link), for a debugger or a crash address.
  add_custom_command(TARGET vexilo POST_BUILD
    COMMAND x86_64-w64-mingw32-objcopy --only-keep-debug $<TARGET_FILE:vexilo> $<TARGET_FILE_DIR:vexilo>/Vexilo.debug
    COMMAND x86_64-w64-mingw32-strip --strip-all $<TARGET_FILE:vexilo>
    COMMAND x86_64-w64-mingw32-objcopy --add-gnu-debuglink=Vexilo.debug $<TARGET_FILE:vexilo>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:vexilo>
    BYPRODUCTS ${CMAKE_BINARY_DIR}/Vexilo.debug
    VERBATIM)
endif()

# The toolkit's demo window (tools/toolkit_demo.cpp), on the Win32 backend.
if(NOT VEXILO_NATIVE AND EXISTS ${PROJECT_SOURCE_DIR}/tools/toolkit_demo.cpp)
  add_executable(toolkit_demo WIN32 ${PROJECT_SOURCE_DIR}/tools/toolkit_demo.cpp)
  target_link_libraries(toolkit_demo PRIVATE vexilo_toolkit)
endif()
