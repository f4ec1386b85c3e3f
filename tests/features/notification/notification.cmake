pazuno_add_test(tst_notification_records
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notification_records.cpp
    LIBS pazuno_notification_repo)
pazuno_add_test(tst_notification_inbox
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notification_inbox.cpp
    LIBS pazuno_notification)
pazuno_add_test(tst_notification_topics
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notification_topics.cpp
    LIBS pazuno_notification)
pazuno_add_test(tst_notification_screens
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notification_screens.cpp
    LIBS pazuno_notification_screens pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_notification_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
