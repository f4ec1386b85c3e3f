pazuno_add_test(tst_route_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_route_table.cpp
    LIBS pazuno_routing pazuno_navigation)
pazuno_add_test(tst_auth_guard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_auth_guard.cpp
    LIBS pazuno_routing)
pazuno_add_test(tst_session_guard_state SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_session_guard_state.cpp
    LIBS pazuno_routing pazuno_user_settings)
pazuno_add_test(tst_app_router SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_router.cpp
    LIBS pazuno_navigation)
