# The typed client of the URL-launcher plug-in's channel.
add_library(pazuno_url_launcher_client STATIC
    ${CMAKE_CURRENT_LIST_DIR}/url_launcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/url_launcher.h)
target_link_libraries(pazuno_url_launcher_client PUBLIC pazuno_foundation)
pazuno_app_layer(pazuno_url_launcher_client)
