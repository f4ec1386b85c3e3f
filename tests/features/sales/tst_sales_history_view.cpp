// The sales history on screen, wide (1280) and narrow (600), over the local API server
// with a real database: the list states in their order (placeholders, failure, empty,
// rows, no match), the counts and the two-line customer cell, the filters that change the
// server request (date range) and the one that does not (sync filter), paging near the
// end of the list, the overview cards by role (a salesperson never sees revenue or
// profit), the wide rows and overview whole at the window's own sizes, the selection, its
// receipt panel and the keys of the wide form, and the narrow form's road to a sale. No
// QML warning may appear.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QtTest>

#include "core/database/app_database.h"
#include "core/routing/app_router.h"
#include "core/routing/main_app_slots.h"
#include "core/routing/navigation_module.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/elided_figures.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/auth/signed_out_fixture.h"
#include "features/sales/models/checkout.h"
#include "features/sales/controllers/sale_detail_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/receipts/receipt_pdf_service.h"
#include "features/sales/screens/sale_display.h"
#include "features/sales/screens/sales_history_state.h"
#include "features/sales/screens/sales_screens_module.h"
#include "pazuno/plugins/share.h"
#include "support/local_api/local_api.h"
#include "support/test_registrar.h"
#include "support/test_time.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kPassword = "Demo-pass-1";

// The session signed in through the local API (the demo shop), the shared sales
// controllers on the fixture's clock, and a router whose location the tests read.
class HistoryRig {
public:
    HistoryRig() {
        LocalApiOptions options;
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*f.server, options);
        shop = seedDemoShop(*api, QString::fromLatin1(kPassword));
        AppRouter::Options routerOptions;
        routerOptions.guard = std::make_shared<SessionRole>(*f.auth);
        router = std::make_unique<AppRouter>(routerOptions);
        AppRouter::setCurrent(router.get());
        registry().put<SalesHistoryController>(std::make_unique<SalesHistoryController>());
    }
    ~HistoryRig() {
        settle();
        registry().remove<SalesHistoryController>();
        registry().remove<SalesController>();
        AppRouter::setCurrent(nullptr);
        router.reset();
    }
    void signIn(const QString& role) {
        for (const auto& account : shop.accounts)
            if (account.role == role) {
                const auto result =
                    await(f.auth->login(account.email, QString::fromLatin1(kPassword)));
                QVERIFY2(result.isSuccess(), qPrintable(role));
                return;
            }
        QFAIL("no account of that role");
    }
    // The shared controller (its first page and the summary start on registration).
    SalesController& sales() {
        if (auto* c = registry().maybeFind<SalesController>()) return *c;
        return registry().put<SalesController>(std::make_unique<SalesController>(*f.clock));
    }
    // Lets the controller's loads end; a caller checks what they brought.
    void settle() {
        auto* c = registry().maybeFind<SalesController>();
        pazuno::test::settleWhile([c] { return c && (c->isLoading() || c->isFetchingMore()); },
                                  6000);
    }
    // n more sales, each a minute older than the last, of one line.
    void addSales(int n, const QString& customer = {}) {
        const Json first = api->sales(shop.businessId).front();
        const QString product =
            QString::fromStdString(first.at("items").front().at("productId").get<std::string>());
        for (int i = 0; i < n; ++i) {
            LocalApi::SaleSeed seed;
            seed.businessId = shop.businessId;
            seed.cashierId = QString::fromStdString(first.value("createdBy", std::string()));
            seed.lines = {{product, 1, {}}};
            seed.customerName = customer;
            seed.createdAt = api->now().addDays(-3).addSecs(-60LL * i);
            api->addSale(seed);
        }
    }
    int salesRequests() const {
        int n = 0;
        for (const RecordedRequest& r : f.server->requests("GET", QStringLiteral("/sales"))) {
            Q_UNUSED(r);
            ++n;
        }
        return n;
    }

    SignedOutFixture f;
    std::unique_ptr<LocalApi> api;
    DemoShop shop;
    std::unique_ptr<AppRouter> router;

private:
    class SessionRole final : public GuardState {
    public:
        explicit SessionRole(AuthController& auth) : m_auth(auth) {}
        bool hasToken() const override { return m_auth.currentUser().has_value(); }
        bool hasSeenOnboarding() const override { return true; }
        std::optional<QString> role() const override {
            if (!m_auth.currentUser()) return std::nullopt;
            return m_auth.currentUser()->role;
        }
        bool isLocked() const override { return false; }

    private:
        AuthController& m_auth;
    };
};

}  // namespace

class TestSalesHistoryView : public QObject {
    Q_OBJECT

    std::unique_ptr<HistoryRig> rig;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;

