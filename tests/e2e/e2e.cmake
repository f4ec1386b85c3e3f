# End-to-end tests: the real bundle on a virtual X server of its own, driven by keys
# typed through that server, against the local API (see support/desktop_session.h).
if(NOT TARGET pazuno_e2e_support)
    add_library(pazuno_e2e_support STATIC ${CMAKE_CURRENT_LIST_DIR}/support/desktop_session.cpp
        ${CMAKE_CURRENT_LIST_DIR}/support/keyboard_steps.h
        ${CMAKE_CURRENT_LIST_DIR}/support/server_view.h)
    target_include_directories(pazuno_e2e_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/support)
    target_include_directories(pazuno_e2e_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
    target_link_libraries(pazuno_e2e_support PUBLIC pazuno_foundation Qt6::Gui)
    target_compile_definitions(pazuno_e2e_support PRIVATE
        PAZUNO_BUNDLE_DIR="${PAZUNO_BUNDLE_DIR}"
        PAZUNO_LOCAL_API_PROGRAM="$<TARGET_FILE:pazuno-local-api>")
    # The program, its application library and the server must be built before a run.
    add_dependencies(pazuno_e2e_support pazuno app pazuno-local-api)
endif()

pazuno_add_test(tst_e2e_signin TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_signin.cpp
    LIBS pazuno_e2e_support)

pazuno_add_test(tst_e2e_sale TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_sale.cpp
    LIBS pazuno_e2e_support Qt6::Network)
pazuno_add_test(tst_e2e_sync_issues TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_sync_issues.cpp
    LIBS pazuno_e2e_support Qt6::Network)
pazuno_add_test(tst_e2e_inventory TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_inventory.cpp
    LIBS pazuno_e2e_support)

pazuno_add_test(tst_e2e_workspaces TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_workspaces.cpp
    LIBS pazuno_e2e_support)

pazuno_add_test(tst_e2e_receipt TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_receipt.cpp
    LIBS pazuno_e2e_support Qt6::Network)

pazuno_add_test(tst_e2e_session_owner TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_session_owner.cpp
    LIBS pazuno_e2e_support Qt6::Network)

pazuno_add_test(tst_e2e_page_keys TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_page_keys.cpp
    LIBS pazuno_e2e_support Qt6::Network)

pazuno_add_test(tst_e2e_notifications TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_notifications.cpp
    LIBS pazuno_e2e_support)
pazuno_add_test(tst_e2e_dashboard TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_dashboard.cpp
    LIBS pazuno_e2e_support Qt6::Network)
pazuno_add_test(tst_e2e_team TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_team.cpp
    LIBS pazuno_e2e_support)

pazuno_add_test(tst_e2e_password TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_password.cpp
    LIBS pazuno_e2e_support)
