# The update check: the manifest, the version comparison, the verified download and
# the hand-over to the installer, and the gate that offers it (module Pazuno.Update).
add_library(pazuno_update STATIC
    ${CMAKE_CURRENT_LIST_DIR}/windows_update_gate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_update_gate.h
    ${CMAKE_CURRENT_LIST_DIR}/windows_update_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_update_service.h)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/qml/UpdateGate.qml
    PROPERTIES QT_RESOURCE_ALIAS UpdateGate.qml)
pazuno_add_qml_resources(pazuno_update "pazuno_update_qml"
    PREFIX "/qml/Pazuno/Update"
    FILES ${CMAKE_CURRENT_LIST_DIR}/qml/UpdateGate.qml)
target_link_libraries(pazuno_update PUBLIC
    pazuno_foundation pazuno_crash pazuno_spawn pazuno_secure_storage pazuno_locale_service
    pazuno_network
    pazuno_toasts
    Qt6::Network Qt6::Qml)
pazuno_app_layer(pazuno_update)
