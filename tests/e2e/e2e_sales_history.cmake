# The sales history past its first page, at the keyboard in the real bundle.
pazuno_add_test(tst_e2e_sales_history TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_sales_history.cpp
    LIBS pazuno_e2e_support Qt6::Network)
