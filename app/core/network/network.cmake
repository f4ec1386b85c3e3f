# The REST client and its pipeline, Result/Failure, and the server reachability
# service with its connectivity client (one library: the first interceptor and
# the reachability service depend on each other).
add_library(pazuno_network STATIC
    ${CMAKE_CURRENT_LIST_DIR}/api_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/answer_worker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/list_skeleton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/api_types.cpp
    ${CMAKE_CURRENT_LIST_DIR}/failure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/failure_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/http_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/interceptors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network_reachability_interceptor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_segment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/refresh_interceptor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/session_storage.cpp
    ${PAZUNO_APP_SOURCE_DIR}/core/plugins/connectivity.cpp
    ${PAZUNO_APP_SOURCE_DIR}/core/services/reachability/network_service.cpp
)
target_link_libraries(pazuno_network PUBLIC pazuno_foundation pazuno_spawn pazuno_config pazuno_secure_storage pazuno_locale_service
    Qt6::Network QCoro6::Network)
# Long answers are parsed on a worker (see answer_worker.h).
target_link_libraries(pazuno_network PRIVATE Qt6::Concurrent)
# Compressed answers are inflated by the client itself (see http_client.cpp).
find_package(ZLIB REQUIRED)
target_link_libraries(pazuno_network PRIVATE ZLIB::ZLIB)
pazuno_app_layer(pazuno_network)
