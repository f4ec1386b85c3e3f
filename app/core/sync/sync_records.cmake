# The sync run's result and trigger, shared by the sync engine, its notices and the screens.
add_library(pazuno_sync_records STATIC ${CMAKE_CURRENT_LIST_DIR}/sync_run_result.cpp)
target_link_libraries(pazuno_sync_records PUBLIC Qt6::Core)
pazuno_app_layer(pazuno_sync_records)
