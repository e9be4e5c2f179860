# Runs the icon generator into a clean folder and compares each icon with the committed one.
# Expects PYTHON, SCRIPT, COMMITTED, OUT and ICONS (a list of file names).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PYTHON} ${SCRIPT} --out ${OUT} RESULT_VARIABLE result TIMEOUT 50)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make-icons.py --out ${OUT} failed: ${result}")
endif()
foreach(icon IN LISTS ICONS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${icon} ${COMMITTED}/${icon}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${COMMITTED}/${icon} differs from what make-icons.py draws "
                        "(${OUT}/${icon}); run scripts/make-icons.py and commit the result")
  endif()
endforeach()
list(LENGTH ICONS count)
if(count EQUAL 0)
  message(FATAL_ERROR "no icons to compare")
endif()
