# The help centre and tutorials: the catalogue (records, the shipped and remote
# documents), the tutorial service with the device's progress, the help centre's and the
# tutorial page's controllers with the route binding, and the screens and prompts
# (import Pazuno.Help); every QML file of views/qml is registered under its file name.
add_library(pazuno_help STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/help_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/help_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/help_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/help_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/tutorial_player_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/tutorial_player_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/tutorial.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/tutorial.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/tutorial_repository.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/tutorial_repository.h
    ${CMAKE_CURRENT_LIST_DIR}/services/tutorial_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services/tutorial_service.h)
target_link_libraries(pazuno_help PUBLIC
    pazuno_foundation pazuno_config pazuno_auth pazuno_telemetry pazuno_remote_config
    pazuno_secure_storage pazuno_url_launcher_client pazuno_record_json)
pazuno_app_layer(pazuno_help)

add_library(pazuno_help_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/help_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/help_screens_module.h)
target_link_libraries(pazuno_help_screens PUBLIC
    pazuno_help pazuno_navigation pazuno_design pazuno_kit Qt6::Qml Qt6::Quick)
file(GLOB _pazuno_help_screen_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/views/qml/*.qml)
foreach(file IN LISTS _pazuno_help_screen_files)
    get_filename_component(_name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${_name})
endforeach()
pazuno_add_qml_resources(pazuno_help_screens "pazuno_help_screens"
    PREFIX "/qml/Pazuno/Help"
    FILES ${_pazuno_help_screen_files})
pazuno_app_layer(pazuno_help_screens)
