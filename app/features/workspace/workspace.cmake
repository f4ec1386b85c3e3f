# The businesses of an account: the list, the switch, the default and the creation.
add_library(pazuno_workspace STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/workspace_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/workspace_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/workspace_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/workspace_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/workspace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/workspace.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/workspace_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/workspace_repo.h)
target_link_libraries(pazuno_workspace PUBLIC pazuno_foundation pazuno_auth pazuno_toasts)
pazuno_app_layer(pazuno_workspace)

# The workspace screens (import Pazuno.Workspace): the list, the creation dialog and
# the switching page; every QML file of views/qml is registered under its file name.
set(PAZUNO_WORKSPACE_SCREENS_QML
    CreateBusinessDialog.qml
    SwitchingBusinessScreen.qml
    WorkspaceScreen.qml
    WorkspaceTile.qml
)
add_library(pazuno_workspace_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/workspace_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/workspace_screens_module.h
    ${CMAKE_CURRENT_LIST_DIR}/widgets/create_business_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/create_business_form.h)
target_link_libraries(pazuno_workspace_screens PUBLIC
    pazuno_workspace pazuno_auth_screens pazuno_team_brand pazuno_design pazuno_kit Qt6::Qml
    Qt6::Quick)
set(_pazuno_workspace_screen_files)
foreach(file IN LISTS PAZUNO_WORKSPACE_SCREENS_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/views/qml/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_workspace_screen_files ${CMAKE_CURRENT_LIST_DIR}/views/qml/${file})
endforeach()
pazuno_add_qml_resources(pazuno_workspace_screens "pazuno_workspace_screens"
    PREFIX "/qml/Pazuno/Workspace"
    FILES ${_pazuno_workspace_screen_files})
pazuno_app_layer(pazuno_workspace_screens)
