pazuno_add_test(tst_dashboard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dashboard.cpp
    LIBS pazuno_dashboard pazuno_secure_storage)
pazuno_add_test(tst_dashboard_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dashboard_screens.cpp
    LIBS pazuno_dashboard_screens pazuno_kit_test_main pazuno_secure_storage)
target_include_directories(tst_dashboard_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../auth ${CMAKE_CURRENT_LIST_DIR}/../workspace)
target_compile_definitions(tst_dashboard_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
