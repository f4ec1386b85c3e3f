pazuno_add_test(tst_file_selector SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_file_selector.cpp
    LIBS pazuno_plugin_file_selector pazuno_file_selector_client Qt6::DBus)
