# Windows, snapshots, input and message boxes.
target_sources(qx_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/control_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hot_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presenter_slot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_state.cpp)
