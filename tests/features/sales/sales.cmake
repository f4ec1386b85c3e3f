pazuno_add_test(tst_sales_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_records.cpp LIBS pazuno_sales)
pazuno_add_test(tst_sales_checkout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_checkout.cpp LIBS pazuno_sales pazuno_sync)
pazuno_add_test(tst_sales_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sales_list.cpp LIBS pazuno_sales pazuno_sync)
