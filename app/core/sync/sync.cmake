# The sync engine (OfflineSyncService, in core/services/sync) and the offline lease.
add_library(pazuno_sync STATIC
    ${CMAKE_CURRENT_LIST_DIR}/sync_lease_manager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sync_lease_manager.h
    ${PAZUNO_APP_SOURCE_DIR}/core/services/sync/offline_sync_service.cpp
    ${PAZUNO_APP_SOURCE_DIR}/core/services/sync/offline_sync_service.h)
target_link_libraries(pazuno_sync PUBLIC pazuno_spawn
    pazuno_foundation pazuno_database pazuno_network pazuno_secure_storage pazuno_sync_records)
pazuno_app_layer(pazuno_sync)
