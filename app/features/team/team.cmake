# The team's visual vocabulary (import Pazuno.Team): the role pill and the role's
# display name, shared with the list of the account's businesses.
set(PAZUNO_TEAM_BRAND_QML
    TeamPill.qml
    TeamRolePill.qml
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
