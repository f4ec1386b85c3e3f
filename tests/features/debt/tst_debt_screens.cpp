// The debt screens on screen, signed in to the local API's demo shop: the list's form by
// width, its states (skeleton, error, empty, no match), only the rows in view built however
// many pages are loaded, a list coming back after a write with its rows, its current row
// and its place, the next page asked for when a load ends at the list's end, what a row
// and a card say, the
// status pills, opening a debt, the page outliving its controller at sign-out; the
// detail's states, "Record payment" on a settled debt, a repayment and its checks through
// the dialog, one repayment however often Enter or Save
// is pressed and the key it keeps for one intent, the dialog staying closed after a
// hurried second Enter and opened again with its own form, deletion asked first; and the
// keys of two live debt pages on the real router acting only on the one shown.

#include <algorithm>

#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>

#include "core/routing/main_app_slots.h"
#include "features/auth/views/shell_module.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/utils/freshness.h"
#include "core/widgets/hostile_text.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "core/widgets/scroll_fold.h"
#include "features/debt/controllers/debt_detail_controller.h"
#include "features/debt/controllers/debts_controller.h"
#include "features/debt/views/debt_screens_module.h"
#include "features/debt/widgets/common/debt_status.h"
#include "features/inventory/inventory_screen_fixture.h"
#include "support/test_time.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

QVariant toVariant(const Json& value) {
    return QJsonDocument::fromJson(json::dumpBytes(value)).toVariant();
}

}  // namespace

class TestDebtScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<InventoryScreenRig> rig;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;

    void show(const QByteArray& qml, int width, const QVariantMap& initial = {}, int height = 900) {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport Pazuno.Debt\nimport Pazuno.Navigation\n" + qml,
                          QUrl(QStringLiteral("qrc:/debt_test_page.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_window->resize(width, height);
        m_root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(initial));
        QVERIFY(m_root);
        m_root->setParentItem(m_window->contentItem());
        m_root->setWidth(width);
        m_root->setHeight(height);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Keys and shortcuts reach the active window only.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // inScope: in a focus scope of its own, as the page host places a page, which keeps
    // the page's focused item while a dialog has the keys and gives it back after.
    void showDebt(const QString& id, const QVariant& extra, int width, int height = 900,
                  bool inScope = false) {
        const QVariantMap route{{QStringLiteral("params"), QVariantMap{{QStringLiteral("id"), id}}},
                                {QStringLiteral("extra"), extra}};
        show(inScope ? "FocusScope { id: host; property var route; focus: true\n"
                       "  DebtScreen { anchors.fill: parent; focus: true; route: host.route } }"
                     : "DebtScreen {}",
             width, {{QStringLiteral("route"), route}}, height);
    }
    QList<QQuickItem*> items() const {
        QList<QQuickItem*> all;
        QList<QQuickItem*> queue{m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            all << item;
            queue << item->childItems();
        }
        return all;
    }
    QQuickItem* find(const QString& name) const {
        for (QQuickItem* item : items())
            if (item->objectName() == name && item->isVisible()) return item;
        return nullptr;
    }
    bool shown(const QString& name) const { return find(name) != nullptr; }
    int count(const QString& prefix) const {
        int n = 0;
        for (QQuickItem* item : items())
            if (item->objectName().startsWith(prefix) && item->isVisible()) ++n;
        return n;
    }
    QStringList texts(QQuickItem* under = nullptr) const {
        QStringList out;
        QList<QQuickItem*> queue{under ? under : m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (!item->isVisible()) continue;
            if (item->inherits("QQuickText")) out << item->property("text").toString();
            queue << item->childItems();
        }
        return out;
    }
    void click(const QString& name) {
        QTRY_VERIFY2(shown(name), qPrintable(name));
        clickWhereSettled(m_window.get(), find(name));
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(m_window.get(), *c);
    }
    DebtsController& list() {
        if (!registry().isPrepared<DebtsController>()) throw std::runtime_error("no list on screen");
        return registry().find<DebtsController>();
    }
    DebtDetailController* detail() const {
        QQuickItem* screen = find(QStringLiteral("debtScreen"));
        return screen ? screen->property("controller").value<DebtDetailController*>() : nullptr;
    }
    // The demo shop's debt of that customer, as the server answers it.
    Json debtOf(const QString& customer) const {
        for (const Json& d : rig->api->debts(rig->shop.businessId))
            if (QString::fromStdString(d.at("customerName").get<std::string>()) == customer) return d;
        return Json();
    }
    static QString idOf(const Json& debt) { return QString::fromStdString(debt.at("id").get<std::string>()); }
    // Alhaji Musa's debt (29,400 owed) on the wide detail, its "Record payment" dialog
    // opened with Space and 5000 typed into the amount; the debt's id.
    QString openRepaymentOfMusa(bool inScope = false) {
        const Json musa = debtOf(QStringLiteral("Alhaji Musa Danjuma"));
        const QString id = idOf(musa);
        showDebt(id, toVariant(musa), 1280, 900, inScope);
        [&] {
            QTRY_VERIFY(!detail()->isLoading());
            QTRY_VERIFY(find(QStringLiteral("recordPaymentButton"))->hasActiveFocus());
            QTest::keyClick(m_window.get(), Qt::Key_Space);
            QTRY_VERIFY(find(QStringLiteral("amountField"))
                            ->property("input")
                            .value<QQuickItem*>()
                            ->hasActiveFocus());
            type("5000");
        }();
        return id;
    }
    int detailRequests(const QString& id) const {
        return rig->f.server->count("GET", QStringLiteral("/debts/") + id);
    }

    // `n` more debts, "Debtor 01" …, each owing 950.
    void addDebtors(int n) {
        for (int i = 1; i <= n; ++i) {
            LocalApi::DebtSeed seed;
            seed.businessId = rig->shop.businessId;
            seed.customerName = QStringLiteral("Debtor %1").arg(i, 2, 10, QLatin1Char('0'));
            seed.totalAmount = 950;
            rig->api->addDebt(seed);
        }
    }
    // The list's rows the view has built (wide: table rows; narrow: cards).
    int builtRows(bool wide) const {
        int n = 0;
        for (QQuickItem* item : items())
            if (wide ? item->objectName().startsWith(QLatin1String("debtRow_"))
                     : item->objectName() == QLatin1String("toneSquare"))
                ++n;
        return n;
    }
    QQuickItem* scroller(bool wide) const {
        return find(wide ? QStringLiteral("debtsScroller") : QStringLiteral("debtList"));
    }
    // The debt whose row (or card) holds the keyboard; empty when none does.
    QString focusedDebt() const {
        for (QQuickItem* item = m_window->activeFocusItem(); item; item = item->parentItem()) {
            const QVariant row = item->property("rowData");
            if (row.isValid()) return row.toMap().value(QStringLiteral("id")).toString();
        }
        return {};
    }
    int listRequests() const { return rig->f.server->count("GET", QStringLiteral("/debts")); }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DebtScreensModule::registerTypes();
        ShellModule::registerTypes();
        MainAppSlots::instance().setReduceMotion(true);
        installQmlWarningTrap();
    }
    void init() {
        rig = std::make_unique<InventoryScreenRig>();
        rig->signIn(QStringLiteral("manager"));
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
        if (auto* debts = registry().maybeFind<DebtsController>()) QTRY_VERIFY(!debts->isLoading());
        registry().remove<DebtsController>({}, true);
        rig.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // ---- the list

    void theListTakesTheFormOfItsWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("720") << 720;
        QTest::newRow("719") << 719;
        QTest::newRow("480") << 480;
    }
    void theListTakesTheFormOfItsWidth() {
        QFETCH(int, width);
        show("DebtsScreen {}", width);
        const bool wide = width >= 720;
        QTRY_VERIFY(shown(wide ? "desktopDebtsScreen" : "mobileDebtsScreen"));
        QVERIFY(!shown(wide ? "mobileDebtsScreen" : "desktopDebtsScreen"));
        QTRY_VERIFY(!list().isLoading());
        // Four debts: Ngozi's credit sale, two overdue by hand, one settled.
        QTRY_COMPARE(wide ? count("debtRow_") : count("toneSquare"), 4);
        QTRY_VERIFY(shown("debtSummaryPlate"));
        const QStringList plate = texts(find("debtSummaryPlate"));
        QVERIFY2(plate.contains("Owed to you"), qPrintable(plate.join('|')));
        QVERIFY(plate.contains("3") && plate.contains("Customers"));  // who still owe
        QVERIFY(plate.contains("2") && plate.contains("Overdue"));
        QVERIFY(find("overdueStat")->property("highlighted").toBool());
        QVERIFY(!find("debtorStat")->property("highlighted").toBool());
        // The narrow list carries the help link (shown once the tutorial is in the
        // catalogue); the wide one has none.
        const auto all = items();
        const bool hasLink = std::any_of(all.begin(), all.end(), [](QQuickItem* item) {
            return item->objectName() == QLatin1String("tutorialHelpLink");
        });
        QCOMPARE(hasLink, !wide);
    }

    // The list shown again (a page above it closed, its entry chosen) asks the server again
    // when a write was made since its load, and shows the new figures; while it is fresh it
    // asks nothing. The rows stay on screen meanwhile.
    void theListShownAgainAsksAgainOnlyAfterAWrite_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("write");
        for (const int width : {1280, 480}) {
            const QByteArray w = QByteArray::number(width);
            QTest::newRow(w + " after a repayment") << width << true;
            QTest::newRow(w + " fresh") << width << false;
        }
    }
    void theListShownAgainAsksAgainOnlyAfterAWrite() {
        QFETCH(int, width);
        QFETCH(bool, write);
        show("DebtsScreen {}", width);
        const bool wide = width >= 720;
        const QString row = wide ? QStringLiteral("debtRow_") : QStringLiteral("toneSquare");
        QTRY_VERIFY(!list().isLoading());
        QTRY_COMPARE(count(row), 4);
        const double owed = list().summary()->totalOutstanding;
        const int asked = rig->f.server->count("GET", QStringLiteral("/debts"));

        m_root->setProperty("shown", false);
        if (write) {
            const QString musa = idOf(debtOf(QStringLiteral("Alhaji Musa Danjuma")));
            Json body = Json::object();
            body["type"] = "payment";
            body["amount"] = 5000.0;
            body["paymentMethod"] = "cash";
            await(registry().find<ApiClient>().post(
                QStringLiteral("/debts/") + musa + QStringLiteral("/transactions"), body));
        }
        // The list's answer is slowed so that what shows meanwhile can be seen.
        rig->f.server->setFault(QStringLiteral("/debts"), Fault{.delayMs = 400, .times = 1});
        const auto slowed = qScopeGuard([this] {
            if (auto* debts = registry().maybeFind<DebtsController>())
                QTRY_VERIFY(!debts->isLoading());
            rig->f.server->clearFaults();
        });
        m_root->setProperty("shown", true);
        if (!write) {
            QVERIFY(!list().isLoading());
            QCOMPARE(rig->f.server->count("GET", QStringLiteral("/debts")), asked);
            return;
        }
        QVERIFY(list().isLoading());
        QTRY_COMPARE(rig->f.server->count("GET", QStringLiteral("/debts")), asked + 1);
        QVERIFY(list().isLoading());
        QVERIFY(!shown(QStringLiteral("debtsSkeleton")));
        QCOMPARE(count(row), 4);
        QTRY_VERIFY(!list().isLoading());
        QTRY_COMPARE(list().summary()->totalOutstanding, owed - 5000.0);
        QCOMPARE(rig->f.server->count("GET", QStringLiteral("/debts")), asked + 1);
    }

    void theListsStates_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("width");
        for (const int width : {1280, 480}) {
            const QByteArray w = QByteArray::number(width);
            QTest::newRow(w + " loading") << "loading" << width;
            QTest::newRow(w + " error") << "error" << width;
            QTest::newRow(w + " nothing owed") << "empty" << width;
            QTest::newRow(w + " no match") << "noMatch" << width;
        }
    }
    void theListsStates() {
        QFETCH(QString, state);
        QFETCH(int, width);
        if (state == QLatin1String("loading"))
            rig->f.server->setFault(QStringLiteral("/debts"), Fault{.hang = true});
        if (state == QLatin1String("error"))
            rig->f.server->setFault(QStringLiteral("/debts"), Fault{.status = 500, .body = R"({"message":"down"})"});
        if (state == QLatin1String("empty"))
            rig->f.server->setFault(QStringLiteral("/debts"),
                                    Fault{.status = 200, .body = R"({"data":{"items":[]}})"});
        show("DebtsScreen {}", width);
        if (state == QLatin1String("loading")) {
            QTRY_VERIFY(shown("debtsSkeleton"));
            QVERIFY(!shown("debtSummaryPlate") && !shown("debtSearchField"));
            // The skeleton shows before the request is out: it is let go once it is held.
            QTRY_COMPARE(rig->f.server->heldCount(), 1);
            rig->f.server->releaseHeld(500, "{}");
            return;
        }
        if (state == QLatin1String("noMatch")) {
            QTRY_VERIFY(!list().isLoading());
            list().setSearchQuery(QStringLiteral("zzzz"));
        }
        QTRY_VERIFY(!list().isLoading());
        if (state == QLatin1String("error")) {
            QTRY_VERIFY(shown("debtsErrorState"));
            QVERIFY(texts().contains("Couldn't load your debts"));
            QVERIFY(texts().contains(Failure::genericMessage()));
            // "Try again" once the server is back.
            rig->f.server->clearFaults();
            click(QStringLiteral("emptyAction"));
            QTRY_VERIFY(!shown("debtsErrorState"));
            QTRY_VERIFY(list().debtCount() == 4);
            return;
        }
        QTRY_VERIFY(shown("debtsEmptyState"));
        QVERIFY(texts().contains(state == QLatin1String("empty") ? "All settled" : "No matching debts"));
        QVERIFY(shown("debtSearchField"));  // the filters stay
    }

    // At sign-out the list's controller goes before its page: the page, still up for a
    // moment, reads nothing from it (the clean-up fails on any QML error).
    void theListOutlivesItsController_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("noMatch");
        QTest::newRow("1280 rows") << 1280 << false;
        QTest::newRow("1280 no match") << 1280 << true;
        QTest::newRow("480 rows") << 480 << false;
        QTest::newRow("480 no match") << 480 << true;
    }
    void theListOutlivesItsController() {
        QFETCH(int, width);
        QFETCH(bool, noMatch);
        show("DebtsScreen {}", width);
        QTRY_VERIFY(!list().isLoading());
        if (noMatch) {
            list().setSearchQuery(QStringLiteral("zzzz"));
            QTRY_VERIFY(shown("debtsEmptyState"));
        } else {
            QTRY_VERIFY(shown("debtSummaryPlate"));
        }
        registry().remove<DebtsController>({}, true);
        QVERIFY(!registry().maybeFind<DebtsController>());
        // The screen goes on drawing without it: no warning may come (the clean-up checks).
        QTest::qWait(100);
    }

    // However many pages are loaded, the list builds the rows in view (and a few around
    // them), never one per debt.
    void onlyTheRowsInViewAreBuilt_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void onlyTheRowsInViewAreBuilt() {
        QFETCH(int, width);
        const bool wide = width >= 720;
        addDebtors(80);
        show("DebtsScreen {}", width, {}, 720);
        QTRY_VERIFY(!list().isLoading());
        QTRY_VERIFY(scroller(wide));
        QVERIFY(wheelDownUntil(m_window.get(), scroller(wide), [&] {
            return !list().hasMore() && !list().isLoading();
        }, scaledWait(20000)));
        QCOMPARE(list().debtCount(), 84);
        QTRY_VERIFY(builtRows(wide) > 0);
        QVERIFY2(builtRows(wide) <= 30, qPrintable(QString::number(builtRows(wide))));
    }

    // Coming back after a repayment (a write: the list is stale) keeps what the user had:
    // every debt loaded, the row with the keyboard and the scroll place; the repaid debt
    // shows its new balance in its place.
    void theListComesBackWithItsRowsAndPlace_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void theListComesBackWithItsRowsAndPlace() {
        QFETCH(int, width);
        const bool wide = width >= 720;
        addDebtors(41);
        show("DebtsScreen {}", width, {}, 720);
        QTRY_VERIFY(!list().isLoading());
        // Ctrl+F, Enter: the first debt has the keyboard; Down to the last of the first
        // page, which brings the second; on to the 26th.
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!focusedDebt().isEmpty());
        for (int i = 0; i < 19; ++i) QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTRY_COMPARE(list().debtCount(), 40);
        QTRY_VERIFY(!list().isLoading());
        for (int i = 0; i < 6; ++i) QTest::keyClick(m_window.get(), Qt::Key_Down);
        const QString chosen = focusedDebt();
        QCOMPARE(chosen, list().debts()[25].id);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        const qreal place = scroller(wide)->property("contentY").toReal();
        QVERIFY(place > 0);
        const int asked = listRequests();

        m_root->setProperty("shown", false);
        Json body = Json::object();
        body["type"] = "payment";
        body["amount"] = 200.0;
        body["paymentMethod"] = "cash";
        await(registry().find<ApiClient>().post(
            QStringLiteral("/debts/") + chosen + QStringLiteral("/transactions"), body));
        m_root->setProperty("shown", true);
        QVERIFY(list().isLoading());
        QTRY_VERIFY(!list().isLoading());
        // Both pages asked for again; every debt still listed, the repaid one in its place.
        QVERIFY(listRequests() >= asked + 2);
        QVERIFY(list().debtCount() >= 40);
        QCOMPARE(list().debts()[25].id, chosen);
        QCOMPARE(list().debts()[25].outstandingAmount, 750.0);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        QCOMPARE(scroller(wide)->property("contentY").toReal(), place);
        QCOMPARE(focusedDebt(), chosen);
        // The keyboard goes on from there.
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTRY_COMPARE(focusedDebt(), list().debts()[26].id);
    }

    // A load that ends with the view at the list's end asks for the next page without
    // another scroll (the wheel at the end moves nothing).
    void aLoadEndingAtTheListsEndAsksForTheNextPage_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void aLoadEndingAtTheListsEndAsksForTheNextPage() {
        QFETCH(int, width);
        const bool wide = width >= 720;
        addDebtors(41);
        show("DebtsScreen {}", width, {}, 720);
        QTRY_VERIFY(!list().isLoading());
        QCOMPARE(list().debtCount(), 20);
        const int asked = listRequests();
        // Loaded again after a write, slowly: the view is taken to its end meanwhile.
        rig->f.server->setFault(QStringLiteral("/debts"), Fault{.delayMs = 400, .times = 1});
        const auto slowed = qScopeGuard([this] { rig->f.server->clearFaults(); });
        noteShopWrite();
        list().showAgain();
        QVERIFY(list().isLoading());
        QQuickItem* view = scroller(wide);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        view->setProperty("contentY", view->property("originY").toReal() +
                                          view->property("contentHeight").toReal() - view->height());
        QTRY_VERIFY(!list().isLoading());
        QTRY_COMPARE(listRequests(), asked + 2);
        QTRY_COMPARE(list().debtCount(), 40);
    }

    void cardsAndRowsSayWhatIsOwed() {
        LocalApi::DebtSeed seed;
        seed.businessId = rig->shop.businessId;
        seed.customerName = QStringLiteral("Kemi NoPhone");
        seed.totalAmount = 900;
        rig->api->addDebt(seed);
        show("DebtsScreen {}", 480, {}, 2400);
        QTRY_VERIFY(!list().isLoading());
        QTRY_COMPARE(count("toneSquare"), 5);
        QHash<QString, QQuickItem*> cards;
        for (QQuickItem* item : items())
            if (item->inherits("QQuickFocusScope") && item->property("debt").isValid())
                cards.insert(item->property("debt").toMap().value("customerName").toString(), item);
        const auto iconOf = [&](const QString& customer) {
            for (QQuickItem* child : items())
                if (child->objectName() == QLatin1String("toneIcon") && cards[customer]->isAncestorOf(child))
                    return child->property("name").toString();
            return QString();
        };
        QCOMPARE(iconOf(QStringLiteral("Emeka Nwosu")), QStringLiteral("check_circle"));
        QCOMPARE(iconOf(QStringLiteral("Blessing Okonkwo")), QStringLiteral("event_busy"));
        QCOMPARE(iconOf(QStringLiteral("Kemi NoPhone")), QStringLiteral("wallet"));
        QVERIFY(texts(cards[QStringLiteral("Kemi NoPhone")]).contains("No phone number"));
        // "Paid …" only once something is paid.
        QVERIFY(!texts(cards[QStringLiteral("Kemi NoPhone")]).join('|').contains("Paid "));
        QVERIFY(texts(cards[QStringLiteral("Alhaji Musa Danjuma")]).contains("Paid ₦15,000.00"));
        QVERIFY(texts(cards[QStringLiteral("Emeka Nwosu")]).contains("Paid"));  // the pill
    }

    // A hostile customer name (with an item and a note of the same) is shown as it stands
    // on the list and on the debt's page; nothing it points at is fetched.
    void hostileNamesAreShownAsTheyStand_data() { hostile::addRows(); }
    void hostileNamesAreShownAsTheyStand() {
        QFETCH(QString, name);
        name = hostile::resolve(name, *rig->f.server);
        LocalApi::DebtSeed seed;
        seed.businessId = rig->shop.businessId;
        seed.customerName = name;
        seed.customerPhone = QStringLiteral("08031234567");
        seed.description = name;
        seed.totalAmount = 900;
        seed.items = {{name, 1, 900}};
        const QString id = rig->api->addDebt(seed);
        show("DebtsScreen {}", 1280);
        QTRY_VERIFY(!list().isLoading());
        QTRY_VERIFY(hostile::onScreen(m_window.get(), name));
        QString wrong = hostile::shownAsItStands(m_window.get(), name, *rig->f.server);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("list: ") + wrong));
        delete m_root;
        m_root = nullptr;
        showDebt(id, QVariant(), 1280);
        QTRY_VERIFY(detail() && !detail()->isLoading());
        QTRY_VERIFY(hostile::onScreen(m_window.get(), name));
        wrong = hostile::shownAsItStands(m_window.get(), name, *rig->f.server);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("detail: ") + wrong));
    }

    void thePillsFilterOneAtATime() {
        show("DebtsScreen {}", 1280);
        QTRY_VERIFY(!list().isLoading());
        click(QStringLiteral("statusPill_paid"));
        QCOMPARE(list().statusFilter(), QStringLiteral("paid"));
        QTRY_VERIFY(!list().isLoading());
        QTRY_COMPARE(count("debtRow_"), 1);
        QVERIFY(find("statusPill_paid")->property("selected").toBool());
        QVERIFY(!find("statusPill_all")->property("selected").toBool());
        click(QStringLiteral("statusPill_all"));
        QCOMPARE(list().statusFilter(), QString());
        QTRY_COMPARE(count("debtRow_"), 4);
    }

    // Beside the shell's rail at the window's own sizes (1280x720 with the labelled rail,
    // 1024x640 with the slim one) the table's every column is in view, "View debt" too:
    // nothing needs a sideways scroll.
    void theTableIsWholeAtTheWindowsOwnSizes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1280x720") << 1280 - 220 << 720;
        QTest::newRow("1024x640") << 1024 - 80 << 640;
    }
    void theTableIsWholeAtTheWindowsOwnSizes() {
        QFETCH(int, width);
        QFETCH(int, height);
        show("DebtsScreen {}", width, {}, height);
        QTRY_VERIFY(!list().isLoading());
        QTRY_COMPARE(count("debtRow_"), 4);
        for (const char* name : {"debtTableHeading", "viewDebtButton", "rowBalance"}) {
            QQuickItem* item = find(QLatin1String(name));
            QVERIFY(item);
            const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QTRY_VERIFY2(at.right() <= width + 0.5,
                         qPrintable(QStringLiteral("%1 ends at %2 in a page %3 wide")
                                        .arg(QLatin1String(name))
                                        .arg(at.right())
                                        .arg(width)));
        }
    }

    // The shell's floating "Credit sale" button stands over the page's bottom right corner
    // (56 high, 16 above the window's edge): scrolled to its end, the list lifts its last
    // row, "Balance owed" included, above the button's top.
    void theLastRowScrollsClearOfTheActionButton_data() {
        theTableIsWholeAtTheWindowsOwnSizes_data();
    }
    void theLastRowScrollsClearOfTheActionButton() {
        QFETCH(int, width);
        QFETCH(int, height);
        show("DebtsScreen {}", width, {}, height);
        QTRY_VERIFY(!list().isLoading());
        QTRY_COMPARE(count("debtRow_"), 4);
        QQuickItem* scroller = find(QStringLiteral("debtsScroller"));
        QVERIFY(scroller);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        const qreal end = std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", end);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        const qreal buttonTop = height - 16 - 56;
        QQuickItem* last = find(QStringLiteral("debtRow_3"));
        QVERIFY(last);
        const qreal bottom = last->mapToScene(QPointF(0, last->height())).y();
        QVERIFY2(bottom <= buttonTop,
                 qPrintable(QStringLiteral("the last row ends at %1, the button begins at %2")
                                .arg(bottom)
                                .arg(buttonTop)));
    }

    void aDebtOpensWithItsRecord_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide: the chevron") << 1280;
        QTest::newRow("narrow: the card") << 480;
    }
    void aDebtOpensWithItsRecord() {
        QFETCH(int, width);
        show("DebtsScreen {}", width, {}, 1600);
        QTRY_VERIFY(!list().isLoading());
        QTRY_VERIFY(count(width >= 720 ? "debtRow_" : "toneSquare") == 4);
        const QString id = list().debts().front().id;
        if (width >= 720) {
            click(QStringLiteral("viewDebtButton"));
        } else {
            QQuickItem* square = find(QStringLiteral("toneSquare"));
            const QPointF at = square->mapToScene(QPointF(square->width() / 2, square->height() / 2));
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at.toPoint());
        }
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/debts/") + id);
        const QVariantMap extra = rig->router->rootPages().pages().last().extra.toMap();
        QCOMPARE(extra.value("id").toString(), id);
    }

    // ---- the detail

    void theDetailShowsWhatItKnows_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("width");
        for (const int width : {1280, 480}) {
            const QByteArray w = QByteArray::number(width);
            QTest::newRow(w + " handed over") << "handed" << width;
            QTest::newRow(w + " by link") << "link" << width;
            QTest::newRow(w + " unknown") << "unknown" << width;
        }
    }
    void theDetailShowsWhatItKnows() {
        QFETCH(QString, how);
        QFETCH(int, width);
        const Json ngozi = debtOf(QStringLiteral("Mrs. Ngozi Eze"));
        QString id = idOf(ngozi);
        if (how == QLatin1String("unknown")) id = QStringLiteral("debt_gone");
        else rig->f.server->setFault(QStringLiteral("/debts/") + id, Fault{.hang = true});
        showDebt(id, how == QLatin1String("handed") ? toVariant(ngozi) : QVariant(), width);
        if (how == QLatin1String("handed")) {
            // Its figures at once, while the fresh copy is on its way.
            QTRY_VERIFY(texts().contains("Mrs. Ngozi Eze"));
            QVERIFY(!shown("detailLoading"));
            QVERIFY(texts().contains("₦11,300.00"));
            if (width >= 720) QTRY_VERIFY(texts().contains("Nothing to show yet."));
            QVERIFY(!shown("noPayments"));
            QVERIFY(shown("deleteDebtButton"));
        } else if (how == QLatin1String("link")) {
            QTRY_VERIFY(shown("detailLoading"));
            QVERIFY(!texts().contains("Mrs. Ngozi Eze"));
            // Nothing to delete while no debt is shown.
            QVERIFY(!shown("deleteDebtButton"));
        } else {
            QTRY_VERIFY(shown("debtNotFound"));
            QVERIFY(texts().contains("Debt not found"));
            QVERIFY(!shown("deleteDebtButton"));
        }
        // The fresh copy's request has reached the server before its answer is let go.
        if (how != QLatin1String("unknown")) QTRY_COMPARE(rig->f.server->heldCount(), 1);
        rig->f.server->releaseHeld(200, QByteArray::fromStdString(json::dump(Json{{"data", ngozi}})));
        if (how != QLatin1String("unknown")) {
            QTRY_VERIFY(!detail()->isLoading());
            // The ledger: the credit the sale opened, and its linked sale with its items.
            QTRY_VERIFY(texts().contains(width >= 720 ? "Credit added" : "Credit added"));
            QVERIFY(texts().contains("Linked sales (1)"));
            QVERIFY(shown("deleteDebtButton"));
        }
    }

    void aSettledDebtTakesNoPayment() {
        const Json emeka = debtOf(QStringLiteral("Emeka Nwosu"));
        showDebt(idOf(emeka), toVariant(emeka), 1280);
        QTRY_VERIFY(shown("recordPaymentButton"));
        QVERIFY(!find("recordPaymentButton")->isEnabled());
        QVERIFY(find("newCreditSaleButton")->isEnabled());
        QTRY_VERIFY(!detail()->isLoading());
        QCOMPARE(count("ledgerRow"), 3);  // credit and two payments
    }

    void aRepaymentThroughTheDialog_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void aRepaymentThroughTheDialog() {
        QFETCH(int, width);
        const Json musa = debtOf(QStringLiteral("Alhaji Musa Danjuma"));
        const QString id = idOf(musa);
        showDebt(id, toVariant(musa), width);
        QTRY_VERIFY(!detail()->isLoading());
        // "Record payment" has the keyboard: Space opens the dialog.
        QTRY_VERIFY(find(QStringLiteral("recordPaymentButton"))->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(shown("debtPaymentDialog"));
        QVERIFY(texts(find("balanceOwedPanel")).contains("₦29,400.00"));
        // The amount has the keyboard; Enter with nothing typed: the message, and the
        // dialog stays.
        QTRY_VERIFY(find(QStringLiteral("amountField"))->property("input").value<QQuickItem*>()->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(texts(find("debtPaymentDialog")).contains("Enter the amount paid."));
        QVERIFY(shown("debtPaymentDialog"));
        type("40000");
        QTRY_VERIFY(texts(find("debtPaymentDialog")).contains("Amount is more than the balance owed"));
        QVERIFY(texts(find("balanceLine")).contains("Overpaid by"));
        for (int i = 0; i < 5; ++i) QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        type("9400.505");  // the third decimal is refused
        QTRY_VERIFY(texts(find("balanceLine")).contains("₦19,999.50"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!shown("debtPaymentDialog"));
        QCOMPARE((*rig->api->debt(id))["outstandingAmount"], Json(19999.5));
        QTRY_VERIFY(texts(find("debtDetailPlate")).contains("₦19,999.50"));
        QCOMPARE(rig->f.toastTitles().last(), QStringLiteral("Payment recorded."));
    }

    // At the window's smallest size (1024 by 640) the repayment dialog is whole: its
    // fields scroll, with a scroll bar, and "Cancel" and "Save" stay in view inside it,
    // where a click or the keyboard reaches them.
    void theRepaymentDialogIsWholeAtTheSmallestWindow_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("Cancel clicked") << "cancelButton" << false;
        QTest::newRow("Save clicked") << "saveButton" << false;
        QTest::newRow("Save by Tab and Space") << "saveButton" << true;
    }
    void theRepaymentDialogIsWholeAtTheSmallestWindow() {
        QFETCH(QString, button);
        QFETCH(bool, byKeyboard);
        const Json musa = debtOf(QStringLiteral("Alhaji Musa Danjuma"));
        const QString id = idOf(musa);
        const QString path = QStringLiteral("/debts/") + id + QStringLiteral("/transactions");
        showDebt(id, toVariant(musa), 1024, 640);
        QTRY_VERIFY(!detail()->isLoading());
        QTRY_VERIFY(find(QStringLiteral("recordPaymentButton"))->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(find(QStringLiteral("amountField"))->property("input").value<QQuickItem*>()->hasActiveFocus());
        type("5000");
        QTRY_VERIFY(texts(find("balanceLine")).contains("₦24,400.00"));

        QObject* popup = openModalPopup(m_window.get());
        QVERIFY(popup);
        QQuickItem* frame = popup->property("contentItem").value<QQuickItem*>()->parentItem();
        const QRectF dialogRect = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        QVERIFY(QRectF(0, 0, 1024, 640).contains(dialogRect));
        for (const char* name : {"cancelButton", "saveButton"}) {
            QQuickItem* item = find(QString::fromLatin1(name));
            QVERIFY(item);
            QTRY_VERIFY2(wholeInView(item), name);
            QVERIFY2(dialogRect.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))),
                     name);
        }
        // Fields that do not all fit show the scroll bar beside them.
        QQuickItem* scroller = nullptr;
        for (QQuickItem* item : items())
            if (item->objectName() == QLatin1String("dialogScroller") && frame->isAncestorOf(item))
                scroller = item;
        QVERIFY(scroller);
        const bool overflows =
            scroller->property("contentHeight").toReal() > scroller->height() + 0.5;
        QQuickItem* bar = nullptr;
        for (QQuickItem* item : items())
            if (item->objectName() == QLatin1String("kitScrollBar") && frame->isAncestorOf(item))
                bar = item;
        QVERIFY(bar);
        QTRY_COMPARE(bar->property("thumbShown").toBool(), overflows);

        if (byKeyboard) {
            for (int i = 0; i < 12 && !find(button)->hasActiveFocus(); ++i)
                QTest::keyClick(m_window.get(), Qt::Key_Tab);
            QVERIFY(find(button)->hasActiveFocus());
            QVERIFY(wholeInView(find(button)));
            QTest::keyClick(m_window.get(), Qt::Key_Space);
        } else {
            click(button);
        }
        QTRY_VERIFY(!shown("debtPaymentDialog"));
        const bool saved = button == QLatin1String("saveButton");
        QCOMPARE(rig->f.server->count("POST", path), saved ? 1 : 0);
        QCOMPARE((*rig->api->debt(id))["outstandingAmount"], Json(saved ? 24400 : 29400));
    }

    // On a short window the repayment dialog opens with no row cut in half by its fold,
    // the rows below it behind the "more below" cue; an amount above what is owed brings
    // the "Allow overpayment" box its message asks for into view, whole, without taking the
    // title out of sight and clear of the line over the buttons, where the keyboard ticks
    // it and the repayment is recorded.
    void anOverpaymentBringsItsBoxIntoView_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024x640") << QSize(1024, 640);
        QTest::newRow("1280x720") << QSize(1280, 720);
    }
    void anOverpaymentBringsItsBoxIntoView() {
        QFETCH(QSize, window);
        const Json musa = debtOf(QStringLiteral("Alhaji Musa Danjuma"));
        const QString id = idOf(musa);
        showDebt(id, toVariant(musa), window.width(), window.height());
        QTRY_VERIFY(!detail()->isLoading());
        QTRY_VERIFY(find(QStringLiteral("recordPaymentButton"))->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(find(QStringLiteral("amountField"))->property("input").value<QQuickItem*>()->hasActiveFocus());
        QQuickItem* scroller = find(QStringLiteral("dialogScroller"));
        QVERIFY(scroller);
        QQuickItem* rows = find(QStringLiteral("amountField"))->parentItem();
        QTRY_VERIFY(find(QStringLiteral("customerName")));
        QVERIFY(QTest::qWaitFor([&] { return !scroller->property("moving").toBool(); }));
        QTRY_VERIFY2(rowsCutByTheFold(scroller, rows).isEmpty(),
                     qPrintable(rowsCutByTheFold(scroller, rows).join(QLatin1Char('\n'))));
        QString why;
        QVERIFY2(cueMatchesOverflow(scroller, &why), qPrintable(why));

        type("45000");
        QTRY_VERIFY(texts(find("debtPaymentDialog")).contains("Amount is more than the balance owed"));
        QQuickItem* box = find(QStringLiteral("allowOverpaymentBox"));
        QTRY_VERIFY2(seenWhole(box), qPrintable(QStringLiteral("the box at %1 of %2")
                                                    .arg(box->mapToItem(scroller, QPointF()).y())
                                                    .arg(scroller->height())));
        QVERIFY(rowsCutByTheFold(scroller, rows).isEmpty());
        // The title stays in sight over the box, and the line over the buttons is clear of
        // the box (a small room between them).
        QVERIFY2(seenWhole(find(QStringLiteral("dialogTitle"))), "the title is out of sight");
        if (QQuickItem* rule = find(QStringLiteral("actionsRule")); rule && rule->isVisible()) {
            const qreal boxBottom = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).bottom();
            const qreal ruleTop = rule->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(ruleTop - boxBottom >= 8,
                     qPrintable(QStringLiteral("the box ends at %1, the line at %2").arg(boxBottom).arg(ruleTop)));
        }
        for (int i = 0; i < 12 && !box->property("activeFocus").toBool(); ++i)
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QVERIFY(box->property("activeFocus").toBool());
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(box->property("checked").toBool());
        click(QStringLiteral("saveButton"));
        QTRY_VERIFY(!shown("debtPaymentDialog"));
        QCOMPARE(rig->f.server->count("POST", QStringLiteral("/debts/") + id + QStringLiteral("/transactions")), 1);
    }

    // One repayment per intent, whatever the keys, while the server has not answered yet:
    // Enter twice in the amount, or Enter then a click on "Save", sends one POST, and the
    // balance falls once.
    void aRepaymentIsRecordedOnce_data() {
        QTest::addColumn<bool>("clickSecond");
        QTest::newRow("Enter twice") << false;
        QTest::newRow("Enter, then Save") << true;
    }
    void aRepaymentIsRecordedOnce() {
        QFETCH(bool, clickSecond);
        const QString id = openRepaymentOfMusa();
        if (QTest::currentTestFailed()) return;
        const QString path = QStringLiteral("/debts/") + id + QStringLiteral("/transactions");
        QTRY_VERIFY(texts(find("balanceLine")).contains("₦24,400.00"));

        Fault slow;
        slow.delayMs = 1500;
        slow.method = "POST";
        rig->f.server->setFault(path, slow);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(detail()->isRecording());
        if (clickSecond)
            clickWhereSettled(m_window.get(), find(QStringLiteral("saveButton")));
        else
            QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!shown("debtPaymentDialog"), 10000);
        QCOMPARE(rig->f.server->count("POST", path), 1);
        QCOMPARE((*rig->api->debt(id))["outstandingAmount"], Json(24400));
        QTRY_VERIFY(texts(find("debtDetailPlate")).contains("₦24,400.00"));
        QCOMPARE(rig->f.toastTitles().count(QStringLiteral("Payment recorded.")), 1);
    }

    // After a recorded repayment the dialog stays closed, however the server's answer and
    // a second Enter 40 ms after the first fall: before the answer the dialog is busy and
    // takes it; after the answer, "Record payment" under it does not take it again. An
    // Enter pressed there afterwards opens the dialog again, showing the debt as it is now.
    void theRepaymentDialogStaysClosed_data() {
        QTest::addColumn<int>("answerDelayMs");
        QTest::addColumn<ulong>("clock");
        QTest::newRow("answered before the second Enter") << 0 << ulong(10'000'000);
        QTest::newRow("answered after the second Enter") << 1500 << ulong(20'000'000);
    }
    void theRepaymentDialogStaysClosed() {
        QFETCH(int, answerDelayMs);
        QFETCH(ulong, clock);
        const QString id = openRepaymentOfMusa(true);
        if (QTest::currentTestFailed()) return;
        const QString path = QStringLiteral("/debts/") + id + QStringLiteral("/transactions");
        QTRY_VERIFY(texts(find("balanceLine")).contains("₦24,400.00"));
        if (answerDelayMs > 0) {
            Fault slow;
            slow.delayMs = answerDelayMs;
            slow.method = "POST";
            rig->f.server->setFault(path, slow);
        }
        // The app's page host gives the keys back to "Record payment" when the dialog goes;
        // this page stands alone, so the test does.
        QQuickItem* record = find(QStringLiteral("recordPaymentButton"));
        pressKeyAt(m_window.get(), Qt::Key_Return, clock);
        if (answerDelayMs == 0) {
            QTRY_VERIFY(!shown("debtPaymentDialog"));
            record->forceActiveFocus();
        } else {
            QTRY_VERIFY(detail()->isRecording());
        }
        pressKeyAt(m_window.get(), Qt::Key_Return, clock + 40);
        QTRY_VERIFY_WITH_TIMEOUT(!shown("debtPaymentDialog"), 10000);
        QTRY_VERIFY(!detail()->isRecording());
        QCoreApplication::processEvents();
        QVERIFY(!shown("debtPaymentDialog"));
        QVERIFY(!openModalPopup(m_window.get()));
        QCOMPARE(rig->f.server->count("POST", path), 1);
        QCOMPARE((*rig->api->debt(id))["outstandingAmount"], Json(24400));

        record->forceActiveFocus();
        pressKeyAt(m_window.get(), Qt::Key_Return, clock + 5000);
        QTRY_VERIFY(shown("debtPaymentDialog"));
        QTRY_VERIFY(texts(find("balanceOwedPanel")).contains("₦24,400.00"));
    }

    // A dialog opened again at once, while the one closed before it is still going, has a
    // form of its own: the debt's balance, the figures it types and Save all work.
    void aDialogOpenedAgainAtOnceHasItsDebt() {
        const QString id = openRepaymentOfMusa(true);
        if (QTest::currentTestFailed()) return;
        const QString path = QStringLiteral("/debts/") + id + QStringLiteral("/transactions");
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!openModalPopup(m_window.get()));
        // The closed dialog is deleted later; "Record payment" has the keys back (as the
        // app's page host gives them) before that.
        find(QStringLiteral("recordPaymentButton"))->forceActiveFocus();
        pressKeyAt(m_window.get(), Qt::Key_Return, 30'000'000);
        QVERIFY(openModalPopup(m_window.get()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(find(QStringLiteral("amountField"))
                        ->property("input")
                        .value<QQuickItem*>()
                        ->hasActiveFocus());
        QTRY_VERIFY(texts(find("balanceOwedPanel")).contains("₦29,400.00"));
        type("1000");
        QTRY_VERIFY(texts(find("balanceLine")).contains("₦28,400.00"));
        QVERIFY(texts(find("balanceOwedPanel")).contains("₦29,400.00"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!shown("debtPaymentDialog"));
        QCOMPARE(rig->f.server->count("POST", path), 1);
        QCOMPARE((*rig->api->debt(id))["outstandingAmount"], Json(28400));
    }

    // The repayment's idempotency key follows the intent: Save pressed again after an
    // unclear server failure sends the same key (the server applies it once); another
    // amount, or a refusal of the server, draws a new key.
    void theRepaymentKeyFollowsTheIntent() {
        const QString id = openRepaymentOfMusa();
        if (QTest::currentTestFailed()) return;
        const QString path = QStringLiteral("/debts/") + id + QStringLiteral("/transactions");
        const auto keyOf = [&](int index) {
            return rig->f.server->requests("POST", path).value(index).header("X-Idempotency-Key");
        };
        const auto sendAndWait = [&](int requests) {
            QTest::keyClick(m_window.get(), Qt::Key_Return);
            QTRY_COMPARE(rig->f.server->count("POST", path), requests);
            QTRY_VERIFY(!detail()->isRecording());
        };

        Fault failing;
        failing.status = 500;
        failing.body = R"({"success":false,"message":"Something went wrong"})";
        failing.times = 1;
        rig->f.server->setFault(path, failing);
        sendAndWait(1);
        QVERIFY(shown("debtPaymentDialog"));
        // The same debt, amount and method: the same key.
        rig->f.server->setFault(path, failing);
        sendAndWait(2);
        QVERIFY(!keyOf(0).isEmpty());
        QCOMPARE(keyOf(1), keyOf(0));

        // Another amount: a new key.
        QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        type("1");
        rig->f.server->setFault(path, failing);
        sendAndWait(3);
        QVERIFY(keyOf(2) != keyOf(1));

        // Refused by the server: nothing was applied under it, the next press has a new key.
        Fault refused = failing;
        refused.status = 422;
        rig->f.server->setFault(path, refused);
        sendAndWait(4);
        QCOMPARE(keyOf(3), keyOf(2));
        sendAndWait(5);
        QVERIFY(keyOf(4) != keyOf(3));
        QTRY_VERIFY(!shown("debtPaymentDialog"));
        QCOMPARE((*rig->api->debt(id))["outstandingAmount"], Json(24399));
    }

    // A repayment on a credit sale's debt reaches the sale behind it: its line among the
    // linked sales reads what was paid at the till plus the repayment, the balance left and
    // the status of the sale's record, and so it stays when the page is refreshed.
    void theLinkedSaleFollowsARepayment_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void theLinkedSaleFollowsARepayment() {
        QFETCH(int, width);
        const Json ngozi = debtOf(QStringLiteral("Mrs. Ngozi Eze"));
        const QString id = idOf(ngozi);
        const QString linked = width >= 720 ? QStringLiteral("linkedSalesTable")
                                            : QStringLiteral("linkedSalesCard");
        showDebt(id, toVariant(ngozi), width);
        QTRY_VERIFY(!detail()->isLoading());
        QTRY_VERIFY(shown(linked));
        // At the till: ₦10,000.00 of ₦21,300.00 paid, ₦11,300.00 owed.
        QVERIFY(texts(find(linked)).contains("₦10,000.00"));
        QTRY_VERIFY(find(QStringLiteral("recordPaymentButton"))->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(shown("debtPaymentDialog"));
        QTRY_VERIFY(find(QStringLiteral("amountField"))->property("input").value<QQuickItem*>()->hasActiveFocus());
        type("4800");
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!shown("debtPaymentDialog"));
        const QString partPaid = debtSaleStatusBadge(QStringLiteral("partial")).label;
        const auto settled = [&] {
            const QStringList line = texts(find(linked));
            return line.contains("₦14,800.00") && line.contains("₦6,500.00") &&
                   line.contains(partPaid) && !line.contains("₦10,000.00");
        };
        QTRY_VERIFY2(settled(), qPrintable(texts(find(linked)).join(" | ")));
        detail()->refresh();
        QTRY_VERIFY(!detail()->isLoading());
        QTRY_VERIFY2(settled(), qPrintable(texts(find(linked)).join(" | ")));
    }

    void deletingAsksFirst() {
        const Json blessing = debtOf(QStringLiteral("Blessing Okonkwo"));
        const QString id = idOf(blessing);
        rig->router->go(QStringLiteral("/debts"));
        rig->router->push(QStringLiteral("/debts/") + id);
        showDebt(id, toVariant(blessing), 1280);
        QTRY_VERIFY(!detail()->isLoading());
        click(QStringLiteral("deleteDebtButton"));
        QTRY_VERIFY(shown("dialogTitle"));
        QVERIFY(texts().contains("Delete this debt?"));
        click(QStringLiteral("dialogCancel"));
        QTRY_VERIFY(!shown("dialogTitle"));
        QVERIFY(rig->api->debt(id));
        click(QStringLiteral("deleteDebtButton"));
        click(QStringLiteral("dialogConfirm"));
        QTRY_VERIFY(!rig->api->debt(id));
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/debts"));
        QCOMPARE(rig->f.toastTitles().last(), QStringLiteral("Debt deleted."));
    }

    // The same debt opened twice (its page, then again above it, as from its own linked
    // sale): both pages hold one controller. The top one closed, the page below still has
    // it and works (F5 asks the server again); both closed, the controller is gone.
    void twoPagesOfOneDebtShareItsController() {
        const QString id = idOf(debtOf(QStringLiteral("Emeka Nwosu")));
        const std::string tag = id.toStdString();
        rig->router->go(QStringLiteral("/debts"));
        rig->router->push(QStringLiteral("/debts/") + id);
        show("RouterOutlet {}", 1280);
        QTRY_VERIFY(detailRequests(id) == 1);
        QTRY_VERIFY(detail() && !detail()->isLoading());
        const QPointer<DebtDetailController> first = detail();
        // Every debt page built, shown or not.
        const auto pages = [this] {
            QList<QQuickItem*> all;
            for (QQuickItem* item : items())
                if (item->objectName() == QLatin1String("debtScreen")) all << item;
            return all;
        };
        rig->router->push(QStringLiteral("/debts/") + id);
        QTRY_COMPARE(pages().size(), 2);
        for (QQuickItem* page : pages())
            QCOMPARE(page->property("controller").value<DebtDetailController*>(), first.data());
        QTRY_VERIFY(find("debtScreen") && find("debtScreen")->property("shown").toBool());
        QCOMPARE(detail(), first.data());
        QCOMPARE(registry().maybeFind<DebtDetailController>(tag), first.data());

        rig->router->pop();
        QTRY_COMPARE(pages().size(), 1);
        QTRY_VERIFY(find("debtScreen") && find("debtScreen")->property("shown").toBool());
        QTest::qWait(20);  // the closed page's queued ends
        QVERIFY(first);
        QCOMPARE(detail(), first.data());
        QCOMPARE(registry().maybeFind<DebtDetailController>(tag), first.data());
        const int asked = detailRequests(id);
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QTRY_COMPARE(detailRequests(id), asked + 1);
        QTRY_VERIFY(!first->isLoading());
        QVERIFY(texts().contains("Emeka Nwosu"));

        rig->router->pop();
        QTRY_COMPARE(pages().size(), 0);
        QTRY_VERIFY(!first);
        QVERIFY(!registry().isRegistered<DebtDetailController>(tag));
    }

    // Two debt pages alive on the root stack: F5 refreshes only the one on top.
    void onlyThePageShownTakesItsKeys() {
        const QString first = idOf(debtOf(QStringLiteral("Emeka Nwosu")));
        const QString second = idOf(debtOf(QStringLiteral("Blessing Okonkwo")));
        rig->router->go(QStringLiteral("/debts/") + first);
        show("RouterOutlet {}", 1280);
        QTRY_VERIFY(detailRequests(first) == 1);
        rig->router->push(QStringLiteral("/debts/") + second);
        QTRY_VERIFY(detailRequests(second) == 1);
        QTRY_VERIFY(count("debtScreen") == 1);  // the first lives on, hidden
        // F5 refreshes a debt page while it says it is shown and has its controller.
        QTRY_VERIFY(find("debtScreen")->property("shown").toBool() && detail());
        QCOMPARE(detail()->debtId(), second);
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QTRY_COMPARE(detailRequests(second), 2);
        QTest::qWait(50);  // the hidden page may not refresh
        QCOMPARE(detailRequests(first), 1);
        rig->router->pop();
        QTRY_VERIFY(count("debtScreen") == 1);
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QTRY_COMPARE(detailRequests(first), 2);
        QCOMPARE(detailRequests(second), 2);
    }
};

PAZUNO_QUICK_TEST_MAIN(TestDebtScreens)
#include "tst_debt_screens.moc"
