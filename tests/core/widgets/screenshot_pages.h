#pragma once
// The pages scripts/screenshots renders. Each later screen adds one line: a file name
// and the QML that shows it (with the fakes it needs already in place).

#include <array>

namespace pazuno::screenshots {

// The till's product rows, as a list model hands them out (role "rowData"): `rows.stocked()`
// is the rows of the products in stock, in the list's order. `model` is the rows' model.
#define PAZUNO_TILL_ROWS(model)                                                                \
    "Instantiator { id: rows; model: " model "; delegate: QtObject { property var row: "       \
    "model.rowData }\nfunction stocked() { const out = []; for (let i = 0; i < count; ++i) "   \
    "{ const r = objectAt(i); if (r && r.row && !r.row.outOfStock) out.push(r.row) } return " \
    "out } }\n"
// Fills the narrow till's cart once (2 of the first product in stock, 1 of the second),
// through the quantity editor as a cashier would; `s` is the screen and `state` its till
// state (the narrow till's or the checkout's: the cart is the same).
#define PAZUNO_NARROW_CART_FILL(state)                                                       \
    PAZUNO_TILL_ROWS(state ".products")                                                      \
    "QuantityEditorController { id: q1 }\nQuantityEditorController { id: q2 }\n"             \
    "property int step: 0\nTimer { interval: 50; repeat: true; running: s.step < 4; "        \
    "onTriggered: s.fill() }\nfunction fill() { const st = " state "; const ps = "           \
    "rows.stocked(); if (ps.length < 2) return; "                                            \
    "if (step === 0) { if (st.cartCount > 0) { step = 4; return } "                          \
    "q1.openProduct(st.productMap(ps[0].id), false); step = 1 } else if (step === 1 && "     \
    "q1.ready) { q1.setUnitQuantity(2); q1.submit(); step = 2 } else if (step === 2) { "     \
    "q2.openProduct(st.productMap(ps[1].id), false); step = 3 } else if (step === 3 && "     \
    "q2.ready) { q2.submit(); step = 4 } }\n"
// The till with two lines in its cart (the first product in stock as 1 of its first
// selling unit, the second as 1 base unit) and the payment status given (credit with a
// customer); `more` is QML added to the screen.
#define TILL_WITH_LINES_AND(status, more)                                                      \
    "import QtQuick\nimport Pazuno.Sales\nRecordSalesScreen { id: page; implicitHeight: 800\n" \
    more PAZUNO_TILL_ROWS("page.till.products")                                                \
    "property int added: 0\nproperty bool busy: false\nproperty var picked: []\n"             \
    "QuantityEditorController { id: editor; onChanged: if (ready && page.added < 2 && "        \
    "!page.busy) {\n"                                                                          \
    "  page.busy = true\n"                                                                     \
    "  if (page.added === 0 && unitChoices.length > 1) {\n"                                    \
    "    onUnitChanged(unitChoices[0].name); setUnitQuantity(1) }\n"                           \
    "  page.added += 1; submit();\n"                                                           \
    "  page.busy = false\n"                                                                    \
    "  if (page.added < 2) open(page.picked[1].id, false) } }\n"                               \
    "Component.onCompleted: { till.clearCart(); till.paymentStatus = '" status                 \
    "';\n"                                                                                     \
    "  if ('" status                                                                           \
    "' === 'pending') { till.customerName = 'Amina Bello';\n"                                  \
    "    till.customerPhone = '08031234567' } }\n"                                             \
    "Timer { interval: 20; repeat: true; running: page.picked.length < 2; onTriggered: { "     \
    "const ps = rows.stocked(); if (ps.length < 2) return; page.picked = ps; "                 \
    "editor.open(ps[0].id, false) } } }"
#define TILL_WITH_LINES(status) TILL_WITH_LINES_AND(status, "")
// A function of the page: the first item of that object name under `item`.
#define PAZUNO_BY_NAME                                                                        \
    "function byName(item, name) { if (item.objectName === name) return item; for (let i = " \
    "0; i < item.children.length; ++i) { const f = byName(item.children[i], name); if (f) "   \
    "return f } return null }\n"

// The debt screen of "Alhaji Musa Danjuma" with the repayment dialog opened over it once
// the debt has loaded, its amount field given `amount` as typing gives it ("" for none).
#define PAZUNO_PAYMENT_DIALOG(amount)                                                          \
    "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Debt\nDebtScreen { id: s; "           \
    "implicitHeight: 900; route: ({params: {id: demoDebts['Alhaji Musa Danjuma']}})\n"         \
    "function byName(item, name) { if (item.objectName === name) return item; "               \
    "for (let i = 0; i < item.children.length; ++i) { const f = byName(item.children[i], "    \
    "name); if (f) return f } return null }\n"                                                \
    "Component { id: dialog; DebtPaymentDialog { id: d\n Timer { interval: 200; running: "     \
    "'" amount "' !== ''; onTriggered: { const f = s.byName(d, 'amountField'); f.text = '"     \
    amount "'; f.touched = true; d.form.amountText = '" amount "' } } } }\n"                   \
    "Timer { interval: 50; repeat: true; running: true; onTriggered: if (s.controller && "      \
    "s.controller.hasDebt && !s.controller.isLoading) { stop(); "                              \
    "PazunoSheets.openPanel('PazunoAdaptiveDialog.qml', s, dialog, {controller: "              \
    "s.controller}) } } }"

struct Page {
    const char* name;
    const char* qml;
    // The tab whose page this is (0 dashboard, 1 sales, 2 inventory, 3 debts, 4 settings):
    // drawn in the shell's frame, beside its rail or over its bottom bar. -1: a page of
    // its own, on the whole window.
    int branch = -1;
    // A narrow form (the till's, its cart sheet, the narrow checkout): drawn only at the
    // sizes where the program shows it, below the wide form's 720.
    bool narrow = false;
};

inline constexpr std::array pages = {
    Page{"kit-gallery", "import QtQuick\nimport Pazuno.Design\nKitGallery {}"},
    // A focused switch (its ring) beside an icon button.
    Page{"kit-focused-switch",
         "import QtQuick\nimport Pazuno.Design\nRectangle { implicitHeight: 300; color: "
         "Theme.colors.background\n Row { x: 24; y: 24; spacing: 16\n  KitSwitch { id: sw; "
         "checked: true }\n  KitIconButton { iconName: 'edit' } }\n Timer { interval: 50; "
         "running: true; onTriggered: sw.forceActiveFocus(Qt.TabFocusReason) } }"},
    // The connection badge's status sheet, opened as a click on the badge opens it.
    Page{"sync-status-sheet",
         "import QtQuick\nimport Pazuno.Design\nRectangle { implicitHeight: 800; color: "
         "Theme.colors.background\n NetworkBadge { id: badge; x: 24; y: 24 }\n Timer { interval: "
         "150; running: true; onTriggered: badge.clicked() } }"},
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
    // The workspaces as the server answers none, then fails (the tool sets the answer).
    Page{"workspaces-empty", "import QtQuick\nimport Pazuno.Workspace\nWorkspaceScreen {}"},
    Page{"workspaces-error", "import QtQuick\nimport Pazuno.Workspace\nWorkspaceScreen {}"},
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
         "controller.onUnitChanged('Pack'); controller.setUnitQuantity(1) } } }\n "
         "Timer { interval: 150; running: true; onTriggered: "
         "PazunoSheets.showPazunoAdaptiveSheet(page, editor, {}) } }"},
    Page{"splash",
         "import QtQuick\nimport Pazuno.Navigation\nSplashScreen { implicitHeight: 720; "
         "reduceMotion: true }"},
    // A sale on credit in its detail (wide: the receipt panel; narrow: the receipt, "Share
    // receipt" and "Done"), handed over with the route as the till does.
    Page{"sale-detail",
         "import QtQuick\nimport Pazuno.Sales\nSaleScreen { implicitHeight: 1300; route: "
         "({params: {id: 'sale_demo1'}, extra: {id: 'sale_demo1', customerName: 'Mrs. Ngozi "
         "Eze', customerPhone: '+2348091112223', paymentMethod: 'cash', paymentStatus: "
         "'partial', totalAmount: 38500, amountPaid: 10000, outstandingBalance: 28500, "
         "createdAt: '2026-12-14T15:20:00Z', syncStatus: 'synced', items: [{productId: 'p1', "
         "productName: 'Golden Penny Semovita 1kg', quantity: 40, unit: 'Carton', unitQuantity: "
         "2, unitPrice: 17000}, {productId: 'p2', productName: 'Peak Milk Tin 160g', quantity: 10, "
         "unitPrice: 450}]}}) }"},
    // The detail of a sale nobody has (the server answers 404).
    Page{"sale-detail-not-found",
         "import QtQuick\nimport Pazuno.Sales\nSaleScreen { implicitHeight: 800; route: "
         "({params: {id: 'sale_missing'}}) }"},
    // The inventory pages (signed in as the demo shop's administrator).
    Page{"inventory",
         "import QtQuick\nimport Pazuno.Inventory\nInventoryScreen { implicitHeight: 900 }", 2},
    // The catalogue searched for what it does not hold (the search is the shared
    // controller's: cleared when the page goes).
    Page{"inventory-no-match",
         "import QtQuick\nimport Pazuno.Inventory\nInventoryScreen { id: s; implicitHeight: 900\n"
         "function search(t) { for (let i = 0; i < s.data.length; ++i) if (s.data[i] && "
         "s.data[i].searchText !== undefined) s.data[i].searchText = t }\n"
         "Component.onCompleted: search('zzqx'); Component.onDestruction: search('') }", 2},
    // The low-stock screen's empty state: the server lists no product running low.
    Page{"inventory-low-stock-good",
         "import QtQuick\nimport Pazuno.Inventory\nLowStockScreen { implicitHeight: 800 }"},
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
    // Leaving the add flow with answers given: the discard question.
    Page{"inventory-discard-dialog",
         "import QtQuick\nimport Pazuno.Inventory\nProductFlowScreen { id: s; implicitHeight: "
         "720\n Timer { interval: 150; running: true; onTriggered: { for (let i = 0; i < "
         "s.data.length; ++i) { const o = s.data[i]; if (o && o.requestClose !== undefined) { "
         "o.pickCategory('Drinks'); o.requestClose(); break } } } } }"},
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
    // The narrow till: empty, with a cart (the cart bar), the cart sheet, and the narrow
    // checkout of that cart.
    Page{"narrow-till",
         "import QtQuick\nimport Pazuno.Sales\nMobileRecordSalesScreen { implicitHeight: 900; "
         "Component.onCompleted: narrowState.clearCart() }", 1, true},
    Page{"narrow-till-cart",
         "import QtQuick\nimport Pazuno.Sales\nMobileRecordSalesScreen { id: s; implicitHeight: "
         "900\n" PAZUNO_NARROW_CART_FILL("s.narrowState") "}", 1, true},
    Page{"narrow-cart-sheet",
         "import QtQuick\nimport Pazuno.Sales\nMobileRecordSalesScreen { id: s; implicitHeight: "
         "900\n" PAZUNO_NARROW_CART_FILL("s.narrowState")
         "Timer { interval: 1; running: s.step === 4; onTriggered: s.showCart() } }", 1, true},
    Page{"narrow-checkout",
         "import QtQuick\nimport Pazuno.Sales\nMobileCheckoutScreen { id: s; implicitHeight: "
         "1700\n" PAZUNO_NARROW_CART_FILL("s.tillState") "}", -1, true},
    // The wide till over the demo shop's catalogue: an empty cart, two lines (one of
    // them 2 Cartons), and the same cart sold on credit.
    Page{"till",
         "import QtQuick\nimport Pazuno.Sales\nRecordSalesScreen { implicitHeight: 800\n"
         "Component.onCompleted: { till.clearCart(); till.paymentStatus = 'paid' } }", 1},
    Page{"till-cart", TILL_WITH_LINES("paid"), 1},
    Page{"till-credit", TILL_WITH_LINES("pending"), 1},
    // The same cart with the panel scrolled to its lines.
    Page{"till-cart-lines",
         TILL_WITH_LINES_AND("paid", PAZUNO_BY_NAME "Timer { interval: 50; repeat: true; running: "
                                     "page.added === 2; onTriggered: { const body = "
                                     "page.byName(page, 'panelBody'); if (body && "
                                     "body.contentHeight > body.height) body.contentY = "
                                     "body.contentHeight - body.height } }\n"),
         1},
    // The question before the cart is cleared, over its lines (the wide form's cart panel).
    Page{"till-clear-cart-dialog",
         TILL_WITH_LINES_AND("paid", PAZUNO_BY_NAME "Timer { interval: 50; repeat: true; running: "
                                     "page.added === 2; onTriggered: { const panel = "
                                     "page.byName(page, 'cartPanel'); stop(); if (panel) "
                                     "panel.askClearCart() } }\n"),
         1},
    // A part-paid offline sale whose upload failed, as the receipt card shows it.
    Page{"sale-receipt-card",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Sales\nRectangle { implicitHeight: "
         "1200; color: Theme.colors.background\n SaleReceiptCard { x: (parent.width - width) / 2; "
         "y: 24; width: Math.min(440, parent.width - 32); sale: ({id: 'k7q2mz91xa', "
         "customerName: 'Amaka Obi', customerPhone: '08031234567', createdByDetails: {name: "
         "'Chinedu Okafor'}, paymentMethod: 'transfer', paymentStatus: 'partial', totalAmount: "
         "12500, amountPaid: 10000, outstandingBalance: 2500, items: [{productName: 'Peak Milk "
         "Tin 160g', quantity: 24, unitQuantity: 2, unit: 'Pack', unitPrice: 4800}, "
         "{productName: 'Golden Penny Semovita 1kg', quantity: 2, unitPrice: 1450}], notes: "
         "'Balance on Friday', createdAt: '2026-12-14T10:45:00Z', isSynced: false, syncStatus: "
         "'error'}) } }"},
    // A credit sale kept on this device, as the receipt card shows it: phone and e-mail,
    // nothing paid, its debt to open, waiting to sync.
    Page{"sale-receipt-card-credit",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Sales\nRectangle { implicitHeight: "
         "1200; color: Theme.colors.background\n SaleReceiptCard { x: (parent.width - width) / 2; "
         "y: 24; width: Math.min(440, parent.width - 32); sale: ({id: 'op7c31d0a2', "
         "customerName: 'Ifeoma Nwankwo', customerPhone: '08034567890', customerEmail: "
         "'ifeoma.nwankwo@example.com', createdByDetails: {name: 'Amina Bello'}, paymentMethod: "
         "'cash', paymentStatus: 'pending', totalAmount: 6300, amountPaid: 0, "
         "outstandingBalance: 6300, items: [{productName: 'Dangote Sugar 500g', quantity: 6, "
         "unitPrice: 650}, {productName: 'Indomie Chicken 70g', quantity: 24, unitQuantity: 1, "
         "unit: 'Carton', unitPrice: 2400}], createdAt: '2026-12-14T10:45:00Z', isSynced: "
         "false, syncStatus: 'pending'}) } }"},
    // A wholesale sale of the shop's extremes on the receipt card: two lines of 80-character
    // names at ₦999,999,999.99 and ₦12,500,000.00, ₦12,500,000.00 paid.
    Page{"sale-receipt-card-extremes",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Sales\nRectangle { implicitHeight: "
         "1200; color: Theme.colors.background\n SaleReceiptCard { x: (parent.width - width) / 2; "
         "y: 24; width: Math.min(440, parent.width - 32); sale: ({id: 'w3x9lq20ke', "
         "customerName: 'Chief Adewale Ogunleye', customerPhone: '08039998877', "
         "createdByDetails: {name: 'Tolu Adebayo'}, paymentMethod: 'transfer', paymentStatus: "
         "'partial', totalAmount: 1012499999.99, amountPaid: 12500000, outstandingBalance: "
         "999999999.99, items: [{productName: 'Agro-Allied Warehouse Lot: 40ft Container of "
         "Rice, Sugar, Flour & Vegetable Oils', quantity: 1, unit: 'Lot', unitPrice: "
         "999999999.99}, {productName: 'Air Conditioner Split Unit 2.5HP Inverter, with Copper "
         "Pipe Kit and Wall Bracket', quantity: 1, unit: 'Lot', unitPrice: 12500000}], "
         "createdAt: '2026-12-14T10:45:00Z', isSynced: true, syncStatus: 'synced'}) } }"},
    // The delete question of a sale's detail.
    Page{"sale-delete-dialog",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Sales\nRectangle { id: page; "
         "implicitHeight: 800; color: Theme.colors.background\n SaleDeletion { id: deletion; "
         "context: page; detail: ({hasSale: true, deleting: false, deleteConfirmed: function () "
         "{}}) }\n Timer { interval: 150; running: true; onTriggered: deletion.ask() } }"},
    // Two entries that stopped retrying and one the server refused.
    Page{"sync-issues",
         "import QtQuick\nimport Pazuno.Sales\nSyncIssuesScreen { implicitHeight: 1100 }"},
    // The sales history of the demo shop's administrator: the table and overview (wide)
    // or the cards (narrow); then a selected sale beside the table.
    Page{"sales-history",
         "import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen { implicitHeight: 800 }"},
    Page{"sales-history-no-match",
         "import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen { id: s; implicitHeight: 800\n"
         "Component.onCompleted: s.historyState.searchText = 'zzqx'\n"
         "Component.onDestruction: s.historyState.searchText = '' }"},
    Page{"sales-history-selected",
         "import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen { id: s; implicitHeight: 800\n"
         "Timer { interval: 60; running: true; onTriggered: "
         "s.historyState.selectRow(0) } }"},
    // A narrow history's sale card with its menu open (a right click): "Share receipt".
    Page{"sale-card-share-menu",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Sales\nRectangle { implicitHeight: "
         "320; color: Theme.colors.background\n MobileSaleCard { id: card; x: 12; y: 24; width: "
         "Math.min(parent.width - 24, 456); sale: ({ name: 'Mrs. Ngozi Eze', amount: 21300, "
         "subtitle: '15 Dec, 26 | 09:14 AM · 2 items', paymentStatus: 'partial', "
         "isSynced: false, syncStatus: 'pending' }) }\n Timer { interval: "
         "100; running: true; onTriggered: card.openShareMenu(card.width * 0.5, card.height * "
         "0.6) } }"},
    // The settings hub of the demo shop's administrator: wide at 1280, narrow at 480.
    Page{"settings",
         "import QtQuick\nimport Pazuno.Settings\nSettingsScreen { implicitHeight: 800 }", 4},
    // The hub's log-out question.
    Page{"settings-logout-dialog",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Settings\nRectangle { "
         "implicitHeight: 800; color: Theme.colors.background\n SettingsLogoutButton { id: "
         "logout; x: 24; y: 24 }\n Timer { interval: 150; running: true; onTriggered: "
         "logout.confirmLogout() } }"},
    // The stand-alone page shown when local storage cannot open: light in both themes.
    Page{"storage-unavailable",
         "import QtQuick\nItem { Loader { anchors.fill: parent; source: "
         "'qrc:/qml/Pazuno/Core/StorageUnavailableApp.qml' } }"},
    // The application root's loading overlay (the theme's grey at 40 %) over the sign-in.
    Page{"loading-overlay",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Auth\nItem { LoginScreen { "
         "anchors.fill: parent }\nLoadingOverlay { color: Theme.data.loadingBarrier; "
         "reduceMotion: true } }"},
    // The demo shop administrator's inbox (the wide form selects the newest), the same
    // inbox filtered to unread once everything is read, and the topic settings.
    Page{"notifications",
         "import QtQuick\nimport Pazuno.Notification\nNotificationScreen { implicitHeight: 800 }"},
    Page{"notification-topics", "import QtQuick\nimport Pazuno.Notification\n"
                                "NotificationSettingsScreen { implicitHeight: 800 }"},
    Page{"notifications-all-read",
         "import QtQuick\nimport Pazuno.Notification\nNotificationScreen { implicitHeight: 800\n"
         "Component.onCompleted: { controller.markAllRead(); "
         "if (!controller.unreadOnly) controller.toggleUnreadFilter() } }"},
    // The inbox whose first page failed, and the inbox still loading it.
    Page{"notifications-error",
         "import QtQuick\nimport Pazuno.Notification\nNotificationScreen { implicitHeight: 800 }"},
    Page{"notifications-loading",
         "import QtQuick\nimport Pazuno.Notification\nNotificationScreen { implicitHeight: 800 }"},
    // The help centre over the shipped catalogue, a tutorial page (its video is still to
    // come) and one the user cannot see.
    Page{"help", "import QtQuick\nimport Pazuno.Help\nHelpScreen { implicitHeight: 800 }"},
    Page{"tutorial", "import QtQuick\nimport Pazuno.Help\nTutorialPlayerScreen { implicitHeight: "
                     "800; route: ({params: {id: 'sell-on-credit'}}) }"},
    Page{"tutorial-unavailable",
         "import QtQuick\nimport Pazuno.Help\nTutorialPlayerScreen { implicitHeight: 800; "
         "route: ({params: {id: 'no-such-tutorial'}}) }"},
    // The demo shop's dashboard for its administrator, then a reply with no figures, the
    // first load, and a refused load.
    Page{"dashboard",
         "import QtQuick\nimport Pazuno.Dashboard\nDashboardScreen { implicitHeight: 1500 }", 0},
    Page{"dashboard-empty",
         "import QtQuick\nimport Pazuno.Dashboard\nDashboardScreen { implicitHeight: 900 }", 0},
    Page{"dashboard-loading",
         "import QtQuick\nimport Pazuno.Dashboard\nDashboardScreen { implicitHeight: 900 }", 0},
    Page{"dashboard-locked",
         "import QtQuick\nimport Pazuno.Dashboard\nDashboardScreen { implicitHeight: 800 }", 0},
    // A failed first load with nothing held: the notice and no figures.
    Page{"dashboard-error",
         "import QtQuick\nimport Pazuno.Dashboard\nDashboardScreen { implicitHeight: 900 }", 0},
    // The business profile of the demo shop (editable for its administrator), and while
    // the profile is still on its way.
    Page{"business-profile",
         "import QtQuick\nimport Pazuno.Business\nBusinessProfileScreen { implicitHeight: 1300 }"},
    Page{"business-profile-loading",
         "import QtQuick\nimport Pazuno.Business\nBusinessProfileScreen { implicitHeight: 1300 }"},
    // A failed fetch: the session business's values, nothing of its own.
    Page{"business-profile-error",
         "import QtQuick\nimport Pazuno.Business\nBusinessProfileScreen { implicitHeight: 1300 }"},
    // Sales analytics: the last 30 days, a range without sales, a failed and a running
    // load, and the overlay that stands for everything to anyone but an administrator.
    Page{"analytics",
         "import QtQuick\nimport Pazuno.Business\nAnalyticsScreen { implicitHeight: 1300 }"},
    Page{"analytics-empty",
         "import QtQuick\nimport Pazuno.Business\nAnalyticsScreen { implicitHeight: 900 }"},
    Page{"analytics-error",
         "import QtQuick\nimport Pazuno.Business\nAnalyticsScreen { implicitHeight: 800 }"},
    Page{"analytics-loading",
         "import QtQuick\nimport Pazuno.Business\nAnalyticsScreen { implicitHeight: 800 }"},
    Page{"analytics-lock-overlay",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Business\nRectangle { "
         "implicitHeight: 600; color: Theme.colors.background\n AnalyticsAdminLockOverlay { "
         "anchors.fill: parent } }"},
    // Referrals: a failed first load, a running one, then the shop's code and referred
    // businesses.
    Page{"referrals-error",
         "import QtQuick\nimport Pazuno.Business\nReferralScreen { implicitHeight: 800 }"},
    Page{"referrals-loading",
         "import QtQuick\nimport Pazuno.Business\nReferralScreen { implicitHeight: 800 }"},
    Page{"referrals",
         "import QtQuick\nimport Pazuno.Business\nReferralScreen { implicitHeight: 1000 }"},
    // Referrals: a code nobody has used yet, and a refused load.
    Page{"referrals-empty",
         "import QtQuick\nimport Pazuno.Business\nReferralScreen { implicitHeight: 900 }"},
    Page{"referrals-locked",
         "import QtQuick\nimport Pazuno.Business\nReferralScreen { implicitHeight: 800 }"},
    // The analytics date picker, opened on 5 March 2026 for the start of the range.
    Page{"analytics-date-picker",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Business\nRectangle { "
         "implicitHeight: 800; color: Theme.colors.background\n AnalyticsDatePicker { "
         "lastDay: '2026-03-20'; Component.onCompleted: openFor('start', '2026-03-05') } }"},
    // The analytics page with the date picker opened from its "From" chip.
    Page{"analytics-picking",
         "import QtQuick\nimport Pazuno.Business\nAnalyticsScreen { id: s; implicitHeight: 800\n"
         "function named(item, name) { if (item.objectName === name) return item\n"
         "for (let i = 0; i < item.children.length; ++i) { const found = named(item.children[i], "
         "name); if (found) return found }\nreturn null }\n"
         "Timer { interval: 100; running: true; onTriggered: { const chip = s.named(s, "
         "'fromChip'); if (chip) chip.clicked() } } }"},
    // The demo shop's team to its owner: the table beside the selected member (wide) or
    // the cards (narrow); a member's own page; the add dialog and the edit dialog; the
    // list empty, failed and loading (the local API answers so for those pages).
    Page{"team", "import QtQuick\nimport Pazuno.Team\nTeamScreen { implicitHeight: 800 }"},
    Page{"team-member",
         "import QtQuick\nimport Pazuno.Team\nItem { implicitHeight: 1100\n"
         "readonly property var members: TeamScreens.controller().members\n"
         "TeamMemberDetailScreen { anchors.fill: parent; route: ({params: {id: members.length > "
         "1 ? members[1].uidText : ''}}) } }"},
    Page{"team-add-dialog",
         "import QtQuick\nimport Pazuno.Team\nTeamScreen { id: s; implicitHeight: 860\n"
         "Timer { interval: 200; running: true; onTriggered: TeamActions.openMemberDialog(s, "
         "null) } }"},
    Page{"team-edit-dialog",
         "import QtQuick\nimport Pazuno.Team\nTeamScreen { id: s; implicitHeight: 860\n"
         "property bool opened: false\nTimer { interval: 100; repeat: true; running: !s.opened; "
         "onTriggered: if (s.controller.members.length > 2) { s.opened = true; "
         "TeamActions.openMemberDialog(s, s.controller.members[2]) } } }"},
    Page{"team-empty", "import QtQuick\nimport Pazuno.Team\nTeamScreen { implicitHeight: 800 }"},
    Page{"team-error", "import QtQuick\nimport Pazuno.Team\nTeamScreen { implicitHeight: 800 }"},
    Page{"team-loading", "import QtQuick\nimport Pazuno.Team\nTeamScreen { implicitHeight: 800 }"},
    // The add dialog saved empty (every field's message under it) and the edit dialog while
    // its save is on its way (the local API holds the answer).
    Page{"team-add-dialog-invalid",
         "import QtQuick\nimport Pazuno.Team\nTeamScreen { id: s; implicitHeight: 860\n"
         "Timer { interval: 200; running: true; onTriggered: TeamActions.openMemberDialog(s, "
         "null).submit() } }"},
    Page{"team-edit-dialog-saving",
         "import QtQuick\nimport Pazuno.Team\nTeamScreen { id: s; implicitHeight: 860\n"
         "property bool opened: false\nTimer { interval: 100; repeat: true; running: !s.opened; "
         "onTriggered: if (s.controller.members.length > 2) { s.opened = true; "
         "TeamActions.openMemberDialog(s, s.controller.members[2]).submit() } } }"},
    // A member's own page while the list loads, for an id nobody has, and with the
    // member's activity failed and on its way.
    Page{"team-member-loading",
         "import QtQuick\nimport Pazuno.Team\nTeamMemberDetailScreen { implicitHeight: 800; "
         "route: ({params: {id: 'someone'}}) }"},
    Page{"team-member-not-found",
         "import QtQuick\nimport Pazuno.Team\nTeamMemberDetailScreen { implicitHeight: 800; "
         "route: ({params: {id: 'nobody'}}) }"},
    Page{"team-member-activity-error",
         "import QtQuick\nimport Pazuno.Team\nItem { implicitHeight: 1000\n"
         "readonly property var members: TeamScreens.controller().members\n"
         "TeamMemberDetailScreen { anchors.fill: parent; route: ({params: {id: members.length > "
         "1 ? members[1].uidText : ''}}) } }"},
    Page{"team-member-activity-loading",
         "import QtQuick\nimport Pazuno.Team\nItem { implicitHeight: 1000\n"
         "readonly property var members: TeamScreens.controller().members\n"
         "TeamMemberDetailScreen { anchors.fill: parent; route: ({params: {id: members.length > "
         "1 ? members[1].uidText : ''}}) } }"},
    // The debts of the demo shop: the list (wide table, narrow cards), its loading, error
    // and empty states; one debt made by a credit sale, one overdue with a repayment, one
    // still loading, one nobody has; and the repayment dialog. `demoDebts` holds the demo
    // debts' ids by customer.
    Page{"debts", "import QtQuick\nimport Pazuno.Debt\nDebtsScreen { implicitHeight: 1000 }", 3},
    Page{"debts-loading",
         "import QtQuick\nimport Pazuno.Debt\nDebtsScreen { implicitHeight: 800 }", 3},
    Page{"debts-error", "import QtQuick\nimport Pazuno.Debt\nDebtsScreen { implicitHeight: 800 }", 3},
    Page{"debts-empty", "import QtQuick\nimport Pazuno.Debt\nDebtsScreen { implicitHeight: 800 }", 3},
    Page{"debts-no-match",
         "import QtQuick\nimport Pazuno.Debt\nDebtsScreen { implicitHeight: 800; "
         "Component.onCompleted: controller.searchQuery = 'Yusuf' }", 3},
    Page{"debt-detail",
         "import QtQuick\nimport Pazuno.Debt\nDebtScreen { implicitHeight: 1300; route: "
         "({params: {id: demoDebts['Mrs. Ngozi Eze']}}) }"},
    Page{"debt-detail-overdue",
         "import QtQuick\nimport Pazuno.Debt\nDebtScreen { implicitHeight: 1300; route: "
         "({params: {id: demoDebts['Alhaji Musa Danjuma']}}) }"},
    Page{"debt-detail-loading",
         "import QtQuick\nimport Pazuno.Debt\nDebtScreen { implicitHeight: 800; route: "
         "({params: {id: 'debt_slow'}}) }"},
    Page{"debt-detail-not-found",
         "import QtQuick\nimport Pazuno.Debt\nDebtScreen { implicitHeight: 800; route: "
         "({params: {id: 'debt_missing'}}) }"},
    // The repayment dialog over a debt of ₦29,400 once the debt has loaded: as it opens,
    // with ₦12,500 typed (the balance after it), and with ₦45,000 (more than is owed).
    Page{"debt-payment-dialog", PAZUNO_PAYMENT_DIALOG("")},
    Page{"debt-payment-dialog-typed", PAZUNO_PAYMENT_DIALOG("12500")},
    Page{"debt-payment-dialog-error", PAZUNO_PAYMENT_DIALOG("45000")},
    // The settings pages of the demo shop's administrator: the account page, preferences,
    // the profile editor, the deletion request, the password page (empty, then refused
    // with its messages), security with its set-up sheet, backup codes and turn-off sheet,
    // and the trusted devices (with this one and two others, loading, and none).
    Page{"settings-account",
         "import QtQuick\nimport Pazuno.Settings\nAccountSettingsScreen { implicitHeight: 800 }"},
    Page{"settings-preferences",
         "import QtQuick\nimport Pazuno.Settings\nAppPreferencesScreen { implicitHeight: 900 }"},
    Page{"settings-edit-profile",
         "import QtQuick\nimport Pazuno.Settings\nEditProfileScreen { implicitHeight: 900 }"},
    Page{"settings-account-deletion",
         "import QtQuick\nimport Pazuno.Settings\nAccountDeletionScreen { implicitHeight: 1400 }"},
    Page{"settings-change-password",
         "import QtQuick\nimport Pazuno.Settings\nChangePasswordScreen { implicitHeight: 800 }"},
    Page{"settings-change-password-refused",
         "import QtQuick\nimport Pazuno.Settings\nChangePasswordScreen { id: s; implicitHeight: 800\n"
         "Component.onCompleted: { s.controller.newPassword = 'abcdefg1'; "
         "s.controller.confirmPassword = 'abc'; s.controller.submit(s.width >= 720) } }"},
    Page{"settings-security",
         "import QtQuick\nimport Pazuno.Settings\nSecuritySettingsScreen { implicitHeight: 900 }"},
    Page{"settings-totp-setup",
         "import QtQuick\nimport Pazuno.Settings\nSecuritySettingsScreen { id: s; implicitHeight: 900\n"
         "Component.onCompleted: s.startSetup() }"},
    Page{"settings-backup-codes",
         "import QtQuick\nimport Pazuno.Settings\nSecuritySettingsScreen { id: s; implicitHeight: 900\n"
         "Timer { interval: 50; running: true; onTriggered: s.showBackupCodes(['PZNO-AB2C-DE3F', "
         "'PZNO-GH4J-KL5M', 'PZNO-NP6Q-RS7T', 'PZNO-UV8W-XY9Z', 'PZNO-2345-6789', "
         "'PZNO-ABCD-EFGH', 'PZNO-JKLM-NPQR', 'PZNO-STUV-WXYZ']) } }"},
    Page{"settings-turn-off-2fa",
         "import QtQuick\nimport Pazuno.Settings\nSecuritySettingsScreen { id: s; implicitHeight: 900\n"
         "Timer { interval: 50; running: true; onTriggered: s.askTurnOff() } }"},
    Page{"settings-trusted-devices",
         "import QtQuick\nimport Pazuno.Settings\nTrustedDevicesScreen { implicitHeight: 800 }"},
    Page{"settings-trusted-devices-loading",
         "import QtQuick\nimport Pazuno.Settings\nTrustedDevicesScreen { implicitHeight: 800 }"},
    Page{"settings-trusted-devices-empty",
         "import QtQuick\nimport Pazuno.Settings\nTrustedDevicesScreen { implicitHeight: 800 }"},
    // The kit's states no screen holds still: a field with its validation message, a field
    // with a trailing button (one height with the others), a focused button (its focus
    // ring), a busy button, the switch, an error and a success toast.
    Page{"kit-states",
         "import QtQuick\nimport QtQuick.Layouts\nimport Pazuno.Design\nRectangle { "
         "implicitHeight: 640; color: Theme.colors.background\n ColumnLayout { x: 24; y: 120; "
         "width: Math.min(420, parent.width - 48); spacing: 20\n  PazunoTextField { "
         "Layout.fillWidth: true; label: 'Email address'; text: 'ade@shop'; validated: true; "
         "validator: function (t) { return 'Enter a valid email address.' } }\n  PazunoTextField { "
         "Layout.fillWidth: true; label: 'Password'; obscure: true; text: 'secret'; "
         "suffix: Component { KitIconButton { iconName: 'eye'; tooltip: 'Show password' } } }\n  "
         "PazunoButton { id: focusedButton; Layout.fillWidth: true; label: 'Sign in' }\n  "
         "PazunoButton { Layout.fillWidth: true; label: 'Create account'; outlined: true }\n  "
         "PazunoButton { Layout.fillWidth: true; label: 'Saving'; loading: true }\n  Row { "
         "spacing: 12\n   KitSwitch { checked: true }\n   KitSwitch {}\n   "
         "KitIconButton { iconName: 'refresh'; tooltip: 'Refresh' } } }\n ToastHost { "
         "anchors.fill: parent }\n Timer { interval: 50; running: true; onTriggered: { "
         "focusedButton.forceActiveFocus(Qt.TabFocusReason); Toasts.showError('Could not save "
         "the sale. Try again.'); Toasts.showSuccess('Sale recorded.') } } }"},
    // The catalogue and the sales history with nothing to list, with a server that refuses
    // (nothing kept locally), and while the first page is still coming. Last: they wipe
    // the shop's local products and sales.
    Page{"inventory-empty",
         "import QtQuick\nimport Pazuno.Inventory\nInventoryScreen { implicitHeight: 800 }", 2},
    Page{"inventory-error",
         "import QtQuick\nimport Pazuno.Inventory\nInventoryScreen { implicitHeight: 800 }", 2},
    Page{"inventory-loading",
         "import QtQuick\nimport Pazuno.Inventory\nInventoryScreen { implicitHeight: 800 }", 2},
    Page{"sales-history-empty",
         "import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen { implicitHeight: 800 }"},
    Page{"sales-history-error",
         "import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen { implicitHeight: 800 }"},
    Page{"sales-history-loading",
         "import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen { implicitHeight: 800 }"},
};

}  // namespace pazuno::screenshots
