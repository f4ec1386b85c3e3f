# The team's visual vocabulary (import Pazuno.Team): the pills, the initials avatar, the
# section heading, the role's display name and a member's initials;
# the role pill is shared with the list of the account's businesses.
set(PAZUNO_TEAM_BRAND_QML
    TeamAvatar.qml
    TeamPill.qml
    TeamRolePill.qml
    TeamSectionTitle.qml
    TeamSharedPill.qml
    TeamStatusPill.qml
)
add_library(pazuno_team_brand STATIC
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/team_brand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/team_brand.h)
target_link_libraries(pazuno_team_brand PUBLIC pazuno_foundation pazuno_design Qt6::Qml Qt6::Quick)
set(_pazuno_team_brand_files)
foreach(file IN LISTS PAZUNO_TEAM_BRAND_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/widgets/common/qml/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_team_brand_files ${CMAKE_CURRENT_LIST_DIR}/widgets/common/qml/${file})
endforeach()
pazuno_add_qml_resources(pazuno_team_brand "pazuno_team_brand"
    PREFIX "/qml/Pazuno/Team"
    FILES ${_pazuno_team_brand_files})
pazuno_app_layer(pazuno_team_brand)

# Team management: the member records, the "/team" requests, the team controller, the
# add and edit dialog's form and the binding that registers both controllers.
add_library(pazuno_team STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/team_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/team_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/add_member_dialog_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/add_member_dialog_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/team_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/team_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/team_member.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/team_member.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/team_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/team_repo.h)
target_link_libraries(pazuno_team PUBLIC pazuno_spawn
    pazuno_foundation pazuno_network pazuno_auth pazuno_toasts pazuno_formatting
    pazuno_team_brand)
pazuno_app_layer(pazuno_team)

# The team screens (import Pazuno.Team, from views/qml): the list in its wide and narrow
# forms, a member's detail and the add and edit dialog; every QML file there is
# registered under its file name.
add_library(pazuno_team_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/team_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/team_screens_module.h)
target_link_libraries(pazuno_team_screens PUBLIC
    pazuno_team pazuno_team_brand pazuno_navigation pazuno_routing pazuno_design pazuno_kit
    Qt6::Qml Qt6::Quick)
file(GLOB _pazuno_team_screen_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/views/qml/*.qml)
foreach(file IN LISTS _pazuno_team_screen_files)
    get_filename_component(_name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${_name})
endforeach()
pazuno_add_qml_resources(pazuno_team_screens "pazuno_team_screens"
    PREFIX "/qml/Pazuno/Team/Screens"
    FILES ${_pazuno_team_screen_files})
pazuno_app_layer(pazuno_team_screens)
