# The tools of the tests that drive a real window on an X server of their own as a person does:
# sets VAR to whether they are all there, with any EXTRA programs (e.g. xterm) as well.
#   qx_find_x_tools(VAR [EXTRA ...])
function(qx_find_x_tools var)
  set(found TRUE)
  foreach(program Xvfb xauth xdotool import xwininfo ${ARGN})
    string(TOUPPER "QX_${program}" cached)
    find_program(${cached} ${program})
    if(NOT ${cached})
      set(found FALSE)
    endif()
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
