# cmake -DOBJDUMP=... -DDLL=Qxdrm.dll -P check_exports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${DLL}")
endif()

# The export names: the lines "[   0] NAME" of the name pointer table.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" rows "${table}")
set(exported)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${row}")
  list(APPEND exported "${name}")
endforeach()
set(expected "QXDRM:INIT;QXDRM:KILL;QXDRM:TREEAPP")
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "${DLL} exports [${exported}], not exactly [${expected}]")
endif()

# Imported by name, each from the DLL that defines it.
foreach(pair
    "GH71.dll|GH71:INIT" "GH71.dll|$ACCESS:EXLS" "GH71.dll|$ACCESS:EBB" "QXDR.dll|PUDR:LIQCNV"
    "QXWK2.dll|WK2:BRWLGJ" "DYV.dll|DYV:GENAYUDA" "QXHNT.dll|QXHNT:BRWBAT" "QXRB.dll|QXRB:KILL"
    "qx_runtime.dll|__sysinit" "qx_runtime.dll|__systhrterm" "qx_runtime.dll|THR$GetInstance")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 dll_name)
  list(GET pair 1 name)
  string(FIND "${dump}" "DLL Name: ${dll_name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${DLL} imports nothing from ${dll_name}")
  endif()
  string(SUBSTRING "${dump}" ${at} -1 rest)
  string(REGEX MATCH "DLL Name: [^\n]+\n[^\n]+\n([^\n]+[^\n]+\n)*" block "${rest}")
  string(FIND "${block}" " ${name}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${DLL} does not import ${name} by name from ${dll_name}")
  endif()
endforeach()
message(STATUS "${DLL} exports exactly: ${exported}")
