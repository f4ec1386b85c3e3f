# The inventory screens (import Pazuno.Inventory): the product list, the low-stock
# screens, the product detail and the product question flow, with the product form
# controller they save through. C++ state objects beside logic-free QML files; every QML
# file of screens/qml is registered under its file name.
add_library(pazuno_product_form STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/product_form_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/product_form_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/product_form_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/product_form_controller.h)
target_link_libraries(pazuno_product_form PUBLIC pazuno_spawn pazuno_inventory pazuno_telemetry)
pazuno_app_layer(pazuno_product_form)

add_library(pazuno_inventory_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/screens/inventory_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/inventory_display.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/inventory_screen_states.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/inventory_screen_states.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/inventory_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/inventory_screens_module.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/product_flow_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/product_flow_state.h)
target_link_libraries(pazuno_inventory_screens PUBLIC pazuno_spawn
    pazuno_product_form pazuno_stock_screens pazuno_navigation pazuno_design pazuno_kit pazuno_toasts pazuno_formatting
    pazuno_help_screens
    Qt6::Gui Qt6::Qml Qt6::Quick)

file(GLOB _pazuno_inventory_screen_files CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/screens/qml/*.qml)
foreach(file IN LISTS _pazuno_inventory_screen_files)
    get_filename_component(_name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${_name})
endforeach()
pazuno_add_qml_resources(pazuno_inventory_screens "pazuno_inventory_screens"
    PREFIX "/qml/Pazuno/Inventory"
    FILES ${_pazuno_inventory_screen_files})
pazuno_app_layer(pazuno_inventory_screens)
