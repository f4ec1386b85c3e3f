pazuno_add_test(tst_sales_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_records.cpp LIBS pazuno_sales)
pazuno_add_test(tst_sales_checkout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_checkout.cpp LIBS pazuno_sales pazuno_sync)
pazuno_add_test(tst_sales_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_list.cpp LIBS pazuno_sales pazuno_sync)
pazuno_add_test(tst_till SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_till.cpp LIBS pazuno_sales pazuno_sales_screens pazuno_sync)
pazuno_add_test(tst_quantity_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_quantity_editor.cpp LIBS pazuno_sales)
pazuno_add_test(tst_quantity_editor_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_quantity_editor_view.cpp
    LIBS pazuno_sales_screens pazuno_kit_test_main)
target_compile_definitions(tst_quantity_editor_view PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_cart_stepper SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cart_stepper.cpp LIBS pazuno_sales)
pazuno_add_test(tst_narrow_till_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_narrow_till_view.cpp
    ${PROJECT_SOURCE_DIR}/tests/core/widgets/fake_sync_sources.h
    LIBS pazuno_sales_screens pazuno_sync pazuno_kit_test_main)
target_compile_definitions(tst_narrow_till_view PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_till_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_till_view.cpp
    LIBS pazuno_sales_screens pazuno_sync pazuno_kit_test_main)
target_compile_definitions(tst_till_view PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_sale_detail_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sale_detail_screens.cpp
    LIBS pazuno_sales_screens pazuno_kit_test_main pazuno_auth_screens pazuno_design pazuno_navigation
    pazuno_receipts pazuno_plugin_share pazuno_sync pazuno_startup)
target_compile_definitions(tst_sale_detail_screens PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_sale_display SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sale_display.cpp
    LIBS pazuno_sales_screens pazuno_kit_test_main pazuno_navigation)
target_compile_definitions(tst_sale_display PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_sync_issues SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sync_issues.cpp
    LIBS pazuno_sales_screens pazuno_sync)
pazuno_add_test(tst_receipts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_receipts.cpp
    LIBS pazuno_receipts pazuno_business pazuno_secure_storage pazuno_plugin_printing pazuno_plugin_share)
target_compile_definitions(tst_receipts PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_sales_history_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_history_view.cpp
    LIBS pazuno_sales_screens pazuno_kit_test_main pazuno_auth_screens pazuno_design
    pazuno_plugin_share)
target_compile_definitions(tst_sales_history_view PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
