pazuno_add_test(tst_secure_store
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_secure_store.cpp
    LIBS pazuno_plugin_secure_storage)
