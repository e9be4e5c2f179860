# Threads and mailboxes, the module registry and per-thread instances, running programs.
target_sources(qx_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mailbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/threads.cpp)
