pazuno_add_test(tst_session_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_session_records.cpp LIBS pazuno_auth)
pazuno_add_test(tst_offline_password SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_offline_password.cpp LIBS pazuno_auth)
pazuno_add_test(tst_auth_requests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_auth_requests.cpp LIBS pazuno_auth)
pazuno_add_test(tst_auth_controller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_auth_controller.cpp
    LIBS pazuno_auth pazuno_startup)
pazuno_add_test(tst_session_with_sync SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_session_with_sync.cpp LIBS pazuno_auth pazuno_sync)
pazuno_add_test(tst_register_controller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_register_controller.cpp LIBS pazuno_auth pazuno_toasts)
pazuno_add_test(tst_session_prompts_on_screen
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_session_prompts_on_screen.cpp
    LIBS pazuno_auth pazuno_kit_test_main pazuno_design)
target_include_directories(tst_session_prompts_on_screen PRIVATE
    ${PROJECT_SOURCE_DIR}/tests/core/widgets)
target_compile_definitions(tst_session_prompts_on_screen PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_signed_out_controllers
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_signed_out_controllers.cpp
            ${CMAKE_CURRENT_LIST_DIR}/signed_out_fixture.h
    LIBS pazuno_auth_screens)
pazuno_add_test(tst_signed_out_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_signed_out_screens.cpp
            ${CMAKE_CURRENT_LIST_DIR}/signed_out_fixture.h
    LIBS pazuno_auth_screens pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_signed_out_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_registration_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_registration_screens.cpp
            ${CMAKE_CURRENT_LIST_DIR}/signed_out_fixture.h
    LIBS pazuno_auth_screens pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_registration_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
