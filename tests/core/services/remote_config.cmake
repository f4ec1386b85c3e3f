pazuno_add_test(tst_remote_config_service
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_remote_config_service.cpp
    LIBS pazuno_remote_config pazuno_plugin_remote_config pazuno_plugin_firebase_core)
