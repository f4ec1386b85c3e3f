pazuno_add_test(tst_url_launcher_plugin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_url_launcher_plugin.cpp
    LIBS pazuno_plugin_url_launcher)
pazuno_add_test(tst_url_launcher_client SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_url_launcher_client.cpp
    LIBS pazuno_url_launcher_client)
