// Renders the screenshot pages in the light and the dark theme at 1280×800 and 480×900
// logical pixels (taller when a page's content is) and at the window's own sizes 1280×720
// and 1024×640, as PNG files in the folder given as the first argument, so a reviewer can
// look at what was built; a tab's page stands in the shell's frame. Each picture is taken
// once the page has stopped moving: entrance animations finish first. The services the
// pages read are stand-ins: the connection indicators show an offline shop with three sales
// waiting. Offscreen the scene graph draws with Qt's software backend (no blur: the glass
// is opaque); under xcb with OpenGL it draws the blur.
// Beside the pages, the receipts themselves as a saved picture has them (receipt-thermal.png,
// receipt-card.png). Each picture's naira figures are checked (elided, cut, drawn below
// their readable size), then checked again with every scrolling area at its end; a narrow
// form is drawn only at the sizes below the wide form's width.

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

#include "core/config/app_config.h"
#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/routing/app_router.h"
#include "core/routing/route_bindings.h"
#include "features/auth/views/shell_module.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "core/widgets/sync_indicators.h"
#include "core/widgets/toast_center.h"
#include "core/startup/package_info.h"
#include "fake_sync_sources.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/main_controller.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/auth/signed_out_fixture.h"
#include "features/help/services/tutorial_service.h"
#include "features/help/views/help_screens_module.h"
#include "features/business/controllers/business_controller.h"
#include "features/business/views/business_screens_module.h"
#include "features/dashboard/controllers/dashboard_controller.h"
#include "features/dashboard/views/dashboard_screens_module.h"
#include "features/debt/controllers/debts_controller.h"
#include "features/debt/views/debt_screens_module.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/screens/inventory_screens_module.h"
#include "features/inventory/views/stock_screens_module.h"
#include "features/notification/views/notification_screens_module.h"
#include "features/sales/bindings/sales_binding.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/receipts/receipt_pdf_service.h"
#include "features/sales/screens/sales_screens_module.h"
#include "features/settings/controllers/security_settings_controller.h"
#include "features/settings/views/settings_screens_module.h"
#include "features/team/bindings/team_binding.h"
#include "features/team/controllers/team_controller.h"
#include "features/team/views/team_screens_module.h"
#include "features/workspace/controllers/workspace_controller.h"
#include "features/workspace/views/workspace_screens_module.h"
#include "card_overflow.h"
#include "elided_figures.h"
#include "scroll_fold.h"
#include "screenshot_checks.h"
#include "squashed_layouts.h"
#include "screenshot_pages.h"
#include "startup/route_binding_setup.h"
#include "support/fake_api_server.h"
#include "support/local_api/local_api.h"
#include "support/test_environment.h"
#include "support/signed_in_guard.h"

using namespace pazuno;

namespace {
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window's picture once two grabs a moment apart are the same (entrance fades and
// staggered rows have ended), or the last one after a few seconds for a page that keeps
// moving (a spinner, a shimmer).
QImage stillPicture(QQuickWindow& window) {
    constexpr int kStep = 150;       // ms
    constexpr int kPatience = 4000;  // ms
    QImage last = window.grabWindow();
    for (int waited = 0; waited < kPatience; waited += kStep) {
        settle(kStep);
        QImage next = window.grabWindow();
        if (next == last) return next;
        last = std::move(next);
    }
    return last;
}

// Empties the toast layer and waits until it has stayed empty for a moment, so that a
// toast the page before was still owed (an answer landing after the page went) cannot
// appear on the next picture. Gives up after a few seconds of toasts that keep coming.
void clearToasts() {
    auto* toasts = registry().maybeFind<ToastCenter>();
    if (!toasts) return;
    constexpr int kStep = 50;       // ms
    constexpr int kQuiet = 250;     // ms
    constexpr int kPatience = 4000; // ms
    int quiet = 0;
    for (int waited = 0; quiet < kQuiet && waited < kPatience; waited += kStep) {
        const QVariantList shown = toasts->toasts();
        for (const QVariant& toast : shown)
            toasts->dismiss(toast.toMap().value(QStringLiteral("id")).toInt());
        quiet = shown.isEmpty() ? quiet + kStep : 0;
        settle(kStep);
    }
    for (const QVariant& toast : toasts->toasts())
        toasts->dismiss(toast.toMap().value(QStringLiteral("id")).toInt());
}

// Waits (a few seconds at most) until the session has no sign-in, sign-out or check of
// an earlier page still running: its busy buttons would show on the next picture.
void waitForIdleSession() {
    auto* auth = registry().maybeFind<AuthController>();
    for (int waited = 0; auth && auth->isLoading() && waited < 5000; waited += 20) settle(20);
}

// The sizes each page is drawn at: the desktop window of 1280×800 and a phone held
// upright (both taller when the page's content is, to show all of it), and the window's
// own first size, 1280×720, and its smallest, 1024×640 (exactly: what the window shows).
struct PictureSize {
    int width;
    int height;
    bool grows;
};
// The width from which the program shows a page's wide form (AdaptiveForm).
constexpr int kWideFrom = 720;
constexpr std::array pictureSizes{PictureSize{1280, 800, true}, PictureSize{1280, 720, false},
                                  PictureSize{1024, 640, false}, PictureSize{480, 900, true}};

// The frame of the signed-in shell around a tab's page: the rail (labelled from 1200)
// beside it on wide windows, the floating bottom bar over its foot on narrow ones, the tab
// of `branch` chosen. The page goes into "shellSlot".
constexpr char kShellFrame[] = R"(
import QtQuick
import Pazuno.Design
import Pazuno.Navigation
Item {
    id: frame
    property int branch: 0
    readonly property bool wide: width >= 720
    readonly property var shell: ShellState.mainController()
    readonly property var menu: shell ? shell.menuItems : []
    readonly property int chosen: shell ? shell.menuIndexForBranch(branch) : 0
    DesktopMainScreen {
        id: rail
        visible: frame.wide
        height: frame.height
        extended: frame.width >= 1200
        menu: frame.menu
        highlighted: frame.chosen
    }
    Item {
        id: slot
        objectName: "shellSlot"
        x: frame.wide ? rail.width : 0
        width: frame.width - x
        height: frame.height
    }
    MobileMainScreen {
        visible: !frame.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 68
        backdrop: slot
        menu: frame.menu
        highlighted: frame.chosen
    }
}
)";
// A local database whose queue holds two entries that stopped retrying (an offline sale
// and a debt repayment) and one the server refused, for the sync-issues page.
// Seeded once, into the database already registered (the signed-in shop's) or a new one.
void seedSyncIssues(const QString& folder) {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    if (!registry().isRegistered<db::AppDatabase>()) {
        db::AppDatabase::Options options;
        options.directory = db::DatabaseDirectory{folder, true};
        registry().put<db::AppDatabase>(std::make_shared<db::AppDatabase>(options));
    }
    auto& database = registry().find<db::AppDatabase>();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    auto seed = database.run([now](db::Connection& c) {
        const auto row = [&](const char* op, const char* type, const char* payload,
                             const char* state, qint64 retries, const QVariant& message,
                             qint64 age) {
            c.execute(
                R"(INSERT OR REPLACE INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", "payload_json", "sync_status", "retry_count", "conflict_message") VALUES (?, ?, ?, ?, ?, ?, ?, ?))",
                QStringLiteral("q-") + QLatin1String(op), QString::fromLatin1(op),
                QString::fromLatin1(type), now - age, QString::fromUtf8(payload),
                QString::fromLatin1(state), retries,
                message.isValid() ? db::SqlValue{message.toString()} : db::SqlValue{});
        };
        row("op_7f3a9c21", "sale.create", R"({"customerName":"Amaka Obi","totalAmount":12500})",
            "error", 3, {}, 5400);
        row("op_51be08d4", "debt.recordPayment", R"({"debtId":"d1","amount":2000})", "error", 3, {},
            3600);
        row("op_c90d4e77", "inventory.adjustStock", R"({"productId":"p9"})", "conflict", 1,
            QStringLiteral("This product was deleted on another device."), 600);
    });
    test::await(std::move(seed));
}

