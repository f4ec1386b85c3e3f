pazuno_add_test(tst_formatting SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_formatting.cpp
    LIBS pazuno_formatting pazuno_record_json pazuno_figures pazuno_auth_validator)
pazuno_add_test(tst_toasts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_toasts.cpp
    LIBS pazuno_toasts pazuno_crash)
# Qt Quick tests of the design module's components (files under qml/).
pazuno_add_test(tst_design_qml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_design_qml.cpp
    LIBS pazuno_design Qt6::QuickTest)
target_compile_definitions(tst_design_qml PRIVATE
    QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml"
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
