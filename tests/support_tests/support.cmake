pazuno_add_test(tst_fake_api_server SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fake_api_server.cpp)
pazuno_add_test(tst_local_api SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_local_api.cpp)
pazuno_add_test(tst_local_api_notifications
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_local_api_notifications.cpp)
pazuno_add_test(tst_local_api_process SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_local_api_process.cpp
    LIBS pazuno_auth pazuno_network pazuno_telemetry)
target_compile_definitions(tst_local_api_process PRIVATE
    PAZUNO_LOCAL_API_EXE="$<TARGET_FILE:pazuno-local-api>")
add_dependencies(tst_local_api_process pazuno-local-api)
pazuno_add_test(tst_local_api_business SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_local_api_business.cpp
    LIBS Qt6::Gui)
pazuno_add_test(tst_local_api_team SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_local_api_team.cpp)
pazuno_add_test(tst_local_api_account SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_local_api_account.cpp
    LIBS Qt6::Gui)
