pazuno_add_test(tst_settings_hub SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settings_hub.cpp
    LIBS pazuno_settings pazuno_navigation)
pazuno_add_test(tst_settings_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settings_screens.cpp
    LIBS pazuno_settings_screens pazuno_startup pazuno_kit_test_main pazuno_design)
target_include_directories(tst_settings_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../auth ${CMAKE_CURRENT_LIST_DIR}/../workspace)
target_compile_definitions(tst_settings_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_settings_pages
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settings_pages.cpp
    LIBS pazuno_settings_screens pazuno_startup pazuno_secure_storage pazuno_local_api)
target_include_directories(tst_settings_pages PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../auth)
