// The debt records and requests: a field of the wrong kind fails the whole answer, the
// defaults and the two readings of dates, pages of both shapes, the row mapping, the
// status vocabulary, and the six requests as the server receives them (paging and search
// parameters, the idempotency key, ids as one path segment, a summary without "data").

#include <QtTest>

#include "core/config/app_config.h"
#include "core/config/environment.h"
#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"
#include "features/debt/models/debts_model.h"
#include "features/debt/repo/debt_repo.h"
#include "features/debt/widgets/common/debt_status.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using pazuno::test::await;
using pazuno::test::FakeResponse;

namespace {

// A debt with every required field, with the keys of `patch` set over it.
Json debtJson(const char* patch = "{}") {
    // The amounts agree with each other, 500 paid plus 1000 outstanding making the 1500 total, so
    // a test that changes one of them has to keep the sum in mind if it relies on it.
    Json debt = json::parse(
        R"({"id":"d1","customerName":"Ada","totalAmount":1500,"outstandingAmount":1000,)"
        R"("paidAmount":500,"createdAt":"2026-03-01T09:00:00Z","updatedAt":"2026-03-02T09:00:00Z"})");
    // The patch replaces whole values at the top level and does not merge into nested ones. A null
    // in it is stored as a null, which is a different case from a missing key; use without() for
    // that.
    const Json changes = json::parse(patch);
    for (const auto& [key, value] : changes.items()) debt[key] = value;
    return debt;
}

// Takes the object by value, so the key is removed from a copy and the caller's debt stays whole.
Json without(Json object, const char* key) {
    object.erase(key);
    return object;
}

// Only JsonReadError counts as a refusal. Another exception type passes through and fails the
// test, so a crash in parsing cannot pass for a field being turned down.
bool reads(const Json& value) {
    try {
        Debt::fromJson(value);
        return true;
    } catch (const JsonReadError&) {
        return false;
    }
}

// The REST client talking to a fake server on 127.0.0.1.
struct Server {
    Server() : client(makeClient()), repo(*client) {}
    std::shared_ptr<ApiClient> makeClient() {
        // The production configuration is only the starting point: its base URL is replaced before
        // the client is built, so the requests go to the fake server.
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server.baseUrl().toString();
        return std::make_shared<ApiClient>(config, clock);
    }
    // The last request's query to that path as "key=value" pairs, by key.
    QString lastQuery(const QString& path) const {
        const auto all = server.requests("GET", path);
        if (all.isEmpty()) return QStringLiteral("<none>");
        QStringList parts;
        const auto& query = all.last().query;
        for (auto it = query.cbegin(); it != query.cend(); ++it) parts << it.key() + u'=' + it.value();
        return parts.join(u'&');
    }

    // The order of these members matters. They are initialised from top to bottom whatever the
    // constructor lists: makeClient() reads the server's URL and the clock, and the repo needs the
    // client. Destruction runs the other way, so the server and clock are still there when the
    // repo and this struct's share of the client go.
    test::FakeApiServer server;
    test::FakeClock clock;
    std::shared_ptr<ApiClient> client;
    DebtRepo repo;
};

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot it is named after, which then runs once per row. Tests that send requests build their
// own Server, so no route or recorded request carries over from one row to the next.
class TestDebtRecords : public QObject {
    Q_OBJECT

private slots:
    // ---- reading a debt

