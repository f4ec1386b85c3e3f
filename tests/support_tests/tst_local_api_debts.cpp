// The local API's debts over real HTTP, read with the client's own strict readers: a
// debt with its linked sale, items, due date and a ledger whose every entry carries its
// balances and who recorded it; overdue debts and the summary's counts; a repayment
// under its idempotency key, applied once; deletion by role; and every bad request
// refused whole, changing nothing.

#include <QNetworkAccessManager>
#include <QtTest>

#include "features/debt/models/debts_model.h"
#include "features/debt/repo/debt_repo.h"
#include "support/demo_shop_over_http.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {
// The demo shop is built with this one password, and signIn() uses it for whichever account a test
// names.
const QString kPassword = QStringLiteral("pw-demo-1");
const QString kManager = QStringLiteral("manager@demo.pazuno.test");
const QString kSales = QStringLiteral("sales@demo.pazuno.test");
}  // namespace

// Qt Test calls init() before each test function and each data row, and cleanup() after it, so a
// repayment or deletion in one case is gone in the next. Requests under test go over HTTP through
// call(). The api pointer looks straight into the server's data, to find ids by customer name and
// to check that state changed or stayed put.
class TestLocalApiDebts : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoShopOverHttp> local;
    // Borrowed from local, which owns the server side. It is valid only between init() and
    // cleanup().
    LocalApi* api = nullptr;
    // A fixed clock for the shop, so due dates and overdue counts come out the same on whatever
    // day the tests run.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    // Returns the reply whatever its status, so the refusal tests can read 4xx answers from it.
    // The idempotency header is sent only when a key is given; an empty key means a request
    // without one.
    RawReply call(const QByteArray& method, const QString& path, const QByteArray& body = {},
                  const QString& token = {}, const QByteArray& key = {}) {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!key.isEmpty()) headers.append({"X-Idempotency-Key", key});
        return local->call(method, path, body, token, headers);
    }
    // For replies that must succeed. Tests that expect a refusal check the status of the RawReply
    // themselves.
    static Json ok(const RawReply& reply) { return DemoShopOverHttp::ok(reply); }
    QString signIn(const QString& email) { return local->signIn(email, kPassword); }
    // Looks a debt up by customer name in the server's own data, so no test depends on generated
    // ids. The first match wins, and an unknown name gives an empty string, so a misspelt name
    // shows up as a request to a path without an id.
    QString debtOf(const QString& customer) const {
        for (const Json& d : api->debts(local->shop.businessId))
            if (d["customerName"] == Json(customer.toStdString()))
                return QString::fromStdString(d["id"]);
        return {};
    }

    // The verdict on one "debt.recordPayment" sent in a sync batch under an offline session.
    Json repaymentInBatch(const QString& token, const char* operationId, const Json& payload) {
        // Each call opens a new offline session first. Its token travels inside the batch body,
        // while the ordinary session token still goes with both requests.
        const QString offline = QString::fromStdString(
            ok(call("POST", "/auth/offline-session", {}, token))["data"]["offlineToken"]);
        // The operationId takes the place that the X-Idempotency-Key header has in an online
        // repayment.
        const Json operation{
            {"operationId", operationId}, {"type", "debt.recordPayment"}, {"payload", payload}};
        // The batch holds a single operation, so the first result is its verdict. The caller reads
        // "status" from it: "applied" or "duplicate" in these tests.
        return ok(call("POST", "/sync/batch",
                       json::dumpBytes(Json{{"offlineToken", offline.toStdString()},
                                            {"operations", Json::array({operation})}}),
                       token))["data"]["results"][0];
    }

