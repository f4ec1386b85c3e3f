// One debt against the local API's shop, over real HTTP: the detail and its ledger, a
// repayment online, a network failure that falls back to this device under the same
// idempotency key, the offline repayment of 300 on 1,500 / 1,000 (700 "partial",
// unsynced, the exact queue payload, paid 800, a server page meanwhile not overwriting
// it) applied once by the sync engine, a debt only the server holds, the refusals that
// write nothing, deletion, and the repayment form's rules.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>
#include <limits>

#include "core/network/refresh_interceptor.h"
#include "core/services/session/session_identity.h"
#include "core/sync/sync_test_support.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/debt/controllers/debt_detail_controller.h"
#include "features/debt/controllers/debt_local_copy.h"
#include "features/debt/controllers/debt_payment_dialog_controller.h"
#include "features/debt/controllers/debts_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "support/local_api/local_api.h"
#include "support/spoilt_answer.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::Fault;
using pazuno::test::FakeApiServer;
using pazuno::test::LocalApi;
using pazuno::test::SyncHarness;
using pazuno::test::SyncHarnessOptions;

namespace {

const QString kManager = QStringLiteral("manager@shop.test");
const QString kOfflineSaved =
    QStringLiteral("Payment recorded. Saved on this phone. It will sync when you're back online.");
const QString kOffline = QStringLiteral("You're offline.");
const QString kReopen = QStringLiteral(
    "This debt has synced with the server since it was opened. Go back to Debts and open it "
    "again.");
const QString kUnsyncedCredit = QStringLiteral(
    "This customer's credit sale hasn't synced to the server yet. Reconnect to the internet, "
    "then try recording this payment again.");

class IdentityStub final : public SessionIdentity {
public:
    std::optional<SignedInUser> signedInUser() const override {
        return SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    }
};

// The shop: a manager signed in over HTTP and Ada, who owes 1,000 of a debt of 1,500.
struct DebtShop {
    explicit DebtShop(bool withLease = false)
        : h(SyncHarnessOptions{.withLease = withLease, .withNetwork = true, .startEngine = false}) {
        registry().put<SessionIdentity>(std::make_shared<IdentityStub>());
        toasts = std::make_shared<ToastCenter>(h.clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        resetVisibleToasts();
        businessId = api.addBusiness({.name = QStringLiteral("Corner shop")});
        managerId = api.addAccount({.email = kManager,
                                    .password = QStringLiteral("pw-manager-1"),
                                    .firstName = QStringLiteral("Ada"),
                                    .lastName = QStringLiteral("Manager"),
                                    .memberships = {{businessId, QStringLiteral("manager"), false}}});
        LocalApi::DebtSeed seed;
        seed.businessId = businessId;
        seed.recordedBy = managerId;
        seed.customerName = QStringLiteral("Ada Obi");
        seed.customerPhone = QStringLiteral("08031234567");
        seed.totalAmount = 1500;
        seed.payments = {{500, QStringLiteral("cash"), {}}};
        debtId = api.addDebt(seed);
        const auto tokens = api.openSession(kManager);
        await(h.storage->service().setString(QStringLiteral("token"), tokens.token));
        AppConfig config = registry().find<AppConfig>();
        config.baseUrl = shopServer.baseUrl().toString();
        registry().put<AppConfig>(std::make_shared<AppConfig>(config));
        h.api = std::make_shared<ApiClient>(config, h.clock);
        registry().put<ApiClient>(h.api);
    }
    ~DebtShop() {
        if (detail) detail->onClose();
        registry().remove<DebtsController>();
        QTest::qWait(5);  // the removed controller's queued ends and deletion
    }
    // The list loaded from the server (the debt is then in the local table, synced).
    DebtsController& list() {
        if (!registry().isRegistered<DebtsController>())
            registry().put<DebtsController>(std::make_unique<DebtsController>(h.clock));
        auto& c = registry().find<DebtsController>();
        await(c.fetchInitialData());
        return c;
    }
    DebtDetailController& open() {
        detail = std::make_unique<DebtDetailController>(debtId, h.clock);
        await(detail->fetchDebtDetails());
        return *detail;
    }
    void offline() { h.network->markServerUnreachable(QStringLiteral("test")); }
    double serverOutstanding() const { return (*api.debt(debtId))["outstandingAmount"].get<double>(); }
    std::optional<db::LocalDebt> localRow() { return await(h.database->getDebtById(debtId)); }
    std::vector<db::LocalSyncQueue> queue() { return await(h.database->getPendingSyncQueue()); }
    int localRepayments() { return h.count("debt_transactions"); }
    QString lastToast() const {
        const QVariantList all = toasts->toasts();
        return all.isEmpty() ? QString() : all.last().toMap().value("title").toString();
    }
    QList<test::RecordedRequest> posts() const {
        return shopServer.requests("POST", QStringLiteral("/debts/") + debtId + "/transactions");
    }
    // Runs the sync engine until the queue is empty.
    void sync() {
        h.network->reportReachable();
        if (!h.engine) {
            auto& engine = h.startEngine();
            h.finish([](OfflineSyncService& e) -> QCoro::Task<int> {
                co_await e.waitUntilIdle();
                co_return 0;
            }(engine));
        }
        const SyncRunResult result = h.run();
        QVERIFY2(result.pending == 0 && !result.busy, qPrintable(result.toString()));
    }

    SyncHarness h;
    FakeApiServer shopServer;
    LocalApi api{shopServer};
    QString businessId;
    QString managerId;
    QString debtId;
    std::shared_ptr<ToastCenter> toasts;
    std::unique_ptr<DebtDetailController> detail;
};

int paymentsOf(const std::vector<DebtTransaction>& ledger, double amount) {
    return int(std::count_if(ledger.begin(), ledger.end(), [amount](const DebtTransaction& t) {
        return t.isPayment() && t.amount == amount;
    }));
}

}  // namespace

class TestDebtDetail : public QObject {
    Q_OBJECT

private slots:
    void theDetailShowsTheDebtAndItsLedger() {
        DebtShop shop;
        auto& d = shop.open();
        QVERIFY(!d.isLoading());
        QCOMPARE(d.debt()->outstandingAmount, 1000.0);
        QCOMPARE(d.debt()->status, QStringLiteral("partial"));
        // Newest first: the repayment of 500, then the credit of 1,500 that opened it.
        QCOMPARE(d.transactions().size(), std::size_t(2));
        const DebtTransaction& paid = d.transactions().front();
        QVERIFY(paid.isPayment());
        QCOMPARE(paid.previousBalance, 1500.0);
        QCOMPARE(paid.newBalance, 1000.0);
        QCOMPARE(paid.processedByName, QStringLiteral("Ada Manager"));
        QCOMPARE(paid.processedByRole, QStringLiteral("manager"));
        QVERIFY(!d.txHasMore());
    }

