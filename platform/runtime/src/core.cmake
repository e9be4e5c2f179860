# Threads and mailboxes, the module registry and per-thread instances, running programs.
target_sources(qx_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mailbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_reason.cpp
  ${CMAKE_CURRENT_LIST_DIR}/activity_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/threads_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_state.cpp)
# Starting threads and programs is the platform's own: one file for each.
if(WIN32)
  target_sources(qx_runtime PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/program_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thread_exit_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/threads_win32.cpp)
  qx_windows_exports(qx_runtime ${CMAKE_CURRENT_LIST_DIR}/qx_runtime.def EXPORT_ALL)
else()
  target_sources(qx_runtime PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thread_exit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thread_stacks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/threads.cpp)
endif()
