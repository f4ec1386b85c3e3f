pazuno_add_test(tst_secure_storage_service
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_secure_storage_service.cpp
    LIBS pazuno_secure_storage pazuno_plugin_secure_storage)
pazuno_add_test(tst_box_store
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_box_store.cpp
    LIBS pazuno_cache)
pazuno_add_test(tst_cache_service
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cache_service.cpp
    LIBS pazuno_cache)
pazuno_add_test(tst_queue_ownership
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_queue_ownership.cpp
    LIBS pazuno_secure_storage)
