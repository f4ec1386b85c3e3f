# End-to-end tests: the real bundle on a virtual X server of its own, driven by keys
# typed through that server, against the local API (see support/desktop_session.h).
if(NOT TARGET pazuno_e2e_support)
    add_library(pazuno_e2e_support STATIC ${CMAKE_CURRENT_LIST_DIR}/support/desktop_session.cpp
        ${CMAKE_CURRENT_LIST_DIR}/support/keyboard_steps.h
        ${CMAKE_CURRENT_LIST_DIR}/support/server_view.h)
    target_include_directories(pazuno_e2e_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/support)
    target_include_directories(pazuno_e2e_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
    target_link_libraries(pazuno_e2e_support PUBLIC pazuno_foundation pazuno_test_support Qt6::Gui
        Qt6::Test)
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

pazuno_add_test(tst_e2e_edit_profile TIMEOUT 240
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_edit_profile.cpp
    LIBS pazuno_e2e_support)

# The trap on the program's QML errors, proven on a stand-in application library with a
# deliberate error (run by the bundle's own host).
qt_add_library(pazuno_qml_error_app SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/qml_error_app.cpp)
qt_add_resources(pazuno_qml_error_app "pazuno_qml_error_app_qml"
    PREFIX "/qml_error_app"
    BASE ${CMAKE_CURRENT_LIST_DIR}/fixtures
    FILES ${CMAKE_CURRENT_LIST_DIR}/fixtures/Broken.qml)
target_link_libraries(pazuno_qml_error_app PRIVATE pazuno_engine_api Qt6::Qml)
set_target_properties(pazuno_qml_error_app PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fixtures)
pazuno_add_test(tst_e2e_qml_trap TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_qml_trap.cpp
    LIBS pazuno_e2e_support)
add_dependencies(tst_e2e_qml_trap pazuno_qml_error_app)
target_compile_definitions(tst_e2e_qml_trap PRIVATE
    PAZUNO_BUNDLE_DIR="${PAZUNO_BUNDLE_DIR}"
    PAZUNO_QML_ERROR_APP="$<TARGET_FILE:pazuno_qml_error_app>")

pazuno_add_test(tst_e2e_shutdown TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_shutdown.cpp
    LIBS pazuno_e2e_support)

# A skipped end-to-end program is reported as skipped and fails the CI check.
add_test(NAME e2e_skips_fail_ci
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/skips_fail_ci.sh ${CMAKE_SOURCE_DIR} ${CMAKE_COMMAND}
        ${CMAKE_CTEST_COMMAND})
set_tests_properties(e2e_skips_fail_ci PROPERTIES TIMEOUT 120)