    // The page shown again asks for the debt again only when it is stale: a repayment made
    // elsewhere (another page's request) or 60 seconds since its load; then the server's
    // new figures show. Fresh, it asks nothing.
    void shownAgainTheDebtIsAskedForOnlyWhenStale_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<double>("owed");
        QTest::newRow("nothing") << "nothing" << false << 1000.0;
        QTest::newRow("59 s") << "59 s" << false << 1000.0;
        QTest::newRow("60 s") << "60 s" << true << 1000.0;
        QTest::newRow("a repayment made elsewhere") << "repayment" << true << 600.0;
    }
    void shownAgainTheDebtIsAskedForOnlyWhenStale() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, asks);
        QFETCH(double, owed);
        DebtShop shop;
        auto& d = shop.open();
        const QString path = QStringLiteral("/debts/") + shop.debtId;
        const int asked = shop.shopServer.count("GET", path);
        if (meanwhile == QLatin1String("59 s")) shop.h.clock.advance(59s);
        if (meanwhile == QLatin1String("60 s")) shop.h.clock.advance(60s);
        if (meanwhile == QLatin1String("repayment")) {
            Json body = Json::object();
            body["type"] = "payment";
            body["amount"] = 400.0;
            body["paymentMethod"] = "cash";
            await(shop.h.api->post(path + QStringLiteral("/transactions"), body));
        }
        d.showAgain();
        QCOMPARE(d.isLoading(), asks);
        // What was shown stays while the new answer is on its way.
        QCOMPARE(d.debt()->outstandingAmount, 1000.0);
        QTRY_VERIFY(!d.isLoading());
        QCOMPARE(shop.shopServer.count("GET", path), asked + (asks ? 1 : 0));
        QCOMPARE(d.debt()->outstandingAmount, owed);
        // Just loaded: shown again at once, it asks nothing more.
        d.showAgain();
        QVERIFY(!d.isLoading());
    }

    void anOnlineRepaymentShowsTheServersFigures() {
        DebtShop shop;
        auto& list = shop.list();
        auto& d = shop.open();
        QSignalSpy recorded(&d, &DebtDetailController::paymentRecorded);
        QVERIFY(await(d.recordTransaction(300, QStringLiteral("transfer"), QStringLiteral(" Friday "), false)));
        QCOMPARE(recorded.count(), 1);
        QCOMPARE(d.debt()->outstandingAmount, 700.0);
        QCOMPARE(shop.serverOutstanding(), 700.0);
        QCOMPARE(shop.lastToast(), QStringLiteral("Payment recorded."));
        QCOMPARE(list.debts().front().outstandingAmount, 700.0);  // the list row replaced
        QTRY_COMPARE(d.transactions().size(), std::size_t(3));    // the ledger from page 1
        QCOMPARE(d.transactions().front().notes.value_or(QString()), QStringLiteral("Friday"));
        const auto posts = shop.posts();
        QCOMPARE(posts.size(), 1);
        QVERIFY(!posts[0].header("X-Idempotency-Key").isEmpty());
        QCOMPARE(posts[0].json(),
                 json::parse(R"({"type":"payment","amount":300.0,"paymentMethod":"transfer",)"
                             R"("notes":"Friday","allowOverpayment":false})"));
        QVERIFY(shop.queue().empty());
        QVERIFY(!d.isRecording());
    }

    // The user's own online writes reach this device's debts table, though the list is not
    // loaded again: Ada's repayment of 100 (1,000 → 900) and a credit sale of 1,500 to a new
    // customer, Tunde. Offline then, Ada's debt shows 900 and an offline repayment of 200 is
    // worked out from it (700, as the server will hold), Tunde's debt is found ("View
    // customer debt" opens it by the sale's debt id) and the offline summary counts both.
    void theUsersOnlineWritesReachThisDevicesTable() {
        DebtShop shop;
        registry().put<SaleDebtHooks>(std::make_shared<DebtCopyHooks>());
        shop.list();  // Ada's row as the list stored it: 1,000
        QCOMPARE(shop.localRow()->outstandingBalance, 1000.0);
        auto& ada = shop.open();
        QVERIFY(await(ada.recordTransaction(100, QStringLiteral("cash"), {}, false)));
        QTRY_COMPARE(shop.localRow()->outstandingBalance, 900.0);
        QVERIFY(shop.localRow()->synced);

        LocalApi::ProductSeed bread;
        bread.name = QStringLiteral("Bread");
        bread.quantity = 50;
        bread.sellingPrice = 1500;
        const QString breadId = shop.api.addProduct(shop.businessId, bread);
        Checkout credit;
        credit.customer.name = QStringLiteral("Tunde Bakare");
        credit.paymentStatus = QStringLiteral("pending");
        credit.total = 1500;
        SaleItem line;
        line.productId = breadId;
        line.productName = bread.name;
        line.quantity = 1;
        line.unitQuantity = 1;
        line.unitPrice = 1500;
        credit.lines = {line};
        SalesController sales(shop.h.clock);
        const std::optional<Sale> sold = await(sales.createSale(credit));
        QVERIFY(sold && sold->debtId && !sold->debtId->isEmpty());
        const QString tundeDebt = *sold->debtId;
        std::optional<db::LocalDebt> tunde;
        QTRY_VERIFY((tunde = await(shop.h.database->getDebtById(tundeDebt))).has_value());
        QCOMPARE(tunde->customerName, QStringLiteral("Tunde Bakare"));
        QCOMPARE(tunde->outstandingBalance, 1500.0);
        QTRY_VERIFY(!sales.isLoading());

        shop.offline();
        DebtDetailController again(shop.debtId, shop.h.clock);
        await(again.fetchDebtDetails());
        QCOMPARE(again.debt()->outstandingAmount, 900.0);
        QVERIFY(await(again.recordTransaction(200, QStringLiteral("cash"), {}, false)));
        QCOMPARE(again.debt()->outstandingAmount, 700.0);
        QCOMPARE(shop.localRow()->outstandingBalance, 700.0);
        DebtDetailController viewed(tundeDebt, shop.h.clock);
        await(viewed.fetchDebtDetails());
        QVERIFY(viewed.hasDebt());
        QCOMPARE(viewed.debt()->customerName, QStringLiteral("Tunde Bakare"));
        QCOMPARE(viewed.debt()->outstandingAmount, 1500.0);
        DebtsController offlineList(shop.h.clock);
        await(offlineList.fetchInitialData());
        QVERIFY(offlineList.summary());
        QCOMPARE(offlineList.summary()->debtorCount, qint64(2));
        QCOMPARE(offlineList.summary()->totalOutstanding, 2200.0);
        QCOMPARE(offlineList.debts().size(), std::size_t(2));

        // Back online, the queued repayment syncs once: the server holds what was shown.
        shop.sync();
        QCOMPARE(shop.serverOutstanding(), 700.0);
        // Deleting Tunde's sale reads his debt again as the server now holds it.
        const QString tundePath = QStringLiteral("/debts/") + tundeDebt;
        const int read = shop.shopServer.count("GET", tundePath);
        QVERIFY(await(sales.deleteSale(*sold->id)));
        QTRY_COMPARE(shop.shopServer.count("GET", tundePath), read + 1);
        again.onClose();
        viewed.onClose();
        offlineList.onClose();
    }

    // A debt the server answers with a figure no shop holds is not written here.
    void aDebtWithUnsoundFiguresIsNotKept_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("outstanding");
        QTest::addColumn<bool>("kept");
        QTest::newRow("sound") << 999999999.99 << 999999999.99 << true;
        QTest::newRow("negative balance") << 1500.0 << -1.0 << false;
        QTest::newRow("balance beyond a number")
            << 1500.0 << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 0.0 << false;
    }
    void aDebtWithUnsoundFiguresIsNotKept() {
        QFETCH(double, total);
        QFETCH(double, outstanding);
        QFETCH(bool, kept);
        DebtShop shop;
        Debt debt;
        debt.id = QStringLiteral("debt-extreme");
        debt.customerName = QString(80, QLatin1Char('N'));
        debt.totalAmount = total;
        debt.outstandingAmount = outstanding;
        debt.createdAt = shop.h.clock.now();
        debt.updatedAt = debt.createdAt;
        await(keepServerDebt(debt));
        const auto row = await(shop.h.database->getDebtById(debt.id));
        QCOMPARE(row.has_value(), kept);
        if (kept) QCOMPARE(row->outstandingBalance, outstanding);
    }

    // One repayment at a time, whichever road calls it: a second call while the first is
    // still waiting for the server sends nothing; the key given is the one that travels.
    void aSecondRepaymentWhileOneIsRecordedIsIgnored() {
        DebtShop shop;
        shop.list();
        auto& d = shop.open();
        Fault slow;
        slow.delayMs = 500;
        slow.method = "POST";
        shop.shopServer.setFault(QStringLiteral("/debts/") + shop.debtId + "/transactions", slow);
        QCoro::Task<bool> first =
            d.recordTransaction(300, QStringLiteral("cash"), {}, false, QStringLiteral("key-1"));
        QVERIFY(d.isRecording());
        QVERIFY(!await(d.recordTransaction(300, QStringLiteral("cash"), {}, false,
                                           QStringLiteral("key-1"))));
        QVERIFY(d.isRecording());
        QVERIFY(await(std::move(first)));
        QVERIFY(!d.isRecording());
        const auto posts = shop.posts();
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].header("X-Idempotency-Key"), QByteArray("key-1"));
        QCOMPARE(shop.serverOutstanding(), 700.0);
    }

    void aRefusalOfTheServerIsShownAndNothingIsKept() {
        DebtShop shop;
        shop.list();
        auto& d = shop.open();
        QSignalSpy recorded(&d, &DebtDetailController::paymentRecorded);
        QVERIFY(!await(d.recordTransaction(5000, QStringLiteral("cash"), {}, false)));
        QCOMPARE(shop.lastToast(), toastCopy(QStringLiteral("The amount is more than the outstanding balance")));
        QCOMPARE(recorded.count(), 0);
        QVERIFY(shop.queue().empty());
        QCOMPARE(shop.localRepayments(), 0);
        QVERIFY(!d.isRecording());
    }

    // The attempt reached the server but its answer was lost: the repayment is queued
    // under the attempt's key, and the server counts it once.
    void aLostAnswerFallsBackUnderTheSameKey() {
        DebtShop shop;
        shop.list();
        auto& d = shop.open();
        shop.shopServer.setFault(QStringLiteral("/debts/{id}/transactions"),
                                 Fault{.drop = true, .afterRoute = true, .method = "POST"});
        QVERIFY(await(d.recordTransaction(300, QStringLiteral("cash"), {}, false)));
        QCOMPARE(shop.lastToast(), kOfflineSaved);
        const auto queue = shop.queue();
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0].operationId.toUtf8(), shop.posts().last().header("X-Idempotency-Key"));
        QCOMPARE(shop.serverOutstanding(), 700.0);
        shop.shopServer.clearFaults();
        shop.sync();
        QCOMPARE(shop.serverOutstanding(), 700.0);  // not 400: applied once
        QCOMPARE(shop.api.sync().find(queue[0].operationId)->applications, 1);
    }

    // The server records Ada's repayment of all she owes (1,000) and answers 201, but the
    // answer cannot be read. The payment counts as recorded: the dialog closes, the balance
    // shows 0, and it is kept here under the key it was sent with, so the form opened again
    // refuses the same 1,000 as more than owed. The sync's "duplicate" answer settles it:
    // the server counts it once.
    void aRecordedRepaymentWhoseAnswerCannotBeReadIsKept_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : test::kSpoiltAnswers) QTest::newRow(how) << QString::fromLatin1(how);
    }
    void aRecordedRepaymentWhoseAnswerCannotBeReadIsKept() {
        QFETCH(QString, how);
        DebtShop shop;
        auto& list = shop.list();
        auto& d = shop.open();
        Json meant{{"success", true}};
        meant["data"] = Json{{"id", shop.debtId.toStdString()}, {"customerName", "Ada Obi"}};
        shop.shopServer.setFault(QStringLiteral("/debts/{id}/transactions"),
                                 test::spoiltAfterRoute(how, meant, "/data/customerName"));
        QSignalSpy recorded(&d, &DebtDetailController::paymentRecorded);
        DebtPaymentDialogController form;
        form.init();
        form.setDetail(&d);
        form.setAmountText(QStringLiteral("1000"));
        QVERIFY(form.submit());
        QTRY_COMPARE(recorded.count(), 1);
        QTRY_VERIFY(!d.isRecording());
        QCOMPARE(shop.lastToast(), QStringLiteral("Payment recorded, but the details could not "
                                                  "be read. It is kept on this phone until it "
                                                  "syncs."));
        QCOMPARE(shop.serverOutstanding(), 0.0);
        QCOMPARE(d.debt()->outstandingAmount, 0.0);
        QCOMPARE(d.debt()->status, QStringLiteral("paid"));
        const auto queue = shop.queue();
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0].type, QStringLiteral("debt.recordPayment"));
        QCOMPARE(queue[0].operationId.toUtf8(), shop.posts().last().header("X-Idempotency-Key"));
        QTRY_COMPARE(list.debts().front().outstandingAmount, 0.0);

        // Opened again, the form refuses the same 1,000: nothing more is owed.
        form.init();
        form.setAmountText(QStringLiteral("1000"));
        QVERIFY(!form.submit());
        QCOMPARE(form.amountError(), QStringLiteral("Amount is more than the balance owed"));
        QCOMPARE(shop.posts().size(), 1);

        shop.shopServer.clearFaults();
        shop.sync();
        QCOMPARE(shop.serverOutstanding(), 0.0);
        QCOMPARE(shop.api.sync().find(queue[0].operationId)->applications, 1);
        QVERIFY(shop.localRow()->synced);
        QCOMPARE(shop.posts().size(), 1);
    }

    // A refresh whose answer was lost rotated the session's tokens on the server; the
    // access token then expires. The repayment's POST is refused (401), the spent refresh
    // token is refused too, and the session ends: the sign-out waits until the repayment
    // is kept here under the key it was sent with (the fake sign-out takes effect at once,
    // as the worst case), and after the same account signs in again the sync applies it
    // once.
    void aRepaymentWhoseSessionEndsUnderItIsKept() {
        DebtShop shop;
        shop.list();
        auto& d = shop.open();
        const auto tokens = shop.api.openSession(kManager);
        await(shop.h.storage->service().setString(QStringLiteral("token"), tokens.token));
        await(shop.h.storage->service().setString(QStringLiteral("refreshToken"),
                                                  tokens.refreshToken));
        auto client = RefreshInterceptor::buildRefreshClient(&registry().find<AppConfig>(),
                                                             shop.h.clock);
        ApiRequest rotation = client->newRequest(
            "POST", shop.shopServer.baseUrl().toString() + QStringLiteral("/auth/refresh-token"));
        rotation.baseUrl.clear();
        rotation.contentType = QStringLiteral("application/json");
        rotation.body = Json{{"refreshToken", tokens.refreshToken.toStdString()}};
        QCOMPARE(await(client->fetch(std::move(rotation))).status, 200);
        shop.api.expireAccessTokens();
        auto session = std::make_shared<test::FakeSession>();
        session->onLogout = [&shop] {
            advanceSessionEpoch();
            shop.detail->onClose();
        };
        registry().put<SessionControl>(session);

        QVERIFY(await(d.recordTransaction(300, QStringLiteral("cash"), {}, false)));
        QCOMPARE(shop.lastToast(), QStringLiteral("Your session has ended. The payment is saved "
                                                  "on this phone and will sync after you sign "
                                                  "in again."));
        QTRY_COMPARE(session->logouts, QList<bool>{false});
        const auto queue = shop.queue();
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0].type, QStringLiteral("debt.recordPayment"));
        QCOMPARE(queue[0].operationId.toUtf8(), shop.posts().last().header("X-Idempotency-Key"));
        QCOMPARE(shop.localRow()->outstandingBalance, 700.0);
        QCOMPARE(shop.serverOutstanding(), 1000.0);

        // The same account signs in again: the sync applies the repayment once.
        const auto again = shop.api.openSession(kManager);
        await(shop.h.storage->service().setString(QStringLiteral("token"), again.token));
        shop.sync();
        QCOMPARE(shop.serverOutstanding(), 700.0);
        QCOMPARE(shop.api.sync().find(queue[0].operationId)->applications, 1);
    }

    void anOfflineRepaymentIsKeptUntilTheSyncEngineAppliesItOnce() {
        DebtShop shop;
        auto& list = shop.list();
        auto& d = shop.open();
        shop.offline();
        QVERIFY(await(d.recordTransaction(300, QStringLiteral("cash"), QStringLiteral("  "), false)));
        QCOMPARE(shop.lastToast(), kOfflineSaved);
        QCOMPARE(d.debt()->outstandingAmount, 700.0);
        QCOMPARE(d.debt()->paidAmount, 800.0);
        QCOMPARE(d.debt()->status, QStringLiteral("partial"));
        auto row = shop.localRow();
        QCOMPARE(row->outstandingBalance, 700.0);
        QCOMPARE(row->status, QStringLiteral("partial"));
        QVERIFY(!row->synced);
        const auto queue = shop.queue();
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0].type, QStringLiteral("debt.recordPayment"));
        QCOMPARE(queue[0].syncStatus, QStringLiteral("pending"));
        QCOMPARE(queue[0].payloadJson,
                 QStringLiteral(R"({"debtId":"%1","type":"payment","amount":300.0,)"
                                R"("paymentMethod":"cash","allowOverpayment":false})")
                     .arg(shop.debtId));
        QCOMPARE(shop.localRepayments(), 1);
        QCOMPARE(shop.posts().size(), 0);

        // Back online, a server page read meanwhile does not overwrite the queued figures.
        shop.h.network->reportReachable();
        await(list.fetchInitialData());
        QCOMPARE(list.debts().front().outstandingAmount, 700.0);
        QCOMPARE(list.debts().front().status, QStringLiteral("partial"));
        row = shop.localRow();
        QCOMPARE(row->outstandingBalance, 700.0);
        QVERIFY(!row->synced);
        // Nor does the detail's answer; its ledger shows the queued repayment first.
        await(d.fetchDebtDetails());
        QCOMPARE(d.debt()->outstandingAmount, 700.0);
        QCOMPARE(paymentsOf(d.transactions(), 300), 1);
        QCOMPARE(d.transactions().front().newBalance, 700.0);

        // The engine sends it; the server applies it once, the row is synced again, and
        // the ledger shows the server's entry once.
        shop.sync();
        QCOMPARE(shop.serverOutstanding(), 700.0);
        QCOMPARE(shop.api.sync().find(queue[0].operationId)->applications, 1);
        QVERIFY(shop.localRow()->synced);
        await(d.fetchDebtDetails());
        QCOMPARE(d.debt()->outstandingAmount, 700.0);
        QCOMPARE(paymentsOf(d.transactions(), 300), 1);
        QCOMPARE(d.transactions().front().processedByName, QStringLiteral("Ada Manager"));
        await(list.fetchInitialData());
        QCOMPARE(list.debts().front().outstandingAmount, 700.0);
    }

    // An open debt's page loads again after a sync run that synced something: another
    // till's repayment the server took meanwhile shows without the page being reopened.
    void anOpenDebtLoadsAgainAfterASyncThatSyncedSomething() {
        DebtShop shop;
        LocalApi::DebtSeed seed;
        seed.businessId = shop.businessId;
        seed.recordedBy = shop.managerId;
        seed.customerName = QStringLiteral("Bola Ade");
        seed.totalAmount = 2000;
        const QString bolaId = shop.api.addDebt(seed);
        shop.list();
        auto& engine = shop.h.startEngine();
        shop.h.finish([](OfflineSyncService& e) -> QCoro::Task<int> {
            co_await e.waitUntilIdle();
            co_return 0;
        }(engine));
        shop.detail = std::make_unique<DebtDetailController>(shop.debtId, shop.h.clock);
        auto& d = *shop.detail;
        d.onInit();
        QTRY_VERIFY(!d.isLoading());
        QCOMPARE(d.debt()->outstandingAmount, 1000.0);

        // Bola repays offline on this device; Ada repays 200 at another till.
        DebtDetailController bola(bolaId, shop.h.clock);
        await(bola.fetchDebtDetails());
        shop.offline();
        QVERIFY(await(bola.recordTransaction(100, QStringLiteral("cash"), {}, false)));
        bola.onClose();
        const auto other = shop.api.openSession(kManager);
        QNetworkAccessManager net;
        QNetworkRequest post(QUrl(shop.shopServer.baseUrl().toString() + QStringLiteral("/debts/") +
                                  shop.debtId + QStringLiteral("/transactions")));
        post.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        post.setRawHeader("Authorization", "Bearer " + other.token.toUtf8());
        QNetworkReply* reply = net.post(
            post, QByteArray(R"({"type":"payment","amount":200.0,"paymentMethod":"cash"})"));
        QTRY_VERIFY(reply->isFinished());
        reply->deleteLater();
        QCOMPARE(shop.serverOutstanding(), 800.0);
        const int asked = shop.shopServer.count("GET", QStringLiteral("/debts/") + shop.debtId);

        QCOMPARE(d.debt()->outstandingAmount, 1000.0);
        // Back online, a run sends Bola's repayment: the page asks for Ada's debt again.
        shop.h.network->reportReachable();
        shop.h.run({.ignoreBackoff = true, .trigger = SyncTrigger::manual, .waitIfBusy = true});
        QVERIFY(shop.queue().empty());
        QTRY_COMPARE(d.debt()->outstandingAmount, 800.0);
        QTRY_VERIFY(!d.isLoading());
        QCOMPARE(shop.shopServer.count("GET", QStringLiteral("/debts/") + shop.debtId), asked + 1);
    }

    void anOverpaymentOfflineStopsAtZero() {
        DebtShop shop;
        shop.list();
        auto& d = shop.open();
        shop.offline();
        QVERIFY(await(d.recordTransaction(1200, QStringLiteral("pos"), {}, true)));
        QCOMPARE(d.debt()->outstandingAmount, 0.0);
        QCOMPARE(d.debt()->status, QStringLiteral("paid"));
        QCOMPARE(d.debt()->overpaymentAmount, 0.0);
        QVERIFY(shop.queue()[0].payloadJson.contains(QStringLiteral(R"("amount":1200.0)")));
        QVERIFY(shop.queue()[0].payloadJson.contains(QStringLiteral(R"("allowOverpayment":true)")));
    }

    // Refused with the credit-sale text, writing nothing: offline, and after an online
    // attempt that failed in the transport alike.
    void aDebtNotYetOnTheServerTakesNoRepayment_data() {
        QTest::addColumn<bool>("afterAFailedAttempt");
        QTest::newRow("offline") << false;
        QTest::newRow("after a network failure") << true;
    }
    void aDebtNotYetOnTheServerTakesNoRepayment() {
        QFETCH(bool, afterAFailedAttempt);
        DebtShop shop;
        // A credit sale recorded on this device: its debt is stored under the sale's id.
        db::DebtsCompanion row;
        row.id = QStringLiteral("op-sale-1");
        row.customerName = QStringLiteral("Bola");
        row.totalAmount = 2000.0;
        row.outstandingBalance = 2000.0;
        row.status = QStringLiteral("pending");
        row.synced = false;
        await(shop.h.database->upsertDebts({row}));
        shop.h.queueRow(QStringLiteral("op-sale-1"), QStringLiteral("sale.create"), QStringLiteral("{}"),
                        shop.h.clock.now());
        if (afterAFailedAttempt)
            shop.shopServer.setFault(QStringLiteral("/debts/{id}/transactions"), Fault{.drop = true});
        else
            shop.offline();
        DebtDetailController d(QStringLiteral("op-sale-1"), shop.h.clock);
        await(d.fetchDebtDetails());
        QVERIFY(!await(d.recordTransaction(500, QStringLiteral("cash"), {}, false)));
        // Offline too, the refusal gives its own reason (which says to reconnect as well).
        QCOMPARE(shop.lastToast(), kUnsyncedCredit);
        QCOMPARE(shop.queue().size(), std::size_t(1));  // the sale's entry only
        QCOMPARE(shop.localRepayments(), 0);
        QCOMPARE(await(shop.h.database->getDebtById(QStringLiteral("op-sale-1")))->outstandingBalance, 2000.0);
        d.onClose();
    }

    // A credit sale recorded on this device, its debt open here under the sale's id. Once
    // the sync applies the sale, the page shows the server's debt and a repayment goes
    // there; when the server's record cannot be found (its copy of the sale does not
    // answer) or the sale was discarded, the page says to open the debt again and sends
    // nothing. Never a repayment to the id the server does not know.
    void anOpenCreditSaleDebtFollowsItsSale_data() {
        QTest::addColumn<QString>("course");
        QTest::newRow("synced") << "synced";
        QTest::newRow("synced, the server's sale unreadable") << "unreadable";
        QTest::newRow("discarded") << "discarded";
    }
    void anOpenCreditSaleDebtFollowsItsSale() {
        QFETCH(QString, course);
        DebtShop shop;
        const QString productId =
            shop.api.addProduct(shop.businessId, {.name = QStringLiteral("Rice"),
                                                  .quantity = 10,
                                                  .costPrice = 600,
                                                  .sellingPrice = 1000});
        const QString op = QStringLiteral("op-credit-1");
        // As the till writes an offline credit sale: the sale, its line, its debt under
        // the sale's id and its queue entry, in one transaction.
        const QDateTime at = shop.h.clock.now();
        db::SalesCompanion sale;
        sale.id = op;
        sale.receiptNumber = op;
        sale.customerName = QStringLiteral("Bola");
        sale.totalAmount = 2000.0;
        sale.amountPaid = 0.0;
        sale.paymentMethod = QStringLiteral("cash");
        sale.paymentStatus = QStringLiteral("pending");
        sale.createdAt = at;
        sale.synced = false;
        db::SaleItemsCompanion line;
        line.id = QStringLiteral("line-1");
        line.saleId = op;
        line.productId = productId;
        line.productName = QStringLiteral("Rice");
        line.unitPrice = 1000.0;
        line.quantity = 2.0;
        line.subtotal = 2000.0;
        db::DebtsCompanion row;
        row.id = op;
        row.customerName = QStringLiteral("Bola");
        row.totalAmount = 2000.0;
        row.outstandingBalance = 2000.0;
        row.status = QStringLiteral("pending");
        row.createdAt = at;
        row.updatedAt = at;
        row.synced = false;
        db::SyncQueueCompanion entry;
        entry.id = QStringLiteral("q-") + op;
        entry.operationId = op;
        entry.type = QStringLiteral("sale.create");
        entry.clientTimestamp = at;
        entry.payloadJson =
            QStringLiteral(R"({"items":[{"productId":"%1","quantity":2,"unitPrice":1000}],)"
                           R"("totalAmount":2000,"amountPaid":0,"paymentStatus":"pending",)"
                           R"("paymentMethod":"cash","customerName":"Bola"})")
                .arg(productId);
        entry.syncStatus = QStringLiteral("pending");
        await(shop.h.database->recordSaleTransaction(sale, {line}, row, entry));
        shop.detail = std::make_unique<DebtDetailController>(op, shop.h.clock);
        DebtDetailController& d = *shop.detail;
        d.onInit();
        QTRY_VERIFY(d.hasDebt() && !d.isLoading());
        QCOMPARE(d.debt()->outstandingAmount, 2000.0);

        if (course == QLatin1String("discarded")) {
            await(shop.h.database->discardSyncOperation(op));
        } else {
            if (course == QLatin1String("unreadable"))
                shop.shopServer.setFault(QStringLiteral("/sales/{id}"), Fault{.status = 500});
            shop.sync();
            QVERIFY(!shop.localRow());  // the row here gave way to the server's debt
        }
        if (course == QLatin1String("synced")) {
            QString serverDebt;
            for (const Json& debt : shop.api.debts(shop.businessId))
                if (debt.value("customerName", std::string()) == "Bola")
                    serverDebt = QString::fromStdString(debt.value("id", std::string()));
            QVERIFY(!serverDebt.isEmpty() && serverDebt != op);
            QTRY_COMPARE(d.debtId(), serverDebt);
            QTRY_VERIFY(d.hasDebt() && !d.isLoading());
            QCOMPARE(d.openedId(), op);
            QCOMPARE(d.debt()->outstandingAmount, 2000.0);
            QVERIFY(!d.superseded());
            QVERIFY(await(d.recordTransaction(500, QStringLiteral("cash"), {}, false)));
            QCOMPARE(shop.lastToast(), QStringLiteral("Payment recorded."));
            QCOMPARE((*shop.api.debt(serverDebt))["outstandingAmount"].get<double>(), 1500.0);
            QCOMPARE(d.debt()->outstandingAmount, 1500.0);
        } else {
            QTRY_VERIFY(d.superseded());
            QVERIFY(!d.hasDebt());
            QVERIFY(!await(d.recordTransaction(500, QStringLiteral("cash"), {}, false)));
            QCOMPARE(shop.lastToast(), kReopen);
        }
        QCOMPARE(shop.shopServer.count("POST", QStringLiteral("/debts/") + op + "/transactions"),
                 0);
    }

    // A debt this device holds no row of (opened from a link). Offline nothing here says
    // it exists: refused, nothing written. After an attempt that failed in the transport
    // it is the server's debt: queued under the attempt's key, the debt stored here with
    // the queued figures (a download meanwhile keeps them), and applied once.
    void aDebtOnlyTheServerHolds_data() {
        QTest::addColumn<bool>("afterAFailedAttempt");
        QTest::newRow("offline") << false;
        QTest::newRow("after a network failure") << true;
    }
    void aDebtOnlyTheServerHolds() {
        QFETCH(bool, afterAFailedAttempt);
        DebtShop shop;
        auto& d = shop.open();
        QVERIFY(!shop.localRow());
        if (afterAFailedAttempt)
            shop.shopServer.setFault(QStringLiteral("/debts/{id}/transactions"),
                                     Fault{.drop = true, .afterRoute = true, .method = "POST"});
        else
            shop.offline();
        const bool recorded = await(
            d.recordTransaction(300, QStringLiteral("cash"), {}, false, QStringLiteral("key-link")));
        if (!afterAFailedAttempt) {
            QVERIFY(!recorded);
            QCOMPARE(shop.lastToast(), kOffline);
            QVERIFY(shop.queue().empty());
            QCOMPARE(shop.localRepayments(), 0);
            QVERIFY(!shop.localRow());
            return;
        }
        QVERIFY(recorded);
        QCOMPARE(shop.lastToast(), kOfflineSaved);
        const auto queue = shop.queue();
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0].operationId, QStringLiteral("key-link"));
        QCOMPARE(shop.posts().last().header("X-Idempotency-Key"), QByteArray("key-link"));
        QCOMPARE(shop.localRepayments(), 1);
        auto row = shop.localRow();
        QVERIFY(row);
        QCOMPARE(row->outstandingBalance, 700.0);
        QCOMPARE(row->status, QStringLiteral("partial"));
        QVERIFY(!row->synced);
        QCOMPARE(d.debt()->outstandingAmount, 700.0);
        shop.shopServer.clearFaults();
        auto& list = shop.list();
        QCOMPARE(list.debts().front().outstandingAmount, 700.0);
        QVERIFY(!shop.localRow()->synced);
        shop.sync();
        QCOMPARE(shop.serverOutstanding(), 700.0);  // the lost attempt and the queue: once
        QCOMPARE(shop.api.sync().find(queue[0].operationId)->applications, 1);
        QVERIFY(shop.localRow()->synced);
    }

    void aSecondOfflineRepaymentWaitsForTheFirst() {
        DebtShop shop;
        shop.list();
        auto& d = shop.open();
        shop.offline();
        QVERIFY(await(d.recordTransaction(100, QStringLiteral("cash"), {}, false)));
        QVERIFY(!await(d.recordTransaction(100, QStringLiteral("cash"), {}, false)));
        QCOMPARE(shop.lastToast(), kOffline);
        QCOMPARE(shop.queue().size(), std::size_t(1));
        QCOMPARE(shop.localRow()->outstandingBalance, 900.0);
    }

    void aLockedLeaseWritesNothing() {
        DebtShop shop(/*withLease=*/true);
        shop.list();
        auto& d = shop.open();
        shop.offline();
        shop.h.setServerAnswersProbe(false);
        await(shop.h.database->updateSyncLease(shop.h.clock.now().addDays(-4), false, 3));
        QVERIFY(!await(d.recordTransaction(100, QStringLiteral("cash"), {}, false)));
        QCOMPARE(shop.lastToast(), kOffline);
        QVERIFY(shop.h.lease->isLocked());
        QVERIFY(shop.queue().empty());
        QCOMPARE(shop.localRow()->outstandingBalance, 1000.0);
    }

    void offlineTheLedgerIsDerivedFromTheLocalRows() {
        DebtShop shop;
        shop.list();
        shop.offline();
        await(shop.h.database->run([&](db::Connection& c) {
            c.execute(R"(UPDATE "debts" SET "outstanding_balance" = 400 WHERE "id" = ?)", shop.debtId);
            for (int i = 1; i <= 3; ++i)
                c.execute(R"(INSERT INTO "debt_transactions" ("id", "debt_id", "amount", "payment_method", "type", "created_at", "synced") VALUES (?, ?, ?, 'cash', 'payment', 0, 1))",
                          QStringLiteral("t%1").arg(i), shop.debtId, 100.0 * i);
        }));
        auto& d = shop.open();
        QCOMPARE(d.debt()->outstandingAmount, 400.0);
        QCOMPARE(d.transactions().size(), std::size_t(3));
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(d.transactions()[i].amount, 100.0 * double(i + 1));  // storage order
            QCOMPARE(d.transactions()[i].newBalance, 400.0);
            QCOMPARE(d.transactions()[i].previousBalance, 400.0 + 100.0 * double(i + 1));
            QCOMPARE(d.transactions()[i].processedByName, QStringLiteral("Staff"));
        }
        // A further page asked for while the server is out of reach fails and is reported.
        QVERIFY(d.txHasMore());
        shop.shopServer.suspend();
        await(d.loadMoreTransactions());
        QVERIFY(!shop.lastToast().isEmpty());
        QCOMPARE(d.transactions().size(), std::size_t(3));
    }

    // A further ledger page asked for before the ledger was loaded again from its start
    // belongs to the old list: it is dropped, not appended to the new one.
    void aStaleLedgerPageIsDropped() {
        DebtShop shop;
        LocalApi::DebtSeed seed;
        seed.businessId = shop.businessId;
        seed.recordedBy = shop.managerId;
        seed.customerName = QStringLiteral("Long ledger");
        seed.totalAmount = 100000;
        for (int i = 0; i < 24; ++i) seed.payments.append({100, QStringLiteral("cash"), {}});
        shop.debtId = shop.api.addDebt(seed);
        auto& d = shop.open();
        QCOMPARE(d.transactions().size(), std::size_t(20));
        QVERIFY(d.txHasMore());
        shop.shopServer.setFault(QStringLiteral("/debts/{id}/transactions"),
                                 Fault{.hang = true, .times = 1});
        auto more = d.loadMoreTransactions();
        QTRY_COMPARE(shop.shopServer.heldCount(), 1);
        QVERIFY(d.txIsFetchingMore());
        await(d.fetchDebtDetails());
        QCOMPARE(d.transactions().size(), std::size_t(20));
        // The old second page arrives now.
        shop.shopServer.releaseHeld(
            200, QByteArray(R"({"data":{"items":[{"id":"old","type":"payment","amount":100,)"
                            R"("previousBalance":1,"newBalance":0}],"hasNext":false}})"));
        await(std::move(more));
        QCOMPARE(d.transactions().size(), std::size_t(20));
        QVERIFY(d.txHasMore());
        QVERIFY(!d.txIsFetchingMore());
    }

    // The page closes, its controller closed and deleted, while the ledger's queued
    // repayments are being read from this device: the read ends without touching the
    // controller, and nothing more is asked of the database on its behalf.
    void aControllerDeletedWhileItsQueuedRepaymentsAreReadIsLeftAlone() {
        DebtShop shop;
        shop.list();
        auto& d = shop.open();
        shop.offline();
        QVERIFY(await(d.recordTransaction(300, QStringLiteral("cash"), QString(), false)));
        shop.h.network->reportReachable();

        // The database holds at the read of the queued debt, and notes what it is asked next
        // (shared with the worker's hook, which may outlive this frame when a check fails).
        struct Watch {
            std::atomic<bool> armed{false};
            std::atomic<bool> holding{false};
            std::atomic<bool> released{false};
            std::mutex noted;
            QStringList askedAfter;
        };
        const auto watch = std::make_shared<Watch>();
        await(shop.h.database->setFaultHook([watch](std::string_view sql) {
            if (!watch->armed) return;
            const QString text = QString::fromUtf8(sql.data(), qsizetype(sql.size()));
            if (!watch->holding && text.contains(QLatin1String(R"(FROM "sync_queue")"))) {
                watch->holding = true;
                // Bounded, so a failing test cannot hold the worker for ever.
                for (int waited = 0; !watch->released && waited < 20'000; ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return;
            }
            if (watch->holding) {
                const std::lock_guard lock(watch->noted);
                watch->askedAfter << text;
            }
        }));
        // The ledger's answer waits at the server until the hook is armed.
        shop.shopServer.setFault(QStringLiteral("/debts/{id}/transactions"),
                                 Fault{.hang = true, .times = 1});
        QCoro::Task<void> loading = d.fetchDebtDetails();
        QTRY_COMPARE(shop.shopServer.heldCount(), 1);
        watch->armed = true;
        shop.shopServer.releaseHeld(200, QByteArray(R"({"data":{"items":[],"hasNext":false}})"));
        QTRY_VERIFY_WITH_TIMEOUT(watch->holding, 10000);
        shop.detail->onClose();
        shop.detail.reset();
        watch->released = true;
        await(std::move(loading));
        watch->armed = false;
        await(shop.h.database->setFaultHook({}));
        const std::lock_guard lock(watch->noted);
        for (const QString& sql : watch->askedAfter)
            QVERIFY2(!sql.contains(QLatin1String("debt_transactions")), qPrintable(sql));
    }

    void deletingRemovesItFromTheListOnlyOnceTheServerAccepts() {
        DebtShop shop;
        auto& list = shop.list();
        auto& d = shop.open();
        QSignalSpy deleted(&d, &DebtDetailController::deleted);
        shop.offline();
        shop.shopServer.suspend();
        QVERIFY(!await(d.deleteDebt()));
        QCOMPARE(deleted.count(), 0);
        QCOMPARE(list.debts().size(), std::size_t(1));
        QVERIFY(!shop.lastToast().isEmpty());
        QVERIFY(shop.shopServer.resume());
        shop.h.network->reportReachable();
        QVERIFY(await(d.deleteDebt()));
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(shop.lastToast(), QStringLiteral("Debt deleted."));
        QVERIFY(list.debts().empty());
        QVERIFY(!shop.api.debt(shop.debtId));
        QVERIFY(shop.localRow());  // the local row stays (the next offline list shows it)
        QVERIFY(!d.isLoading());
    }

    // ---- the repayment form

    void theFormChecksTheAmount_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("allowOverpayment");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lineLabel");
        QTest::addColumn<double>("lineAmount");
        QTest::addColumn<QString>("lineTone");
        QTest::newRow("empty") << "" << false << "Enter the amount paid." << "Balance after this payment" << 1000.0 << "primary";
        QTest::newRow("zero") << "0" << false << "Enter an amount above ₦0." << "Balance after this payment" << 1000.0 << "primary";
        QTest::newRow("a lone point") << "." << false << "Enter a valid amount." << "Balance after this payment" << 1000.0 << "primary";
        QTest::newRow("part") << "300" << false << "" << "Balance after this payment" << 700.0 << "primary";
        QTest::newRow("all of it") << "1000" << false << "" << "Balance after this payment" << 0.0 << "success";
        QTest::newRow("more than owed") << "1500" << false << "Amount is more than the balance owed" << "Overpaid by" << 500.0 << "info";
        QTest::newRow("more, allowed") << "1500" << true << "" << "Overpaid by" << 500.0 << "info";
    }
    void theFormChecksTheAmount() {
        QFETCH(QString, amount);
        QFETCH(bool, allowOverpayment);
        QFETCH(QString, message);
        QFETCH(QString, lineLabel);
        QFETCH(double, lineAmount);
        QFETCH(QString, lineTone);
        DebtShop shop;
        auto& d = shop.open();
        DebtPaymentDialogController form;
        form.init();
        form.setDetail(&d);
        form.setAllowOverpayment(allowOverpayment);
        form.setAmountText(amount);
        QCOMPARE(form.amountError(), message);
        QCOMPARE(form.balanceLine().value("label").toString(), lineLabel);
        QCOMPARE(form.balanceLine().value("amount").toDouble(), lineAmount);
        QCOMPARE(form.balanceLine().value("tone").toString(), lineTone);
        QCOMPARE(form.submit(), message.isEmpty());
        if (message.isEmpty()) QTRY_VERIFY(shop.posts().size() == 1);
        QTRY_VERIFY(!d.isRecording());
    }

    void eachOpeningStartsAfresh() {
        DebtShop shop;
        auto& d = shop.open();
        DebtPaymentDialogController form;
        form.setDetail(&d);
        form.setAmountText(QStringLiteral("50"));
        form.setNoteText(QStringLiteral("x"));
        form.setPaymentMethod(QStringLiteral("pos"));
        form.setAllowOverpayment(true);
        form.init();
        QCOMPARE(form.amountText(), QString());
        QCOMPARE(form.noteText(), QString());
        QCOMPARE(form.paymentMethod(), QStringLiteral("cash"));
        QVERIFY(!form.allowOverpayment());
        QCOMPARE(form.amountError(), QString());  // not checked until touched
        // Ticking the box does not check again; the next change does.
        form.setAmountText(QStringLiteral("1500"));
        form.setAllowOverpayment(true);
        QCOMPARE(form.amountError(), QStringLiteral("Amount is more than the balance owed"));
        form.setAmountText(QStringLiteral("1500.0"));
        QCOMPARE(form.amountError(), QString());
        QStringList labels;
        for (const QVariant& m : DebtPaymentDialogController::methods()) labels << m.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList{"Transfer", "Cash", "POS", "Card", "Other"}));
    }
};

PAZUNO_TEST_MAIN(TestDebtDetail)
#include "tst_debt_detail.moc"