    void aFieldOfTheWrongKindFailsTheDebt_data() {
        // The column names and types must match the QFETCH lines of the test itself. The debt
        // travels as bytes, which a column can hold without registering Json as a meta type.
        QTest::addColumn<QByteArray>("debt");
        QTest::addColumn<bool>("readable");
        const auto row = [](const char* name, const Json& debt, bool readable) {
            QTest::newRow(name) << QByteArray::fromStdString(json::dump(debt)) << readable;
        };
        // The control row: if the base debt were unreadable, the rows expecting false would pass
        // for the wrong reason.
        row("complete", debtJson(), true);
        row("outstanding missing", without(debtJson(), "outstandingAmount"), false);
        row("outstanding as text", debtJson(R"({"outstandingAmount":"1000"})"), false);
        // A required field may not be null, while the optional phone further down may: there null
        // reads like an absent key, and only a value of another kind is refused.
        row("outstanding null", debtJson(R"({"outstandingAmount":null})"), false);
        row("id missing", without(debtJson(), "id"), false);
        row("id a number", debtJson(R"({"id":7})"), false);
        row("customer name missing", without(debtJson(), "customerName"), false);
        row("phone a number", debtJson(R"({"customerPhone":803})"), false);
        row("phone null", debtJson(R"({"customerPhone":null})"), true);
        row("overpayment as text", debtJson(R"({"overpaymentAmount":"0"})"), false);
        row("sale id a number", debtJson(R"({"saleIds":["s1",2]})"), false);
        row("sale ids not a list", debtJson(R"({"saleIds":"s1"})"), false);
        row("linked sale a string", debtJson(R"({"linkedSales":["s1"]})"), false);
        // Strictness stops at this level: a linked sale that is a string fails the debt, as the
        // row above shows, but a string among that sale's items does not.
        row("linked sale item a string",
            debtJson(R"({"linkedSales":[{"saleId":"s1","items":["x",{"name":"Rice"}]}]})"), true);
        row("ledger entry without balances",
            debtJson(R"({"transactions":[{"id":"t1","type":"payment","amount":5}]})"), false);
        // The numeric processedBy is accepted here although a numeric id is refused.
        row("ledger entry complete",
            debtJson(R"({"transactions":[{"id":"t1","type":"payment","amount":5,)"
                     R"("previousBalance":10,"newBalance":5,"processedBy":42}]})"),
            true);
        // An unreadable date is the moment it was read: the debt stands.
        row("created at as seconds map of text",
            debtJson(R"({"createdAt":{"_seconds":"1700000000"}})"), true);
        // The status may be left out, as it is in the base debt, but once present it must be text.
        row("status a number", debtJson(R"({"status":1})"), false);
    }
    void aFieldOfTheWrongKindFailsTheDebt() {
        QFETCH(QByteArray, debt);
        QFETCH(bool, readable);
        QCOMPARE(reads(json::parse(debt)), readable);
    }

    void absentOptionalFieldsTakeTheirDefaults() {
        // The base debt has none of the keys checked here. Missing texts become empty or a default
        // word, while the due date and phone stay unset, so callers can tell "not given" from a
        // value.
        const Debt d = Debt::fromJson(debtJson());
        QCOMPARE(d.overpaymentAmount, 0.0);
        QCOMPARE(d.description, QString());
        QCOMPARE(d.status, QStringLiteral("pending"));
        QCOMPARE(d.source, QStringLiteral("manual"));
        QCOMPARE(d.businessId, QString());
        QVERIFY(!d.dueDate);
        QVERIFY(!d.customerPhone);
        // Who processed an entry is read leniently: the number 42 becomes "42" and the boolean
        // true becomes "true", while a missing role is an empty string.
        const Debt t = Debt::fromJson(debtJson(
            R"({"transactions":[{"id":"t1","type":"payment","amount":5,"previousBalance":10,)"
            R"("newBalance":5,"processedBy":42,"processedByName":true}]})"));
        QCOMPARE(t.transactions.front().processedBy, QStringLiteral("42"));
        QCOMPARE(t.transactions.front().processedByName, QStringLiteral("true"));
        QCOMPARE(t.transactions.front().processedByRole, QString());
    }

