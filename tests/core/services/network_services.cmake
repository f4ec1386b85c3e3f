pazuno_add_test(tst_network_service SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_network_service.cpp LIBS pazuno_network)
