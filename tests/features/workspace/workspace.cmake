pazuno_add_test(tst_workspace SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workspace.cpp
    LIBS pazuno_workspace pazuno_startup)
target_include_directories(tst_workspace PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../auth)
pazuno_add_test(tst_workspace_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workspace_screens.cpp
            ${CMAKE_CURRENT_LIST_DIR}/workspace_fixture.h
    LIBS pazuno_workspace_screens pazuno_startup pazuno_kit_test_main pazuno_design)
target_include_directories(tst_workspace_screens PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../auth)
target_compile_definitions(tst_workspace_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