    void show(int width, int height = 800) {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport Pazuno.Sales\nSalesHistoryScreen {}",
                          QUrl(QStringLiteral("qrc:/sales_history_test_page.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_window->resize(width, height);
        m_root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_root);
        m_root->setParentItem(m_window->contentItem());
        m_root->setWidth(width);
        m_root->setHeight(height);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    static QQuickItem* findItem(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name && child->isVisible()) return child;
            if (QQuickItem* found = findItem(child, name)) return found;
        }
        return nullptr;
    }
    static void findAll(QQuickItem* under, const QString& name, QList<QQuickItem*>& out) {
        for (QQuickItem* child : under->childItems()) {
            if (!child->isVisible()) continue;
            if (child->objectName() == name) out << child;
            findAll(child, name, out);
        }
    }
    QQuickItem* find(const char* name) {
        return findItem(m_window->contentItem(), QString::fromLatin1(name));
    }
    QList<QQuickItem*> all(const char* name) {
        QList<QQuickItem*> out;
        findAll(m_window->contentItem(), QString::fromLatin1(name), out);
        return out;
    }
    bool shown(const char* name) { return find(name) != nullptr; }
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
    QString textOf(const char* name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString()
                    : QStringLiteral("<%1 not shown>").arg(QLatin1String(name));
    }
    void click(QQuickItem* item) {
        QVERIFY(item);
        clickWhereSettled(m_window.get(), item);
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(m_window.get(), c.toLatin1());
    }
    SalesHistoryState* state() { return m_root->findChild<SalesHistoryState*>(); }
    // The detail controller of the receipt panel on the right.
    SaleDetailController* panelDetail() {
        QQuickItem* panel = find("saleDetailPanel");
        return panel ? panel->property("detail").value<SaleDetailController*>() : nullptr;
    }
    // The id of the sale the panel shows ("" without a panel or a sale).
    QString panelSaleId() {
        SaleDetailController* detail = panelDetail();
        return detail && detail->sale() ? detail->sale()->id.value_or(QString()) : QString();
    }
    QQuickItem* list(bool wide) { return find(wide ? "salesTable" : "salesList"); }
    // Lets the search pause pass on the fake clock, then waits for the reload.
    void passSearchPause() {
        rig->f.clock->advance(SalesController::searchDebounce + 10ms);
        rig->settle();
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        SalesScreensModule::registerTypes();
        NavigationModule::registerTypes();
    }
    void init() {
        rig = std::make_unique<HistoryRig>();
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        takeQmlWarnings();
    }
    void cleanup() {
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        rig.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // ---- rules without a screen

    void countsPillsAndPagingRule_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        using namespace sales_history;
        auto pill = [](const char* status) {
            const SaleBadgeView p = salePaymentBadge(
                status ? std::optional<QString>(QString::fromLatin1(status)) : std::nullopt,
                std::nullopt, false);
            return p.label + QLatin1Char('/') + p.tone;
        };
        QTest::newRow("0 sales") << saleCount(0) << "0 sales";
        QTest::newRow("1 sale") << saleCount(1) << "1 sale";
        QTest::newRow("1 item") << itemCount(1) << "1 item";
        QTest::newRow("3 items") << itemCount(3) << "3 items";
        QTest::newRow("paid, short") << pill(" Paid ") << "Paid/success";
        QTest::newRow("partial") << pill("partial") << "Part paid/warning";
        QTest::newRow("credit") << pill("credit") << "On credit/warning";
        QTest::newRow("unpaid") << pill("unpaid") << "On credit/warning";
        QTest::newRow("refunded") << pill("refunded") << "Refunded/info";
        QTest::newRow("none") << pill(nullptr) << "Unknown/neutral";
        QTest::newRow("blank") << pill("  ") << "Unknown/neutral";
        Sale synced;
        Sale pending;
        pending.isSynced = false;
        pending.syncStatus = QStringLiteral("pending");
        Sale conflict = pending;
        conflict.syncStatus = QStringLiteral("conflict");
        auto chip = [](const Sale& s) {
            const SaleChipView c = saleSyncChip(s);
            return QString::number(c.state) + QLatin1Char('/') + c.label;
        };
        QTest::newRow("synced chip") << chip(synced) << "0/Synced";
        QTest::newRow("pending chip") << chip(pending) << "2/Not synced yet";
        QTest::newRow("conflict chip") << chip(conflict) << "3/Sync failed";
        QTest::newRow("separators, 0") << QString::number(separatedChildCount(0)) << "0";
        QTest::newRow("separators, 1") << QString::number(separatedChildCount(1)) << "1";
        QTest::newRow("separators, 3") << QString::number(separatedChildCount(3)) << "5";
        auto fetch = [](bool fetching, bool more, double offset) {
            return QString::number(shouldFetchMore(fetching, more, offset, 1000, 150));
        };
        QTest::newRow("near the end") << fetch(false, true, 850) << "1";
        QTest::newRow("not yet near") << fetch(false, true, 849) << "0";
        QTest::newRow("already fetching") << fetch(true, true, 1000) << "0";
        QTest::newRow("no more pages") << fetch(false, false, 1000) << "0";
    }
    void countsPillsAndPagingRule() {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    // ---- both forms

    void rowsCountsAndTheRoadToASale_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide, exactly 720") << 720;
        QTest::newRow("wide, 1280") << 1280;
        QTest::newRow("narrow, 719") << 719;
        QTest::newRow("narrow, 600") << 600;
    }
    void rowsCountsAndTheRoadToASale() {
        QFETCH(int, width);
        const bool wide = width >= 720;
        rig->signIn(QStringLiteral("admin"));
        rig->addSales(1, QStringLiteral("Alhaji Musa Danjuma of the Kantin Kwari Textile Market"));
        rig->sales();
        rig->settle();
        show(width);
        QVERIFY(shown(wide ? "desktopSalesHistoryScreen" : "mobileSalesHistoryScreen"));
        const int n = int(rig->sales().sales().size());
        QCOMPARE(n, 7);
        QTRY_COMPARE(list(wide)->property("count").toInt(), n);
        // The wide pill counts in words, the narrow one in bare digits.
        QCOMPARE(textOf("countPillText"), wide ? QStringLiteral("7 sales") : QStringLiteral("7"));
        const QStringList onScreen = texts();
        QVERIFY(onScreen.contains(QStringLiteral("Mrs. Ngozi Eze")));
        QVERIFY(onScreen.contains(QStringLiteral("Walk-in customer")));
        QVERIFY(onScreen.contains(QStringLiteral("Part paid")));
        QVERIFY(onScreen.contains(QStringLiteral("Paid")));
        if (wide) {
            QCOMPARE(textOf("showingText"), QStringLiteral("Showing 7 sales"));
            QVERIFY(shown("allLoadedText"));
            // The customer cell: two lines of at most 220, the long name cut.
            QQuickItem* cell = nullptr;
            for (QQuickItem* c : all("customerCell"))
                if (c->property("name").toString().startsWith(QLatin1String("Alhaji"))) cell = c;
            QVERIFY(cell);
            QQuickItem* name = cell->property("nameItem").value<QQuickItem*>();
            QQuickItem* subtitle = cell->property("subtitleItem").value<QQuickItem*>();
            QVERIFY(name->width() <= 220);
            QVERIFY(name->property("truncated").toBool());
            QVERIFY2(subtitle->property("text").toString().endsWith(QStringLiteral(" · 1 item")),
                     qPrintable(subtitle->property("text").toString()));
            QVERIFY(subtitle->y() > name->y());
        } else {
            QCOMPARE(textOf("allLoadedText"), QStringLiteral("All 7 sales loaded."));
            QVERIFY(!shown("syncBanner"));  // every loaded sale is synced
        }

        // The credit sale (the newest) is the first row.
        QQuickItem* first = all(wide ? "historyRow" : "saleCard").front();
        const QString id = rig->sales().filteredSales().front().id.value();
        click(first);
        if (wide) {
            // Selected in place: the sale's receipt panel replaces the overview; a second
            // click keeps it, and the same panel.
            QTRY_VERIFY(shown("saleDetailPanel"));
            QVERIFY(!shown("salesOverview"));
            QCOMPARE(state()->selectedId(), id);
            QVERIFY(first->property("selected").toBool());
            SaleDetailController* detail = panelDetail();
            QCOMPARE(detail->sale()->id, id);
            click(first);
            QTest::qWait(20);  // the selection may not change
            QCOMPARE(state()->selectedId(), id);
            QCOMPARE(panelDetail(), detail);
            QVERIFY(texts().contains(QStringLiteral("Receipt")));
            QVERIFY(shown("saveReceiptButton"));
            QVERIFY(shown("deleteSaleButton"));
            // Ctrl+Enter is the till's key: here it opens nothing. Enter: the selected
            // sale's own page.
            find("salesTable")->forceActiveFocus();
            const QString history = rig->router->location();
            QTest::keyClick(m_window.get(), Qt::Key_Return, Qt::ControlModifier);
            QCOMPARE(rig->router->location(), history);
            QTest::keyClick(m_window.get(), Qt::Key_Return);
        }
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/sales/") + id);
    }