// The shop's extremes, so that a figure or a name cut anywhere shows on the pictures: two
// products of 80-character names at ₦999,999,999.99 and ₦12,500,000.00 (sorted first in
// the catalogue, the till's cart takes them), a sale of one of each (₦1,012,499,999.99, the
// sales history's longest amount), and a debt for the first of ₦999,999,999.99 of which
// ₦12,500,000.00 is repaid.
constexpr char kLongestName[] =
    "Agro-Allied Warehouse Lot: 40ft Container of Rice, Sugar, Flour & Vegetable Oils";
constexpr char kLongName[] =
    "Air Conditioner Split Unit 2.5HP Inverter, with Copper Pipe Kit and Wall Bracket";
void addExtremes(test::LocalApi& api, const test::DemoShop& shop) {
    const struct {
        const char* name;
        const char* sku;
        double cost;
        double price;
    } products[] = {{kLongestName, "BLK-001", 950000000, 999999999.99},
                    {kLongName, "APL-001", 11800000, 12500000}};
    QStringList ids;
    for (const auto& p : products) {
        test::LocalApi::ProductSeed seed;
        seed.name = QString::fromUtf8(p.name);
        seed.category = QStringLiteral("Wholesale");
        seed.sku = QString::fromLatin1(p.sku);
        seed.baseUnit = QStringLiteral("Lot");
        seed.quantity = 3;
        seed.costPrice = p.cost;
        seed.sellingPrice = p.price;
        seed.lowStockThreshold = 1;
        ids << api.addProduct(shop.businessId, seed);
    }
    test::LocalApi::SaleSeed sale;
    sale.businessId = shop.businessId;
    sale.cashierId = api.accountId(shop.accounts.front().email);
    sale.lines = {{ids.at(0), 1, {}}, {ids.at(1), 1, {}}};
    sale.customerName = QStringLiteral("Chief Adewale Ogunleye");
    sale.createdAt = api.now().addSecs(-3600);
    api.addSale(sale);
    test::LocalApi::DebtSeed debt;
    debt.businessId = shop.businessId;
    debt.recordedBy = api.accountId(shop.accounts.front().email);
    debt.customerName = QStringLiteral("Chief Adewale Ogunleye");
    debt.customerPhone = QStringLiteral("+2348039998877");
    debt.items = {{QString::fromUtf8(kLongestName), 1, 999999999.99}};
    debt.totalAmount = 999999999.99;
    const QDateTime now = api.now();
    debt.createdAt = now.addDays(-3);
    debt.dueDate = now.addDays(27);
    debt.payments = {{12500000, QStringLiteral("transfer"), now.addDays(-1)}};
    api.addDebt(debt);
}

