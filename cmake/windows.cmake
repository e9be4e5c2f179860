# The Windows build (preset "windows", cross-compiled with mingw-w64): what differs from the
# Linux one lives here and in the *_win32.cpp files CMake picks instead of their posix twins.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "lib")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# Windows 7 and later: the interfaces the platform layer uses.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE WIN32_LEAN_AND_MEAN
                        NOMINMAX)
include(${CMAKE_CURRENT_LIST_DIR}/windows_exports.cmake)

# Debian ships GoogleTest as source only for mingw: built here with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
  target_compile_options(${lib} PRIVATE -w)
endforeach()

# The compiler's own DLLs go beside the programs, so bin/ runs as it is, on Windows or Wine.
set(qx_mingw_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}")
    file(GLOB found /usr/${QX_MINGW_PREFIX}/lib/${dll})
  endif()
  if(NOT EXISTS "${found}")
    message(FATAL_ERROR "the mingw-w64 runtime ${dll} is missing")
  endif()
  list(APPEND qx_mingw_dlls ${found})
endforeach()
file(COPY ${qx_mingw_dlls} DESTINATION ${CMAKE_BINARY_DIR}/bin)

# CLI11 and toml++ are header-only: Debian's headers serve the cross build too, seen through a
# folder of their own so that no other header of the build machine comes with them.
set(qx_header_only ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${qx_header_only})
foreach(dir CLI toml++)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/install-deps)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${qx_header_only}/${dir} SYMBOLIC)
endforeach()
foreach(target CLI11::CLI11 tomlplusplus::tomlplusplus)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${qx_header_only})
endforeach()
