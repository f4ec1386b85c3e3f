# The composition root, above the core and every feature: the start-up sequence that
# builds the app-wide services in their order, the route bindings of every feature and
# the registration of every QML module. The one place that names every feature.
add_library(pazuno_startup STATIC
    ${CMAKE_CURRENT_LIST_DIR}/feature_controller_scope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feature_controller_scope.h
    ${CMAKE_CURRENT_LIST_DIR}/route_binding_setup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_binding_setup.h
    ${CMAKE_CURRENT_LIST_DIR}/qml_modules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qml_modules.h
    ${CMAKE_CURRENT_LIST_DIR}/startup_sequence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_sequence.h)
target_link_libraries(pazuno_startup PUBLIC
    pazuno_foundation
    pazuno_error_hooks
    pazuno_crash
    pazuno_secure_storage
    pazuno_cache
    pazuno_config
    pazuno_network
    pazuno_telemetry
    pazuno_database
    pazuno_sync
    pazuno_catalog_hydration
    pazuno_inventory
    pazuno_kit
    pazuno_l10n
    pazuno_locale_service
    pazuno_user_settings
    pazuno_core_widgets
    pazuno_auth
    pazuno_upload
    pazuno_sales
    pazuno_receipts
    pazuno_toasts
    pazuno_remote_config
    pazuno_notification_services
    pazuno_update
    pazuno_navigation
    pazuno_shell
    pazuno_auth_screens
    pazuno_workspace_screens
    pazuno_settings_screens
    pazuno_sales_screens
    pazuno_inventory_screens
    pazuno_stock_screens
    pazuno_notification_screens
    pazuno_help_screens
    pazuno_dashboard_screens
    pazuno_business_screens
    pazuno_team_screens
    pazuno_debt
    pazuno_debt_screens
    pazuno_design)
pazuno_app_layer(pazuno_startup)
