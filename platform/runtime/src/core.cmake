# target_sources(qx_runtime PRIVATE ...) for threads, the module registry and programs
