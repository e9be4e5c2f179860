# Where `cmake --install` puts things, relative to the prefix. On Linux the conventional tree:
# the host in bin/, with the stand-in administration program beside it (the host runs
# programs from its own folder first); the module, the runtime, the class library and the
# sibling modules in a private folder, with the icons stored beside the module, found by a
# relative run path so that the tree works wherever it is put. On Windows everything lies
# side by side, as the loader wants it.
include(GNUInstallDirs)
if(WIN32)
  set(QX_INSTALL_BINDIR .)
  set(QX_INSTALL_MODULEDIR .)
  set(QX_INSTALL_DOCDIR .)
else()
  set(QX_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(QX_INSTALL_MODULEDIR lib/qxdrm)
  set(QX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/qxdrm)
endif()
set(QX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qxdrm)
# The kit's CMake package and pkg-config file, where each tool looks for the machine's own.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(QX_INSTALL_ARCHDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(QX_INSTALL_ARCHDIR lib)
endif()
# The module's folder seen from the host's, which the host looks in first.
file(RELATIVE_PATH QX_MODULE_FOLDER_FROM_BIN /prefix/${QX_INSTALL_BINDIR} /prefix/${QX_INSTALL_MODULEDIR})
if(QX_MODULE_FOLDER_FROM_BIN STREQUAL "")
  set(QX_MODULE_FOLDER_FROM_BIN .)
endif()
