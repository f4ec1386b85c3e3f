pazuno_add_test(tst_secure_storage_service
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_secure_storage_service.cpp
    LIBS pazuno_secure_storage pazuno_plugin_secure_storage)