    void listStatesInTheirOrder_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void listStatesInTheirOrder() {
        QFETCH(int, width);
        const bool wide = width >= 720;
        rig->signIn(QStringLiteral("manager"));
        Fault hang;
        hang.hang = true;
        rig->f.server->setFault(QStringLiteral("/sales"), hang);
        rig->sales();
        show(width);
        // Nothing listed while the first page loads: the placeholders only.
        QTRY_VERIFY(shown("skeleton"));
        QVERIFY(!shown("emptyState"));
        QVERIFY(!shown("errorState"));
        // How many there are is not known yet: a placeholder, never "0 sales".
        QCOMPARE(textOf("countPillText"), QStringLiteral("\u2014"));
        // A failure with nothing listed is shown as one, with "Try again"; never as
        // "No sales yet".
        rig->f.server->clearFaults();
        rig->f.server->releaseHeld(500, R"({"success":false,"message":"Server error"})");
        QTRY_VERIFY(shown("errorState"));
        QVERIFY(!shown("skeleton"));
        QVERIFY(!texts().contains(QStringLiteral("No sales yet")));
        QVERIFY(texts().contains(QStringLiteral("Couldn't load your sales")));
        // No count of a list that did not load ("0 sales").
        QVERIFY(!shown("countPillText"));
        // Try again: the rows.
        state()->refresh();
        QTRY_COMPARE(all(wide ? "historyRow" : "saleCard").size(), 6);
        QVERIFY(!shown("errorState"));
        QVERIFY(shown("countPillText"));

        // A reload that fails over a listed page keeps what is listed.
        rig->f.server->setFault(QStringLiteral("/sales"), hang);
        state()->refresh();
        QTRY_COMPARE(rig->f.server->heldCount(), 1);
        rig->f.server->clearFaults();
        rig->f.server->releaseHeld(500, R"({"success":false,"message":"Server error"})");
        rig->settle();
        QTRY_COMPARE(all(wide ? "historyRow" : "saleCard").size(), 6);

        // A search that matches nothing, then cleared.
        auto* search = find("searchField")->property("input").value<QQuickItem*>();
        search->forceActiveFocus();
        type("zzqx");
        passSearchPause();
        QTRY_VERIFY2(shown("emptyState"), qPrintable(state()->narrowContent() + QLatin1Char('/') +
                                                     rig->sales().searchQuery() + QLatin1Char('/') +
                                                     QString::number(search->hasActiveFocus())));
        QVERIFY(texts().contains(QStringLiteral("No matching sales")));
        QVERIFY(
            texts().contains(QStringLiteral("Try a different name, phone number or date range.")));
        if (wide)
            QCOMPARE(textOf("countPillText"), QStringLiteral("0 sales"));
        else
            QCOMPARE(textOf("countPillText"), QStringLiteral("0"));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_COMPARE(rig->sales().searchQuery(), QString());
        passSearchPause();
        QTRY_COMPARE(all(wide ? "historyRow" : "saleCard").size(), 6);
        // One match: "1 sale" on the wide pill; the wide footer still counts every
        // loaded sale.
        search->forceActiveFocus();
        type("ngozi");
        passSearchPause();
        QTRY_COMPARE(all(wide ? "historyRow" : "saleCard").size(), 1);
        if (wide) {
            QCOMPARE(textOf("countPillText"), QStringLiteral("1 sale"));
            QCOMPARE(textOf("showingText"), QStringLiteral("Showing 6 sales"));
        }
    }

