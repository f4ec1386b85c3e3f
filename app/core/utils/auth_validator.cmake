# The field rules of the account screens.
add_library(pazuno_auth_validator STATIC
    ${CMAKE_CURRENT_LIST_DIR}/auth_validator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/auth_validator.h)
target_link_libraries(pazuno_auth_validator PUBLIC pazuno_formatting)
pazuno_app_layer(pazuno_auth_validator)