private slots:
    void init() {
        // The lambda captures this and reads the member at each call, so the server's clock is
        // whatever now holds at that moment.
        local = std::make_unique<DemoShopOverHttp>(kPassword, [this] { return now; });
        api = local->api.get();
    }
    void cleanup() {
        // Cleared before the owner goes, so the borrowed pointer never outlives what it points to.
        api = nullptr;
        local.reset();
    }

    // Debt::fromJson is the client's reader, so this checks both the values and that the server's
    // answer has the shape the client can parse.
    void aDebtReadsAsTheClientExpects() {
        const QString token = signIn(kManager);
        const QString id = debtOf(QStringLiteral("Mrs. Ngozi Eze"));
        const Debt debt = Debt::fromJson(ok(call("GET", "/debts/" + id, {}, token))["data"]);
        // What is left of the sale: 21,300 in total less 10,000 paid at the till gives 11,300.
        QCOMPARE(debt.outstandingAmount, 11300.0);
        QCOMPARE(debt.source, QStringLiteral("sale"));
        // The sale was made one hour before the fixed clock and is due 30 days later: 2 March
        // 09:00 UTC becomes 1 April 09:00 UTC.
        QCOMPARE(debt.dueDate->toUTC(), now.addSecs(-3600).addDays(30));
        // The sale that made it, with its items and who sold it.
        QCOMPARE(debt.linkedSales.size(), std::size_t(1));
        const DebtSaleRecord& sale = debt.linkedSales.front();
        // The debt names its sale twice, as a bare id and as a full record, and the two must
        // agree.
        QCOMPARE(sale.saleId, debt.saleIds.front());
        QCOMPARE(sale.totalAmount, 21300.0);
        QCOMPARE(sale.amountPaid, 10000.0);
        QCOMPARE(sale.outstandingAmount, 11300.0);
        QCOMPARE(sale.paymentStatus, QStringLiteral("partial"));
        QCOMPARE(sale.createdByName, QStringLiteral("Chinedu Okafor"));
        QCOMPARE(sale.items.size(), std::size_t(2));
        QCOMPARE(sale.items.front().totalPrice, 20000.0);  // 1 Carton of 20 packs at 1,000
        // The debt carries the item lines at its own level as well as inside the linked sale, so
        // both copies are checked.
        QCOMPARE(debt.items.size(), std::size_t(2));
        QCOMPARE(debt.items.front().name, QStringLiteral("Golden Penny Spaghetti"));
        // The ledger: the credit the sale opened, recorded by its cashier.
        QCOMPARE(debt.transactions.size(), std::size_t(1));
        const DebtTransaction& opened = debt.transactions.front();
        QCOMPARE(opened.type, QStringLiteral("credit"));
        // A ledger entry holds the balance on either side of it. This one opens the debt, so it
        // runs from 0 to 11,300, and the new balance equals what the debt still owes.
        QCOMPARE(opened.previousBalance, 0.0);
        QCOMPARE(opened.newBalance, 11300.0);
        QCOMPARE(opened.processedByName, QStringLiteral("Chinedu Okafor"));
        QCOMPARE(opened.processedByRole, QStringLiteral("manager"));

        // Its ledger page and the list read whole too.
        const auto page = PaginatedDebtTransactions::fromJson(
            ok(call("GET", "/debts/" + id + "/transactions?limit=20", {}, token)));
        // The ledger page brings the debt's own figures along with the entries, and they must
        // match the debt read by itself. With one entry and a limit of 20 there is no further
        // page.
        QCOMPARE(page.debtInfo->outstandingAmount, 11300.0);
        QVERIFY(!page.hasMore);
        const auto list = PaginatedDebts::fromJson(ok(call("GET", "/debts", {}, token)));
        // The plain list includes the settled debt, so it has four entries where the summary below
        // counts three debtors.
        QCOMPARE(list.debts.size(), std::size_t(4));
    }

    // Seeded state: four debts, of which three are still owed and two of those are past their due
    // date. The filter and the summary must give the same overdue count.
    void lateDebtsAreOverdueAndCounted() {
        const QString token = signIn(kManager);
        const Json overdue = ok(call("GET", "/debts?status=overdue", {}, token))["data"];
        QCOMPARE(overdue["total"], Json(2));
        QStringList names;
        for (const Json& d : overdue["items"]) names << QString::fromStdString(d["customerName"]);
        // Sorted here because the order of the answer is not what this test is about.
        names.sort();
        QCOMPARE(names, (QStringList{"Alhaji Musa Danjuma", "Blessing Okonkwo"}));
        const DebtSummary summary =
            DebtSummary::fromJson(ok(call("GET", "/debts/summary", {}, token))["data"]);
        QCOMPARE(summary.debtorCount, qint64(3));  // Emeka has settled
        QCOMPARE(summary.overdueCount, qint64(2));
        // The three open debts add up to 52,800: Mrs. Ngozi Eze 11,300, Alhaji Musa Danjuma 29,400
        // and Blessing Okonkwo 12,100. A settled debt adds nothing.
        QCOMPARE(summary.totalOutstanding, 11300.0 + 29400.0 + 12100.0);
        // A settled debt past its date is paid, not overdue.
        const QString emeka = debtOf(QStringLiteral("Emeka Nwosu"));
        QCOMPARE((*api->debt(emeka))["status"], Json("paid"));
        // Searched by name, phone or e-mail.
        for (const char* search : {"okonkwo", "8065554433", "blessing.okonkwo@"}) {
            // Each term is only part of a value, and "okonkwo" is in lower case while the name is
            // not, so the search must match fragments and ignore case. A total of 1 also shows
            // that the other debts are filtered out.
            QCOMPARE(ok(call("GET", QStringLiteral("/debts?search=") + QLatin1String(search), {},
                             token))["data"]["total"],
                     Json(1));
        }
        // The term works under "q" as well, and with the country code in front. The plus sign is
        // written %2B because a bare "+" in a query is commonly read as a space.
        QCOMPARE(ok(call("GET", "/debts?q=%2B2348065554433", {}, token))["data"]["total"], Json(1));
    }

    // Follows one key, "pay-1", through four uses: the first payment, a repeat, another debt, and
    // a sync batch. Only the first may move money.
    void aRepaymentIsAppliedOnceUnderItsKey() {
        const QString token = signIn(kSales);
        const QString id = debtOf(QStringLiteral("Alhaji Musa Danjuma"));
        // The same bytes are sent for the first try, the repeat and the other debt, so the replies
        // differ only through the key and the path. The blanks around "Friday" are there to be
        // trimmed, as the check on the notes shows.
        const QByteArray body = R"({"type":"payment","amount":400.0,"paymentMethod":"pos",)"
                                R"("notes":" Friday ","allowOverpayment":false})";
        const RawReply first = call("POST", "/debts/" + id + "/transactions", body, token, "pay-1");
        QCOMPARE(first.status, 201);
        const Debt after = Debt::fromJson(first.json()["data"]);
        QCOMPARE(after.outstandingAmount, 29000.0);
        // The new payment is expected at the front of the ledger. Its balances show the step it
        // made: 29,400 less 400 leaves 29,000.
        const DebtTransaction& entry = after.transactions.front();
        QCOMPARE(entry.previousBalance, 29400.0);
        QCOMPARE(entry.newBalance, 29000.0);
        QCOMPARE(entry.paymentMethod.value_or(QString()), QStringLiteral("pos"));
        QCOMPARE(entry.notes.value_or(QString()), QStringLiteral("Friday"));
        QCOMPARE(entry.processedByName, QStringLiteral("Amina Bello"));
        QCOMPARE(entry.processedByRole, QStringLiteral("salesperson"));
        QCOMPARE(after.payments.front().amount, 400.0);
        // Sent again (an answer lost on the way): the same debt, not paid twice.
        const RawReply again = call("POST", "/debts/" + id + "/transactions", body, token, "pay-1");
        // 200 instead of 201 tells a repeat from a new payment, while the body still holds the
        // debt, so a client that missed the first answer loses nothing.
        QCOMPARE(again.status, 200);
        QCOMPARE(Debt::fromJson(again.json()["data"]).outstandingAmount, 29000.0);
        // The key has one record, which counts how often the request arrived: the first send and
        // the repeat make 2.
        QCOMPARE(api->sync().find(QStringLiteral("pay-1"))->receipts, 2);
        // The same key for another debt is refused.
        const QString other = debtOf(QStringLiteral("Blessing Okonkwo"));
        QCOMPARE(call("POST", "/debts/" + other + "/transactions", body, token, "pay-1").status, 409);
        // The refusal must leave the other debt alone, so its balance is still the seeded 12,100.
        QCOMPARE((*api->debt(other))["outstandingAmount"], Json(12100));
        // The batch knows the key too: the queued copy is a duplicate.
        Json payload = json::parse(body);
        // An online repayment names its debt in the path. A batch operation has no path of its
        // own, so the id goes into the payload.
        payload["debtId"] = id.toStdString();
        QCOMPARE(repaymentInBatch(token, "pay-1", payload)["status"], Json("duplicate"));
        // Still 29,000 after the payment was sent three times for this debt. Applied each time, it
        // would be 28,200.
        QCOMPARE((*api->debt(id))["outstandingAmount"], Json(29000));
    }

    // A repayment settles the credit sale behind the debt as the sale's own record: what was
    // paid at the till plus the repayment, the balance left and the status that gives;
    // online and from the batch alike, and read through the debt and the sale itself.
    void aRepaymentSettlesTheSaleThatMadeTheDebt_data() {
        // "paid" and "balance" are the sale's expected figures after the repayment, not amounts to
        // send. Only "repaid" and the choice of route go into the request.
        QTest::addColumn<bool>("batch");
        QTest::addColumn<double>("repaid");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("status");
        // Paid is the 10,000 from the till plus 1,300, which makes 11,300. The balance falls from
        // 11,300 to 10,000.
        QTest::newRow("online, part") << false << 1300.0 << 11300.0 << 10000.0 << "partial";
        QTest::newRow("online, the rest") << false << 11300.0 << 21300.0 << 0.0 << "paid";
        // 10,000 plus 4,800 is 14,800 paid, and 11,300 less 4,800 leaves 6,500.
        QTest::newRow("batch, part") << true << 4800.0 << 14800.0 << 6500.0 << "partial";
        // 12,000 is 700 more than the 11,300 owed. The sale takes only what it lacked: paid stops
        // at its total of 21,300 and the balance at 0.
        QTest::newRow("batch, overpaid") << true << 12000.0 << 21300.0 << 0.0 << "paid";
    }
    void aRepaymentSettlesTheSaleThatMadeTheDebt() {
        QFETCH(bool, batch);
        QFETCH(double, repaid);
        QFETCH(double, paid);
        QFETCH(double, balance);
        QFETCH(QString, status);
        const QString token = signIn(kManager);
        const QString id = debtOf(QStringLiteral("Mrs. Ngozi Eze"));
        // Overpayment is allowed in each row so that one body serves them all; only the 12,000 row
        // needs it.
        Json body{{"type", "payment"},
                  {"amount", repaid},
                  {"paymentMethod", "cash"},
                  {"allowOverpayment", true}};
        if (batch) {
            body["debtId"] = id.toStdString();
            QCOMPARE(repaymentInBatch(token, "pay-9", body)["status"], Json("applied"));
        } else {
            QCOMPARE(call("POST", "/debts/" + id + "/transactions", json::dumpBytes(body), token,
                          "pay-9")
                         .status,
                     201);
        }
        // Read afresh rather than taken from the reply to the repayment, so the online and the
        // batch rows go through the same checks.
        const Debt debt = Debt::fromJson(ok(call("GET", "/debts/" + id, {}, token))["data"]);
        QCOMPARE(debt.linkedSales.size(), std::size_t(1));
        const DebtSaleRecord& linked = debt.linkedSales.front();
        QCOMPARE(linked.amountPaid, paid);
        QCOMPARE(linked.outstandingAmount, balance);
        QCOMPARE(linked.paymentStatus, status);
        // The sale's own record must tell the same story as its copy inside the debt. The balance
        // is named "outstandingBalance" here and "outstandingAmount" there.
        const Json sale = ok(call("GET", "/sales/" + linked.saleId, {}, token))["data"];
        QCOMPARE(sale["amountPaid"].get<double>(), paid);
        QCOMPARE(sale["outstandingBalance"].get<double>(), balance);
        QCOMPARE(sale["paymentStatus"], Json(status.toStdString()));
        // A repayment moves money between paid and balance; the total of the sale stays as it was
        // sold.
        QCOMPARE(sale["totalAmount"], Json(21300));
    }

    // The salesperson goes first, while the debt still exists, so the 403 can only come from the
    // role and not from a missing debt.
    void onlyManagersDelete() {
        const QString id = debtOf(QStringLiteral("Blessing Okonkwo"));
        QCOMPARE(call("DELETE", "/debts/" + id, {}, signIn(kSales)).status, 403);
        QVERIFY(api->debt(id));
        const QString token = signIn(kManager);
        QCOMPARE(call("DELETE", "/debts/" + id, {}, token).status, 200);
        QCOMPARE(call("GET", "/debts/" + id, {}, token).status, 404);
        // Deleting a second time answers 404, like reading a deleted debt, rather than a second
        // success.
        QCOMPARE(call("DELETE", "/debts/" + id, {}, token).status, 404);
        // The shop starts with two overdue debts and this was one of them, so the summary must
        // drop to 1.
        QCOMPARE(ok(call("GET", "/debts/summary", {}, token))["data"]["overdueCount"], Json(1));
    }

    void aBadRequestChangesNothing_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // Fills in the method and path that the repayment rows share. "@debt" stands in for the id
        // because Qt Test builds the rows before init() runs, when there is no shop to ask.
        const auto pay = [](const char* name, const char* body, int status, const char* code) {
            QTest::newRow(name) << QByteArray("POST") << QStringLiteral("/debts/@debt/transactions")
                                << QByteArray(body) << status << QString::fromLatin1(code);
        };
        pay("another type", R"({"type":"credit","amount":5})", 400, "VALIDATION_ERROR");
        pay("amount zero", R"({"amount":0})", 400, "VALIDATION_ERROR");
        pay("amount as text", R"({"amount":"5"})", 400, "VALIDATION_ERROR");
        // Overpayment is allowed here so that the refusal comes from the size of the amount and
        // not from its being more than the debt.
        pay("amount too large", R"({"amount":2e12,"allowOverpayment":true})", 400, "VALIDATION_ERROR");
        pay("overpayment flag as text", R"({"amount":5,"allowOverpayment":"yes"})", 400,
            "VALIDATION_ERROR");
        pay("unknown method", R"({"amount":5,"paymentMethod":"barter"})", 400, "VALIDATION_ERROR");
        pay("note a number", R"({"amount":5,"notes":7})", 400, "VALIDATION_ERROR");
        // A well-formed amount, but above the 29,400 owed and without allowOverpayment.
        pay("more than owed", R"({"amount":999999})", 400, "VALIDATION_ERROR");
        // Text that does not parse is BAD_REQUEST. The next row parses but is a list instead of an
        // object, which is VALIDATION_ERROR.
        pay("not JSON", "{]", 400, "BAD_REQUEST");
        pay("a list", "[1]", 400, "VALIDATION_ERROR");
        // The body is a valid one, so the unknown id is the only reason left for the refusal.
        QTest::newRow("payment, unknown debt") << QByteArray("POST") << "/debts/debt_nope/transactions"
                                               << QByteArray(R"({"amount":5})") << 404 << "NOT_FOUND";
        QTest::newRow("ledger, bad cursor") << QByteArray("GET") << "/debts/@debt/transactions?cursor=zz"
                                            << QByteArray() << 400 << "VALIDATION_ERROR";
        QTest::newRow("list, page 0") << QByteArray("GET") << "/debts?page=0" << QByteArray() << 400
                                      << "VALIDATION_ERROR";
    }
    void aBadRequestChangesNothing() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const QString token = signIn(kManager);
        const QString id = debtOf(QStringLiteral("Alhaji Musa Danjuma"));
        // Paths without the placeholder, such as the list and unknown-debt rows, pass through
        // unchanged.
        path.replace(QStringLiteral("@debt"), id);
        // The whole debt is copied, ledger included, so the comparison at the end notices a change
        // in any of its fields.
        const Json before = *api->debt(id);
        const RawReply reply = call(method, path, body, token, "key-bad");
        QCOMPARE(reply.status, status);
        const Json answer = reply.json();
        QCOMPARE(answer["success"], Json(false));
        QCOMPARE(QString::fromStdString(answer["error"]["code"]), code);
        QCOMPARE(*api->debt(id), before);
        // A refused request must not leave its key behind either: "key-bad" was sent with it, yet
        // the sync ledger stays empty.
        QVERIFY(api->sync().ledger().isEmpty());
    }
};

PAZUNO_TEST_MAIN(TestLocalApiDebts)
#include "tst_local_api_debts.moc"
