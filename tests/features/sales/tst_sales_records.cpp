// The sale wire format and the sales requests: the readers' kind rules, the two
// answer shapes of the list and the inference of a next page, and the requests as
// the server receives them (query, percent-encoded ids, idempotency key).

#include <QTest>

#include "core/config/app_config.h"
#include "core/config/environment.h"
#include "core/network/api_client.h"
#include "core/network/path_segment.h"
#include "core/services/lifecycle/service_registry.h"
#include "features/sales/models/sale_analytics.h"
#include "features/sales/models/sales_record.h"
#include "features/sales/repo/sales_repo.h"
#include "support/fake_api_server.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

// The id alone is enough for a sale here, because the reader accepts the other fields as missing.
// pages_data() builds its long lists from these.
Json sale(const char* id) {
    Json s = Json::object();
    s["id"] = id;
    return s;
}

// Takes a plain literal. Tests whose text comes from a QString column call json::parse themselves
// after toStdString().
Json parse(const char* text) { return json::parse(text); }

}  // namespace

// Feeds JSON text straight to the readers and checks the fields or the JSON written back, with no
// server involved. Qt Test runs a slot once for each row of the slot with the same name plus
// "_data", so the two must be renamed together.
class TestSalesRecords : public QObject {
    Q_OBJECT

private slots:
    // A sale with no sync fields counts as synced. With the flag false and no status the status
    // becomes "pending", while a status in the JSON is kept as it is.
    void saleDefaults() {
        const Sale s = Sale::fromJson(parse(R"({"id":"s1"})"));
        QCOMPARE(s.id, QStringLiteral("s1"));
        QVERIFY(s.items.empty());
        QVERIFY(s.isSynced);
        QCOMPARE(s.syncStatus, QStringLiteral("synced"));
        // Missing values stay empty instead of becoming zero or blank text, so a sale without a
        // total can be told from a sale of 0.
        QVERIFY(!s.totalAmount && !s.customerName && !s.createdAt && !s.updatedAt);

        // "synced" is accepted as a second spelling of "isSynced"; the next sale uses the longer
        // one.
        const Sale pending = Sale::fromJson(parse(R"({"synced":false})"));
        QVERIFY(!pending.isSynced);
        QCOMPARE(pending.syncStatus, QStringLiteral("pending"));

        const Sale conflict = Sale::fromJson(
            parse(R"({"isSynced":false,"syncStatus":"conflict","conflictMessage":"stock"})"));
        QCOMPARE(conflict.syncStatus, QStringLiteral("conflict"));
        // The reason arrives under conflictMessage but is held in syncError, the name toJson()
        // writes it under.
        QCOMPARE(conflict.syncError, QStringLiteral("stock"));
    }

