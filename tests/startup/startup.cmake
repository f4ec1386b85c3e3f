pazuno_add_test(tst_startup_sequence
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup_sequence.cpp ${CMAKE_CURRENT_LIST_DIR}/startup_harness.h
    LIBS pazuno_startup pazuno_plugin_secure_storage pazuno_plugin_local_auth
        pazuno_plugin_firebase_core pazuno_plugin_remote_config Qt6::Gui Qt6::Qml Qt6::Quick)
target_compile_definitions(tst_startup_sequence PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_route_binding_setup
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_route_binding_setup.cpp
    LIBS pazuno_startup)
pazuno_add_test(tst_repeated_submit TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_repeated_submit.cpp ${CMAKE_CURRENT_LIST_DIR}/startup_harness.h
    LIBS pazuno_startup pazuno_kit_test_main pazuno_plugin_secure_storage pazuno_plugin_local_auth
        pazuno_plugin_firebase_core pazuno_plugin_remote_config Qt6::Gui Qt6::Qml Qt6::Quick)
target_compile_definitions(tst_repeated_submit PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
