pazuno_add_test(tst_fake_api_server SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fake_api_server.cpp)
