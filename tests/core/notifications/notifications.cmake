pazuno_add_test(tst_notification_routes
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notification_routes.cpp
    LIBS pazuno_notification_services)
pazuno_add_test(tst_desktop_notifications
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktop_notifications.cpp
    LIBS pazuno_notification_services Qt6::DBus)
add_dependencies(tst_desktop_notifications pazuno_notifications)
target_compile_definitions(tst_desktop_notifications PRIVATE
    PAZUNO_NOTIFICATIONS_LIBRARY="$<TARGET_FILE:pazuno_notifications>")
