# Selling: the sale records and their wire form, the sales requests, the sales
# list and cart controller, the checkout, and the local copy of server sales.
add_library(pazuno_sales STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/sales_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/sales_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/cart_stepper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/cart_stepper.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/offline_sale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/offline_sale.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sale_follower.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sale_follower.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/pos_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/pos_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/quantity_editor_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/quantity_editor_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_history_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_history_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sale_screen_hooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sale_screen_hooks.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_checkout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_hooks.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_session.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sync_issues_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sync_issues_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/checkout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/checkout.h
    ${CMAKE_CURRENT_LIST_DIR}/models/sale_analytics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/sale_item.h
    ${CMAKE_CURRENT_LIST_DIR}/models/sale_search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/sale_search.h
    ${CMAKE_CURRENT_LIST_DIR}/models/sales_record.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/sales_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/sale_local_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/server_recent_sales.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/server_recent_sales.h)
target_link_libraries(pazuno_sales PUBLIC pazuno_spawn
    pazuno_foundation pazuno_network pazuno_database pazuno_sync pazuno_auth pazuno_toasts
    pazuno_inventory pazuno_navigation pazuno_routing pazuno_formatting pazuno_figures
    pazuno_telemetry pazuno_secure_storage pazuno_catalog_hydration)
pazuno_app_layer(pazuno_sales)
# The cashier of a sale another member recorded is named from the loaded team list.
target_link_libraries(pazuno_sales PUBLIC pazuno_team)

# The selling screens (import Pazuno.Sales): logic-free QML over the controllers above;
# every QML file of screens/qml is registered under its file name.
set(PAZUNO_SALES_SCREENS_QML
    QuantityEditorContent.qml
    PaymentChoiceChips.qml
    CustomerFormRow.qml
    MobileCartBottomBar.qml
    MobileCartItemTile.qml
    MobileCartSheet.qml
    MobileQuantitySheet.qml
    MobileCheckoutScreen.qml
    MobileRecordSalesScreen.qml
    ProductCard.qml
    SalesScreen.qml
    RecordSalesScreen.qml
    CheckoutDetailsScreen.qml
    DesktopRecordSalesScreen.qml
    DesktopProductListRow.qml
    DesktopPosCartPanel.qml
    CartLineCard.qml
    DesktopSaleScreen.qml
    MobileSaleScreen.qml
    SaleDeleteError.qml
    SaleDeletion.qml
    SaleDetailPanel.qml
    SaleLoadState.qml
    SalePaymentBadge.qml
    SaleReceiptCard.qml
    SaleScreen.qml
    SaleSyncChip.qml
    SyncIssueCard.qml
    SyncIssuesScreen.qml
    DateRangeDialog.qml
    DesktopSalesHistoryScreen.qml
    HistoryButton.qml
    HistoryCustomerCell.qml
    HistoryRowLayout.qml
    HistoryTableRow.qml
    MobileSaleCard.qml
    MobileSalesHistoryScreen.qml
    SalesDashboardOverview.qml
    SalesHistoryScreen.qml
    SalesSearchBar.qml
    SalesTelemetryCard.qml)
add_library(pazuno_sales_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sale_detail_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sale_detail_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/sale_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/sale_display.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/sales_history_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/sales_history_state.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/sales_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/sales_screens_module.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/till_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/till_state.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/sync_issues_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/sync_issues_state.h)
target_link_libraries(pazuno_sales_screens PUBLIC pazuno_spawn
    pazuno_sales pazuno_receipts pazuno_design pazuno_kit pazuno_help_screens Qt6::Qml Qt6::Quick)
set(_pazuno_sales_screen_files)
foreach(file IN LISTS PAZUNO_SALES_SCREENS_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/screens/qml/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_sales_screen_files ${CMAKE_CURRENT_LIST_DIR}/screens/qml/${file})
endforeach()
pazuno_add_qml_resources(pazuno_sales_screens "pazuno_sales_screens"
    PREFIX "/qml/Pazuno/Sales"
    FILES ${_pazuno_sales_screen_files})
pazuno_app_layer(pazuno_sales_screens)
