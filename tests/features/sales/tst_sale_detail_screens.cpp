// The sale detail on screen, signed in to the local API server's demo shop: the form
// chosen by width, how the sale is found (handed over, loaded, this device's database,
// the server) and the states when it is not, role gating, "Done", the receipt panel
// keeping its sale in step, and deletion (asked first; the loading overlay while the
// server deletes; success closes and the history follows; a failure keeps the detail
// open with the reason).

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "core/routing/main_app_slots.h"
#include "core/routing/navigation_module.h"
#include "core/services/reachability/network_service.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/user_settings/rating_service.h"
#include "core/sync/sync_test_support.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/hostile_text.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/inventory/inventory_screen_fixture.h"
#include "features/sales/bindings/sales_binding.h"
#include "features/debt/controllers/debt_detail_controller.h"
#include "features/sales/controllers/sale_detail_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/controllers/sync_issues_controller.h"
#include "features/sales/screens/sync_issues_state.h"
#include "features/sales/receipts/receipt_pdf_service.h"
#include "features/sales/screens/sale_display.h"
#include "features/sales/screens/sales_history_state.h"
#include "features/sales/screens/sales_screens_module.h"
#include "pazuno/plugins/share.h"
#include "startup/route_binding_setup.h"
#include "support/test_registrar.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

QVariant toVariant(const Json& value) {
    return QJsonDocument::fromJson(json::dumpBytes(value)).toVariant();
}

// Frames drawn only when the test says so: post-frame callbacks wait for drawn().
class HeldFrames final : public FrameScheduler {
public:
    HeldFrames() { FrameScheduler::setInstance(this); }
    ~HeldFrames() override { FrameScheduler::setInstance(nullptr); }
    void addPostFrameCallback(std::function<void()> callback) override {
        m_callbacks.push_back(std::move(callback));
    }
    void scheduleFrame() override {}
    void drawn() {
        auto callbacks = std::move(m_callbacks);
        m_callbacks.clear();
        for (auto& callback : callbacks) callback();
    }

private:
    std::vector<std::function<void()>> m_callbacks;
};

// Builds what is built between frames only when the test says so.
class HeldIncubation final : public QQmlIncubationController {
public:
    void finish() {
        for (int i = 0; i < 100 && incubatingObjectCount() > 0; ++i) incubateFor(1000);
    }
};

}  // namespace

class TestSaleDetailScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<InventoryScreenRig> rig;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;

    void show(const QByteArray& qml, int width, const QVariantMap& initial = {},
              int height = 900) {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport Pazuno.Sales\n" + qml,
                          QUrl(QStringLiteral("qrc:/sale_detail_test_page.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_window->resize(width, height);
        m_root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(initial));
        QVERIFY(m_root);
        m_root->setParentItem(m_window->contentItem());
        m_root->setWidth(width);
        m_root->setHeight(height);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The sale screen as the router builds it: the path id and the extra.
    void showSale(const QString& id, const QVariant& extra, int width, int height = 900) {
        QVariantMap route{{QStringLiteral("params"), QVariantMap{{QStringLiteral("id"), id}}},
                          {QStringLiteral("extra"), extra}};
        show("SaleScreen {}", width, {{QStringLiteral("route"), route}}, height);
    }
    // Whether the keyboard focus is on the item of that name (or inside it).
    bool focused(const char* name) {
        for (QQuickItem* item = m_window->activeFocusItem(); item; item = item->parentItem())
            if (item->objectName() == QLatin1String(name)) return true;
        return false;
    }
    // Tab until the item of that name has the keyboard focus (at most `most` presses).
    bool tabTo(const char* name, int most = 16) {
        for (int i = 0; i < most && !focused(name); ++i)
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
        return focused(name);
    }
    static QQuickItem* findItem(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = findItem(child, name)) return found;
        }
        return nullptr;
    }
    QQuickItem* find(const char* name) {
        return findItem(m_window->contentItem(), QString::fromLatin1(name));
    }
    bool shown(const char* name) {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    static void collect(QQuickItem* item, QStringList& out) {
        if (!item->isVisible()) return;
        const QVariant text = item->property("text");
        if (text.isValid() && item->inherits("QQuickText")) out << text.toString();
        for (QQuickItem* child : item->childItems()) collect(child, out);
    }
    QStringList texts() {
        QStringList out;
        collect(m_window->contentItem(), out);
        return out;
    }
    void click(const char* name) {
        QTRY_VERIFY2(shown(name), name);
        auto* item = find(name);
        // Scrolled into the window first, as a user would (a credit sale's receipt is long).
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (QQuickItem* p = item->parentItem(); p && middle.y() > m_window->height();
             p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable")) continue;
            auto* content = p->property("contentItem").value<QQuickItem*>();
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = std::max(0.0, p->property("contentHeight").toReal() - p->height());
            p->setProperty("contentY", std::clamp(top + item->height() - p->height() + 16, 0.0, most));
            break;
        }
        clickWhereSettled(m_window.get(), item);
    }
    // The controller whose actions the user reaches: the panel's on the wide form.
    SaleDetailController* actor() {
        if (QQuickItem* panel = find("saleDetailPanel"))
            return panel->property("detail").value<SaleDetailController*>();
        return detail();
    }
    // The form's own controller.
    SaleDetailController* detail() {
        QQuickItem* form = find("desktopSaleScreen");
        if (!form) form = find("mobileSaleScreen");
        return form ? form->property("detail").value<SaleDetailController*>() : nullptr;
    }

    // "Delete sale", confirmed, with the server's answer held: the overlay is up meanwhile.
    void confirmDeleteHeld(const QString& id) {
        Fault held;
        held.hang = true;
        held.afterRoute = true;
        held.method = "DELETE";
        rig->f.server->setFault(QStringLiteral("/sales/") + id, held);
        click("deleteSaleButton");
        click("dialogConfirm");
        QTRY_COMPARE(rig->f.server->heldCount(), 1);
        QVERIFY(MainAppSlots::instance().loading());
    }
    void releaseDelete() {
        rig->f.server->clearFaults();
        rig->f.server->releaseHeld(200, R"({"success":true,"message":"Sale deleted successfully"})");
    }

    // The sync engine over the rig's database and REST client; runs are started by the
    // tests.
    OfflineSyncService& startSyncEngine() {
        OfflineSyncService::Options options;
        options.contactProbe = []() -> QCoro::Task<bool> { co_return true; };
        auto engine = std::make_shared<OfflineSyncService>(*rig->f.clock, options);
        engine->autoRetryInterval = std::chrono::hours(24);
        registry().put<OfflineSyncService>(engine);
        await(engine->init());
        return *engine;
    }

    SalesController& history() {
        SalesBinding::dependencies();
        auto& sales = registry().find<SalesController>();
        [&] { QTRY_VERIFY(!sales.isLoading() && !sales.sales().empty()); }();
        return sales;
    }
    // The demo shop's credit sale (the one with a customer name) and a walk-in sale.
    Json serverSale(bool withCustomer) const {
        for (const Json& sale : rig->api->sales(rig->shop.businessId))
            if (sale.value("customerName", Json()).is_string() == withCustomer) return sale;
        return Json();
    }
    static QString idOf(const Json& sale) {
        return QString::fromStdString(sale.at("id").get<std::string>());
    }
    qsizetype detailRequests(const QString& id) const {
        return rig->f.server->requests("GET", QStringLiteral("/sales/") + id).size();
    }
    bool listed(const QString& id) {
        for (const Sale& sale : registry().find<SalesController>().sales())
            if (sale.id == id) return true;
        return false;
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        SalesScreensModule::registerTypes();
        NavigationModule::registerTypes();
    }
    void init() {
        rig = std::make_unique<InventoryScreenRig>();
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        // The sales routes' controllers, registered as the routes' binding registers them.
        SalesBinding::dependencies();
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        takeQmlWarnings();
    }
    void cleanup() {
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        if (auto* engine = registry().maybeFind<OfflineSyncService>()) {
            engine->onClose();
            QTRY_VERIFY(!engine->isSyncing() && !engine->isManualSyncRunning());
            registry().remove<OfflineSyncService>({}, true);
        }
        registry().remove<SyncIssuesController>({}, true);
        if (auto* sales = registry().maybeFind<SalesController>()) QTRY_VERIFY(!sales->isLoading());
        registry().remove<SalesController>({}, true);
        rig.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The page opened after every sale: the route builds only the page itself, and its
    // form and the receipt are built between frames (here when the test lets them), not
    // in the same event; once built, the receipt shows the sale and the form holds the
    // keyboard, as a page built at once does.
    void theFormAndReceiptAreBuiltBetweenFrames_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("form");
        QTest::newRow("wide") << 1280 << "desktopSaleScreen";
        QTest::newRow("narrow") << 600 << "mobileSaleScreen";
    }
    void theFormAndReceiptAreBuiltBetweenFrames() {
        QFETCH(int, width);
        QFETCH(QString, form);
        rig->signIn(QStringLiteral("manager"));
        const Json sale = serverSale(true);
        HeldIncubation incubation;
        m_engine->setIncubationController(&incubation);
        showSale(idOf(sale), toVariant(sale), width);
        QVERIFY(find("saleScreen"));
        QVERIFY2(!find(qPrintable(form)) && !find("saleReceiptCard"),
                 "the form was built with the page");
        QVERIFY(incubation.incubatingObjectCount() > 0);
        incubation.finish();
        QTRY_VERIFY(shown(qPrintable(form)));
        QTRY_VERIFY(detail() && detail()->hasSale());
        incubation.finish();
        QTRY_VERIFY(shown("saleReceiptCard"));
        QVERIFY(texts().contains(saleReceiptNumber(*detail()->sale())));
        QVERIFY(texts().contains(QStringLiteral("Mrs. Ngozi Eze")));
        QTRY_VERIFY(focused(qPrintable(form)));
        m_engine->setIncubationController(nullptr);
    }

    // The sale screen looks the rating service up once its first frame is drawn, in both
    // forms, and does nothing more with it.
    void theRatingServiceIsLookedUpAfterTheFirstFrame_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void theRatingServiceIsLookedUpAfterTheFirstFrame() {
        QFETCH(int, width);
        rig->signIn(QStringLiteral("manager"));
        auto rating = std::make_shared<RatingService>(registry().find<SecureStorageService>());
        registry().put<RatingService>(rating);
        const auto unregister = qScopeGuard([] { registry().remove<RatingService>(); });
        const Json sale = serverSale(true);
        HeldFrames frames;
        showSale(idOf(sale), toVariant(sale), width);
        QTRY_VERIFY(detail() && detail()->hasSale());
        QCOMPARE(detail()->rating(), nullptr);
        frames.drawn();
        QCOMPARE(detail()->rating(), rating.get());
        QVERIFY(!detail()->rating()->isAvailable());
    }

    // A hostile customer name and product name are shown as they stand on the sale and its
    // receipt card, in both forms; nothing they point at is fetched.
    void hostileNamesAreShownAsTheyStand_data() { hostile::addRows(); }
    void hostileNamesAreShownAsTheyStand() {
        QFETCH(QString, name);
        name = hostile::resolve(name, *rig->f.server);
        rig->signIn(QStringLiteral("manager"));
        Json sale = serverSale(true);
        sale["customerName"] = name.toStdString();
        for (Json& item : sale.at("items")) item["productName"] = name.toStdString();
        for (const int width : {1280, 600}) {
            showSale(idOf(sale), toVariant(sale), width);
            QTRY_COMPARE(detail()->state(), QStringLiteral("showing"));
            QTRY_VERIFY(hostile::onScreen(m_window.get(), name));
            const QString wrong = hostile::shownAsItStands(m_window.get(), name, *rig->f.server);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(width).arg(wrong)));
            delete m_root;
            m_root = nullptr;
        }
    }

    // ---- finding the sale, by width

    void findsTheSaleOrSaysWhyNot_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("requests");  // GET "/sales/{id}"
        for (const int width : {1280, 720, 719, 600}) {
            const QByteArray w = QByteArray::number(width);
            QTest::newRow(w + ", handed over") << width << "handed"
                                               << "showing" << 0;
            QTest::newRow(w + ", loaded") << width << "loaded"
                                          << "showing" << 0;
            QTest::newRow(w + ", from the server") << width << "server"
                                                   << "showing" << 1;
        }
        QTest::newRow("1280, map with another id") << 1280 << "otherMap"
                                                   << "showing" << 1;
        QTest::newRow("1280, on this device only") << 1280 << "local"
                                                   << "showing" << 0;
        QTest::newRow("1280, unknown id") << 1280 << "unknown"
                                          << "notFound" << 1;
        QTest::newRow("600, unknown id") << 600 << "unknown"
                                         << "notFound" << 1;
        QTest::newRow("1280, server error") << 1280 << "error"
                                            << "error" << 1;
        QTest::newRow("600, server error") << 600 << "error"
                                           << "error" << 1;
        QTest::newRow("600, no id") << 600 << "none"
                                    << "loading" << 0;
    }
    void findsTheSaleOrSaysWhyNot() {
        QFETCH(int, width);
        QFETCH(QString, how);
        QFETCH(QString, state);
        QFETCH(int, requests);
        rig->signIn(QStringLiteral("manager"));
        const Json credit = serverSale(true);
        QString id = idOf(credit);
        QVariant extra;
        QString customer = QStringLiteral("Mrs. Ngozi Eze");
        if (how == QLatin1String("handed")) {
            // Over a loaded list, which holds the sale as the server has it: until the list
            // reloads, the page shows the sale it was handed.
            history();
            Json edited = credit;
            edited["customerName"] = "Handed Over";  // proves the extra is used as it came
            extra = toVariant(edited);
            customer = QStringLiteral("Handed Over");
        } else if (how == QLatin1String("loaded")) {
            history();
        } else if (how == QLatin1String("otherMap")) {
            Json other = serverSale(false);
            other["customerName"] = "Not this one";
            extra = toVariant(other);
        } else if (how == QLatin1String("local")) {
            // Recorded on this device and not uploaded: the server never heard of it.
            db::SalesCompanion row;
            row.id = id = QStringLiteral("op-local-1");
            row.receiptNumber = id;
            row.customerName = QStringLiteral("Offline Customer");
            row.totalAmount = 4200.0;
            row.amountPaid = 4200.0;
            row.paymentMethod = QStringLiteral("cash");
            row.paymentStatus = QStringLiteral("paid");
            row.createdAt = QDateTime::currentDateTimeUtc();
            row.synced = false;
            await(rig->f.database->db->upsertSalesWithItems({row}, {}));
            customer = QStringLiteral("Offline Customer");
        } else if (how == QLatin1String("unknown")) {
            id = QStringLiteral("sale_gone");
        } else if (how == QLatin1String("error")) {
            Fault fault;
            fault.status = 500;
            fault.body = R"({"success":false,"message":"The shop server is down."})";
            rig->f.server->setFault(QStringLiteral("/sales/") + id, fault);
        } else if (how == QLatin1String("none")) {
            id.clear();
        }
        showSale(id, extra, width);
        const bool wide = width >= 720;
        QVERIFY(shown(wide ? "desktopSaleScreen" : "mobileSaleScreen"));
        QVERIFY(!find(wide ? "mobileSaleScreen" : "desktopSaleScreen"));
        QTRY_COMPARE(detail()->state(), state);
        QTest::qWait(20);  // nothing else on its way
        QCOMPARE(detailRequests(id), qsizetype(requests));
        QCOMPARE(detail()->hasSale(), state == QLatin1String("showing"));
        const QStringList onScreen = texts();
        if (state == QLatin1String("showing")) {
            QCOMPARE(detail()->sale()->id.value_or(QString()), id);
            QVERIFY2(onScreen.contains(customer), qPrintable(onScreen.join('|')));
            QVERIFY(!shown("saleLoading"));
            // The receipt: its number and every line of the sale.
            QVERIFY(shown("saleReceiptCard"));
            QTRY_VERIFY(texts().contains(saleReceiptNumber(*detail()->sale())));
            for (const Item& line : detail()->sale()->items)
                QVERIFY2(texts().contains(line.productName.value_or(QStringLiteral("?"))),
                         qPrintable(line.productName.value_or(QString())));
        } else {
            QVERIFY(onScreen.contains(QStringLiteral("Sale details")));
        }
        QCOMPARE(shown("saleLoading"), state == QLatin1String("loading"));
        QCOMPARE(shown("saleNotFound"), state == QLatin1String("notFound"));
        QCOMPARE(shown("saleLoadError"), state == QLatin1String("error"));
        if (state == QLatin1String("error")) {
            QVERIFY(!detail()->loadError().isEmpty());
            QVERIFY(onScreen.contains(detail()->loadError()));
            // "Try again" once the server is back.
            rig->f.server->clearFaults();
            detail()->retry();
            QTRY_COMPARE(detail()->state(), QStringLiteral("showing"));
        }
        // The narrow form offers "Done" whatever the state; the wide one when it shows no
        // sale and has no page to go back to (a dead end otherwise); sharing and deleting
        // (a manager may delete) only with a sale shown.
        QVERIFY(!rig->router->canPop());
        QCOMPARE(shown("doneTextButton") || shown("doneButton"), !wide || !detail()->hasSale());
        if (wide && state == QLatin1String("notFound")) {
            find("doneTextButton")->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(m_window.get(), Qt::Key_Space);
            QTRY_COMPARE(rig->router->location(), QStringLiteral("/sales"));  // a manager's home
        }
        if (!wide) {
            QCOMPARE(shown("shareReceiptIcon"), detail()->hasSale());
            QCOMPARE(shown("deleteSaleButton"), detail()->hasSale());
        }
    }

    void titleIsTheStoredCustomerName_data() {
        QTest::addColumn<QString>("customer");  // "-" = absent
        QTest::addColumn<QString>("title");
        QTest::newRow("named") << "Bola"
                               << "Bola";
        QTest::newRow("absent") << "-"
                                << "Sale details";
        QTest::newRow("stored empty") << ""
                                      << "";
    }
    void titleIsTheStoredCustomerName() {
        QFETCH(QString, customer);
        QFETCH(QString, title);
        Json sale = serverSale(false);
        if (customer == QLatin1String("-"))
            sale.erase("customerName");
        else
            sale["customerName"] = customer.toStdString();
        SaleDetailController controller;
        controller.open(toVariant(sale), idOf(sale));
        QCOMPARE(controller.title(), title);
    }

    // ---- who may delete, and "Done"

    void deleteOfferedToManagersAndAdministrators_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("home");
        for (const int width : {1280, 600}) {
            const QByteArray w = QByteArray::number(width) + ", ";
            QTest::newRow(w + "admin") << "admin" << width << "/";
            QTest::newRow(w + "manager") << "manager" << width << "/sales";
            QTest::newRow(w + "salesperson") << "salesperson" << width << "/sales";
        }
    }
    void deleteOfferedToManagersAndAdministrators() {
        QFETCH(QString, role);
        QFETCH(int, width);
        QFETCH(QString, home);
        rig->signIn(role);
        const Json sale = serverSale(true);
        showSale(idOf(sale), toVariant(sale), width);
        QTRY_VERIFY(detail()->hasSale());
        QTRY_VERIFY(find("deleteSaleButton"));
        QCOMPARE(shown("deleteSaleButton"), role != QLatin1String("salesperson"));
        if (width < 720) {
            rig->router->go(QStringLiteral("/sales"), {});
            rig->router->push(QStringLiteral("/sales/") + idOf(sale), {});
            // Below the receipt: reached with the keyboard.
            QTRY_VERIFY(shown("doneButton"));
            find("doneButton")->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(m_window.get(), Qt::Key_Space);
            QTRY_COMPARE(rig->router->location(), home);
            QVERIFY(!rig->router->canPop());  // nothing to come back to
        }
    }

    // ---- the panel

    void panelFollowsItsSaleUnlessEqual() {
        rig->signIn(QStringLiteral("admin"));
        Json sale = serverSale(true);
        show("SaleDetailPanel {}", 1280, {{QStringLiteral("sale"), toVariant(sale)}});
        auto* panel = m_root->property("detail").value<SaleDetailController*>();
        QVERIFY(panel);
        QCOMPARE(panel->sale()->customerName.value_or(QString()), QStringLiteral("Mrs. Ngozi Eze"));
        QSignalSpy changes(panel, &SaleDetailController::saleChanged);
        // Equal by value (only the notes differ): kept.
        sale["notes"] = "a note";
        m_root->setProperty("sale", toVariant(sale));
        QCOMPARE(changes.size(), 0);
        QVERIFY(!panel->sale()->notes);
        // Same id, a field changed (a sync marked it): taken.
        sale["paymentStatus"] = "paid";
        m_root->setProperty("sale", toVariant(sale));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(panel->sale()->paymentStatus.value_or(QString()), QStringLiteral("paid"));
        // Another sale: taken.
        m_root->setProperty("sale", toVariant(serverSale(false)));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(panel->sale()->id.value_or(QString()), idOf(serverSale(false)));
    }

    // ---- a repayment reaches the receipt on screen

    // The demo shop's credit sale (₦11,300.00 due) is open on the wide or the narrow sale
    // screen, or selected in the history with its receipt in the panel, when a repayment of
    // ₦300 is recorded on its debt: the sales list reloads and the open receipt takes the
    // reloaded record, so it shows, and saves, "Balance due ₦11,000.00". A reloaded list
    // that lacks the sale (a date filter leaves it out), and a list that keeps its pages
    // past the first (the sale is on the second, loaded before the repayment), have no copy
    // read after the repayment: the sale is read again on its own (GET "/sales/{id}"). A
    // server copy is taken whole. A list read from this device (offline) carries no
    // balance, notes or debt link for a sale the server recorded: the receipt keeps its
    // own, and still leads to the debt.
    void aRepaymentReachesTheOpenReceipt_data() {
        QTest::addColumn<QString>("form");  // "wide", "narrow", "history"
        QTest::addColumn<QString>("road");  // "online", "filtered", "offline"
        QTest::addColumn<QString>("balance");
        const QString now = QString(QChar(0x20A6)) + QStringLiteral("11,000.00");
        const QString before = QString(QChar(0x20A6)) + QStringLiteral("11,300.00");
        QTest::newRow("wide screen") << "wide" << "online" << now;
        QTest::newRow("narrow screen") << "narrow" << "online" << now;
        QTest::newRow("history selection") << "history" << "online" << now;
        QTest::newRow("wide screen, not in the reloaded list") << "wide" << "filtered" << now;
        QTest::newRow("history selection, not in the reloaded list")
            << "history" << "filtered" << now;
        QTest::newRow("wide screen, on the second page") << "wide" << "second page" << now;
        QTest::newRow("narrow screen, on the second page") << "narrow" << "second page" << now;
        QTest::newRow("history selection, on the second page")
            << "history" << "second page" << now;
        QTest::newRow("wide screen, list read offline") << "wide" << "offline" << before;
        QTest::newRow("history selection, list read offline") << "history" << "offline" << before;
    }
    void aRepaymentReachesTheOpenReceipt() {
        QFETCH(QString, form);
        QFETCH(QString, road);
        QFETCH(QString, balance);
        rig->signIn(QStringLiteral("manager"));
        Json credit = serverSale(true);
        const QString id = idOf(credit);
        const bool secondPage = road == QLatin1String("second page");
        if (secondPage) {
            // Twenty sales after it: the credit sale opens the history's second page.
            LocalApi::SaleSeed later;
            later.businessId = rig->shop.businessId;
            later.cashierId = QString::fromStdString(credit.at("createdBy").get<std::string>());
            later.lines = {{QString::fromStdString(
                                credit.at("items").at(0).at("productId").get<std::string>()),
                            1,
                            {}}};
            for (int i = 0; i < SalesController::pageSize; ++i) rig->api->addSale(later);
        }
        SalesController& sales = history();
        if (secondPage) {
            QVERIFY(!listed(id));
            await(sales.getSales(false));
            QVERIFY(listed(id));
        }
        const QString debtId = QString::fromStdString(credit.at("debtId").get<std::string>());
        credit["notes"] = "kept for the receipt";
        const QString due = QString(QChar(0x20A6)) + QStringLiteral("11,300.00");
        SalesHistoryController& selection = registry().find<SalesHistoryController>();
        if (form == QLatin1String("history")) {
            show("Item {\n"
                 "    readonly property alias state: historyState\n"
                 "    SalesHistoryState { id: historyState }\n"
                 "    SaleDetailPanel { anchors.fill: parent; sale: historyState.selectedSale }\n"
                 "}",
                 1280);
            const auto loaded = std::find_if(sales.sales().begin(), sales.sales().end(),
                                             [&id](const Sale& sale) { return sale.id == id; });
            QVERIFY(loaded != sales.sales().end());
            selection.selectSale(*loaded);
        } else {
            showSale(id, toVariant(credit), form == QLatin1String("wide") ? 1280 : 600);
        }
        QTRY_VERIFY(actor() && actor()->hasSale());
        QTRY_VERIFY2(texts().contains(due), qPrintable(texts().join('|')));

        const qsizetype reloads = rig->f.server->requests("GET", QStringLiteral("/sales")).size();
        const qsizetype reads = detailRequests(id);
        const std::size_t loaded = sales.sales().size();
        if (road == QLatin1String("offline")) {
            // What an offline repayment ends with: the list read again from this device.
            registry().find<NetworkService>().markServerUnreachable(QStringLiteral("test"));
            await(sales.getSales(true));
        } else {
            if (road == QLatin1String("filtered"))
                sales.setDateFilter(QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
                                    QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
            DebtDetailController debt(debtId, *rig->f.clock);
            QVERIFY(await(debt.recordTransaction(300, QStringLiteral("cash"), {}, false)));
            if (secondPage) {
                // The list keeps both pages; the shown sale is read again on its own.
                QTRY_VERIFY(detailRequests(id) > reads);
                QCOMPARE(rig->f.server->requests("GET", QStringLiteral("/sales")).size(),
                         reloads);
                QCOMPARE(sales.sales().size(), loaded);
            } else {
                QTRY_VERIFY(
                    rig->f.server->requests("GET", QStringLiteral("/sales")).size() > reloads &&
                    !sales.isLoading());
            }
        }
        QCOMPARE(listed(id), road != QLatin1String("filtered"));
        QTRY_VERIFY2(texts().contains(balance), qPrintable(texts().join('|')));
        QCOMPARE(texts().contains(due), balance == due);
        // What a save or a print renders is the sale the panel shows.
        const Sale receipt = *actor()->sale();
        QCOMPARE(saleReceiptView(receipt, std::nullopt).value("balanceDue").toString(), balance);
        QCOMPARE(receipt.paymentStatus.value_or(QString()), QStringLiteral("partial"));
        QCOMPARE(saleDebtId(receipt), debtId);
        QVERIFY(shown("viewDebtButton"));
        if (form == QLatin1String("history")) {
            QVERIFY(selection.selectedSale());
            QCOMPARE(saleReceiptView(*selection.selectedSale(), std::nullopt)
                         .value("balanceDue")
                         .toString(),
                     balance);
        } else {
            QTRY_COMPARE(detail()->sale()->outstandingBalance, receipt.outstandingBalance);
            // The notes shown stay only beside a copy read from this device; the server's
            // copy (which has none) is taken whole.
            QCOMPARE(detail()->sale()->notes.value_or(QString()),
                     road == QLatin1String("offline") ? QStringLiteral("kept for the receipt")
                                                      : QString());
        }
        // The list from the server shows what the receipt shows.
        if (road == QLatin1String("online") || secondPage) {
            const auto row = std::find_if(sales.sales().begin(), sales.sales().end(),
                                          [&id](const Sale& sale) { return sale.id == id; });
            QVERIFY(row != sales.sales().end());
            QCOMPARE(saleReceiptView(*row, std::nullopt).value("balanceDue").toString(), balance);
        }
    }

    // ---- the receipt: printing (Ctrl+P) and saving, each told in a toast

    void printsAndSavesTheShownSale_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("toast");  // "" = none
        const QString noViewer = QString::fromUtf8(ReceiptPdfService::viewerUnavailableText);
        QTest::newRow("wide, Ctrl+P before the sale") << 1280 << "printEarly"
                                                      << "";
        QTest::newRow("narrow, Ctrl+P before the sale") << 600 << "printEarly"
                                                        << "";
        QTest::newRow("wide, Ctrl+P, no PDF viewer") << 1280 << "print" << noViewer;
        QTest::newRow("narrow, Share receipt, no PDF viewer") << 600 << "share" << noViewer;
        QTest::newRow("wide, save, cancelled") << 1280 << "saveCancelled"
                                               << "";
        QTest::newRow("wide, save while a save dialog is open") << 1280 << "saveBusy"
                                                                << "";
        QTest::newRow("wide, save as PDF") << 1280 << "save"
                                           << "Receipt saved.";
    }
    void printsAndSavesTheShownSale() {
        QFETCH(int, width);
        QFETCH(QString, action);
        QFETCH(QString, toast);
        rig->signIn(QStringLiteral("manager"));
        QTemporaryDir files;
        engine::LocalMessenger messenger;
        QString chosen;
        int asked = 0;
        messenger.setMethodHandler(
            QString::fromLatin1(engine::channel::fileSelector),
            [&](const engine::MethodCall&, engine::MethodResponder r) {
                // The first dialog as the row has it; any later one saves.
                if (++asked == 1 && action == QLatin1String("saveCancelled"))
                    r.success(QVariantMap{{"cancelled", true}});
                else if (asked == 1 && action == QLatin1String("saveBusy"))
                    r.error(QStringLiteral("already-open"),
                            QStringLiteral("A file dialog is already open."));
                else
                    r.success(QVariantMap{{"path", chosen = files.filePath("r.pdf")},
                                          {"selectedType", "application/pdf"}});
            });
        // A failure told to the user is also reported; nothing here may be.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("friendlyError")));
        ReceiptPdfService::Options options;
        options.assetFolder = QStringLiteral(PAZUNO_ASSET_DIR);
        options.messenger = &messenger;
        options.filesParent = files.path();
        registry().put<ReceiptPdfService>(std::make_shared<ReceiptPdfService>(options));
        const Json sale = serverSale(true);
        if (action == QLatin1String("printEarly")) {
            Fault hang;
            hang.hang = true;
            rig->f.server->setFault(QStringLiteral("/sales/") + idOf(sale), hang);
            showSale(idOf(sale), {}, width);
        } else {
            showSale(idOf(sale), toVariant(sale), width);
            QTRY_VERIFY(detail()->hasSale());
        }
        const int before = int(rig->f.toastTitles().size());
        if (action.startsWith(QLatin1String("print"))) {
            QTRY_VERIFY(m_window->activeFocusItem());
            QTest::keyClick(m_window.get(), Qt::Key_P, Qt::ControlModifier);
        } else if (action == QLatin1String("share")) {
            click("shareReceiptButton");
        } else {
            click("saveReceiptButton");
        }
        if (action.startsWith(QLatin1String("save")) && toast.isEmpty()) {
            // Nothing written, nothing said: the next save (which goes through) is the first
            // thing told after the press.
            QTRY_COMPARE(asked, 1);
            QVERIFY(!QFileInfo::exists(files.filePath("r.pdf")));
            click("saveReceiptButton");
            QTRY_COMPARE(int(rig->f.toastTitles().size()), before + 1);
            QCOMPARE(rig->f.toastTitles().mid(before),
                     QStringList{QStringLiteral("Receipt saved.")});
        } else if (toast.isEmpty()) {
            QTest::qWait(100);  // no toast may come
            QCOMPARE(int(rig->f.toastTitles().size()), before);
        } else {
            QTRY_VERIFY2(rig->f.toastTitles().contains(toast),
                         qPrintable(rig->f.toastTitles().join('|')));
        }
        QTRY_VERIFY(!MainAppSlots::instance().loading());
        if (action == QLatin1String("save")) {
            QFile written(chosen);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.read(4), QByteArray("%PDF"));
        }
        rig->f.server->clearFaults();
        rig->f.server->releaseHeld(404, R"({"success":false,"message":"Sale not found"})");
        registry().remove<ReceiptPdfService>({}, true);
    }

    // ---- a sale kept on this device follows its queue entry

    // A sale saved on this device while the server was out of reach, sold beyond the stock
    // the server holds, is open (on the wide screen, the narrow screen, the history's
    // panel) when the server is back: the run is refused, and the open page reads "Sync
    // failed" without being opened again. Discarded on the sync issues page, the open page
    // says the sale was discarded and offers nothing to act on.
    void anOpenSaleFollowsItsQueueEntry_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("wide screen") << "wide";
        QTest::newRow("narrow screen") << "narrow";
        QTest::newRow("history panel") << "panel";
    }
    void anOpenSaleFollowsItsQueueEntry() {
        QFETCH(QString, form);
        rig->signIn(QStringLiteral("salesperson"));
        OfflineSyncService& engine = startSyncEngine();
        // More of a product than the server holds.
        std::optional<inventory::Product> product;
        for (const inventory::Product& p : rig->inventory().products())
            if (p.id && p.quantity && p.quantity->toDouble() > 0) {
                product = p;
                break;
            }
        QVERIFY(product);
        const double count = product->quantity->toDouble() + 3;
        const double price = product->sellingPrice ? product->sellingPrice->toDouble() : 100;
        Checkout checkout;
        checkout.lines = {SaleItem{*product->id, product->name.value_or(QString()), count, price,
                                   0, QString(), count}};
        checkout.total = count * price;
        checkout.amountPaid = checkout.total;
        // Off the network: nothing the page or the history asks for reaches the server.
        auto& network = registry().find<NetworkService>();
        rig->f.server->suspend();
        network.markServerUnreachable(QStringLiteral("test"));
        SalesBinding::dependencies();
        const std::optional<Sale> kept =
            await(registry().find<SalesController>().createSale(checkout));
        QVERIFY(kept && kept->id && !kept->isSynced);

        // Open as the checkout opens it (the sale handed over), or as the history selects it.
        SaleDetailController* shownBy = nullptr;
        if (form == QLatin1String("panel")) {
            show("SaleDetailPanel {}", 1280, {{QStringLiteral("sale"), saleToVariant(*kept)}});
            shownBy = m_root->property("detail").value<SaleDetailController*>();
        } else {
            showSale(*kept->id, saleToVariant(*kept), form == QLatin1String("wide") ? 1280 : 600);
            shownBy = detail();
        }
        QVERIFY(shownBy);
        QTRY_VERIFY(texts().contains(QStringLiteral("Not synced yet")));

        // Back online (which starts a run of its own): the server refuses it.
        QVERIFY(rig->f.server->resume());
        QVERIFY(await(network.checkReachability(true)));
        SyncRequest request;
        request.ignoreBackoff = true;
        request.trigger = SyncTrigger::manual;
        request.waitIfBusy = true;
        const SyncRunResult run = drive(engine.syncPendingQueue(request), *rig->f.clock);
        QCOMPARE(run.pending, std::int64_t(0));
        QCOMPARE(run.needsReview, std::int64_t(1));
        QTRY_COMPARE(shownBy->sale()->syncStatus, QStringLiteral("conflict"));
        QTRY_VERIFY2(texts().contains(QStringLiteral("Sync failed")), qPrintable(texts().join('|')));
        QVERIFY(!texts().contains(QStringLiteral("Not synced yet")));
        QVERIFY(shown("saleReceiptCard"));

        // Discarded on the sync issues page.
        SyncIssuesState issues;
        QTRY_VERIFY(!issues.isLoading());
        issues.requestDiscard(*kept->id);
        issues.confirmDiscard();
        QTRY_COMPARE(shownBy->state(), QStringLiteral("discarded"));
        QVERIFY(!shownBy->hasSale());
        QTRY_VERIFY(shown("saleDiscarded"));
        QVERIFY(texts().contains(QStringLiteral("This sale was discarded")));
        for (const char* gone : {"saleReceiptCard", "printReceiptButton", "saveReceiptButton",
                                 "shareReceiptButton", "shareReceiptIcon", "deleteSaleButton"})
            QVERIFY2(!shown(gone), gone);
    }

    // ---- sharing from the wide panel

    // "Share receipt" stands beside print and save on the wide sale screen in a window of
    // the smallest size, is reached with Tab and pressed with Enter, and shares the card
    // receipt behind the loading overlay. Shared: nothing more is said. Nothing on this
    // desktop to share with: the receipt is kept in the shared receipts' folder, its path
    // is on the clipboard and a toast names the folder. The desktop refusing it: "Couldn't share
    // the receipt. Try again.".
    void widePanelSharesTheReceipt_data() {
        QTest::addColumn<int>("outcome");  // plugins::share::ShareOutcome
        QTest::newRow("shared") << int(plugins::share::ShareOutcome::shared);
        QTest::newRow("no share target") << int(plugins::share::ShareOutcome::noTarget);
        QTest::newRow("refused") << int(plugins::share::ShareOutcome::failed);
    }
    void widePanelSharesTheReceipt() {
        QFETCH(int, outcome);
        const auto result = plugins::share::ShareOutcome(outcome);
        rig->signIn(QStringLiteral("salesperson"));
        QTemporaryDir files;
        test::TestRegistrar registrar(QStringLiteral("share"));
        QList<plugins::share::ShareRequest> asked;
        bool overlaid = false;
        plugins::share::registerWith(&registrar, [&](const plugins::share::ShareRequest& r) {
            asked << r;
            overlaid = MainAppSlots::instance().loading();
            return result;
        });
        ReceiptPdfService::Options options;
        options.assetFolder = QStringLiteral(PAZUNO_ASSET_DIR);
        options.messenger = &registrar.m_messenger;
        options.clock = rig->f.clock.get();
        options.filesParent = files.path();
        registry().put<ReceiptPdfService>(std::make_shared<ReceiptPdfService>(options));
        QGuiApplication::clipboard()->setText(QStringLiteral("copied before"));

        const Json sale = serverSale(true);
        showSale(idOf(sale), toVariant(sale), 1024, 640);
        QTRY_VERIFY(shown("shareReceiptButton"));
        QVERIFY(shown("printReceiptButton") && shown("saveReceiptButton"));
        QVERIFY(tabTo("shareReceiptButton"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(overlaid);
        QTRY_VERIFY(!MainAppSlots::instance().loading());
        QCOMPARE(asked.first().mimeTypes, QStringList{QStringLiteral("application/pdf")});

        const QString folder = QDir(files.path()).filePath(QStringLiteral("pazuno_shared"));
        const QString kept = QStringLiteral("No app here to share with. The receipt is saved in "
                                            "%1 and its path is copied.")
                                 .arg(folder);
        const QString failed = QStringLiteral("Couldn't share the receipt. Try again.");
        if (result == plugins::share::ShareOutcome::noTarget) {
            QTRY_VERIFY2(rig->f.toastTitles().contains(kept),
                         qPrintable(rig->f.toastTitles().join('|')));
            const QString path = QGuiApplication::clipboard()->text();
            QCOMPARE(QFileInfo(path).absolutePath(), folder);
            QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("Receipt-")),
                     qPrintable(path));
            QFile pdf(path);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        } else {
            if (result == plugins::share::ShareOutcome::failed)
                QTRY_VERIFY2(rig->f.toastTitles().contains(failed),
                             qPrintable(rig->f.toastTitles().join('|')));
            else
                QTest::qWait(50);  // no toast may come
            QVERIFY(!rig->f.toastTitles().contains(kept));
            QCOMPARE(rig->f.toastTitles().contains(failed),
                     result == plugins::share::ShareOutcome::failed);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied before"));
            QVERIFY(QDir(folder).entryList({QStringLiteral("Receipt-*")}, QDir::Files).isEmpty());
        }
        // The print folder, which every print cleans, holds nothing of a share.
        QVERIFY(!QDir(files.filePath(QStringLiteral("pazuno_receipts"))).exists());
        registry().remove<ReceiptPdfService>({}, true);
    }

    // ---- deleting

    void deleteAsksThenClosesOnSuccess_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void deleteAsksThenClosesOnSuccess() {
        QFETCH(int, width);
        rig->signIn(QStringLiteral("admin"));
        const QString id = idOf(serverSale(true));
        QVERIFY(!history().sales().empty());
        QVERIFY(listed(id));
        rig->router->go(QStringLiteral("/sales"), {});
        rig->router->push(QStringLiteral("/sales/") + id, {});
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/sales/") + id);
        showSale(id, {}, width);
        QTRY_VERIFY(detail()->hasSale());
        // Cancel changes nothing.
        click("deleteSaleButton");
        QTRY_VERIFY(shown("dialogCancel"));
        QVERIFY(texts().contains(QStringLiteral("Delete this sale?")));
        QVERIFY(texts().contains(QStringLiteral(
            "The sale record will be removed from your shop. You can't undo this.")));
        click("dialogCancel");
        QTRY_VERIFY(!shown("dialogCancel"));
        QTest::qWait(20);  // no delete may be sent
        QCOMPARE(rig->f.server->requests("DELETE", QStringLiteral("/sales/") + id).size(), 0);
        // "Delete sale": the loading overlay covers the window while the server deletes
        // it (its answer held here); then the detail closes and the history follows.
        confirmDeleteHeld(id);
        QCOMPARE(rig->router->location(), QStringLiteral("/sales/") + id);
        releaseDelete();
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/sales"));
        QVERIFY(!MainAppSlots::instance().loading());
        QCOMPARE(rig->f.server->requests("DELETE", QStringLiteral("/sales/") + id).size(), 1);
        QVERIFY2(rig->f.toastTitles().contains(QStringLiteral("Sale deleted successfully.")),
                 qPrintable(rig->f.toastTitles().join('|')));
        QTRY_VERIFY(!listed(id));
        QCOMPARE(rig->api->sales(rig->shop.businessId).size(), qsizetype(5));
    }

    // The sale screen goes while the server deletes (its answer held here): once the server
    // answers, the loading overlay still goes and the gone screen is not touched.
    void aScreenGoneWhileDeletingLeavesNoOverlay() {
        rig->signIn(QStringLiteral("admin"));
        const QString id = idOf(serverSale(true));
        QVERIFY(!history().sales().empty());
        rig->router->go(QStringLiteral("/sales"), {});
        rig->router->push(QStringLiteral("/sales/") + id, {});
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/sales/") + id);
        showSale(id, {}, 600);
        QTRY_VERIFY(detail()->hasSale());
        QPointer<SaleDetailController> gone = detail();
        confirmDeleteHeld(id);
        delete m_root;
        m_root = nullptr;
        QTRY_VERIFY(!gone);
        releaseDelete();
        QTRY_VERIFY(!listed(id));
        QTRY_VERIFY(!MainAppSlots::instance().loading());
        QCOMPARE(rig->router->location(), QStringLiteral("/sales/") + id);
    }

    void failedDeleteKeepsTheDetailOpen_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("offline");
        QTest::newRow("wide, refused") << 1280 << false;
        QTest::newRow("narrow, refused") << 600 << false;
        QTest::newRow("narrow, no answer") << 600 << true;
    }
    void failedDeleteKeepsTheDetailOpen() {
        QFETCH(int, width);
        QFETCH(bool, offline);
        rig->signIn(QStringLiteral("manager"));
        const QString id = idOf(serverSale(true));
        QVERIFY(!history().sales().empty());
        rig->router->go(QStringLiteral("/sales"), {});
        rig->router->push(QStringLiteral("/sales/") + id, {});
        showSale(id, {}, width);
        QTRY_VERIFY(detail()->hasSale());
        Fault fault;
        fault.method = "DELETE";
        if (offline) {
            fault.drop = true;
        } else {
            fault.status = 409;
            fault.body = R"({"success":false,"message":"This sale is part of a closed day."})";
        }
        rig->f.server->setFault(QStringLiteral("/sales/") + id, fault);
        click("deleteSaleButton");
        click("dialogConfirm");
        QTRY_VERIFY(shown("saleDeleteError"));
        QVERIFY(!actor()->deleting());
        QVERIFY(!MainAppSlots::instance().loading());  // the overlay went with the failure
        const QString reason = actor()->deleteError();
        QVERIFY(!reason.isEmpty());
        if (!offline) QCOMPARE(reason, QStringLiteral("This sale is part of a closed day."));
        QVERIFY(texts().contains(reason));
        QVERIFY(rig->f.toastTitles().contains(reason));
        // Still open on the same sale, still listed, still on the server.
        QCOMPARE(rig->router->location(), QStringLiteral("/sales/") + id);
        QVERIFY(detail()->hasSale());
        QVERIFY(listed(id));
        QCOMPARE(rig->api->sales(rig->shop.businessId).size(), qsizetype(6));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestSaleDetailScreens)
#include "tst_sale_detail_screens.moc"
