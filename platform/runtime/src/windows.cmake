# target_sources(qx_runtime PRIVATE ...) for windows, snapshots, input and message boxes