    // Each row is valid JSON with one value of the wrong kind, so the error has to come from the
    // reader and not from the parser. A missing field is no error, as saleDefaults() shows.
    void wrongKindsFailTheRead_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("numeric id") << R"({"id":5})";
        QTest::newRow("object createdAt") << R"({"createdAt":{"x":1}})";
        QTest::newRow("item not an object") << R"({"items":[1]})";
        QTest::newRow("items not a list") << R"({"items":{}})";
        QTest::newRow("flag as text") << R"({"isSynced":"yes"})";
        QTest::newRow("createdByDetails text") << R"({"createdByDetails":"me"})";
        // A list can't stand for a number, whereas text can: see numbersKeepTheirKind().
        QTest::newRow("number as list") << R"({"totalAmount":[1]})";
    }
    void wrongKindsFailTheRead() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Sale::fromJson(json::parse(text.toStdString())));
    }

    // Amounts keep the form they came in: 1500 stays a whole number and does not turn into 1500.0.
    // The text "12" is read as the number 12. Comparing dumped text shows this difference, which a
    // numeric comparison would hide.
    void numbersKeepTheirKind() {
        const Sale s = Sale::fromJson(
            parse(R"({"totalAmount":1500,"amountPaid":1500.5,"profit":"12","subtotal":"x"})"));
        QCOMPARE(json::dump(*s.totalAmount), std::string("1500"));
        QCOMPARE(json::dump(*s.amountPaid), std::string("1500.5"));
        QCOMPARE(json::dump(*s.profit), std::string("12"));
        QVERIFY(!s.subtotal);  // unreadable text is none, not an error
        // Writing must keep the form too, so that reading a sale and sending it back does not
        // change its amounts.
        const Json out = s.toJson();
        QCOMPARE(json::dump(out.at("totalAmount")), std::string("1500"));
        QCOMPARE(json::dump(out.at("amountPaid")), std::string("1500.5"));
    }

    // The time may come as an object with plain or underscored keys, or as ISO text. The object
    // forms give equal values and are written back with the underscored keys, whichever spelling
    // was read.
    void updatedAtForms() {
        const Sale a = Sale::fromJson(parse(R"({"updatedAt":{"seconds":90,"nanoseconds":7}})"));
        const Sale b = Sale::fromJson(parse(R"({"updatedAt":{"_seconds":90,"_nanoseconds":7}})"));
        QVERIFY(a.updatedAt == b.updatedAt);
        QCOMPARE(json::dump(a.updatedAt->toJson()),
                 std::string(R"({"_seconds":90,"_nanoseconds":7})"));
        // 90 seconds are 90,000 ms. The 7 nanoseconds are far below one millisecond and add
        // nothing here, though toJson() above still keeps them.
        QCOMPARE(a.updatedAt->dateTime().toMSecsSinceEpoch(), qint64(90'000));

        const Sale iso = Sale::fromJson(parse(R"({"updatedAt":"2024-03-05T10:00:00.250Z"})"));
        QVERIFY(iso.updatedAt);
        // ISO text is split in two: the whole seconds up to 10:00:00 go here and the fraction goes
        // to nanoseconds.
        QCOMPARE(qint64(iso.updatedAt->seconds->get<std::int64_t>()),
                 QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC).toSecsSinceEpoch());
        // .250 s is 250 ms, and 250 x 1,000,000 gives 250,000,000 ns.
        QCOMPARE(qint64(iso.updatedAt->nanoseconds->get<std::int64_t>()), qint64(250'000'000));
        // Text that is no date leaves the field empty and does not fail the sale, unlike the
        // object given for createdAt in wrongKindsFailTheRead_data().
        QVERIFY(!Sale::fromJson(parse(R"({"updatedAt":"yesterday"})")).updatedAt);

        // A missing nanoseconds part stays missing, but dateTime() counts it as zero. The readable
        // date further down is in local time: 1709632800 is 10:00 UTC, shown as 11:00 AM.
        const UpdatedAt noNanos = UpdatedAt::fromJson(parse(R"({"seconds":90})"));
        QVERIFY(!noNanos.nanoseconds);
        QCOMPARE(noNanos.dateTime().toMSecsSinceEpoch(), qint64(90'000));
        // Africa/Lagos (UTC+1) in the test environment.
        QCOMPARE(UpdatedAt::fromJson(parse(R"({"_seconds":1709632800})")).readableDate(),
                 QStringLiteral("05 Mar 2024, 11:00 AM"));
    }

    // A numeric unit is turned into text, although a numeric sale id is refused. On output the
    // unset fields fall into two groups: the unit keys are left out, the name, quantity and price
    // keys are written as null.
    void itemUnitAndOutput() {
        const Item i = Item::fromJson(parse(R"({"productId":"p","unit":12})"));
        QCOMPARE(i.unit, QStringLiteral("12"));
        const Json out = Item::fromJson(parse(R"({"productId":"p"})")).toJson();
        QVERIFY(!out.contains("unit"));
        QVERIFY(!out.contains("unitQuantity"));
        // Comparing the whole text also fixes the key order and catches a key that is added later.
        QCOMPARE(
            json::dump(out),
            std::string(
                R"({"productId":"p","productName":null,"quantity":null,"unitPrice":null,"costPrice":null})"));
    }

    // Two sales that differ just in their notes compare equal, so code that uses == to notice a
    // change will not see an edited note. A customer name does count, even against a missing one.
    void notesTakeNoPartInEquality() {
        QVERIFY(Sale::fromJson(parse(R"({"id":"a","notes":"x"})")) ==
                Sale::fromJson(parse(R"({"id":"a","notes":"y"})")));
        QVERIFY(!(Sale::fromJson(parse(R"({"id":"a","customerName":"x"})")) ==
                  Sale::fromJson(parse(R"({"id":"a"})"))));
    }

    // The input sets just id, syncError and createdAt, yet the other keys are expected as well:
    // unset fields are still written. syncError is the exception and appears when it has a value.
    void saleToJsonKeyOrder() {
        Sale s = Sale::fromJson(
            parse(R"({"id":"s1","syncError":"boom","createdAt":"2024-03-05T10:00:00Z"})"));
        const Json out = s.toJson();
        std::vector<std::string> keys;
        for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
        // The comparison is exact, so a key that is added, dropped or moved in toJson() must be
        // changed here too.
        const std::vector<std::string> expected{"id",
                                                "businessId",
                                                "createdBy",
                                                "createdByDetails",
                                                "items",
                                                "subtotal",
                                                "totalCost",
                                                "totalAmount",
                                                "profit",
                                                "amountPaid",
                                                "outstandingBalance",
                                                "debtId",
                                                "customerName",
                                                "customerPhone",
                                                "customerEmail",
                                                "paymentStatus",
                                                "paymentMethod",
                                                "notes",
                                                "createdAt",
                                                "updatedAt",
                                                "isSynced",
                                                "syncStatus",
                                                "syncError"};
        QVERIFY(keys == expected);
        // The time is written with milliseconds even when the input had none: 10:00:00Z becomes
        // 10:00:00.000Z.
        QCOMPARE(out.at("createdAt").get<std::string>(), std::string("2024-03-05T10:00:00.000Z"));
        QVERIFY(!Sale::fromJson(parse(R"({"id":"s1"})")).toJson().contains("syncError"));
    }

    // A page of -1 means the row makes no claim about the page number. The hasNext column is also
    // the value expected for hasMore.
    void pages_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<int>("page");

        Json twenty = Json::array();
        for (int i = 0; i < 20; ++i) twenty.push_back(sale(("s" + std::to_string(i)).c_str()));
        // A copy of the full list less its last sale: one short of the limit of 20 that the model
        // falls back to.
        Json nineteen = twenty;
        nineteen.erase(nineteen.size() - 1);
        // Wraps the list as {"data":{...,"items":[...]}}, with the paging keys of the row beside
        // the items.
        auto page = [](const Json& list, Json extra) {
            Json data = std::move(extra);
            data["items"] = list;
            Json answer = Json::object();
            answer["data"] = data;
            return QString::fromStdString(json::dump(answer));
        };
        // With nothing else to go by, a full list (20 sales for a limit of 20) is taken to mean
        // that more follow; 19 sales in the next row mean the end.
        QTest::newRow("20 sales, no paging keys")
            << page(twenty, Json::object()) << 20 << true << -1;
        QTest::newRow("19 sales") << page(nineteen, Json::object()) << 19 << false << -1;
        // Page numbers beat the length of the list: it is full, but page 2 of 2 is the last.
        QTest::newRow("page 2 of 2")
            << page(twenty, parse(R"({"page":2,"totalPages":2})")) << 20 << false << 2;
        // An empty cursor counts as no cursor. The total then decides: page 1 x 20 = 20 is below
        // 45, so more follow although the list is short.
        QTest::newRow("empty cursor, 1 x 20 < 45")
            << page(nineteen, parse(R"({"nextCursor":"","page":1,"total":45})")) << 19 << true << 1;
        QTest::newRow("hasNext false beats hasMore and inference")
            << page(twenty, parse(R"({"hasNext":false,"hasMore":true,"nextCursor":"c"})")) << 20
            << false << -1;
        // Here data is the list itself and the paging keys stand beside it. 3 x 20 = 60 covers the
        // total of 41, so this page is the last.
        QTest::newRow("bare list, page 3 of 41")
            << R"({"data":[{"id":"a"},{"id":"b"}],"page":3,"total":41})" << 2 << false << 3;
        QTest::newRow("sales key and top-level meta")
            << R"({"data":{"sales":[{"id":"a"}]},"meta":{"page":1,"totalPages":4}})" << 1 << true
            << 1;
        // A cursor is enough for a next page, even when the list is empty.
        QTest::newRow("cursor in pagination")
            << R"({"data":{"items":[],"pagination":{"nextCursor":"abc"}}})" << 0 << true << -1;
    }
    void pages() {
        QFETCH(QString, answer);
        QFETCH(int, count);
        QFETCH(bool, hasNext);
        QFETCH(int, page);
        const SalesRecordModel model =
            SalesRecordModel::fromJson(json::parse(answer.toStdString()));
        QVERIFY(model.data);
        QCOMPARE(int(model.data->items.size()), count);
        QCOMPARE(model.data->hasNext, hasNext);
        // Both flags carry the one result after reading, also in the row where the answer said
        // hasMore true and hasNext false.
        QCOMPARE(model.data->hasMore, hasNext);
        // No row names a limit, so this is the default, and the inference above is worked out with
        // it.
        QCOMPARE(json::dump(model.data->limit), std::string("20"));
        if (page >= 0) QCOMPARE(model.data->page->get<int>(), page);
    }

    // One bad sale fails the whole page; it is not skipped, which would silently shorten the list.
    // Data of an unusable kind, such as text, gives a model without data and no exception.
    void numericIdFailsThePage() {
        QVERIFY_THROWS_EXCEPTION(
            JsonReadError, SalesRecordModel::fromJson(parse(R"({"data":[{"id":"a"},{"id":7}]})")));
        QVERIFY(!SalesRecordModel::fromJson(parse(R"({"data":"x"})")).data);
    }

    // The date range keeps just the day: the time and offset are gone from the output, and the
    // missing end is written as null.
    void analytics() {
        const SalesAnalytics a = SalesAnalytics::fromJson(parse(
            R"({"success":true,"data":{"totalRevenue":10.5,"paidSales":3,"dateRange":{"start":"2024-03-05T23:30:00+05:00"}}})"));
        QCOMPARE(int(*a.data->paidSales), 3);
        QCOMPARE(json::dump(a.data->dateRange->toJson()),
                 std::string(R"({"start":"2024-03-05","end":null})"));
        // A count must be whole. 3.5 is an error and is not rounded, while an amount such as
        // totalRevenue may have a fraction.
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 SalesAnalytics::fromJson(parse(R"({"data":{"paidSales":3.5}})")));
    }
};

