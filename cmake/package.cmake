# `make package`: CPack turns what `cmake --install` puts in place into a Debian package
# (qxdrm_<version>_amd64.deb) on Linux and into a zip of the host, its DLLs, the icons and the
# examples side by side on Windows. The version is the project's.
set(CPACK_PACKAGE_NAME qxdrm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Qxdrm")
set(CPACK_PACKAGE_CONTACT "Qxdrm developers <qxdrm@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tree menu of a billing module, in the terminal")
# The extended description, its lines within 80 columns as Debian wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "The tree menu of the billing module (Facturacion) of a Spanish-language\n"
       "desktop business application: the module libQxdrm.so with the window\n"
       "runtime, the class library and the sibling modules it needs, and qxdrm-host,\n"
       "which loads it and shows its window in a terminal or runs it headless from a\n"
       "script. Also the headers, a CMake package and a pkg-config file for\n"
       "developers of other hosts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME qxdrm-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # What the programs and libraries need from the system, as dpkg-shlibdeps reads them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The libraries are the package's private ones, found by their run path: nothing for
  # ldconfig to know.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_LDCONFIG OFF)
endif()
include(CPack)