    void emptyShopSaysNoSalesYet() {
        rig->signIn(QStringLiteral("admin"));
        rig->f.server->route("GET", QStringLiteral("/sales"),
                             FakeResponse::ok(Json{{"items", Json::array()}, {"hasNext", false}}));
        rig->sales();
        rig->settle();
        show(1280);
        QTRY_VERIFY(shown("emptyState"));
        QVERIFY(texts().contains(QStringLiteral("No sales yet")));
        QVERIFY(texts().contains(QStringLiteral("Sales you record will show here.")));
    }

    void dateRangeChangesTheRequestAndTheChipClearsIt() {
        rig->signIn(QStringLiteral("admin"));
        rig->sales();
        rig->settle();
        show(600);
        QTRY_COMPARE(all("saleCard").size(), 6);
        QVERIFY(!shown("dateChip"));
        QVERIFY(!shown("clearDatesButton"));
        // Out of bounds or reversed ranges are refused and change nothing.
        QVERIFY(!state()->setDateRange(QStringLiteral("2019-12-31"), QStringLiteral("2020-01-05")));
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        const QString later = QDate::currentDate().addDays(3).toString(Qt::ISODate);
        QVERIFY(!state()->setDateRange(tomorrow, later));
        QVERIFY(!state()->setDateRange(tomorrow, QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(state()->firstSelectableDay(), QStringLiteral("2020-01-01"));
        QVERIFY(state()->lastSelectableDay() >= tomorrow);

        // A range long ago: the server is asked for it, nothing matches.
        const int before = rig->salesRequests();
        QVERIFY(state()->setDateRange(QStringLiteral("2021-03-01"), QStringLiteral("2021-03-31")));
        QTRY_VERIFY(rig->salesRequests() > before);
        const RecordedRequest asked =
            rig->f.server->requests("GET", QStringLiteral("/sales")).last();
        QCOMPARE(asked.query.value(QStringLiteral("startDate")), QStringLiteral("2021-03-01"));
        QCOMPARE(asked.query.value(QStringLiteral("endDate")), QStringLiteral("2021-03-31"));
        QCOMPARE(asked.query.value(QStringLiteral("page")), QStringLiteral("1"));
        rig->settle();
        QTRY_VERIFY(shown("emptyState"));
        QVERIFY(texts().contains(QStringLiteral("No matching sales")));
        QCOMPARE(textOf("dateChipText"), QStringLiteral("2021-03-01 – 2021-03-31"));
        QVERIFY(shown("clearDatesButton"));
        QVERIFY(shown("dateFilterDot"));

        // The chip clears both dates and reloads once, without them.
        const int beforeClear = rig->salesRequests();
        click(find("dateChip"));
        QTRY_COMPARE(rig->salesRequests(), beforeClear + 1);
        const RecordedRequest cleared =
            rig->f.server->requests("GET", QStringLiteral("/sales")).last();
        QVERIFY(!cleared.query.contains(QStringLiteral("startDate")));
        QVERIFY(!cleared.query.contains(QStringLiteral("endDate")));
        rig->settle();
        QTRY_COMPARE(all("saleCard").size(), 6);
        QVERIFY(!shown("dateChip"));

        // The picker: Cancel changes nothing.
        click(find("dateFilterButton"));
        QTRY_VERIFY(shown("dateRangeDialog"));
        click(find("cancelDates"));
        QTRY_VERIFY(!shown("dateRangeDialog"));
        QVERIFY(!rig->sales().startDate());
        QCOMPARE(rig->salesRequests(), beforeClear + 1);
    }

    void syncFilterFiltersWithoutAsking() {
        rig->signIn(QStringLiteral("admin"));
        rig->sales();
        rig->settle();
        show(600);
        QTRY_COMPARE(all("saleCard").size(), 6);
        const int before = rig->salesRequests();
        click(find("segment_Unsynced"));
        QTRY_COMPARE(rig->sales().syncFilter(), QStringLiteral("Unsynced"));
        QTRY_VERIFY(shown("emptyState"));
        // No search and no dates: the sync filter alone leaves the plain empty state.
        QVERIFY(texts().contains(QStringLiteral("No sales yet")));
        QVERIFY(!texts().contains(QStringLiteral("No matching sales")));
        click(find("segment_All"));
        QTRY_COMPARE(all("saleCard").size(), 6);
        QCOMPARE(rig->salesRequests(), before);
    }

    void pagingAsksForTheNextPageNearTheEnd_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void pagingAsksForTheNextPageNearTheEnd() {
        QFETCH(int, width);
        const bool wide = width >= 720;
        rig->signIn(QStringLiteral("admin"));
        rig->addSales(40);
        rig->sales();
        rig->settle();
        show(width, 600);
        QTRY_COMPARE(all(wide ? "historyRow" : "saleCard").size() > 0, true);
        QCOMPARE(int(rig->sales().sales().size()), SalesController::pageSize);
        QVERIFY(rig->sales().hasMore());
        QVERIFY(shown("loadMoreButton"));
        const int before = rig->salesRequests();
        // Scrolling to the end asks for page 2 once.
        QMetaObject::invokeMethod(list(wide), "positionViewAtEnd");
        QTRY_COMPARE(rig->salesRequests(), before + 1);
        // The next page by the server's cursor (or page 2 without one).
        const auto next = rig->f.server->requests("GET", QStringLiteral("/sales")).last().query;
        QVERIFY(next.contains(QStringLiteral("cursor")) ||
                next.value(QStringLiteral("page")) == QLatin1String("2"));
        rig->settle();
        QCOMPARE(int(rig->sales().sales().size()), 2 * SalesController::pageSize);
        // "Load more" (from the keyboard) fetches the last page; then nothing more is asked.
        QTRY_VERIFY(shown("loadMoreButton"));
        find("loadMoreButton")->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(int(rig->sales().sales().size()), 46);
        rig->settle();
        QVERIFY(!rig->sales().hasMore());
        QTRY_VERIFY(shown("allLoadedText"));
        const int done = rig->salesRequests();
        QMetaObject::invokeMethod(list(wide), "positionViewAtEnd");
        QTest::qWait(50);  // no request may follow
        QCOMPARE(rig->salesRequests(), done);
    }

    // Scrolled down with the wheel to the next page: its rows are inserted after the
    // others, the list stays where it was with the same rows on screen, and its model is
    // never reset.
    void aNextPageKeepsTheListWhereItIs_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void aNextPageKeepsTheListWhereItIs() {
        QFETCH(int, width);
        const bool wide = width >= 720;
        rig->signIn(QStringLiteral("admin"));
        rig->addSales(40);
        rig->sales();
        rig->settle();
        show(width, 600);
        QQuickItem* view = list(wide);
        QTRY_VERIFY(view);
        auto* model = view->property("model").value<QAbstractItemModel*>();
        QVERIFY(model);
        QTRY_COMPARE(model->rowCount(), SalesController::pageSize);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        // The next page answers late, so the list is seen standing before it lands.
        rig->f.server->setFault(QStringLiteral("/sales"),
                                Fault{.delayMs = 3000, .times = 1, .method = "GET"});
        const int asked = rig->salesRequests();
        QVERIFY(wheelDownUntil(
            m_window.get(), view, [&] { return rig->salesRequests() > asked; },
            pazuno::test::scaledWait(6000)));
        QTRY_VERIFY(!view->property("moving").toBool());
        QCOMPARE(model->rowCount(), SalesController::pageSize);  // the page is on its way
        const qreal y = view->property("contentY").toReal();
        const ShownRow standing = rowNearTop(view);
        QVERIFY(standing.index > 0 && standing.item);

        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2 * SalesController::pageSize, 10000);
        rig->settle();
        QCOMPARE(view->property("contentY").toReal(), y);
        QCOMPARE(rowItem(view, standing.index), standing.item);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.front().at(1).toInt(), SalesController::pageSize);
    }

