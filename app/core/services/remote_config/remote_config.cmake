# Remote configuration and the maintenance switch.
add_library(pazuno_remote_config STATIC
    ${CMAKE_CURRENT_LIST_DIR}/maintenance_navigator.h
    ${CMAKE_CURRENT_LIST_DIR}/remote_config_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remote_config_service.h)
target_link_libraries(pazuno_remote_config PUBLIC pazuno_firebase_clients pazuno_spawn)
pazuno_app_layer(pazuno_remote_config)
