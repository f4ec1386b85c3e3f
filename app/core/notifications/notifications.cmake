# Desktop notification activation: the client of the notifications library (opened
# by name) and the routing of a tapped notification.
add_library(pazuno_notification_services STATIC
    ${CMAKE_CURRENT_LIST_DIR}/local_notifications.cpp
    ${CMAKE_CURRENT_LIST_DIR}/local_notifications.h
    ${CMAKE_CURRENT_LIST_DIR}/notification_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/notification_services.h
    ${CMAKE_CURRENT_LIST_DIR}/notification_setup.h)
target_link_libraries(pazuno_notification_services PUBLIC
    pazuno_foundation pazuno_routing pazuno_crash pazuno_record_json)
pazuno_app_layer(pazuno_notification_services)