// The receipts of a part-paid transfer of three lines (one in packs) for a named customer,
// served by a named salesperson, drawn by the receipt service with the bundled fonts and
// turned into pictures as "Save as image" does (page 1 at 250 dpi: the 100 mm card is
// about 984 pixels wide, the 80 mm thermal receipt about 787). Answers the failures.
int writeReceipts(const QString& output) {
    ReceiptPdfService::Options options;
    options.assetFolder = QStringLiteral(PAZUNO_ASSET_DIR);
    options.session = [] {
        ReceiptSession shop;
        shop.businessName = QStringLiteral("Ade Stores");
        shop.businessAddress = QStringLiteral("14 Balogun Street, Lagos Island");
        shop.businessState = QStringLiteral("Lagos");
        shop.businessPhone = QStringLiteral("08031234567");
        shop.userFirstName = QStringLiteral("Ade");
        shop.userLastName = QStringLiteral("Bello");
        return shop;
    };
    ReceiptPdfService service(options);
    const Sale sale = Sale::fromJson(Json::parse(R"({
        "id": "k7q2mz91xa", "customerName": "Amaka Obi", "customerPhone": "08029876543",
        "createdByDetails": {"name": "Chinedu Okafor"}, "paymentMethod": "bank_transfer",
        "paymentStatus": "partial", "subtotal": 14450, "totalAmount": 14450,
        "amountPaid": 10000, "outstandingBalance": 4450,
        "items": [
            {"productName": "Peak Milk Tin 160g", "quantity": 24, "unitQuantity": 2,
             "unit": "Pack", "unitPrice": 4800},
            {"productName": "Golden Penny Semovita 1kg", "quantity": 2, "unitPrice": 1450},
            {"productName": "Dangote Sugar 500g", "quantity": 3, "unitPrice": 650}],
        "createdAt": "2026-12-14T10:45:00Z"})"));
    int failures = 0;
    for (const auto& [name, layout] : {std::pair{"receipt-thermal", ReceiptLayout::thermal},
                                       std::pair{"receipt-card", ReceiptLayout::card}}) {
        const QString file = QStringLiteral("%1/%2.png").arg(output, QString::fromLatin1(name));
        try {
            auto rendering = service.generate(sale, layout);
            const QByteArray pdf = test::await(std::move(rendering));
            QFile png(file);
            const QByteArray bytes = ReceiptPdfService::pdfToPng(pdf, 250);
            if (!png.open(QIODevice::WriteOnly) || png.write(bytes) != bytes.size())
                throw std::runtime_error("cannot write the file");
            std::printf("%s\n", qPrintable(file));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "could not write %s: %s\n", qPrintable(file), e.what());
            ++failures;
        }
    }
    return failures;
}

// The dashboard and business pages start from fresh controllers, with the server answering
// as the page's name asks: "-loading" never answers and "-error" fails (500), both over
// an empty cache; "-locked" refuses (403), "-empty" answers with nothing to show. Faults
// of the page before are gone.
void prepareBusinessPage(const QByteArray& name, test::FakeApiServer& server, BoxStore& boxes) {
    server.clearFaults();
    registry().remove<DashboardController>();
    registry().remove<BusinessController>();
    const bool dashboard = name.startsWith("dashboard");
    const QString path = dashboard                      ? QStringLiteral("/business/dashboard")
                         : name.startsWith("analytics") ? QStringLiteral("/business/analytics")
                         : name.startsWith("referrals") ? QStringLiteral("/business/referrals")
                                                        : QStringLiteral("/business/profile");
    if (name.endsWith("-loading")) server.setFault(path, test::Fault{.hang = true});
    if (name.endsWith("-locked"))
        server.setFault(
            path, test::Fault{.status = 403, .body = R"({"success":false,"message":"Forbidden"})"});
    if (name.endsWith("-error"))
        server.setFault(path, test::Fault{.status = 500, .body = R"({"success":false})"});
    if (name.endsWith("-empty"))
        server.setFault(
            path,
            test::Fault{
                .status = 200,
                .body =
                    dashboard
                        ? R"({"success":true})"
                    : name.startsWith("referrals")
                        ? R"({"success":true,"data":{"referralCode":"E9B77D7D","stats":{"totalReferred":0},"referrals":[]}})"
                        : R"({"success":true,"data":{"totalRevenue":0,"totalProfit":0,"totalSales":0,"salesByDate":[]}})"});
    // A failed or a first load shows what is held: nothing, for those pages.
    if (name.endsWith("-error") || name.endsWith("-loading")) {
        const char* box = dashboard                      ? CacheService::dashboardBox
                          : name.startsWith("referrals") ? CacheService::referralsBox
                                                         : nullptr;
        if (box) test::await(test::await(boxes.open(QString::fromLatin1(box)))->clear());
    }
}

}  // namespace

// The inbox's failed and loading pages read a fresh inbox whose first page fails or never
// comes; the page after them gets a fresh inbox over a healthy server again.
void prepareInboxPage(const QByteArray& name, test::FakeApiServer& server) {
    static bool faulted = false;
    const bool failing = name == "notifications-error";
    const bool loading = name == "notifications-loading";
    if (!failing && !loading && !faulted) return;
    registry().remove<NotificationController>();
    server.releaseHeld(503);
    server.clearFault(QStringLiteral("/notifications/user"));
    faulted = failing || loading;
    if (failing)
        server.setFault(QStringLiteral("/notifications/user"),
                        test::Fault{.status = 500,
                                    .body = R"({"success":false,"message":"Internal server error"})"});
    else if (loading)
        server.setFault(QStringLiteral("/notifications/user"), test::Fault{.hang = true});
}

