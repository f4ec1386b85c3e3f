# The typed clients of the Firebase core and remote-configuration plug-ins' channels.
add_library(pazuno_firebase_clients STATIC
    ${CMAKE_CURRENT_LIST_DIR}/firebase_core_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/firebase_core_client.h
    ${CMAKE_CURRENT_LIST_DIR}/remote_config_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remote_config_client.h)
target_link_libraries(pazuno_firebase_clients PUBLIC pazuno_foundation)
pazuno_app_layer(pazuno_firebase_clients)
