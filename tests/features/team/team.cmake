pazuno_add_test(tst_team_brand SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_team_brand.cpp
    LIBS pazuno_team_brand pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_team_brand PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_team_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_team_records.cpp LIBS pazuno_team)
pazuno_add_test(tst_team_controller
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_team_controller.cpp ${CMAKE_CURRENT_LIST_DIR}/team_fixture.h
    LIBS pazuno_team pazuno_startup)
target_include_directories(tst_team_controller PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../auth)
pazuno_add_test(tst_add_member_dialog
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_add_member_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/team_fixture.h
    LIBS pazuno_team pazuno_startup)
target_include_directories(tst_add_member_dialog PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../auth)
pazuno_add_test(tst_team_cashier SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_team_cashier.cpp
    LIBS pazuno_team pazuno_sales pazuno_sync)
pazuno_add_test(tst_team_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_team_screens.cpp ${CMAKE_CURRENT_LIST_DIR}/team_fixture.h
    LIBS pazuno_team_screens pazuno_startup pazuno_kit_test_main pazuno_design)
target_include_directories(tst_team_screens PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../auth)
target_compile_definitions(tst_team_screens PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