    // The narrow list's sale card shares its sale's card receipt through the desktop's
    // share sheet: by a long press, by its right-click menu's one entry "Share receipt" and
    // by that menu from the keyboard; behind the loading overlay, which goes again. A menu
    // dismissed shares nothing; a share the desktop refuses is told in the error toast.
    void aSaleCardSharesItsReceipt_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("long press") << "long press" << true;
        QTest::newRow("right click") << "right click" << true;
        QTest::newRow("menu key") << "menu key" << true;
        QTest::newRow("menu dismissed") << "dismissed" << true;
        QTest::newRow("refused by the desktop") << "right click" << false;
    }
    void aSaleCardSharesItsReceipt() {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        QTemporaryDir files;
        test::TestRegistrar registrar(QStringLiteral("share"));
        QList<plugins::share::ShareRequest> shared;
        bool overlaid = false;
        plugins::share::registerWith(&registrar, [&](const plugins::share::ShareRequest& request) {
            shared << request;
            overlaid = MainAppSlots::instance().loading();
            return accepted ? plugins::share::ShareOutcome::shared
                            : plugins::share::ShareOutcome::failed;
        });
        ReceiptPdfService::Options options;
        options.assetFolder = QStringLiteral(PAZUNO_ASSET_DIR);
        options.messenger = &registrar.m_messenger;
        options.clock = rig->f.clock.get();
        options.filesParent = files.path();
        registry().put<ReceiptPdfService>(std::make_shared<ReceiptPdfService>(options));
        rig->signIn(QStringLiteral("admin"));
        rig->sales();
        rig->settle();
        show(600);
        QTRY_COMPARE(all("saleCard").size(), 6);
        QQuickItem* card = all("saleCard").first();
        const QPoint centre =
            card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        const QString before = rig->router->location();

        if (how == QLatin1String("long press")) {
            QTest::mousePress(m_window.get(), Qt::LeftButton, {}, centre);
            // Held as a person holds it: past the press-and-hold interval.
            QTest::qWait(qGuiApp->styleHints()->mousePressAndHoldInterval() + 200);
            QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, centre);
        } else if (how == QLatin1String("menu key")) {
            card->forceActiveFocus();
            QTest::keyClick(m_window.get(), Qt::Key_Menu);
            QTRY_VERIFY(shown("shareReceiptEntry"));
            QTest::keyClick(m_window.get(), Qt::Key_Down);
            QTest::keyClick(m_window.get(), Qt::Key_Return);
        } else {
            QTest::mouseClick(m_window.get(), Qt::RightButton, {}, centre);
            QTRY_VERIFY(shown("shareReceiptEntry"));
            QList<QQuickItem*> entries = all("shareReceiptEntry");
            QCOMPARE(entries.size(), 1);  // the one entry
            QCOMPARE(entries.first()->height(), 48.0);
            if (how == QLatin1String("dismissed"))
                QTest::keyClick(m_window.get(), Qt::Key_Escape);
            else
                click(entries.first());
        }
        if (how == QLatin1String("dismissed")) {
            QTRY_VERIFY(!shown("shareReceiptEntry"));
            QTest::qWait(50);  // nothing may be shared
            QVERIFY(shared.isEmpty());
            return;
        }
        QTRY_COMPARE(shared.size(), 1);
        QVERIFY(overlaid);
        QTRY_VERIFY(!MainAppSlots::instance().loading());
        QCOMPARE(shared.first().mimeTypes, QStringList{QStringLiteral("application/pdf")});
        QFile pdf(shared.first().paths.first());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        // Sharing opens nothing: the long press and the menu are not a tap.
        QCOMPARE(rig->router->location(), before);
        if (accepted) {
            QVERIFY(!rig->f.toastTitles().contains(
                QStringLiteral("Couldn't share the receipt. Try again.")));
        } else {
            QTRY_VERIFY(rig->f.toastTitles().contains(
                QStringLiteral("Couldn't share the receipt. Try again.")));
        }
    }

    // ---- the wide form's overview and keys

    void overviewCardsByRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("administrator")
            << "admin" << QStringList{"Sales", "Revenue", "Profit", "Average sale"};
        QTest::newRow("manager") << "manager" << QStringList{"Sales", "Average sale"};
        QTest::newRow("salesperson") << "salesperson" << QStringList{"Sales", "Average sale"};
    }
    void overviewCardsByRole() {
        QFETCH(QString, role);
        QFETCH(QStringList, cards);
        rig->signIn(role);
        rig->sales();
        rig->settle();
        show(1280);
        QTRY_VERIFY(shown("overviewCards"));
        QStringList labels;
        for (QQuickItem* label : all("telemetryLabel"))
            labels << label->property("text").toString();
        QCOMPARE(labels, cards);
        QCOMPARE(textOf("telemetryValue"), QStringLiteral("6"));
        const QStringList onScreen = texts();
        QCOMPARE(onScreen.contains(QStringLiteral("Revenue")), role == QLatin1String("admin"));
        QCOMPARE(onScreen.contains(QStringLiteral("Profit")), role == QLatin1String("admin"));
        QVERIFY(onScreen.contains(QStringLiteral("Select a sale to see its receipt here.")));
        QVERIFY(onScreen.contains(QStringLiteral("Sales overview")));
    }

    // At the window's own sizes the wide table shows each row whole: the customer's time
    // and item count, the amount (a shop's largest sale too), the payment pill and the sync
    // chip ("Not synced yet" the longest), none cut; a sale of billions at the smallest size
    // takes the room its figure needs from the customer, whose lines give way (an ellipsis
    // inside the row). Beside the table the administrator's four overview cards stand two
    // to a row, each 160 to 220 wide, inside the pane, the revenue whole and readable.
    void theWideRowsAreWholeAtTheWindowsOwnSizes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("customerGivesWay");
        for (const auto& [total, shown] :
             {std::pair{125000.0, "₦125,000.00"}, std::pair{4037499999.99, "₦4,037,499,999.99"}}) {
            QTest::addRow("1280x720 %s", shown)
                << 1280 << 720 << total << QString::fromUtf8(shown) << false;
            QTest::addRow("1024x640 %s", shown)
                << 1024 << 640 << total << QString::fromUtf8(shown) << (total > 1e9);
        }
    }
    void theWideRowsAreWholeAtTheWindowsOwnSizes() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, total);
        QFETCH(QString, shown);
        QFETCH(bool, customerGivesWay);
        rig->signIn(QStringLiteral("admin"));
        rig->sales();
        rig->settle();
        // A sale of twelve lines for the total, kept on this device: the server is out of reach.
        rig->f.server->route("POST", QStringLiteral("/sales"),
                             FakeResponse::error(503, "Service Unavailable"));
        const Json first = rig->api->sales(rig->shop.businessId).front();
        Checkout checkout;
        checkout.customer.name = QStringLiteral("Kept Here");
        for (int i = 0; i < 12; ++i) {
            SaleItem line;
            line.productId =
                QString::fromStdString(first["items"][0]["productId"].get<std::string>());
            line.productName = QStringLiteral("Line %1").arg(i + 1);
            line.quantity = 1;
            line.unitQuantity = 1;
            line.unitPrice = total / 12;
            checkout.lines.push_back(line);
        }
        checkout.total = total;
        checkout.amountPaid = total;
        const auto kept = await(rig->sales().createSale(checkout));
        QVERIFY(kept && !kept->isSynced);
        show(width, height);
        QTRY_COMPARE(all("historyRow").size(), 7);
        QTRY_COMPARE(all("telemetryLabel").size(), 4);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        QVERIFY(texts().contains(QStringLiteral("Not synced yet")));
        QVERIFY(texts().contains(shown));

        // The text of an item (its first one below it when it is a pill).
        const auto textIn = [](QQuickItem* item) -> QQuickItem* {
            QList<QQuickItem*> queue{item};
            while (!queue.isEmpty()) {
                QQuickItem* next = queue.takeFirst();
                if (next->inherits("QQuickText")) return next;
                queue << next->childItems();
            }
            return nullptr;
        };
        for (QQuickItem* row : all("historyRow")) {
            const qreal rowRight = row->mapToScene(QPointF(row->width(), 0)).x();
            for (const char* part : {"customerSubtitle", "rowAmount", "rowPayment", "rowSync"}) {
                QQuickItem* cell = findItem(row, QString::fromLatin1(part));
                QVERIFY2(cell, part);
                QQuickItem* text = textIn(cell);
                QVERIFY2(text, part);
                const QString what =
                    QStringLiteral("%1 \"%2\" of %3")
                        .arg(QLatin1String(part), text->property("text").toString(),
                             row->property("row").toMap().value("name").toString());
                const bool mayGiveWay = customerGivesWay && QByteArray(part) == "customerSubtitle";
                QVERIFY2(mayGiveWay || (text->implicitWidth() <= text->width() + 0.5 &&
                                        !text->property("truncated").toBool()),
                         qPrintable(what + QStringLiteral(" is cut: %1 of %2")
                                               .arg(text->width())
                                               .arg(text->implicitWidth())));
                const qreal right = cell->mapToScene(QPointF(cell->width(), 0)).x();
                QVERIFY2(right <= rowRight + 0.5,
                         qPrintable(what + QStringLiteral(" ends past its row")));
            }
        }

        QQuickItem* pane = find("rightPane");
        QVERIFY(pane);
        const QRectF paneRect = pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
        QSet<qreal> rowsOfCards;
        for (const char* key :
             {"telemetry_sales", "telemetry_revenue", "telemetry_profit", "telemetry_average"}) {
            QQuickItem* card = find(key);
            QVERIFY2(card, key);
            QVERIFY2(card->width() >= 160 && card->width() <= 220,
                     qPrintable(QStringLiteral("%1 is %2 wide")
                                    .arg(QLatin1String(key))
                                    .arg(card->width())));
            const QRectF at = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            QVERIFY2(at.left() >= paneRect.left() && at.right() <= paneRect.right() + 0.5, key);
            rowsOfCards.insert(at.top());
        }
        QCOMPARE(rowsOfCards.size(), 2);
        // The revenue is whole on its card and drawn at a readable size (on two lines where
        // even that is too wide), as is every figure of the page.
        QQuickItem* revenue = findItem(find("telemetry_revenue"), QStringLiteral("telemetryAmount"));
        QVERIFY(revenue);
        QVERIFY2(!revenue->property("truncated").toBool() &&
                     revenue->property("contentWidth").toReal() <= revenue->width() + 0.5,
                 qPrintable(revenue->property("text").toString()));
        const QStringList small = shrunkFigures(m_window->contentItem());
        QVERIFY2(small.isEmpty(), qPrintable(small.join(QLatin1Char('\n'))));
    }

    // A sale kept on this device (offline, or the server out of reach) is listed at once
    // in the wide history with its sync chip, and the overview beside it counts it while
    // it waits to sync (the server's summary does not know it yet), saying so under the
    // cards; parked as a conflict, it counts nowhere. Refresh asks the server for both
    // again.
    void aSaleKeptOnThisDeviceIsListedAndCounted_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("offline") << true;
        QTest::newRow("server out of reach") << false;
    }
    void aSaleKeptOnThisDeviceIsListedAndCounted() {
        QFETCH(bool, offline);
        rig->signIn(QStringLiteral("admin"));
        rig->sales();
        rig->settle();
        show(1280);
        QTRY_COMPARE(all("historyRow").size(), 6);
        QTRY_COMPARE(textOf("telemetryValue"), QStringLiteral("6"));
        const int summaries =
            int(rig->f.server->requests("GET", QStringLiteral("/sales/analytics/summary")).size());
        if (offline) {
            auto& network = registry().find<NetworkService>();
            network.reportTransportFailure(std::nullopt);
            network.reportTransportFailure(std::nullopt);
            QVERIFY(!network.isOnline());
        } else {
            rig->f.server->route("POST", QStringLiteral("/sales"),
                                 FakeResponse::error(503, "Service Unavailable"));
        }
        const Json first = rig->api->sales(rig->shop.businessId).front();
        Checkout checkout;
        checkout.customer.name = QStringLiteral("Kept Here");
        SaleItem line;
        line.productId = QString::fromStdString(first["items"][0]["productId"].get<std::string>());
        line.productName = QStringLiteral("Kept line");
        line.quantity = 1;
        line.unitQuantity = 1;
        line.unitPrice = 2500;
        checkout.lines.push_back(line);
        checkout.total = 2500;
        checkout.amountPaid = 2500;
        const auto kept = await(rig->sales().createSale(checkout));
        QVERIFY(kept && !kept->isSynced);
        QTRY_COMPARE(all("historyRow").size(), 7);
        QVERIFY(texts().contains(QStringLiteral("Kept Here")));
        QVERIFY(texts().contains(QStringLiteral("Not synced yet")));
        QTRY_COMPARE(textOf("telemetryValue"), QStringLiteral("7"));
        // Revenue takes the kept sale's total, and the average follows.
        double serverRevenue = 0;
        for (const Json& sale : rig->api->sales(rig->shop.businessId))
            serverRevenue += sale["totalAmount"].get<double>();
        QHash<QString, double> figures;
        for (const QVariant& card : state()->overviewCards())
            figures.insert(card.toMap().value("key").toString(),
                           card.toMap().value("amount").toDouble());
        QCOMPARE(figures.value("revenue"), serverRevenue + 2500);
        QVERIFY(qAbs(figures.value("average") - (serverRevenue + 2500) / 7) < 0.01);
        QVERIFY(texts().contains(QStringLiteral("Includes 1 sale not yet synced. Profit counts "
                                                "them once they sync.")));
        // Parked as a conflict (the server refused it), it is on the sync issues page and
        // counts nowhere here: every card describes the server's sales again.
        await(registry().find<db::AppDatabase>().run([id = *kept->id](db::Connection& c) {
            c.execute(R"(UPDATE "sync_queue" SET "sync_status" = 'conflict' WHERE "operation_id" = ?)",
                      id);
        }));
        state()->refresh();
        QTRY_COMPARE(textOf("telemetryValue"), QStringLiteral("6"));
        figures.clear();
        for (const QVariant& card : state()->overviewCards())
            figures.insert(card.toMap().value("key").toString(),
                           card.toMap().value("amount").toDouble());
        QCOMPARE(figures.value("revenue"), serverRevenue);
        QVERIFY(qAbs(figures.value("average") - serverRevenue / 6) < 0.01);
        QVERIFY(!shown("overviewNote"));
        if (offline) return;
        // The conflict put back to waiting, so the refresh below counts it as before.
        await(registry().find<db::AppDatabase>().run([id = *kept->id](db::Connection& c) {
            c.execute(R"(UPDATE "sync_queue" SET "sync_status" = 'pending' WHERE "operation_id" = ?)",
                      id);
        }));
        // Refresh asks the server again for the list and the summary: a sale recorded
        // elsewhere meanwhile is listed and counted.
        rig->addSales(1, QStringLiteral("From Another Till"));
        state()->refresh();
        QTRY_COMPARE(all("historyRow").size(), 8);
        QTRY_COMPARE(textOf("telemetryValue"), QStringLiteral("8"));
        QVERIFY(rig->f.server->requests("GET", QStringLiteral("/sales/analytics/summary")).size() >
                summaries);
    }

    void wideKeysSearchThenSelection() {
        rig->signIn(QStringLiteral("admin"));
        rig->sales();
        rig->settle();
        show(1280);
        QTRY_COMPARE(all("historyRow").size(), 6);
        // Down selects the first row from the table; Ctrl+F goes to the search.
        find("salesTable")->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTRY_VERIFY(state()->hasSelection());
        const QString selected = state()->selectedId();
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        auto* search = find("searchField")->property("input").value<QQuickItem*>();
        QTRY_VERIFY(search->hasActiveFocus());
        type("walk");
        // Esc: the text first, the selection kept; a second Esc clears the selection.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_COMPARE(rig->sales().searchQuery(), QString());
        QCOMPARE(state()->selectedId(), selected);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!state()->hasSelection());
        QVERIFY(shown("salesOverview"));
        // The selection outlives a width change (it lives in its controller).
        state()->selectRow(1);
        m_window->resize(600, 800);
        m_root->setWidth(600);
        QTRY_VERIFY(shown("mobileSalesHistoryScreen"));
        m_window->resize(1280, 800);
        m_root->setWidth(1280);
        QTRY_VERIFY(shown("saleDetailPanel"));
        QCOMPARE(state()->selectedId(), rig->sales().filteredSales().at(1).id.value());
        QCOMPARE(panelSaleId(), state()->selectedId());
    }

    // A long history from the keyboard: Page Down and Page Up move the selection a page of
    // rows, End and Home to the last and the first row loaded; the panel follows.
    void pagingKeysMoveTheSelection() {
        rig->signIn(QStringLiteral("admin"));
        rig->addSales(14);
        rig->sales();
        rig->settle();
        show(1280, 600);
        QTRY_VERIFY(all("historyRow").size() > 0);
        find("salesTable")->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTRY_COMPARE(state()->selectedRowIndex(), 0);
        const QString fault = pagingKeysFault(m_window.get(), find("salesTable"),
                                              [this] { return state()->selectedRowIndex(); });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Home came last: the panel shows the first sale.
        QTRY_COMPARE(panelSaleId(), rig->sales().filteredSales().front().id.value());
    }

    // Up/Down walk the table and the panel follows, a new panel for each sale; deleting
    // from the panel removes the row and clears the selection, a refused deletion keeps
    // the panel with the server's reason.
    void widePanelFollowsTheKeysAndDeletes_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void widePanelFollowsTheKeysAndDeletes() {
        QFETCH(bool, refused);
        rig->signIn(QStringLiteral("manager"));
        rig->sales();
        rig->settle();
        show(1280);
        QTRY_COMPARE(all("historyRow").size(), 6);
        const auto idAt = [this](int row) {
            return rig->sales().filteredSales().at(std::size_t(row)).id.value();
        };
        find("salesTable")->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTRY_VERIFY(shown("saleDetailPanel"));
        QTRY_COMPARE(panelSaleId(), idAt(0));
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTRY_COMPARE(state()->selectedId(), idAt(2));
        QTRY_COMPARE(panelSaleId(), idAt(2));
        QTest::keyClick(m_window.get(), Qt::Key_Up);
        QTRY_COMPARE(panelSaleId(), idAt(1));
        const QString id = idAt(1);
        QPointer<SaleDetailController> detail = panelDetail();

        if (refused) {
            Fault fault;
            fault.method = "DELETE";
            fault.status = 409;
            fault.body = R"({"success":false,"message":"This sale is part of a closed day."})";
            rig->f.server->setFault(QStringLiteral("/sales/") + id, fault);
        }
        click(find("deleteSaleButton"));
        QTRY_VERIFY(shown("dialogConfirm"));
        QVERIFY(texts().contains(QStringLiteral("Delete this sale?")));
        click(find("dialogConfirm"));
        QTRY_COMPARE(rig->f.server->requests("DELETE", QStringLiteral("/sales/") + id).size(),
                     qsizetype(1));
        if (refused) {
            QTRY_VERIFY(shown("saleDeleteError"));
            QVERIFY(texts().contains(QStringLiteral("This sale is part of a closed day.")));
            QCOMPARE(state()->selectedId(), id);
            QCOMPARE(panelDetail(), detail.data());
            QCOMPARE(all("historyRow").size(), 6);
            QCOMPARE(rig->api->sales(rig->shop.businessId).size(), qsizetype(6));
        } else {
            QTRY_VERIFY(!state()->hasSelection());
            QTRY_VERIFY(shown("salesOverview"));
            QVERIFY(!shown("saleDetailPanel"));
            QTRY_COMPARE(all("historyRow").size(), 5);
            QVERIFY(!rig->sales().filteredSales().empty());
            for (const Sale& sale : rig->sales().filteredSales()) QVERIFY(sale.id != id);
            QCOMPARE(rig->api->sales(rig->shop.businessId).size(), qsizetype(5));
            QTRY_VERIFY(!detail);  // the panel went with its controller
        }
    }
};

PAZUNO_QUICK_TEST_MAIN(TestSalesHistoryView)
#include "tst_sales_history_view.moc"
