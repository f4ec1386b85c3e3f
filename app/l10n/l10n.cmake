# Localisation glue: locales, the English and Hausa variants, the delegates and
# the per-engine scope that QML reads as "l10n".
add_library(pazuno_l10n STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app_locale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_localizations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/l10n.cpp
)
target_link_libraries(pazuno_l10n PUBLIC pazuno_foundation Qt6::Qml)
pazuno_app_layer(pazuno_l10n)
