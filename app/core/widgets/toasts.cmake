# Toasts, the dialogs C++ code opens, and the user-facing wording of failures.
add_library(pazuno_toasts STATIC
    ${CMAKE_CURRENT_LIST_DIR}/dialog_center.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_center.h
    ${CMAKE_CURRENT_LIST_DIR}/toast_center.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toast_center.h
    ${PAZUNO_APP_SOURCE_DIR}/core/utils/ui_utils.cpp
    ${PAZUNO_APP_SOURCE_DIR}/core/utils/ui_utils.h)
target_link_libraries(pazuno_toasts PUBLIC pazuno_network Qt6::Gui)
pazuno_app_layer(pazuno_toasts)

# Status tones and labels, and money figures.
add_library(pazuno_figures STATIC
    ${CMAKE_CURRENT_LIST_DIR}/pazuno_money.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pazuno_money.h
    ${CMAKE_CURRENT_LIST_DIR}/pazuno_status.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pazuno_status.h)
target_link_libraries(pazuno_figures PUBLIC pazuno_theme pazuno_formatting)
pazuno_app_layer(pazuno_figures)
