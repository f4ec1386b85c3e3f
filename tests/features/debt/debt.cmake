pazuno_add_test(tst_debt_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_debt_records.cpp
    LIBS pazuno_debt)
pazuno_add_test(tst_debts_controller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_debts_controller.cpp
    LIBS pazuno_debt)
pazuno_add_test(tst_debt_detail SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_debt_detail.cpp
    LIBS pazuno_debt pazuno_local_api)
pazuno_add_test(tst_debt_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_debt_screens.cpp
    LIBS pazuno_debt_screens pazuno_auth_screens pazuno_local_api pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_debt_screens PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
target_link_libraries(tst_debt_screens PRIVATE pazuno_shell)
