# The build's environment configuration (AppConfig, Environment, selectedUrl).
add_library(pazuno_config STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app_config.cpp
    ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
)
target_link_libraries(pazuno_config PUBLIC pazuno_foundation)
pazuno_app_layer(pazuno_config)
