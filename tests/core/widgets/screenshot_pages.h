#pragma once
// The pages scripts/screenshots renders. Each later screen adds one line: a file name
// and the QML that shows it (with the fakes it needs already in place).

#include <array>

namespace pazuno::screenshots {

struct Page {
    const char* name;
    const char* qml;
};

inline constexpr std::array pages = {
    Page{"kit-gallery", "import QtQuick\nimport Pazuno.Design\nKitGallery {}"},
    Page{"sign-in", "import QtQuick\nimport Pazuno.Auth\nLoginScreen {}"},
    Page{"second-factor",
         "import QtQuick\nimport Pazuno.Auth\nMfaVerificationScreen { routeExtra: ({email: "
         "'ade@shop.ng', factor: 'email_otp', factors: ['email_otp', 'totp']}) }"},
    Page{"second-factor-backup",
         "import QtQuick\nimport Pazuno.Auth\nMfaVerificationScreen { routeExtra: ({factor: "
         "'backup_code', factors: ['totp', 'backup_code']}) }"},
    Page{"forgot-password", "import QtQuick\nimport Pazuno.Auth\nForgotPasswordScreen {}"},
    Page{"reset-password",
         "import QtQuick\nimport Pazuno.Auth\nResetPasswordScreen { routeExtra: ({email: "
         "'ade@shop.ng'}) }"},
    Page{"code-dialog",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Auth\nRectangle { color: "
         "Theme.colors.background\n ContactVerificationDialog { Component.onCompleted: { "
         "controller.configurePhone('08031234567', 'Verify your phone number'); "
         "controller.markCodeAlreadySent(); Qt.callLater(open) } } }"},
    Page{"app-lock", "import QtQuick\nimport Pazuno.Auth\nAppLockScreen {}"},
    Page{"error", "import QtQuick\nimport Pazuno.Auth\nErrorScreen {}"},
    Page{"maintenance", "import QtQuick\nimport Pazuno.Auth\nMaintenanceScreen {}"},
    Page{"connection-error", "import QtQuick\nimport Pazuno.Auth\nConnectionErrorScreen {}"},
    Page{"privacy", "import QtQuick\nimport Pazuno.Auth\nPrivacyPolicyScreen {}"},
    Page{"terms", "import QtQuick\nimport Pazuno.Auth\nTermsOfServiceScreen {}"},
    Page{"introduction", "import QtQuick\nimport Pazuno.Auth\nOnboardingScreen {}"},
    Page{"register-details",
         "import QtQuick\nimport Pazuno.Auth\nRegisterScreen { Component.onCompleted: { "
         "controller.fullName = 'Bola Ade'; controller.email = 'bola@shop'; "
         "controller.whatsappNumber = '08031234567' } }"},
    Page{"register-shop",
         "import QtQuick\nimport Pazuno.Auth\nRegisterScreen { route: ({query: {ref: "
         "'AMAKA7'}}); Component.onCompleted: { controller.fullName = 'Bola Ade'; "
         "controller.email = 'bola@shop.ng'; controller.whatsappNumber = '08031234567'; "
         "controller.password = 'Secret123'; controller.nextStep(); "
         "controller.businessName = 'Bola Stores'; controller.setStateOfOperation('Plateau') } }"},
    Page{"workspaces", "import QtQuick\nimport Pazuno.Workspace\nWorkspaceScreen {}"},
    Page{"create-business",
         "import QtQuick\nimport Pazuno.Workspace\nWorkspaceScreen { Component.onCompleted: "
         "Qt.callLater(openCreate) }"},
    Page{"switching-business",
         "import QtQuick\nimport Pazuno.Workspace\nSwitchingBusinessScreen {}"},
    // The application root on an administrator's dashboard tab (the shell's rail or bar).
    Page{"shell", "import QtQuick\nimport Pazuno.Navigation\nMainApp { implicitHeight: 800 }"},
    // The quantity editor over the till: a dialog at 1280, a bottom sheet at 480 (opened
    // once the window has its width).
    Page{"quantity-editor",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Sales\nRectangle { id: page; "
         "implicitHeight: 820; color: Theme.colors.background\n Component { id: editor; "
         "QuantityEditorContent { Component.onCompleted: { controller.openProduct({id: 'b1', "
         "name: 'Malt 33cl', baseUnit: 'Bottle', quantity: 20, sellingPrice: 150, costPrice: "
         "100, units: [{name: 'Pack', conversionFactor: 6}]}, false); "
         "controller.onUnitChanged('Pack'); controller.setUnitQuantity(2) } } }\n "
         "Timer { interval: 150; running: true; onTriggered: "
         "PazunoSheets.showPazunoAdaptiveSheet(page, editor, {}) } }"},
    Page{"splash",
         "import QtQuick\nimport Pazuno.Navigation\nSplashScreen { implicitHeight: 720; "
         "reduceMotion: true }"},
    // The inventory pages (signed in as the demo shop's administrator).
    Page{"inventory",
         "import QtQuick\nimport Pazuno.Inventory\nInventoryScreen { implicitHeight: 900 }"},
    Page{"inventory-low-stock",
         "import QtQuick\nimport Pazuno.Inventory\nLowStockScreen { implicitHeight: 900 }"},
    Page{"inventory-product",
         "import QtQuick\nimport Pazuno.Inventory\nProductScreen { implicitHeight: 1100; route: "
         "({extra: "
         "{name: 'Peak Milk Tin 160g', category: 'Dairy', sku: 'DAI-001', quantity: 94, "
         "costPrice: 520, sellingPrice: 650, baseUnit: 'Tin', lowStockThreshold: 24, "
         "allowOnMarketplace: true, units: [{name: 'Pack', conversionFactor: 12}, {name: "
         "'Carton', conversionFactor: 48}], createdAt: '2026-11-02T09:30:00Z'}}) }"},
    Page{"inventory-product-out",
         "import QtQuick\nimport Pazuno.Inventory\nProductScreen { implicitHeight: 1000; route: "
         "({extra: "
         "{name: 'Plantain Chips', category: 'Snacks', quantity: 0, costPrice: 800, "
         "sellingPrice: 500, baseUnit: 'Pack', lowStockThreshold: 10}}) }"},
    Page{"inventory-add-product",
         "import QtQuick\nimport Pazuno.Inventory\nProductFlowScreen { implicitHeight: 720 }"},
    Page{
        "inventory-edit-product",
        "import QtQuick\nimport Pazuno.Inventory\nProductFlowScreen { implicitHeight: 1000; route: "
        "({extra: {name: 'Coca-Cola 50cl', category: 'Drinks', sku: 'DRK-001', quantity: 144, "
        "costPrice: 180, sellingPrice: 250, baseUnit: 'Bottle', lowStockThreshold: 24, units: "
        "[{name: 'Pack', conversionFactor: 6}, {name: 'Carton', conversionFactor: 24}]}}) }"},
    // A manager adjusting a product counted in cartons of 24, with its history.
    Page{"adjust-stock",
         "import QtQuick\nimport Pazuno.Stock\nAdjustStockScreen { implicitHeight: 1500\n"
         "route: ({params: {id: 'prd_malt'}, extra: {id: 'prd_malt', name: 'Malt drink 33cl', "
         "category: 'Drinks', quantity: 53, baseUnit: 'Bottle', units: [{name: 'Carton', "
         "conversionFactor: 24}], stockAdjustments: [{type: 'add', quantity: 48, unitName: "
         "'Carton', unitQuantity: 2, previousQuantity: 5, newQuantity: 53, reason: 'Restocked "
         "from supplier', adjustedByName: 'Chinedu Okafor', createdAt: "
         "'2026-03-05T13:30:00.000Z'}, {type: 'subtract', quantity: 1, previousQuantity: 6, "
         "newQuantity: 5, reason: 'Damaged', createdAt: '2026-03-04T09:05:00.000Z'}]}})\n"
         "Component.onCompleted: { controller.setCount('Carton', '1'); "
         "controller.setCount('Bottle', '3'); controller.reasonText = 'Restocked from "
         "supplier' } }"},
    // The sales history of the demo shop's administrator: the table and overview (wide)
    // or the cards (narrow); then a selected sale beside the table.
    Page{"sales-history",
         "import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen { implicitHeight: 800 }"},
    Page{"sales-history-selected",
         "import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen { id: s; implicitHeight: 800\n"
         "Timer { interval: 60; running: true; onTriggered: "
         "s.historyState.selectRow(0) } }"},
};

}  // namespace pazuno::screenshots
