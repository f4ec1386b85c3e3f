pazuno_add_test(tst_business_profile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_business_profile.cpp
    LIBS pazuno_business pazuno_secure_storage)
pazuno_add_test(tst_business_controller
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_business_controller.cpp
    LIBS pazuno_business_screens pazuno_receipts pazuno_secure_storage)
target_include_directories(tst_business_controller PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../auth)
pazuno_add_test(tst_business_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_business_screens.cpp
    LIBS pazuno_business_screens pazuno_kit_test_main pazuno_secure_storage)
target_include_directories(tst_business_screens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../auth ${CMAKE_CURRENT_LIST_DIR}/../workspace)
target_compile_definitions(tst_business_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
