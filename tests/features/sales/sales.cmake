pazuno_add_test(tst_sales_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_records.cpp LIBS pazuno_sales)
pazuno_add_test(tst_sales_checkout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_checkout.cpp LIBS pazuno_sales pazuno_sync)
pazuno_add_test(tst_sales_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_list.cpp LIBS pazuno_sales pazuno_sync)
pazuno_add_test(tst_till SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_till.cpp LIBS pazuno_sales pazuno_sync)
pazuno_add_test(tst_quantity_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_quantity_editor.cpp LIBS pazuno_sales)
pazuno_add_test(tst_quantity_editor_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_quantity_editor_view.cpp
    LIBS pazuno_sales_screens pazuno_kit_test_main)
target_compile_definitions(tst_quantity_editor_view PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_sales_history_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_history_view.cpp
    LIBS pazuno_sales_screens pazuno_kit_test_main pazuno_auth_screens pazuno_design)
target_compile_definitions(tst_sales_history_view PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