// Sends real HTTP requests through ApiClient to a fake server, then checks both the result the
// repo gives and the request the server logged. Each SalesRepo is a local of its test and is gone
// before cleanup() destroys the client it was given.
class TestSalesRepo : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    // Declared after the server and released before it in cleanup().
    std::unique_ptr<ApiClient> api;

private slots:
    // Runs before each test and each data row, so a row starts with an empty request log. The
    // server comes first, because the client's configuration needs its address.
    void init() {
        server = std::make_unique<FakeApiServer>();
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // Replaces the production address before the client is made, so the requests go to the
        // fake server.
        config.baseUrl = server->baseUrl().toString();
        api = std::make_unique<ApiClient>(config);
        // A default answer for the list. A test that registers the same method and path again
        // replaces it, as numericIdGivesTheGenericFailure() does. Routes are named without the
        // /api/v2 that the logged path shows.
        server->route("GET", QStringLiteral("/sales"),
                      FakeResponse::json(200, parse(R"({"success":true,"data":[]})")));
    }
    void cleanup() {
        api.reset();
        server.reset();
    }

    // A null string or a page of -1 leaves that field of the query unset. QString() is null, but
    // "" is empty and not null, so the "empty start date" row does set the field and expects it to
    // be left out of the request.
    void historyQuery_data() {
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<QString>("expected");
        // The limit is held within 1 to 100: 0 is raised to 1 and 250 is lowered to 100.
        QTest::newRow("limit 0") << QString() << 0 << -1 << QString() << "limit=1";
        QTest::newRow("limit 250") << QString() << 250 << -1 << QString() << "limit=100";
        // A cursor of blanks counts as none, so the page is sent. In the next row a real cursor is
        // trimmed and the page is dropped.
        QTest::newRow("blank cursor, page") << "   " << 20 << 2 << QString() << "limit=20&page=2";
        QTest::newRow("cursor wins") << " c1 " << 20 << 2 << QString() << "cursor=c1&limit=20";
        QTest::newRow("empty start date") << QString() << 20 << -1 << ""
                                          << "limit=20";
        QTest::newRow("start date") << QString() << 20 << -1 << "2024-03-01"
                                    << "limit=20&startDate=2024-03-01";
    }
    void historyQuery() {
        QFETCH(QString, cursor);
        QFETCH(int, limit);
        QFETCH(int, page);
        QFETCH(QString, startDate);
        QFETCH(QString, expected);
        SalesRepo repo(*api);
        SalesHistoryQuery query;
        // Must be isNull(), not isEmpty(): an empty text is a case to test and has to reach the
        // query.
        if (!cursor.isNull()) query.cursor = cursor;
        query.limit = limit;
        if (page >= 0) query.page = page;
        if (!startDate.isNull()) query.startDate = startDate;
        const auto result = await(repo.getSalesHistory(query));
        QVERIFY(result.isSuccess());
        const auto requests = server->requests("GET", QStringLiteral("/sales"));
        QCOMPARE(int(requests.size()), 1);
        QStringList pairs;
        // The pairs are joined in the order the logged query yields them, so the expected texts
        // must list their keys in that order.
        for (auto it = requests[0].query.cbegin(); it != requests[0].query.cend(); ++it)
            pairs << it.key() + u'=' + it.value();
        QCOMPARE(pairs.join(u'&'), expected);
    }

    // The status is 200, but the sale can't be read. The repo turns the read error into a failure
    // with the generic message, so no exception reaches the caller.
    void numericIdGivesTheGenericFailure() {
        server->route("GET", QStringLiteral("/sales"),
                      FakeResponse::json(200, parse(R"({"data":[{"id":1}]})")));
        SalesRepo repo(*api);
        const auto result = await(repo.getSalesHistory({}));
        QVERIFY(result.isFailure());
        QCOMPARE(result.failureOrNull()->message(), Failure::genericMessage());
    }

    // The message may stand inside data or at the top level. With neither, the repo supplies its
    // own text.
    void deleteMessages_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("data.message") << R"({"data":{"message":"Removed"}})"
                                      << "Removed";
        QTest::newRow("top-level message") << R"({"message":"Removed"})"
                                           << "Removed";
        QTest::newRow("empty data") << R"({"data":{}})"
                                    << "Sale deleted successfully";
    }
    void deleteMessages() {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        server->route("DELETE", QStringLiteral("/sales/{id}"),
                      FakeResponse::json(200, json::parse(answer.toStdString())));
        SalesRepo repo(*api);
        const auto result = await(repo.deleteSale(QStringLiteral("s1")));
        QCOMPARE(*result.valueOrNull(), message);
    }

    // An id from a link stays one segment: it can never address another resource.
    void idsAreOneEncodedSegment_data() {
        // An empty second column means that the id must be refused. Otherwise it is the exact path
        // the server should receive.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "s1"
                               << "/api/v2/sales/s1";
        // The dots stay and the slashes become %2F, so the text remains a single segment.
        QTest::newRow("slash and dots") << "../debts/7"
                                        << "/api/v2/sales/..%2Fdebts%2F7";
        QTest::newRow("query") << "x?y=1"
                               << "/api/v2/sales/x%3Fy%3D1";
        QTest::newRow("hash and space") << "a#b c"
                                        << "/api/v2/sales/a%23b%20c";
        // One encoding for every record id the client sends (the catalogue's too).
        QTest::newRow("marks a URI component keeps") << "it's(1)!*"
                                                     << "/api/v2/sales/it's(1)!*";
        // Dots are not changed by percent-encoding, and a segment of one or two dots is a step
        // within the path by the URL rules. Encoding can't help here, so these ids have to be
        // refused.
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void idsAreOneEncodedSegment() {
        QFETCH(QString, id);
        QFETCH(QString, encoded);
        // Registered for the refused ids too, so their failure can't come from a route that isn't
        // there.
        server->route("DELETE", QStringLiteral("/sales/{id}"),
                      FakeResponse::json(200, parse(R"({"message":"ok"})")));
        SalesRepo repo(*api);
        const auto result = await(repo.deleteSale(id));
        const auto log = server->requests();
        if (encoded.isEmpty()) {
            // Names no sale: refused before anything is sent.
            QVERIFY(result.isFailure());
            QVERIFY(log.isEmpty());
            // Reading a sale refuses the same ids. The log is fetched again afterwards, because
            // the earlier one was taken before this call.
            QVERIFY(await(repo.getSaleDetail(id)).isFailure());
            QVERIFY(server->requests().isEmpty());
            return;
        }
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.last().method, QByteArray("DELETE"));
        // Compares the path as it was sent. Once decoded, %2F would look like a real slash and the
        // check would lose its point.
        QCOMPARE(log.last().encodedPath, encoded);
        QCOMPARE(QStringLiteral("/api/v2") + SalesRepo::salePath(id), encoded);
        // salePath() has to give the same result as the shared pathSegment(), so that the encoding
        // rules stay in one place.
        QCOMPARE(SalesRepo::salePath(id), QStringLiteral("/sales/") + pathSegment(id, "sale id"));
    }

    // The second argument of checkout() travels as a header and not in the sale's JSON.
    void checkoutSendsTheKey() {
        server->route(
            "POST", QStringLiteral("/sales"),
            FakeResponse::json(201, parse(R"({"data":{"id":"srv-1","totalAmount":500}})")));
        SalesRepo repo(*api);
        const auto result = await(repo.checkout(parse(R"({"a":1})"), QStringLiteral("op-1")));
        QCOMPARE(result.valueOrNull()->id, QStringLiteral("srv-1"));
        const auto posted = server->requests("POST", QStringLiteral("/sales"));
        QCOMPARE(posted.last().header("X-Idempotency-Key"), QByteArray("op-1"));

        // A 201 without data is still a failure, since there is no stored sale to hand back.
        server->route("POST", QStringLiteral("/sales"),
                      FakeResponse::json(201, parse(R"({"message":"no data"})")));
        QVERIFY(await(repo.checkout(parse("{}"), QStringLiteral("op-2"))).isFailure());
    }
};

// Written by hand because two test classes share this program. The environment is isolated before
// the application object exists, so nothing Qt sets up with it sees the machine's own settings.
int main(int argc, char** argv) {
    pazuno::test::isolateEnvironment();
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestSalesRecords records;
        // qExec() returns the number of failed tests. Joining the results with OR keeps the exit
        // status non-zero if either class fails, for example 2 | 1 = 3, and it is 0 when both
        // pass.
        status |= QTest::qExec(&records, argc, argv);
    }
    {
        TestSalesRepo repo;
        status |= QTest::qExec(&repo, argc, argv);
    }
    return status;
}

#include "tst_sales_records.moc"
