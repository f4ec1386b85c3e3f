pazuno_add_test(tst_session_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_session_records.cpp LIBS pazuno_auth)
pazuno_add_test(tst_offline_password SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_offline_password.cpp LIBS pazuno_auth)
pazuno_add_test(tst_auth_requests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_auth_requests.cpp LIBS pazuno_auth)
pazuno_add_test(tst_auth_controller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_auth_controller.cpp LIBS pazuno_auth)