// The trusted-devices pages read a fresh security controller: its device list never
// comes (loading), comes empty, or holds the demo administrator's devices (this one
// among them: the sign-in's). The pages after them find a healthy server.
void prepareSettingsPage(const QByteArray& name, test::FakeApiServer& server,
                         test::LocalApi& localApi, const QString& email, Clock& clock) {
    static bool seeded = false;
    if (!name.startsWith("settings-trusted-devices") && !name.startsWith("settings-security"))
        return;
    server.releaseHeld(503);
    server.clearFault(QStringLiteral("/auth/devices"));
    if (registry().isPrepared<SecuritySettingsController>())
        registry().remove<SecuritySettingsController>();
    if (!seeded) {
        seeded = true;
        localApi.addDevice(email, QStringLiteral("dev-front-till"), QStringLiteral("Front till"),
                           QStringLiteral("Windows 11"), clock.now().addSecs(-3 * 3600));
        localApi.addDevice(email, QStringLiteral("dev-owner-phone"), QStringLiteral("Owner's phone"),
                           QStringLiteral("Android 14"), clock.now().addDays(-2));
    }
    if (name == "settings-trusted-devices-loading")
        server.setFault(QStringLiteral("/auth/devices"), test::Fault{.hang = true});
    else if (name == "settings-trusted-devices-empty")
        server.setFault(QStringLiteral("/auth/devices"),
                        test::Fault{.status = 200,
                                    .body = R"({"success":true,"data":{"devices":[]}})"});
}

// The debt pages' server and list: each list page starts a list of its own against the
// demo shop, in the state the page shows (a page that loads for ever, a server that fails
// over an empty table, a shop where nobody owes anything); the detail pages' server holds
// one debt back and knows another not at all.
void prepareDebtPage(const QByteArray& name, test::FakeApiServer& server, Clock& clock) {
    // The loading page's requests that were never answered are let go first: they held
    // the client's connections to the server, and the pages after it (the repayment
    // dialog's) waited behind them with a spinner.
    server.releaseHeld(503);
    server.clearFaults();
    server.setFault(QStringLiteral("/debts/debt_slow"), test::Fault{.hang = true});
    if (!name.startsWith("debts")) return;
    registry().remove<DebtsController>({}, true);
    const bool emptyTable = name == "debts-loading" || name == "debts-error";
    if (emptyTable) {
        auto wipe = registry().find<db::AppDatabase>().run(
            [](db::Connection& c) { c.execute(R"(DELETE FROM "debts")"); });
        test::await(std::move(wipe));
    }
    if (name == "debts-loading") server.setFault(QStringLiteral("/debts"), test::Fault{.hang = true});
    if (name == "debts-error")
        server.setFault(QStringLiteral("/debts"),
                        test::Fault{.status = 503, .body = R"({"message":"unavailable"})"});
    if (name == "debts-empty") {
        server.setFault(QStringLiteral("/debts"),
                        test::Fault{.status = 200, .body = R"({"data":{"items":[]}})"});
        server.setFault(QStringLiteral("/debts/summary"),
                        test::Fault{.status = 200,
                                    .body = R"({"data":{"debtorCount":0,"totalOutstanding":0,"overdueCount":0}})"});
    }
    auto& debts = registry().put<DebtsController>(std::make_unique<DebtsController>(clock));
    for (int i = 0; i < 300 && name != "debts-loading" && debts.isLoading(); ++i) settle(10);
    settle(100);
}

// The inventory and sales-history pages of the empty, failed and loading states: the
// shop's local rows (and the catalogue's cache) are wiped and a fresh controller asks a
// server that answers an empty page, refuses (500) or never answers. These pages come last
// in the list: the pages after them would find the shop's rows gone.
void prepareListStatePage(const QByteArray& name, test::FakeApiServer& server, Clock& clock) {
    const bool catalogue = name.startsWith("inventory-");
    const bool history = name.startsWith("sales-history-");
    const bool empty = name.endsWith("-empty");
    const bool failing = name.endsWith("-error");
    const bool loading = name.endsWith("-loading");
    if (!(catalogue || history) || !(empty || failing || loading)) return;
    server.releaseHeld(503);
    server.clearFaults();
    const QString path = catalogue ? QStringLiteral("/inventory") : QStringLiteral("/sales");
    auto wipe = registry().find<db::AppDatabase>().run([catalogue](db::Connection& c) {
        if (catalogue) {
            c.execute(R"(DELETE FROM "products")");
        } else {
            c.execute(R"(DELETE FROM "sale_items")");
            c.execute(R"(DELETE FROM "sales")");
        }
    });
    test::await(std::move(wipe));
    if (empty) {
        server.setFault(
            path,
            test::Fault{
                .status = 200,
                .body =
                    R"({"success":true,"message":"OK","data":{"items":[],"total":0,"page":1,"limit":20,"totalPages":0,"hasNext":false,"hasPrev":false,"hasMore":false}})",
                .method = "GET"});
        if (catalogue)
            server.setFault(QStringLiteral("/inventory/low-stock"),
                            test::Fault{.status = 200,
                                        .body = R"({"success":true,"data":{"items":[]}})"});
        else
            server.setFault(
                QStringLiteral("/sales/analytics/summary"),
                test::Fault{
                    .status = 200,
                    .body =
                        R"({"success":true,"data":{"totalRevenue":0,"totalProfit":0,"totalSales":0,"paidSales":0,"pendingSales":0,"averageOrderValue":0,"dateRange":null}})"});
    }
    // The history's overview reads the sales summary: it fails or waits with the list.
    QStringList paths{path};
    if (history) paths << QStringLiteral("/sales/analytics/summary");
    for (const QString& each : paths) {
        if (failing)
            server.setFault(each, test::Fault{.status = 500,
                                              .body = R"({"success":false,"message":"Internal server error"})",
                                              .method = "GET"});
        if (loading) server.setFault(each, test::Fault{.hang = true, .method = "GET"});
    }
    if (catalogue) {
        registry().remove<inventory::InventoryController>();
        test::await(registry().find<CacheService>().saveProducts(Json::array()));
        auto& products = boundController<inventory::InventoryController>(&inventory::InventoryBinding::dependencies);
        for (int i = 0; i < 500 && !loading && (products.isLoading() || products.isFetching()); ++i)
            settle(10);
    } else {
        registry().remove<SalesController>({}, true);
        auto& sales = registry().put<SalesController>(std::make_unique<SalesController>(clock));
        for (int i = 0; i < 500 && !loading && (sales.isLoading() || sales.isFetchingMore()); ++i)
            settle(10);
    }
    settle(100);
}

