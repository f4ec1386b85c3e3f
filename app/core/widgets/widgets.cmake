# Core screen components that stand on their own: the storage-unavailable page.
add_library(pazuno_core_widgets STATIC
    ${CMAKE_CURRENT_LIST_DIR}/storage_unavailable_app.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storage_unavailable_app.h)
target_link_libraries(pazuno_core_widgets PUBLIC pazuno_foundation)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/StorageUnavailableApp.qml
    PROPERTIES QT_RESOURCE_ALIAS StorageUnavailableApp.qml)
pazuno_add_qml_resources(pazuno_core_widgets "pazuno_core_widgets"
    PREFIX "/qml/Pazuno/Core"
    FILES ${CMAKE_CURRENT_LIST_DIR}/StorageUnavailableApp.qml)
pazuno_app_layer(pazuno_core_widgets)
