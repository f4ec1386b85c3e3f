find_package(ZLIB REQUIRED)
pazuno_add_test(tst_remote_config_plugin
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_remote_config_plugin.cpp
    LIBS pazuno_plugin_remote_config pazuno_plugin_firebase_core pazuno_foundation ZLIB::ZLIB)
