# Customer debts: the records and their wire form, the debt requests, the list, detail
# and repayment controllers with their binding, and the status vocabulary.
add_library(pazuno_debt STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/debt_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/debt_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/debt_local_copy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/debt_local_copy.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/debt_detail_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/debt_detail_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/debt_payment_dialog_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/debt_payment_dialog_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/debts_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/debts_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/debts_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/debts_model.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/debt_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/debt_repo.h
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/debt_status.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/debt_status.h)
target_link_libraries(pazuno_debt PUBLIC pazuno_spawn
    pazuno_foundation pazuno_network pazuno_database pazuno_sync pazuno_auth pazuno_toasts
    pazuno_sales pazuno_figures pazuno_l10n pazuno_locale_service pazuno_formatting
    pazuno_inventory pazuno_record_json)
# The list follows the shell's choices of its tab.
target_link_libraries(pazuno_debt PUBLIC pazuno_shell)
pazuno_app_layer(pazuno_debt)

# The debt screens (import Pazuno.Debt): logic-free QML over the controllers above;
# every QML file of views/qml is registered under its file name.
set(PAZUNO_DEBT_SCREENS_QML
    DebtActionPanel.qml
    DebtCard.qml
    DebtCheckBox.qml
    DebtDesktopHeading.qml
    DebtDesktopRow.qml
    DebtDesktopTable.qml
    DebtDetailBar.qml
    DebtDetailPlate.qml
    DebtFilterPill.qml
    DebtFilters.qml
    DebtIconButton.qml
    DebtLedgerTable.qml
    DebtLinkedSalesCard.qml
    DebtLinkedSalesTable.qml
    DebtMethodDropdown.qml
    DebtPaymentDialog.qml
    DebtPlateStat.qml
    DebtReceiptLine.qml
    DebtReceiptSummary.qml
    DebtSaleStatusBadge.qml
    DebtScreen.qml
    DebtStatusBadge.qml
    DebtSummaryCards.qml
    DebtTimelineItem.qml
    DebtTones.qml
    DebtsEmptyState.qml
    DebtsScreen.qml
    DesktopDebtDetailScreen.qml
    DesktopDebtsScreen.qml
    MobileDebtDetailScreen.qml
    MobileDebtsScreen.qml)
add_library(pazuno_debt_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/debt_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/debt_screens_module.h)
target_link_libraries(pazuno_debt_screens PUBLIC
    pazuno_debt pazuno_sales_screens pazuno_settings_screens pazuno_navigation pazuno_design
    pazuno_kit pazuno_l10n pazuno_help_screens Qt6::Qml Qt6::Quick)
set(_pazuno_debt_screen_files)
foreach(file IN LISTS PAZUNO_DEBT_SCREENS_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/views/qml/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_debt_screen_files ${CMAKE_CURRENT_LIST_DIR}/views/qml/${file})
endforeach()
pazuno_add_qml_resources(pazuno_debt_screens "pazuno_debt_screens"
    PREFIX "/qml/Pazuno/Debt"
    FILES ${_pazuno_debt_screen_files})
pazuno_app_layer(pazuno_debt_screens)
