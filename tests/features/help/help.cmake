pazuno_add_test(tst_tutorial_catalog
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tutorial_catalog.cpp
    LIBS pazuno_help)
target_compile_definitions(tst_tutorial_catalog PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_tutorial_service
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tutorial_service.cpp
            ${CMAKE_CURRENT_LIST_DIR}/help_fixture.h
    LIBS pazuno_help_screens)
target_include_directories(tst_tutorial_service PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../auth ${CMAKE_CURRENT_LIST_DIR}/../workspace)
pazuno_add_test(tst_help_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_help_screens.cpp ${CMAKE_CURRENT_LIST_DIR}/help_fixture.h
    LIBS pazuno_help_screens pazuno_kit_test_main pazuno_design)
target_include_directories(tst_help_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../auth ${CMAKE_CURRENT_LIST_DIR}/../workspace)
target_compile_definitions(tst_help_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
