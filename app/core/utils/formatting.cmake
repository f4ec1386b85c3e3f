# Formatting of money, quantities, dates and phone numbers, money entry and the role
# tests.
add_library(pazuno_formatting STATIC
    ${CMAKE_CURRENT_LIST_DIR}/enums.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enums.h
    ${CMAKE_CURRENT_LIST_DIR}/extensions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/extensions.h
    ${CMAKE_CURRENT_LIST_DIR}/numeric_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numeric_input.h
    ${CMAKE_CURRENT_LIST_DIR}/role_helper.h)
target_link_libraries(pazuno_formatting PUBLIC pazuno_foundation pazuno_locale_service)
pazuno_app_layer(pazuno_formatting)
