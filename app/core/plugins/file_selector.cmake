# The typed client of the file-selection plug-in's channel.
add_library(pazuno_file_selector_client STATIC
    ${CMAKE_CURRENT_LIST_DIR}/file_selector_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_selector_client.h)
target_link_libraries(pazuno_file_selector_client PUBLIC pazuno_foundation)
pazuno_app_layer(pazuno_file_selector_client)
