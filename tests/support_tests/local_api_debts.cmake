pazuno_add_test(tst_local_api_debts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_local_api_debts.cpp
    LIBS pazuno_debt)
