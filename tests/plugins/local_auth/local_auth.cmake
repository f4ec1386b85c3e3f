pazuno_add_test(tst_local_auth SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_local_auth.cpp
    LIBS pazuno_plugin_local_auth pazuno_user_settings)
