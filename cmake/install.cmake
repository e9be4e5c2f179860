# What `cmake --install` puts where (the layout is cmake/install_layout.cmake's). Every shared
# library of the platform, the module and the front ends is installed, none of the tests'.
function(qx_shared_libraries_below dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    qx_shared_libraries_below(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

qx_shared_libraries_below(${PROJECT_SOURCE_DIR}/platform qx_platform_libraries)
qx_shared_libraries_below(${PROJECT_SOURCE_DIR}/module qx_module_libraries)
# The runtime's own front end (the terminal's, or the native windows'), which it loads from
# beside itself for a caller that installs none.
qx_shared_libraries_below(${PROJECT_SOURCE_DIR}/frontends qx_front_end_libraries)
set(qx_installed_libraries ${qx_platform_libraries} ${qx_module_libraries} ${qx_front_end_libraries})

# Each library finds the others beside itself, the host finds them in the private folder: no
# absolute path, so the installed tree may be moved or unpacked anywhere.
set_target_properties(${qx_installed_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(qxdrm-host PROPERTIES INSTALL_RPATH "$ORIGIN/${QX_MODULE_FOLDER_FROM_BIN}")

install(TARGETS qxdrm-host rvjel RUNTIME DESTINATION ${QX_INSTALL_BINDIR})
install(TARGETS ${qx_installed_libraries}
        LIBRARY DESTINATION ${QX_INSTALL_MODULEDIR}
        RUNTIME DESTINATION ${QX_INSTALL_MODULEDIR})
# The icons are stored with the module.
get_target_property(qx_icon_dir qxdrm_window QXDRM_ICON_DIR)
get_target_property(qx_icons qxdrm_window QXDRM_ICONS)
list(TRANSFORM qx_icons PREPEND ${qx_icon_dir}/)
install(FILES ${qx_icons} DESTINATION ${QX_INSTALL_MODULEDIR})
install(DIRECTORY examples/ DESTINATION ${QX_INSTALL_DOCDIR}/examples)

if(WIN32)
  # The compiler's own DLLs, without which nothing here starts; stripped with our own for the
  # zip (libstdc++'s debugging sections alone are 20 MB).
  install(FILES ${qx_mingw_dlls} DESTINATION ${QX_INSTALL_BINDIR})
  foreach(dll IN LISTS qx_mingw_dlls)
    get_filename_component(name ${dll} NAME)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QX_INSTALL_BINDIR}/${name}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  endforeach()
  install(FILES README.md DESTINATION ${QX_INSTALL_DOCDIR})
  return()
endif()

# The manual page, completion for bash, and what a Debian package's documentation holds: the
# page and the change log compressed, as Debian keeps them, without a time stamp of their own.
file(STRINGS packaging/changelog qx_changelog_top LIMIT_COUNT 1)
if(NOT qx_changelog_top MATCHES "^qxdrm \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${qx_changelog_top}', "
                      "not with an entry for version ${PROJECT_VERSION}")
endif()
# The pages carry the project's version.
foreach(page qxdrm-host.1 RvJEL.exe.1)
  configure_file(packaging/${page}.in ${PROJECT_BINARY_DIR}/packaging/${page} @ONLY)
endforeach()
configure_file(packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog COPYONLY)
find_program(QX_GZIP gzip REQUIRED)
set(qx_compressed)
foreach(file qxdrm-host.1 RvJEL.exe.1 changelog)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/packaging/${file}.gz
    COMMAND ${QX_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/packaging/${file} > ${PROJECT_BINARY_DIR}/packaging/${file}.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/${file}
    COMMENT "Compressing ${file}")
  list(APPEND qx_compressed ${PROJECT_BINARY_DIR}/packaging/${file}.gz)
endforeach()
add_custom_target(qxdrm_packaging_files ALL DEPENDS ${qx_compressed})
install(FILES ${PROJECT_BINARY_DIR}/packaging/qxdrm-host.1.gz ${PROJECT_BINARY_DIR}/packaging/RvJEL.exe.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${QX_INSTALL_DOCDIR})
install(FILES packaging/qxdrm-host.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME qxdrm-host)
install(FILES packaging/copyright DESTINATION ${QX_INSTALL_DOCDIR})

include(cmake/kit.cmake)
