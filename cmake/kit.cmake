# The kit for developers of other hosts: the runtime's presenter interface and the module's
# entry points as headers, the runtime to link, and the module to load, found through
# find_package(Qxdrm) or pkg-config. Every path in them is relative to where they lie.
include(CMakePackageConfigHelpers)

install(FILES
        platform/runtime/include/qx/runtime/presenter.h
        platform/runtime/include/qx/runtime/constants.h
        platform/runtime/include/qx/runtime/snapshot.h
        platform/runtime/include/qx/runtime/definition.h
        platform/runtime/include/qx/runtime/symbol.h
        DESTINATION ${QX_INSTALL_INCLUDEDIR}/qx/runtime)
install(FILES module/qxdrm/module/exports.h module/interface/qxdrm/module/shared_names.h
        DESTINATION ${QX_INSTALL_INCLUDEDIR}/qxdrm/module)

set(qx_cmake_dir ${QX_INSTALL_ARCHDIR}/cmake/Qxdrm)
file(RELATIVE_PATH QX_CMAKE_TO_PREFIX /prefix/${qx_cmake_dir} /prefix)
configure_file(packaging/QxdrmConfig.cmake.in ${PROJECT_BINARY_DIR}/kit/QxdrmConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kit/QxdrmConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kit/QxdrmConfig.cmake
              ${PROJECT_BINARY_DIR}/kit/QxdrmConfigVersion.cmake
        DESTINATION ${qx_cmake_dir})

file(RELATIVE_PATH QX_PKGCONFIG_TO_PREFIX /prefix/${QX_INSTALL_ARCHDIR}/pkgconfig /prefix)
configure_file(packaging/qxdrm.pc.in ${PROJECT_BINARY_DIR}/kit/qxdrm.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kit/qxdrm.pc DESTINATION ${QX_INSTALL_ARCHDIR}/pkgconfig)
