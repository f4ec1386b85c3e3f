# The start-up sequence (the composition root of the app-wide services), the
# global error hooks and the package information it publishes.
# The product version is the project version, followed by "+" and the build number when a
# build sets one (PAZUNO_BUILD_SUFFIX); this build has none.
set(PAZUNO_BUILD_SUFFIX "" CACHE STRING "The build number appended to the product version after a '+'")
if(PAZUNO_BUILD_SUFFIX STREQUAL "")
    set(PAZUNO_PRODUCT_VERSION "${PROJECT_VERSION}")
else()
    set(PAZUNO_PRODUCT_VERSION "${PROJECT_VERSION}+${PAZUNO_BUILD_SUFFIX}")
endif()

add_library(pazuno_startup STATIC
    ${CMAKE_CURRENT_LIST_DIR}/global_error_hooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/global_error_hooks.h
    ${CMAKE_CURRENT_LIST_DIR}/route_binding_setup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_binding_setup.h
    ${CMAKE_CURRENT_LIST_DIR}/qml_modules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qml_modules.h
    ${CMAKE_CURRENT_LIST_DIR}/startup_sequence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_sequence.h)
# The package information is read by start-up and shown by screens of several features
# (the settings hub's version line): it lives in the foundation every layer links.
target_sources(pazuno_foundation PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/package_info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/package_info.h)
target_compile_definitions(pazuno_foundation PRIVATE
    PAZUNO_PRODUCT_VERSION="${PAZUNO_PRODUCT_VERSION}")
target_link_libraries(pazuno_startup PUBLIC
    pazuno_foundation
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
