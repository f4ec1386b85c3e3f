# The server's time stamps through the one reader, as each record calls it.
pazuno_add_test(tst_time_stamps SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_time_stamps.cpp
    LIBS pazuno_auth pazuno_debt pazuno_inventory_models pazuno_notification_repo
    pazuno_business_screens)
