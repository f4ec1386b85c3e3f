pazuno_add_test(tst_formatting SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_formatting.cpp
    LIBS pazuno_formatting pazuno_figures pazuno_auth_validator)
pazuno_add_test(tst_toasts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_toasts.cpp
    LIBS pazuno_toasts pazuno_crash)