    void datesReadTheirTwoForms() {
        // The fallback uses the real clock, so the tests can only bound it. The lower bound lies
        // one second back to leave some slack in the comparison.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // A null due date means there is none, but an unreadable one such as "soon" still yields a
        // date, the moment of reading. Code that only asks whether a due date is set will
        // therefore see one.
        QVERIFY(!Debt::fromJson(debtJson(R"({"dueDate":null})")).dueDate);
        const auto soon = Debt::fromJson(debtJson(R"({"dueDate":"soon"})")).dueDate;
        QVERIFY(soon && *soon >= before && *soon <= QDateTime::currentDateTime().addSecs(1));

        // Nanoseconds are cut to whole milliseconds: 987654321 gives 987, added to 1700000000 *
        // 1000. Without the nanosecond key the fraction is zero.
        const QDateTime withNanos = parseDebtDate(json::parse(
            R"({"_seconds":1700000000,"_nanoseconds":987654321})"));
        QCOMPARE(withNanos.toMSecsSinceEpoch(), 1700000000987LL);
        QCOMPARE(withNanos.timeSpec(), Qt::UTC);
        QCOMPARE(parseDebtDate(json::parse(R"({"_seconds":1700000000})")).toMSecsSinceEpoch(),
                 1700000000000LL);
        // "seconds" without the underscore is not a time stamp: the current time.
        QVERIFY(parseDebtDate(json::parse(R"({"seconds":1700000000})")) >= before);
        // A bare number is not taken as a count of seconds or milliseconds; 42 read that way would
        // land in 1970, far before the bound.
        QVERIFY(parseDebtDate(Json(42)) >= before);

        // 09:00 at an offset of +01:00 is 08:00 UTC. Comparing two QDateTime values compares the
        // instants, so the conversion to UTC needs its own check of the time spec.
        const QDateTime zoned = parseDebtDate(Json("2026-03-01T09:00:00+01:00"));
        QCOMPARE(zoned.timeSpec(), Qt::UTC);
        QCOMPARE(zoned, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
        // Text without an offset is taken as local time, so the instant it stands for depends on
        // the machine's time zone.
        QCOMPARE(parseDebtDate(Json("2026-03-01T09:00:00")).timeSpec(), Qt::LocalTime);
    }

    void aDebtWrittenAndReadBackIsEqual() {
        // The item carries both price and unitPrice with different values, 5 and 7, so that the
        // checks below can tell which one was used.
        const Debt d = Debt::fromJson(debtJson(
            R"({"customerPhone":"0803","dueDate":"2026-04-01T00:00:00Z","status":"partial",)"
            R"("saleIds":["s1"],"items":[{"productName":"Rice","price":5,"unitPrice":7,"quantity":2.5}],)"
            R"("payments":[{"amount":500,"date":"2026-03-02T10:00:00Z","method":"cash"}],)"
            R"("linkedSales":[{"saleId":"s1","items":[{"name":"Rice","unitPrice":200,"quantity":3,)"
            R"("unitQuantity":12}],"saleDate":"2026-03-01T09:00:00Z","linkedAt":"2026-03-01T09:00:00Z"}]})"));
        // toJson must write each field set here in a form fromJson accepts and reads to the same
        // value; a field added to one side only would break this equality.
        QCOMPARE(Debt::fromJson(d.toJson()), d);
        QCOMPARE(d.toJson()["dueDate"], Json("2026-04-01T00:00:00.000Z"));
        // An item prefers "price", a linked sale's item "unitPrice"; a missing total is
        // the count in the selling unit times the unit price.
        QCOMPARE(d.items.front().name, QStringLiteral("Rice"));
        QCOMPARE(d.items.front().price, 5.0);
        // The quantity is kept as a JSON value, so the fraction in 2.5 survives.
        QCOMPARE(d.items.front().quantity, Json(2.5));
        QCOMPARE(d.linkedSales.front().items.front().unitPrice, 200.0);
        // The total comes from unitQuantity: 12 * 200 = 2400. Using quantity would have given 3 *
        // 200 = 600.
        QCOMPARE(d.linkedSales.front().items.front().totalPrice, 2400.0);
        // With no unitQuantity the count falls back to quantity, and with no unitPrice the price
        // is used, giving 3 * 200 = 600.
        const auto plain = DebtSaleRecordItem::fromJson(json::parse(R"({"quantity":3,"price":200})"));
        QCOMPARE(plain.totalPrice, 600.0);
    }

    void summariesReadEitherName_data() {
        QTest::addColumn<QByteArray>("summary");
        // Qt Test checks that a value streamed into a row has exactly the column's type, which is
        // why the counts below are written with LL.
        QTest::addColumn<qint64>("debtors");
        QTest::addColumn<qint64>("overdue");
        QTest::addColumn<bool>("readable");
        QTest::newRow("old names") << QByteArray(R"({"totalDebts":4,"overdueDebts":1})") << 4LL << 1LL << true;
        // A fractional count is cut rather than rounded, so 2.7 gives 2, and a missing overdue
        // count is 0.
        QTest::newRow("truncated") << QByteArray(R"({"debtorCount":2.7})") << 2LL << 0LL << true;
        QTest::newRow("new name wins") << QByteArray(R"({"debtorCount":3,"totalDebts":9})") << 3LL << 0LL << true;
        // The two zeros only fill the columns. This row must throw before any count is compared.
        QTest::newRow("count as text") << QByteArray(R"({"debtorCount":"2"})") << 0LL << 0LL << false;
    }
    void summariesReadEitherName() {
        QFETCH(QByteArray, summary);
        QFETCH(qint64, debtors);
        QFETCH(qint64, overdue);
        QFETCH(bool, readable);
        // Both outcomes are checked: a row marked unreadable that does parse fails at the first
        // QVERIFY, and a readable one that throws fails in the catch.
        try {
            const DebtSummary s = DebtSummary::fromJson(json::parse(summary));
            QVERIFY(readable);
            QCOMPARE(s.debtorCount, debtors);
            QCOMPARE(s.overdueCount, overdue);
        } catch (const JsonReadError&) {
            QVERIFY(!readable);
        }
    }

    void pagesReadBothShapes_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("debts");  // -1: the page is refused
        QTest::addColumn<bool>("hasMore");
        const std::string one = json::dump(debtJson());
        const auto row = [](const char* name, const std::string& page, int debts, bool more) {
            QTest::newRow(name) << QByteArray::fromStdString(page) << debts << more;
        };
        row("debts in data", R"({"data":{"debts":[)" + one + R"(],"hasMore":true}})", 1, true);
        // The list may sit at the top level under "items" as well as inside "data". When both
        // flags are present hasNext decides, so this page has no more although hasMore is true.
        row("items beside", R"({"items":[)" + one + "," + one + R"(],"hasNext":false,"hasMore":true})", 2, false);
        // An entry that is not an object is dropped and the rest of the page is kept. With neither
        // flag present there are no more pages.
        row("a string skipped", R"({"data":{"items":["x",)" + one + R"(]}})", 1, false);
        // An object that is not a valid debt is treated more harshly than a stray string: it fails
        // the whole page and is not skipped.
        row("an entry without id", R"({"items":[{"customerName":"A"}]})", -1, false);
        row("hasNext of the wrong kind", R"({"items":[],"hasNext":"yes"})", -1, false);
        row("total as text", R"({"items":[],"total":"3"})", -1, false);
        row("empty", R"({"data":{}})", 0, false);
    }
    void pagesReadBothShapes() {
        QFETCH(QByteArray, page);
        QFETCH(int, debts);
        QFETCH(bool, hasMore);
        try {
            const PaginatedDebts read = PaginatedDebts::fromJson(json::parse(page));
            // A page that should have been refused carries -1 and fails here if it was read after
            // all.
            QVERIFY(debts >= 0);
            QCOMPARE(int(read.debts.size()), debts);
            QCOMPARE(read.hasMore, hasMore);
        } catch (const JsonReadError&) {
            QCOMPARE(debts, -1);
        }
    }

