# The notification inbox and its topics: the records and the "/notifications" requests
# (also used by sign-out's push-token hook), the inbox and topic-settings controllers
# with their binding, and the screens (import Pazuno.Notification); every QML file of
# views/qml is registered under its file name.
add_library(pazuno_notification_repo STATIC
    ${CMAKE_CURRENT_LIST_DIR}/models/notification_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/notification_data.h
    ${CMAKE_CURRENT_LIST_DIR}/models/notification_kind.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/notification_kind.h
    ${CMAKE_CURRENT_LIST_DIR}/models/notification_topic_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/notification_topic_model.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/notification_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/notification_repo.h)
target_link_libraries(pazuno_notification_repo PUBLIC pazuno_foundation pazuno_record_json pazuno_network)
pazuno_app_layer(pazuno_notification_repo)

add_library(pazuno_notification STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/notification_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/notification_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/notification_badge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/notification_badge.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/notification_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/notification_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/notification_settings_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/notification_settings_controller.h)
target_link_libraries(pazuno_notification PUBLIC
    pazuno_notification_repo pazuno_auth pazuno_toasts Qt6::Qml)
pazuno_app_layer(pazuno_notification)

add_library(pazuno_notification_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/notification_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/notification_screens_module.h)
target_link_libraries(pazuno_notification_screens PUBLIC
    pazuno_notification pazuno_navigation pazuno_design pazuno_kit Qt6::Qml Qt6::Quick)
file(GLOB _pazuno_notification_screen_files CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/views/qml/*.qml)
foreach(file IN LISTS _pazuno_notification_screen_files)
    get_filename_component(_name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${_name})
endforeach()
pazuno_add_qml_resources(pazuno_notification_screens "pazuno_notification_screens"
    PREFIX "/qml/Pazuno/Notification"
    FILES ${_pazuno_notification_screen_files})
pazuno_app_layer(pazuno_notification_screens)
