# Windows exports: a library names what it exports in a module-definition file, one line per
# name that is not a C++ identifier, in the form
#     CName [DATA] == "EXPORTED:NAME"
# The linker exports CName under exactly EXPORTED:NAME. The import library is then made by
# dlltool from the same lines, so that a caller's CName imports EXPORTED:NAME by that name
# (ld's own import library gets data imported under such names wrong).
#
# qx_windows_exports(TARGET DEF [EXPORT_ALL]): EXPORT_ALL also exports every other external
# symbol (the C++ interfaces of the platform's libraries); the module itself exports only what
# its file names.
set(QX_IMPLIB_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windows_implib.cmake)

function(qx_windows_exports target def)
  cmake_parse_arguments(E "EXPORT_ALL" "" "" ${ARGN})
  get_filename_component(def ${def} ABSOLUTE)
  # The linker gets the same lines as "EXPORTED:NAME" = CName: given "==", it would sort the
  # export table by the C names, and a loader looks names up in it by halving.
  file(STRINGS ${def} def_lines REGEX "^[ \t]*[A-Za-z_]")  # comments (";") left out
  set(link_lines)
  foreach(line IN LISTS def_lines)
    if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*(DATA)?[ \t]*==[ \t]*(\"[^\"]+\")")
      list(APPEND link_lines "  ${CMAKE_MATCH_3} = ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    else()
      list(APPEND link_lines "${line}")
    endif()
  endforeach()
  list(JOIN link_lines "\n" link_lines)
  set(link_def ${CMAKE_CURRENT_BINARY_DIR}/${target}.link.def)
  file(CONFIGURE OUTPUT ${link_def} CONTENT "${link_lines}\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  target_sources(${target} PRIVATE ${link_def})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${link_def})
  set(exported ${CMAKE_CURRENT_BINARY_DIR}/${target}.exported.def)
  if(E_EXPORT_ALL)
    # The C names behind the exported ones stay out: a caller gets each only by its name.
    file(STRINGS ${def} lines REGEX "==")
    set(hidden)
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND hidden ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(JOIN hidden "," hidden)
    target_link_options(${target} PRIVATE "LINKER:--export-all-symbols")
    if(hidden)
      target_link_options(${target} PRIVATE "SHELL:-Xlinker --exclude-symbols -Xlinker ${hidden}")
    endif()
  endif()
  target_link_options(${target} PRIVATE "LINKER:--output-def,${exported}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DDEF=${def} -DEXPORTED=${exported}
            -DIMPLIB=$<TARGET_LINKER_FILE:${target}> -DDLL=$<TARGET_FILE_NAME:${target}>
            -DDLLTOOL=${CMAKE_DLLTOOL} -P ${QX_IMPLIB_SCRIPT}
    VERBATIM)
endfunction()
