# Inventory and stock: the catalogue records and unit arithmetic, the inventory
# requests, and the controller every inventory screen, the till and the sync
# engine share.
add_library(pazuno_inventory_models STATIC
    ${CMAKE_CURRENT_LIST_DIR}/models/inventory_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/inventory_model.h
    ${CMAKE_CURRENT_LIST_DIR}/models/json_values.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/product_rows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/stock_count.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/stock_count.h
    ${CMAKE_CURRENT_LIST_DIR}/models/unit_definition.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/inventory_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/inventory_repo.h)
target_link_libraries(pazuno_inventory_models PUBLIC pazuno_foundation pazuno_formatting pazuno_record_json pazuno_network pazuno_database
    PRIVATE Qt6::Concurrent)
pazuno_app_layer(pazuno_inventory_models)

add_library(pazuno_inventory STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/inventory_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/inventory_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/inventory_changes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/inventory_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/inventory_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/server_catalogue_products.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/server_catalogue_products.h)
target_link_libraries(pazuno_inventory PUBLIC pazuno_spawn
    pazuno_inventory_models pazuno_catalog_hydration pazuno_cache pazuno_auth pazuno_sync
    pazuno_toasts pazuno_telemetry PRIVATE Qt6::Concurrent)
# Stock adjustment: the controller's online-then-queued change and the adjust-stock
# form's state.
target_sources(pazuno_inventory PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/controllers/adjust_stock_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/adjust_stock_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/inventory_stock.cpp)
target_link_libraries(pazuno_inventory PUBLIC pazuno_navigation)
# The low-stock list follows the shell's choices of the Inventory tab.
target_link_libraries(pazuno_inventory PUBLIC pazuno_shell)
pazuno_app_layer(pazuno_inventory)

# The adjust-stock screen (import Pazuno.Stock): logic-free QML over
# AdjustStockController; every QML file of views/stock is registered under its name.
set(PAZUNO_STOCK_SCREENS_QML
    AdjustStockScreen.qml
    BusyIndicatorDot.qml
    StockCountBoxes.qml
    StockHistorySection.qml
    StockReasonChips.qml
    StockTypeChip.qml)
add_library(pazuno_stock_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/stock_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/stock_screens_module.h)
target_link_libraries(pazuno_stock_screens PUBLIC
    pazuno_inventory pazuno_navigation pazuno_design pazuno_kit Qt6::Qml Qt6::Quick)
set(_pazuno_stock_screen_files)
foreach(file IN LISTS PAZUNO_STOCK_SCREENS_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/views/stock/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_stock_screen_files ${CMAKE_CURRENT_LIST_DIR}/views/stock/${file})
endforeach()
pazuno_add_qml_resources(pazuno_stock_screens "pazuno_stock_screens"
    PREFIX "/qml/Pazuno/Stock"
    FILES ${_pazuno_stock_screen_files})
pazuno_app_layer(pazuno_stock_screens)
