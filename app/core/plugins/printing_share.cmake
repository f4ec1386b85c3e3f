# The typed clients of the printing and sharing plug-ins' channels.
add_library(pazuno_printing_share_clients STATIC
    ${CMAKE_CURRENT_LIST_DIR}/printing_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/printing_client.h
    ${CMAKE_CURRENT_LIST_DIR}/share_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/share_client.h)
target_link_libraries(pazuno_printing_share_clients PUBLIC pazuno_foundation)
pazuno_app_layer(pazuno_printing_share_clients)
