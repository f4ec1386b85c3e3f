pazuno_add_test(tst_failure SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_failure.cpp LIBS pazuno_network)
pazuno_add_test(tst_api_client SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_api_client.cpp LIBS pazuno_network)
pazuno_add_test(tst_refresh_interceptor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_refresh_interceptor.cpp LIBS pazuno_network)
pazuno_add_test(tst_app_config SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_config.cpp LIBS pazuno_config)
