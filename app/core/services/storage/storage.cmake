# Key-value storage: the plain preferences, the secure store's client and the
# secure storage service with the offline queue's ownership it records; the box store and
# the owner-scoped cache.
add_library(pazuno_secure_storage STATIC
    ${CMAKE_CURRENT_LIST_DIR}/plain_preferences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plain_preferences.h
    ${PAZUNO_APP_SOURCE_DIR}/core/plugins/secure_storage_client.cpp
    ${PAZUNO_APP_SOURCE_DIR}/core/plugins/secure_storage_client.h
    ${CMAKE_CURRENT_LIST_DIR}/secure_storage_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/secure_storage_service.h
    ${CMAKE_CURRENT_LIST_DIR}/setting_keys.h
    ${PAZUNO_APP_SOURCE_DIR}/core/services/session/queue_ownership.cpp
    ${PAZUNO_APP_SOURCE_DIR}/core/services/session/queue_ownership.h)
target_link_libraries(pazuno_secure_storage PUBLIC pazuno_foundation)
pazuno_app_layer(pazuno_secure_storage)

add_library(pazuno_cache STATIC
    ${CMAKE_CURRENT_LIST_DIR}/box_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/box_store.h
    ${CMAKE_CURRENT_LIST_DIR}/cache_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cache_service.h
    ${PAZUNO_APP_SOURCE_DIR}/core/services/session/session_identity.h)
target_link_libraries(pazuno_cache PUBLIC pazuno_foundation PRIVATE Qt6::Concurrent)
pazuno_app_layer(pazuno_cache)
