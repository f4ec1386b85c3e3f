pazuno_add_test(tst_connectivity_plugin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_connectivity_plugin.cpp
    LIBS pazuno_plugin_connectivity pazuno_network)