int main(int argc, char** argv) {
    test::isolateEnvironment();
    QGuiApplication app(argc, argv);
    test::screenshots::installQmlProblemTrap();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // The pointer is off every window: no page is drawn with a hovered control.
    QCursor::setPos(QPoint(-10000, -10000));
    DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
    DesignModule::registerTypes();
    registerKitQmlTypes();
    // The version the pages show, published as start-up publishes it.
    setAppPackageInfo(test::await(readRunningPackageInfo()));
    // The session controller over the local API server's demo shop (the signed-out screens
    // are drawn first, before anyone signs in).
    test::SignedOutFixture session;
    test::LocalApiOptions apiOptions;
    apiOptions.passwordIterations = 1000;
    test::LocalApi localApi(*session.server, apiOptions);
    const test::DemoShop shop = test::seedDemoShop(localApi, QStringLiteral("Demo-pass-1"));
    addExtremes(localApi, shop);
    QTemporaryDir boxFolder;
    BoxStore boxes(boxFolder.path());
    test::await(boxes.init());
    auto cache = std::make_shared<CacheService>(boxes);
    test::await(cache->init());
    registry().put<CacheService>(cache);
    auto& themes = registry().put<ThemeService>(std::make_shared<ThemeService>());
    // The signed-out screens read the session controller; the workspace screens list the
    // businesses of an owner signed in to "Ade Stores" from a fake server.
    test::FakeApiServer server;
    server.route("GET", "/auth/workspaces",
                 test::FakeResponse::ok(Json{{"workspaces",
                                              {{{"businessId", "b1"},
                                                {"businessName", "Ade Stores"},
                                                {"businessType", "Provisions"},
                                                {"role", "owner"},
                                                {"isDefault", true}},
                                               {{"businessId", "b2"},
                                                {"businessName", "Bola Mart"},
                                                {"businessType", "Pharmacy"},
                                                {"role", "manager"},
                                                {"isDefault", false}},
                                               {{"businessId", "b3"},
                                                {"businessName", "Tolu Kiosk"},
                                                {"role", "salesperson"},
                                                {"isDefault", false}}}}}));
    // A session the start-up revalidation keeps: the server renews its token and knows
    // its user, so the first pages show the owner signed in to "Ade Stores".
    const Json screenshotUser = {{"uid", "u1"},          {"email", "ade@shop.ng"},
                                 {"firstName", "Ade"},   {"lastName", "Bello"},
                                 {"phone", "08031234567"}, {"businessId", "b1"},
                                 {"role", "admin"}};
    server.route("POST", "/auth/refresh-token",
                 test::FakeResponse::ok(Json{{"token", "screenshot-token"},
                                             {"refreshToken", "screenshot-refresh"}}));
    server.route("GET", "/auth/account/profile", test::FakeResponse::ok(screenshotUser));
    // The shell page's dashboard: a morning's figures of "Ade Stores".
    server.route(
        "GET", "/business/dashboard",
        test::FakeResponse::ok(Json{
            {"todaySales", 48250},
            {"todayTransactionCount", 12},
            {"sales", {{"todayProfit", 9800}}},
            {"inventory", {{"totalProducts", 134}, {"inventoryValue", 2450000}, {"lowStockProducts", 3}}},
            {"pendingDebts", 36500},
            {"recentSales",
             {{{"customerName", "Amaka Obi"}, {"items", 3}, {"totalAmount", 12500}},
              {{"customerName", "Musa Bello"}, {"items", 1}, {"totalAmount", 800}},
              {{"items", 2}, {"totalAmount", 4300}}}}}));
    AppConfig config = AppConfig::fromEnvironment(Environment::prod);
    config.baseUrl = server.baseUrl().toString();
    registry().put<AppConfig>(std::make_shared<AppConfig>(config));
    registry().put<ApiClient>(std::make_shared<ApiClient>(config, Clock::system()));
    test::RegisteredStorage storage(QMap<QString, QString>{
        {"currentUser",
         R"({"uid":"u1","email":"ade@shop.ng","firstName":"Ade","lastName":"Bello","phone":"08031234567","businessId":"b1","role":"admin","createdAt":"2026-01-01T08:00:00.000","updatedAt":"2026-01-01T08:00:00.000"})"},
        {"currentBusiness", R"({"id":"b1","name":"Ade Stores","status":"active"})"},
        {"token", "screenshot-token"},
        {"refreshToken", "screenshot-refresh"}});
    AuthController::registerService(std::make_shared<AuthController>());
    // The shipped help catalogue, for the help pages and the prompts of the narrow lists.
    {
        auto tutorials = std::make_shared<TutorialService>(
            std::make_shared<TutorialRepository>(QStringLiteral(PAZUNO_ASSET_DIR)), storage.service());
        registry().put<TutorialService>(tutorials);
        test::await(tutorials->init());
    }
    AuthScreensModule::registerTypes();
    SalesScreensModule::registerTypes();
    WorkspaceScreensModule::registerTypes();
    SettingsScreensModule::registerTypes();
    InventoryScreensModule::registerTypes();
    NotificationScreensModule::registerTypes();
    HelpScreensModule::registerTypes();
    TeamScreensModule::registerTypes();
    DebtScreensModule::registerTypes();

    DashboardScreensModule::registerTypes();
    BusinessScreensModule::registerTypes();
    // The shell pages: an administrator signed in, on the dashboard tab.
    ShellModule::registerTypes();
    inventory::StockScreensModule::registerTypes();
    AppRouter::Options routerOptions;
    routerOptions.guard = std::make_shared<pazuno::test::SignedInAs>(QStringLiteral("admin"));
    AppRouter router(routerOptions);
    AppRouter::setCurrent(&router);
    registry().put<MainController>(std::make_shared<MainController>(
        [] { return std::optional<QString>(QStringLiteral("admin")); }));
    router.go(QStringLiteral("/"));

    test::FakeNetwork network;
    test::FakeSyncEngine engine;
    test::FakeLease lease;
    network.isOnline = false;
    engine.pendingCount = 3;
    auto& sources = SyncIndicatorSources::instance();
    sources.network = [&] { return &network; };
    sources.syncEngine = [&] { return &engine; };
    sources.leaseManager = [&] { return &lease; };

    const QRegularExpression pageFilter(qEnvironmentVariable("PAZUNO_SCREENSHOT_PAGES"));
    if (!pageFilter.isValid()) {
        std::fprintf(stderr, "PAZUNO_SCREENSHOT_PAGES is not a valid regular expression\n");
        return 2;
    }
    // PAZUNO_SCREENSHOT_SHARE=K/N: this process draws every N-th of the chosen pages from
    // the K-th (scripts/screenshots runs N of them side by side). Every process runs the
    // set-up of all the pages, so each page meets the state it is drawn in.
    const auto share =
        test::screenshots::parseShare(qEnvironmentVariable("PAZUNO_SCREENSHOT_SHARE"));
    if (!share) {
        std::fprintf(stderr, "PAZUNO_SCREENSHOT_SHARE is not of the form K/N (0 <= K < N)\n");
        return 2;
    }
    int failures = share->index == 0 ? writeReceipts(output) : 0;
    // A QML error or warning printed while a page is drawn fails the run, named with the
    // page's picture; one printed while no picture is drawn, with the page about to be.
    int chosen = 0;
    const auto reportQmlProblems = [&failures](const QString& where) {
        for (const QString& line : test::screenshots::takeQmlProblems()) {
            std::fprintf(stderr, "%s: QML: %s\n", qPrintable(where), qPrintable(line));
            ++failures;
        }
    };
    bool signedIn = false;
    QTemporaryDir issuesFolder;
    // The sales screens' controllers, registered as the sales routes register them.
    SalesBinding::dependencies();
    for (const auto& page : screenshots::pages) {
        // The inventory pages show the demo shop's catalogue to its administrator.
        if (!signedIn && QByteArray(page.name).startsWith("inventory")) {
            signedIn = true;
            // The pages above read a session over the workspaces' fake server; from here
            // on the session is the demo shop's, over the local API.
            AppConfig shopConfig = AppConfig::fromEnvironment(Environment::prod);
            shopConfig.baseUrl = session.server->baseUrl().toString();
            registry().put<AppConfig>(std::make_shared<AppConfig>(shopConfig));
            registry().put<ApiClient>(std::make_shared<ApiClient>(shopConfig, *session.clock));
            auto& shopSession =
                AuthController::registerService(std::make_shared<AuthController>(*session.clock));
            auto login =
                shopSession.login(shop.accounts.front().email, QStringLiteral("Demo-pass-1"));
            test::await(std::move(login));
            auto& catalogue = boundController<inventory::InventoryController>(&inventory::InventoryBinding::dependencies);
            for (int i = 0; i < 500 && (catalogue.isLoading() || catalogue.isFetching()); ++i)
                settle(10);
            settle(100);
        }
        if (QByteArray(page.name).startsWith("sync-issues")) seedSyncIssues(issuesFolder.path());
        // The workspace pages list the owner's businesses afresh, from a server that
        // answers none or fails for the pages of those states.
        if (!signedIn && (QByteArray(page.name).startsWith("workspaces") ||
                          QByteArray(page.name) == "create-business")) {
            server.clearFault(QStringLiteral("/auth/workspaces"));
            if (registry().isRegistered<WorkspaceController>())
                registry().remove<WorkspaceController>();
            const test::Fault none{.status = 200,
                                   .body = R"({"success":true,"data":{"workspaces":[]}})"};
            const test::Fault failed{
                .status = 500, .body = R"({"success":false,"message":"Internal server error"})"};
            if (QByteArray(page.name) == "workspaces-empty")
                server.setFault(QStringLiteral("/auth/workspaces"), none);
            else if (QByteArray(page.name) == "workspaces-error")
                server.setFault(QStringLiteral("/auth/workspaces"), failed);
        }
        for (const char* prefix : {"dashboard", "business", "analytics", "referrals"})
            if (signedIn && QByteArray(page.name).startsWith(prefix))
                prepareBusinessPage(page.name, *session.server, boxes);
        // Each team page loads the team afresh; for the pages of the empty, failed, loading
        // and saving states the local API's answer to the list, the activity or the save is
        // made so (a held answer is let go, failed, before the next page).
        if (QByteArray(page.name).startsWith("team")) {
            if (registry().isPrepared<TeamController>()) registry().remove<TeamController>();
            session.server->releaseHeld(503);
            session.server->clearFault(QStringLiteral("/team"));
            session.server->clearFault(QStringLiteral("/team/{id}"));
            session.server->clearFault(QStringLiteral("/team/{id}/activity"));
            const QByteArray name(page.name);
            const test::Fault failed{
                .status = 500, .body = R"({"success":false,"message":"Internal server error"})"};
            if (name == "team-empty")
                session.server->setFault(QStringLiteral("/team"),
                                         test::Fault{.status = 200,
                                                     .body = R"({"success":true,"data":[]})"});
            else if (name == "team-error")
                session.server->setFault(QStringLiteral("/team"), failed);
            else if (name == "team-loading" || name == "team-member-loading")
                session.server->setFault(QStringLiteral("/team"), test::Fault{.hang = true});
            else if (name == "team-edit-dialog-saving")
                session.server->setFault(QStringLiteral("/team/{id}"),
                                         test::Fault{.hang = true, .method = "PUT"});
            else if (name == "team-member-activity-error")
                session.server->setFault(QStringLiteral("/team/{id}/activity"), failed);
            else if (name == "team-member-activity-loading")
                session.server->setFault(QStringLiteral("/team/{id}/activity"),
                                         test::Fault{.hang = true});
            // A member's own page is drawn once the team it looks the member up in has
            // loaded (drawn sooner it would show "Team member not found").
            if (name == "team-member" || name.startsWith("team-member-activity")) {
                auto& team = boundController<TeamController>(&TeamBinding::dependencies);
                for (int i = 0; i < 500 && (team.isLoading() || team.memberMaps().size() < 2); ++i)
                    settle(10);
                if (team.memberMaps().size() < 2)
                    std::fprintf(stderr, "%s: the team did not load\n", page.name);
            }
        }
        if (QByteArray(page.name).startsWith("debt"))
            prepareDebtPage(QByteArray(page.name), *session.server, *session.clock);
        prepareInboxPage(QByteArray(page.name), *session.server);
        if (signedIn)
            prepareSettingsPage(QByteArray(page.name), *session.server, localApi,
                                shop.accounts.front().email, *session.clock);
        prepareListStatePage(QByteArray(page.name), *session.server, *session.clock);
        // The low-stock page of a shop where nothing runs low: the server lists none.
        if (QByteArray(page.name) == "inventory-low-stock-good")
            session.server->setFault(
                QStringLiteral("/inventory/low-stock"),
                test::Fault{.status = 200, .body = R"({"success":true,"data":{"items":[]}})"});
        else if (QByteArray(page.name) == "inventory-low-stock")
            session.server->clearFault(QStringLiteral("/inventory/low-stock"));
        // The sales pages read the shared sales controller after its first loads: one of
        // the demo shop's session (a controller an earlier page built before the sign-in
        // holds the other server's answer).
        if (signedIn && QByteArray(page.name) == "sales-history") {
            registry().remove<SalesController>({}, true);
            auto& sales =
                registry().put<SalesController>(std::make_unique<SalesController>(*session.clock));
            for (int i = 0; i < 500 && (sales.isLoading() || sales.isFetchingMore()); ++i)
                settle(10);
            settle(100);
        }
        // Each sales-history page starts without a selected sale: the selection lives in
        // the history controller, which would otherwise carry an earlier page's receipt.
        if (QByteArray(page.name).startsWith("sales-history")) {
            registry().remove<SalesHistoryController>({}, true);
            SalesBinding::dependencies();
        }
        // PAZUNO_SCREENSHOT_PAGES (a regular expression) renders only the pages it
        // matches; the set-up of the pages before them still runs.
        if (!pageFilter.pattern().isEmpty()
            && !pageFilter.match(QString::fromLatin1(page.name)).hasMatch())
            continue;
        if (!share->takes(chosen++)) continue;
        reportQmlProblems(QStringLiteral("%1 (before it is drawn)").arg(QString::fromLatin1(page.name)));
        for (const bool dark : {false, true}) {
            auto change =
                themes.changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light);
            test::await(std::move(change));
            for (const PictureSize& size : pictureSizes) {
                const QString file =
                    QStringLiteral("%1/%2-%3-%4x%5.png")
                        .arg(output, QString::fromLatin1(page.name),
                             dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(size.width)
                        .arg(size.height);
                // A narrow form is drawn only at the sizes where the program shows it (a
                // picture of an earlier run at another size goes).
                if (page.narrow && size.width >= kWideFrom) {
                    QFile::remove(file);
                    continue;
                }
                // Everything the picture needs goes with it, before its QML problems are read.
                [&] {
                const int width = size.width;
                waitForIdleSession();
                // Each page shows its own toasts only: those of the page before are gone.
                clearToasts();
                // The toasts run on the session's fake clock, on which the routines' two
                // seconds that drop a repeat of the same message never pass: the page that
                // shows toasts moves that clock past them before each of its pictures.
                if (QByteArray(page.name) == "kit-states") {
                    session.clock->advance(std::chrono::seconds(3));
                    clearToasts();
                }
                QQmlEngine qml;
                QVariantMap demoDebts;
                for (const Json& debt : localApi.debts(shop.businessId))
                    demoDebts.insert(QString::fromStdString(debt["customerName"].get<std::string>()),
                                     QString::fromStdString(debt["id"].get<std::string>()));
                qml.rootContext()->setContextProperty(QStringLiteral("demoDebts"), demoDebts);
                QQmlComponent component(&qml);
                component.setData(page.qml, QUrl(QStringLiteral("qrc:/screenshot.qml")));
                std::unique_ptr<QObject> object(component.create());
                auto* root = qobject_cast<QQuickItem*>(object.get());
                if (!root) {
                    std::fprintf(stderr, "%s: %s\n", page.name,
                                 qPrintable(component.errorString()));
                    ++failures;
                    return;
                }
                QQuickWindow window;
                // Every page on the application's background, as the application shows it.
                QQmlComponent backdropComponent(&qml);
                backdropComponent.setData(
                    "import QtQuick\nimport Pazuno.Design\nRectangle { color: "
                    "Theme.colors.background; anchors.fill: parent; z: -1 }",
                    QUrl(QStringLiteral("qrc:/screenshot_backdrop.qml")));
                std::unique_ptr<QObject> backdrop(backdropComponent.create());
                if (auto* fill = qobject_cast<QQuickItem*>(backdrop.get()))
                    fill->setParentItem(window.contentItem());
                // A tab's page stands in the shell's frame, as the application shows it.
                std::unique_ptr<QObject> shellFrame;
                QQuickItem* frame = nullptr;
                QQuickItem* slot = window.contentItem();
                if (page.branch >= 0) {
                    QQmlComponent frameComponent(&qml);
                    frameComponent.setData(kShellFrame, QUrl(QStringLiteral("qrc:/screenshot_shell.qml")));
                    shellFrame.reset(frameComponent.createWithInitialProperties(
                        {{QStringLiteral("branch"), page.branch}}));
                    frame = qobject_cast<QQuickItem*>(shellFrame.get());
                    if (!frame) {
                        std::fprintf(stderr, "%s: %s\n", page.name,
                                     qPrintable(frameComponent.errorString()));
                        ++failures;
                        return;
                    }
                    frame->setParentItem(window.contentItem());
                    slot = frame->findChild<QQuickItem*>(QStringLiteral("shellSlot"));
                }
                const auto place = [&](int height) {
                    window.resize(width, height);
                    if (frame) frame->setSize(QSizeF(width, height));
                    root->setWidth(frame ? slot->width() : width);
                    root->setHeight(height);
                };
                root->setParentItem(slot);
                // Shown first: layouts take their sizes only in a window that draws, so the
                // page's height is read once it has been laid out at this width.
                place(size.height);
                window.show();
                settle(150);
                if (size.grows) {
                    place(int(std::clamp(root->implicitHeight(), double(size.height), 6000.0)));
                    settle(100);
                }
                const QImage image = stillPicture(window);
                if (image.isNull() || !image.save(file)) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                    ++failures;
                    return;
                }
                std::printf("%s\n", qPrintable(file));
                for (const QString& line : test::cardOverflows(window.contentItem()))
                    std::fprintf(stderr, "%s: card overflow: %s\n", qPrintable(file),
                                 qPrintable(line));
                for (const QString& line : test::squashedLayouts(window.contentItem()))
                    std::fprintf(stderr, "%s: squashed: %s\n", qPrintable(file),
                                 qPrintable(line));
                // The figures as the page stands, then as each scrolling area shows the end
                // of its content (what lies below a fold at this size); a figure told once
                // is not told again.
                QStringList told;
                const auto reportFigures = [&](const char* where) {
                    const std::pair<const char*, QStringList> kinds[] = {
                        {"elided figure", test::elidedFigures(window.contentItem())},
                        {"clipped figure", test::clippedFigures(window.contentItem())},
                        {"shrunk figure", test::shrunkFigures(window.contentItem())}};
                    for (const auto& [kind, lines] : kinds)
                        for (const QString& line : lines) {
                            const QString text = QString::fromLatin1(kind) + QStringLiteral(": ") +
                                                 line.section(QStringLiteral(" at "), 0, 0);
                            if (told.contains(text)) continue;
                            told << text;
                            std::fprintf(stderr, "%s%s: %s: %s\n", qPrintable(file), where, kind,
                                         qPrintable(line));
                        }
                };
                reportFigures("");
                const QList<QQuickItem*> areas = test::overflowingAreas(window.contentItem());
                if (!areas.isEmpty()) {
                    // Twice: a list builds its last rows as it reaches them, which may
                    // lengthen it.
                    for (int pass = 0; pass < 2; ++pass) {
                        for (QQuickItem* area : test::overflowingAreas(window.contentItem()))
                            test::scrollToEnd(area);
                        settle(150);
                    }
                    reportFigures(" (scrolled to its end)");
                }
                }();
                // What the page printed as it went (its delegates' teardown included).
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                reportQmlProblems(file);
            }
        }
    }
    registry().remove<NotificationController>();
    registry().remove<NotificationSettingsController>();
    registry().remove<TutorialPlayerController>("sell-on-credit");
    registry().remove<HelpController>();
    registry().remove<TutorialService>();
    registry().remove<DebtsController>({}, true);
    session.server->releaseHeld(503);
    registry().remove<inventory::InventoryController>();
    registry().remove<SalesHistoryController>();
    registry().remove<SalesController>();
    session.server->releaseHeld(503);
    registry().remove<TeamController>();
    AppRouter::setCurrent(nullptr);
    reportQmlProblems(QStringLiteral("after the last page"));
    return failures == 0 ? 0 : 1;
}
