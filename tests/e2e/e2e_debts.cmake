# The debt list and a repayment, at the keyboard in the real bundle.
pazuno_add_test(tst_e2e_debts TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_debts.cpp
    LIBS pazuno_e2e_support Qt6::Network)
