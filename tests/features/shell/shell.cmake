pazuno_add_test(tst_shell_state SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_shell_state.cpp
    LIBS pazuno_navigation pazuno_shell)
pazuno_add_test(tst_shell_views SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_shell_views.cpp
    ${PROJECT_SOURCE_DIR}/tests/core/widgets/fake_sync_sources.h
    LIBS pazuno_navigation pazuno_shell pazuno_auth_screens pazuno_inventory_screens pazuno_stock_screens
    pazuno_sales_screens pazuno_workspace_screens pazuno_settings_screens pazuno_kit_test_main
    pazuno_dashboard_screens pazuno_business_screens pazuno_debt_screens
    pazuno_design pazuno_team_screens pazuno_notification_screens pazuno_help_screens
    pazuno_startup)
target_include_directories(tst_shell_views PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/widgets)
target_compile_definitions(tst_shell_views PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_page_keys SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_page_keys.cpp
    LIBS pazuno_navigation pazuno_shell pazuno_auth_screens pazuno_inventory_screens pazuno_stock_screens
    pazuno_sales_screens pazuno_debt_screens pazuno_dashboard_screens pazuno_sync pazuno_kit_test_main
    pazuno_design)
target_compile_definitions(tst_page_keys PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