    void aLedgerPageCarriesItsHeader() {
        // The header has an empty customer name and no status. Both are accepted, the status
        // taking the same "pending" default as a debt.
        const auto page = PaginatedDebtTransactions::fromJson(json::parse(
            R"({"data":{"transactions":[{"id":"t1","type":"credit","amount":5,"previousBalance":0,)"
            R"("newBalance":5}],"nextCursor":"c2","hasMore":true,"debtInfo":{"id":"d1",)"
            R"("customerName":"","totalAmount":5,"outstandingAmount":5,"hasOverpayment":false}}})"));
        QCOMPARE(int(page.transactions.size()), 1);
        QCOMPARE(page.nextCursor.value_or(QString()), QStringLiteral("c2"));
        QVERIFY(page.debtInfo);
        QCOMPARE(page.debtInfo->status, QStringLiteral("pending"));
        // A wrong kind inside the header fails the page even though the page has no transactions
        // to read.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, PaginatedDebtTransactions::fromJson(json::parse(
                                                    R"({"debtInfo":{"hasOverpayment":"no"}})")));
    }

    // ---- the local table

    void aDebtStoredLocallyKeepsWhatTheTableHolds() {
        Debt d = Debt::fromJson(debtJson(
            R"({"customerEmail":"ada@shop.ng","dueDate":"2026-04-01T00:00:00Z","description":"x",)"
            R"("businessId":"b1","saleIds":["s1"]})"));
        const db::DebtsCompanion row = debtToCompanion(d);
        // The customer's email is stored in the address column, and debtFromLocal puts it back
        // into the email below. Both directions must keep to this, or the value ends up in the
        // wrong field.
        QCOMPARE(row.customerAddress.value(), QStringLiteral("ada@shop.ng"));
        QCOMPARE(row.synced.value(), true);
        QVERIFY(!row.remoteId.hasValue());  // an existing value stays

        // The local row is filled by hand, not from the companion above, so each direction of the
        // mapping is checked on its own.
        db::LocalDebt local;
        local.id = d.id;
        local.customerName = d.customerName;
        local.customerAddress = d.customerEmail;
        local.totalAmount = 1500;
        local.outstandingBalance = 1000;
        local.status = QStringLiteral("partial");
        const Debt back = debtFromLocal(local);
        QCOMPARE(back.customerEmail.value_or(QString()), QStringLiteral("ada@shop.ng"));
        // The local row is given no paid amount; it is worked out as total minus outstanding, 1500
        // - 1000 = 500.
        QCOMPARE(back.paidAmount, 500.0);
        QVERIFY(!back.dueDate);
        QVERIFY(back.description.isEmpty() && back.businessId.isEmpty() && back.saleIds.isEmpty());
        QCOMPARE(back.source, QStringLiteral("manual"));
        // 1500 - 2000 would be -500, so the result is held at zero.
        local.outstandingBalance = 2000;  // more owed than the total: nothing counts as paid
        QCOMPARE(debtFromLocal(local).paidAmount, 0.0);
    }

    // ---- the status vocabulary

    void statusWordsReadAsOneVocabulary_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("debtPill");
        QTest::addColumn<QString>("salePill");
        // Blanks around the word and its case do not matter for the label, the tone or either
        // pill.
        QTest::newRow("paid in capitals") << " PAID " << "Paid" << "settled" << "success" << "success";
        QTest::newRow("partial") << "partial" << "Partial" << "pending" << "warning" << "warning";
        QTest::newRow("overdue") << "overdue" << "Overdue" << "overdue" << "danger" << "danger";
        // The debt pill and the sale pill differ from here on: "settled", "outstanding" and
        // "unpaid" are coloured for a debt but neutral for a sale.
        QTest::newRow("settled") << "settled" << "Settled" << "settled" << "success" << "neutral";
        QTest::newRow("outstanding") << "outstanding" << "Outstanding" << "pending" << "warning" << "neutral";
        QTest::newRow("unpaid") << "unpaid" << "Unpaid" << "pending" << "warning" << "neutral";
        // An unknown word still gets the tone "pending", so the tone alone does not show that a
        // word was recognised; the neutral debt pill does. The label only has its first letter
        // raised.
        QTest::newRow("another word") << "credit" << "Credit" << "pending" << "neutral" << "neutral";
        QTest::newRow("inner blank") << "in progress" << "In progress" << "pending" << "warning" << "warning";
        QTest::newRow("empty") << "" << "" << "pending" << "neutral" << "neutral";
    }
    void statusWordsReadAsOneVocabulary() {
        QFETCH(QString, word);
        QFETCH(QString, label);
        QFETCH(QString, tone);
        QFETCH(QString, debtPill);
        QFETCH(QString, salePill);
        QCOMPARE(debtStatusBadge(word).label, label);
        QCOMPARE(debtToneName(debtToneOf(word)), tone);
        QCOMPARE(toneName(debtStatusBadge(word).tone), debtPill);
        QCOMPARE(toneName(debtSaleStatusBadge(word).tone), salePill);
    }

    void methodsAreLabelledAsAtTheCheckout() {
        // "pos" is an exception, written in capitals whatever its case; the other methods only
        // show a capital first letter.
        QCOMPARE(paymentMethodLabel(QStringLiteral("pos")), QStringLiteral("POS"));
        QCOMPARE(paymentMethodLabel(QStringLiteral("POS")), QStringLiteral("POS"));
        QCOMPARE(paymentMethodLabel(QStringLiteral("transfer")), QStringLiteral("Transfer"));
        QCOMPARE(paymentMethodLabel(QStringLiteral("Mobile money")), QStringLiteral("Mobile money"));
    }

    void aRepaymentBodyKeepsItsOrderAndReal() {
        // The dumped text is compared because it also shows the order of the keys and that a whole
        // amount is written as 500.0, which a comparison of values could miss. Notes made only of
        // blanks are left out.
        QCOMPARE(json::dump(repaymentBody(500, QStringLiteral("cash"), QStringLiteral("  "), false)),
                 std::string(R"({"type":"payment","amount":500.0,"paymentMethod":"cash","allowOverpayment":false})"));
        // Notes with content are trimmed, so " Friday " is sent as "Friday", between the payment
        // method and the overpayment flag.
        QCOMPARE(json::dump(repaymentBody(1200, QStringLiteral("pos"), QStringLiteral(" Friday "), true)),
                 std::string(R"({"type":"payment","amount":1200.0,"paymentMethod":"pos","notes":"Friday","allowOverpayment":true})"));
    }

    // ---- the requests

    void theListAsksWithItsPagingAndSearch_data() {
        QTest::addColumn<QString>("cursor");  // "<none>" for none
        QTest::addColumn<int>("page");        // 0 for none
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("query");  // by key
        // Page 1 is what the server gives anyway in this scheme of requests, so it is not sent;
        // empty search and status are left out too.
        QTest::newRow("first page") << "<none>" << 1 << "" << "" << "limit=20";
        // A cursor of blanks counts as no cursor, so the page number is used.
        QTest::newRow("blank cursor, page 3") << "   " << 3 << "" << "" << "limit=20&page=3";
        // A cursor and a page are not sent together: the cursor wins and page 3 is dropped.
        QTest::newRow("cursor over page") << "abc" << 3 << "" << "" << "cursor=abc&limit=20";
        // The search text is trimmed and sent twice, under "q" and under "search".
        QTest::newRow("search and status") << "<none>" << 0 << " bread " << "partial"
                                           << "limit=20&q=bread&search=bread&status=partial";
        // Unlike the search, the status is not trimmed: " all" keeps its leading blank, while a
        // search of blanks disappears.
        QTest::newRow("status unchanged") << "<none>" << 0 << "   " << " all" << "limit=20&status= all";
    }
    void theListAsksWithItsPagingAndSearch() {
        QFETCH(QString, cursor);
        QFETCH(int, page);
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(QString, query);
        Server s;
        s.server.route("GET", QStringLiteral("/debts"), FakeResponse::ok(json::parse(R"({"items":[]})")));
        // The table's markers become real absent values here, so that no cursor and a blank cursor
        // are tested as separate cases.
        const auto result = await(s.repo.getDebts(
            cursor == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(cursor),
            page ? std::optional<int>(page) : std::nullopt, search, status));
        QVERIFY(result.isSuccess());
        QCOMPARE(s.lastQuery(QStringLiteral("/debts")), query);
    }

    void idsTravelAsOnePathSegment_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sent");  // empty: nothing is sent
        QTest::newRow("plain") << "debt_1" << "/api/v2/debts/debt_1";
        // The slashes are encoded, so the id stays one segment and cannot lead to /sales/7. The
        // dots may stay as they are because they no longer stand alone between slashes.
        QTest::newRow("slashes") << "x/../../sales/7" << "/api/v2/debts/x%2F..%2F..%2Fsales%2F7";
        QTest::newRow("query") << "x?y" << "/api/v2/debts/x%3Fy";
        // Percent-encoding is no help for "." and "..", which a URL treats as path steps even in
        // encoded form. Such ids fail before a request is made, as does an empty one.
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("empty") << "" << "";
    }
    void idsTravelAsOnePathSegment() {
        QFETCH(QString, id);
        QFETCH(QString, sent);
        Server s;
        s.server.route("DELETE", QStringLiteral("/debts/{id}"), FakeResponse::ok(Json::object()));
        const auto result = await(s.repo.deleteDebt(id));
        // Asking for the requests without a filter also counts one sent to an unexpected path,
        // which a filter on /debts would hide.
        const auto all = s.server.requests();
        if (sent.isEmpty()) {
            QVERIFY(result.isFailure());
            QCOMPARE(all.size(), 0);
        } else {
            QCOMPARE(all.size(), 1);
            // The encoded path is compared because a decoded one would show %2F and a real slash
            // alike.
            QCOMPARE(all.first().encodedPath, sent);
        }
    }

    void aRepaymentCarriesItsKeyOrThePipelines() {
        Server s;
        // The canned answer is the debt after paying 300: 1000 - 300 = 700 outstanding and 500 +
        // 300 = 800 paid. Reading 700 back shows that the result is taken from the server's
        // answer.
        s.server.route("POST", QStringLiteral("/debts/{id}/transactions"),
                       FakeResponse::ok(debtJson(R"({"outstandingAmount":700,"paidAmount":800})")));
        const Json body = repaymentBody(300, QStringLiteral("cash"), {}, false);
        const auto paid = await(s.repo.recordTransaction(QStringLiteral("d1"), body, QStringLiteral("key-1")));
        QCOMPARE(paid.valueOrNull()->outstandingAmount, 700.0);
        // The same body is sent with an empty key, which must not travel as an empty header: the
        // request gets a key of its own, different from the caller's.
        static_cast<void>(await(s.repo.recordTransaction(QStringLiteral("d1"), body, {})));
        const auto posts = s.server.requests("POST", QStringLiteral("/debts/d1/transactions"));
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].header("X-Idempotency-Key"), QByteArray("key-1"));
        QVERIFY(!posts[1].header("X-Idempotency-Key").isEmpty());
        QVERIFY(posts[1].header("X-Idempotency-Key") != QByteArray("key-1"));
        QCOMPARE(posts[0].json(), body);
    }

    void answersOfTheWrongShapeAreFailures() {
        Server s;
        // The status is 200 and these same fields would satisfy DebtSummary::fromJson on their
        // own, so the failure comes from the repo insisting on "data".
        s.server.route("GET", QStringLiteral("/debts/summary"),
                       FakeResponse::json(200, json::parse(R"({"totalDebts":3})")));
        QVERIFY(await(s.repo.getDebtSummary()).isFailure());  // no "data": not a summary of zeros
        // A debt that cannot be read arrives as a failed result; the read error does not escape to
        // the caller as an exception.
        s.server.route("GET", QStringLiteral("/debts/{id}"),
                       FakeResponse::ok(without(debtJson(), "outstandingAmount")));
        QVERIFY(await(s.repo.getDebtById(QStringLiteral("d1"))).isFailure());
        // Deleting succeeds on any success status, whatever the body says.
        s.server.route("DELETE", QStringLiteral("/debts/{id}"),
                       [](const test::RecordedRequest&) {
                           // Only the status is set, since a 204 answer has no body to parse.
                           test::FakeResponse r;
                           r.status = 204;
                           return r;
                       });
        QVERIFY(await(s.repo.deleteDebt(QStringLiteral("d1"))).isSuccess());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
PAZUNO_TEST_MAIN(TestDebtRecords)
#include "tst_debt_records.moc"
