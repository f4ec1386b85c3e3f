# Colour tokens, the light and dark themes, the bundled fonts and the live theme
# that QML reads (Theme in Pazuno.Design).
add_library(pazuno_theme STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app_color_scheme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_color_scheme.h
    ${CMAKE_CURRENT_LIST_DIR}/app_theme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_theme.h
    ${CMAKE_CURRENT_LIST_DIR}/design_fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/design_fonts.h
    ${CMAKE_CURRENT_LIST_DIR}/pazuno_colors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pazuno_colors.h
    ${CMAKE_CURRENT_LIST_DIR}/pazuno_theme_extension.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pazuno_theme_extension.h
    ${CMAKE_CURRENT_LIST_DIR}/theme_add_on.h
    ${CMAKE_CURRENT_LIST_DIR}/theme_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/theme_controller.h)
target_link_libraries(pazuno_theme PUBLIC pazuno_foundation pazuno_user_settings Qt6::Gui)
pazuno_app_layer(pazuno_theme)
