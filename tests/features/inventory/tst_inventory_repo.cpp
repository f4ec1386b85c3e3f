// The inventory requests over HTTP against the fake API: query order, paths and
// the answer shapes each operation accepts or refuses.

#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "features/inventory/fake_inventory_api.h"
#include "features/inventory/repo/inventory_repo.h"
#include "support/fake_api_server.h"
#include "support/held_answer_worker.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::inventory;
using pazuno::test::await;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;

// Drives InventoryRepo through a real ApiClient against a local fake server, then checks both
// sides: what the server received and the Result the caller gets back. Each test first routes a
// canned answer, then awaits one repo call and looks at the last recorded request. The server,
// token storage and client are shared members that init rebuilds and cleanup takes down, so no
// answer or recorded request carries over between tests or data rows. The table tests mark an
// expected failure or an absent value with an empty string or a negative number. One test holds
// back the answer worker to show on which thread a list is turned into products.
class TestInventoryRepo : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;
    std::shared_ptr<ApiClient> client;

    // Makes a new repo on each call, all over the one client, so it is only valid between init and
    // cleanup.
    InventoryRepo repo() { return InventoryRepo(*client); }
    // The answer {"success":true, ...body} for every method and path below /inventory.
    void answerAll(const Json& body) {
        // A placeholder fills one path segment, so each depth has its own pattern;
        // /inventory/p1/units/Big%20Bag needs the last one. Tests call this again midway to
        // replace the earlier answer.
        server->route("*", "/inventory", FakeResponse::json(200, body));
        server->route("*", "/inventory/{a}", FakeResponse::json(200, body));
        server->route("*", "/inventory/{a}/{b}", FakeResponse::json(200, body));
        server->route("*", "/inventory/{a}/{b}/{c}", FakeResponse::json(200, body));
    }

private slots:
    // QtTest runs this before every test function and every data row, so the request list starts
    // empty each time.
    void init() {
        // The registry and the interceptor's state belong to the process, not to this object, and
        // would otherwise leak from one test into the next.
        registry().clear();
        RefreshInterceptor::resetProcessState();
        server = std::make_unique<FakeApiServer>();
        storage = std::make_unique<pazuno::test::RegisteredStorage>(
            QMap<QString, QString>{{QStringLiteral("token"), QStringLiteral("t1")}});
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // Must be set before the client is built from the config, or requests would go to the prod
        // address instead of the fake server.
        config.baseUrl = server->baseUrl().toString();
        client = std::make_shared<ApiClient>(config);
        // The registry shares ownership of this client, so dropping the member alone does not
        // destroy it.
        registry().put<ApiClient>(client);
    }
    // Runs in the reverse order of init: both references to the client go first, then the storage
    // and the server it was using.
    void cleanup() {
        registry().clear();
        client.reset();
        storage.reset();
        server.reset();
    }

    void productQueryOrder_data() {
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<int>("page");  // 0 = none
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("expected");
        // The cursor is trimmed to "abc", and page 3 is left out because a cursor is present.
        QTest::newRow("cursor wins over page") << " abc " << 3 << ""
                                               << ""
                                               << "limit=100&cursor=abc";
        QTest::newRow("page 1 never sent") << "" << 1 << ""
                                           << ""
                                           << "limit=100";
        // A cursor of blanks only counts as none, so the page is sent after all.
        QTest::newRow("page 2") << "  " << 2 << ""
                                << ""
                                << "limit=100&page=2";
        // Unlike the cursor, the search text keeps its outer spaces, and "All" is sent like any
        // other category.
        QTest::newRow("search untrimmed, category All") << "" << 0 << " pa "
                                                        << "All"
                                                        << "limit=100&search=%20pa%20&category=All";
        QTest::newRow("query characters stay in their value")
            << "" << 4 << "a&b=c"
            << ""
            << "limit=100&page=4&search=a%26b%3Dc";
    }
    void productQueryOrder() {
        QFETCH(QString, cursor);
        QFETCH(int, page);
        QFETCH(QString, search);
        QFETCH(QString, category);
        QFETCH(QString, expected);
        // An empty item list is enough for the call to succeed; only the request matters here.
        answerAll(Json{{"data", {{"items", Json::array()}}}});
        ProductQuery query;
        if (!cursor.isNull() && !cursor.isEmpty()) query.cursor = cursor;
        // Page 0 and empty texts leave the query's fields unset, which is not the same as setting
        // them to 0 or "".
        if (page) query.page = page;
        if (!search.isEmpty()) query.search = search;
        if (!category.isEmpty()) query.category = category;
        const auto result = await(repo().fetchProducts(query));
        QVERIFY(result.isSuccess());
        const auto sent = server->requests().last();
        QCOMPARE(sent.apiPath, QStringLiteral("/inventory"));
        // Pairs are one more than the separators: "limit=100&page=4&search=a%26b%3Dc" has two, so
        // three pairs. The escaped ampersand inside the value is not counted.
        QCOMPARE(InventoryRepo::productQuery(query).size(), expected.count(u'&') + 1);
        QString built;
        // Order is checked on the pairs productQuery returns, because the server's query is looked
        // up by name and cannot show it. Encoding the values here turns "a&b=c" into a%26b%3Dc,
        // the form the table expects.
        for (const auto& [k, v] : InventoryRepo::productQuery(query)) {
            if (!built.isEmpty()) built += u'&';
            built += k + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(v));
        }
        QCOMPARE(built, expected);
        // Ties those pairs to the real request: each value must reach the server unchanged once
        // decoded.
        for (const auto& [k, v] : InventoryRepo::productQuery(query))
            QCOMPARE(sent.query.value(k), v);
    }

    void idsAreOnePathSegment_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");  // as sent; empty = refused without a request
        QTest::newRow("ordinary") << "p-1_x.y~z"
                                  << "/api/v2/inventory/p-1_x.y~z";
        // Slashes, the question mark and the equals sign are escaped, so the id cannot add
        // segments or start a query. The dots stay as they are, harmless between escaped slashes.
        QTest::newRow("slash and query") << "a/../b?x=1"
                                         << "/api/v2/inventory/a%2F..%2Fb%3Fx%3D1";
        // Percent-encoding leaves dots alone, so this id would still mean the parent path; it has
        // to be refused rather than escaped.
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void idsAreOnePathSegment() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        answerAll(Json{{"data", {{"id", "p"}, {"name", "Rice"}}}});
        const auto result = await(repo().getProduct(id));
        if (path.isEmpty()) {
            QVERIFY(result.isFailure());
            // The refusal comes before anything is sent, not from an answer of the server, which
            // would have accepted any path.
            QCOMPARE(server->requests().size(), 0);
            return;
        }
        QVERIFY(result.isSuccess());
        QCOMPARE(server->requests().last().encodedPath, path);
    }

    // Removing, adding and fetching units all give back a unit list, so one result variable serves
    // the three calls.
    void unitNameIsEncodedAsComponent() {
        answerAll(Json{{"data", Json::array({{{"name", "Pack"}, {"conversionFactor", 6}}, "x"})}});
        auto result =
            await(repo().removeProductUnit(QStringLiteral("p1"), QStringLiteral("Big Bag")));
        // The space becomes %20 rather than a plus sign, which in a path would be a literal plus.
        QCOMPARE(server->requests().last().encodedPath,
                 QStringLiteral("/api/v2/inventory/p1/units/Big%20Bag"));
        QCOMPARE(server->requests().last().method, QByteArray("DELETE"));
        // A non-object entry fails the list.
        QVERIFY(result.isFailure());

        // The same list without the stray text now succeeds. The factor is passed before the name,
        // yet the name comes first in the body.
        answerAll(Json{{"data", Json::array({{{"name", "Pack"}, {"conversionFactor", 6}}})}});
        result = await(repo().addProductUnit(QStringLiteral("p1"), 6, QStringLiteral("Pack")));
        QVERIFY(result.isSuccess());
        QCOMPARE(result.valueOrNull()->size(), std::size_t(1));
        QCOMPARE(server->requests().last().body,
                 QByteArray(R"({"name":"Pack","conversionFactor":6})"));

        // Data that is no list at all reads as an empty list, whereas a bad entry inside a list
        // fails the call.
        answerAll(Json{{"data", "nothing"}});
        result = await(repo().fetchProductUnits(QStringLiteral("p1")));
        QVERIFY(result.isSuccess());
        QVERIFY(result.valueOrNull()->empty());
    }

    void getProductShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");  // empty = failure
        // Both places hold a name; the nested product wins over data itself, giving "A" and not
        // "B".
        QTest::newRow("data.product")
            << QByteArray(R"({"data":{"product":{"name":"A"},"name":"B"}})") << "A";
        QTest::newRow("data") << QByteArray(R"({"data":{"name":"B"}})") << "B";
        QTest::newRow("no data") << QByteArray(R"({"message":"ok"})") << "";
        QTest::newRow("data a list") << QByteArray(R"({"data":[{"name":"B"}]})") << "";
        // A field of the wrong kind fails the whole product instead of being left out.
        QTest::newRow("a wrong kind inside") << QByteArray(R"({"data":{"name":5}})") << "";
        QTest::newRow("body a text") << QByteArray(R"("hello")") << "";
    }
    void getProductShapes() {
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        answerAll(json::parse(body));
        const auto result = await(repo().getProduct(QStringLiteral("p1")));
        if (name.isEmpty()) {
            QVERIFY(result.isFailure());
        } else {
            QVERIFY(result.isSuccess());
            QCOMPARE(result.valueOrNull()->name, std::optional<QString>(name));
        }
    }

    // The low-stock list is read from the answer's text, one product at a time: each
    // product is the one the whole parsed answer gives (nested units, a shop's largest
    // price, an 80-character name, text to escape), in order, past a page; an element that
    // is no object makes the answer unreadable, as before.
    void theLowStockListReadFromTextIsTheParsedOne() {
        Json items = Json::array();
        // The cost price alternates between the text "12.50" for even entries and the number 12.5
        // for odd ones, so both spellings have to come out as fromJson reads them.
        for (int i = 0; i < 250; ++i)
            items.push_back(Json{
                {"id", "prd_" + std::to_string(i)},
                {"name", std::string(70, 'R') + " \"Rice\" \u00e9 " + std::to_string(i)},
                {"sellingPrice", 999999999.99},
                {"costPrice", i % 2 ? Json(12.5) : Json("12.50")},
                {"quantity", 3},
                {"lowStockThreshold", 10},
                {"baseUnit", "Piece"},
                {"units", Json::array({Json{{"name", "Carton"}, {"conversionFactor", 24}}})}});
        // The list may sit under either key inside data, with the same outcome.
        for (const char* key : {"items", "products"}) {
            answerAll(Json{{"success", true}, {"data", {{key, items}}}});
            const auto low = await(repo().fetchLowStock());
            QVERIFY(low.isSuccess());
            QCOMPARE(low.valueOrNull()->size(), items.size());
            // Sizes were compared just before, so each index is in range on both sides.
            for (std::size_t i = 0; i < items.size(); ++i)
                QVERIFY(low.valueOrNull()->at(i) == inventory::Product::fromJson(items[i]));
        }
        // One good product does not save the answer: the text after it fails the whole read.
        answerAll(Json{{"data", {{"items", Json::array({items[0], "not a product"})}}}});
        QVERIFY(await(repo().fetchLowStock()).isFailure());
    }

    void listShapes() {
        // Three shapes of data for the same call: a list under a key, a plain text that reads as
        // empty, and the bare list itself.
        answerAll(json::parse(R"({"data":{"products":[{"id":"a"}]}})"));
        auto low = await(repo().fetchLowStock());
        QCOMPARE(low.valueOrNull()->size(), std::size_t(1));
        answerAll(json::parse(R"({"data":"text"})"));
        low = await(repo().fetchLowStock());
        QVERIFY(low.isSuccess());
        QVERIFY(low.valueOrNull()->empty());
        answerAll(json::parse(R"({"data":[{"id":"a"},{"id":"b"}]})"));
        low = await(repo().fetchLowStock());
        QCOMPARE(low.valueOrNull()->size(), std::size_t(2));

        // A category entry is taken as text where it can be: strings untrimmed, objects by name or
        // else category, and numbers as their digits. An object with neither key is kept as its
        // JSON text, so no entry is dropped.
        answerAll(json::parse(
            R"({"data":[" Drinks",{"name":"Snacks"},{"category":"Soap"},7,{"other":1}]})"));
        const auto categories = await(repo().fetchCategories());
        QCOMPARE(*categories.valueOrNull(),
                 QStringList({" Drinks", "Snacks", "Soap", "7", R"({"other":1})"}));
        answerAll(json::parse(R"({"data":{"items":["A"]}})"));
        QCOMPARE(*await(repo().fetchCategories()).valueOrNull(), QStringList({"A"}));

        // The id arrives as the number 1 and is read as the text "1".
        answerAll(json::parse(R"({"data":[{"id":1,"name":"Drinks","suggestedUnits":[]}]})"));
        const auto suggestions = await(repo().fetchUnitSuggestions());
        QCOMPARE(suggestions.valueOrNull()->at(0).id, QStringLiteral("1"));
    }

    void adjustStockAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("quantity");  // -1 = none
        // With both present the result is 40, not 10.
        QTest::newRow("newQuantity wins")
            << QByteArray(R"({"data":{"newQuantity":40,"quantity":10}})") << "" << 40.0;
        QTest::newRow("quantity") << QByteArray(R"({"data":{"quantity":10}})") << "" << 10.0;
        QTest::newRow("full product")
            << QByteArray(R"({"data":{"name":"Rice","quantity":10}})") << "Rice" << 10.0;
        // Without data, a product at the top level of the answer is used.
        QTest::newRow("product beside no data")
            << QByteArray(R"({"product":{"sellingPrice":3,"quantity":2}})") << "" << 2.0;
        // An answer with no quantity still counts as success; the product then has none.
        QTest::newRow("nothing") << QByteArray(R"({"success":true})") << "" << -1.0;
    }
    void adjustStockAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        QFETCH(double, quantity);
        answerAll(json::parse(body));
        const auto result =
            await(repo().adjustStock(QStringLiteral("p1"), QStringLiteral("key-1"), 5,
                                     QStringLiteral("Count"), QStringLiteral("add")));
        QVERIFY(result.isSuccess());
        const Product p = *result.valueOrNull();
        QCOMPARE(p.name.value_or(QString()), name);
        // Answers with only a quantity, or with nothing, carry no id, so the product takes the one
        // from the call. Rows with a name or a selling price are treated as full products and are
        // not held to this.
        if (name.isEmpty() && !body.contains("sellingPrice"))
            QCOMPARE(p.id, std::optional<QString>(QStringLiteral("p1")));
        QCOMPARE(p.quantity ? p.quantity->toDouble() : -1.0, quantity);
        const auto sent = server->requests().last();
        QCOMPARE(sent.encodedPath, QStringLiteral("/api/v2/inventory/p1/adjust-stock"));
        QCOMPARE(sent.header("X-Idempotency-Key"), QByteArray("key-1"));
        // The one direction argument is sent under two keys, type and adjustmentType. The
        // comparison is on exact bytes, so key order counts too.
        QCOMPARE(
            sent.body,
            QByteArray(R"({"quantity":5,"reason":"Count","type":"add","adjustmentType":"add"})"));
    }

    void adjustStockWithoutKeyGetsTheClientsOwn() {
        answerAll(json::parse(R"({"data":{"quantity":"ten"}})"));
        const auto result = await(repo().adjustStock(QStringLiteral("p1"), QString(), 1, QString(),
                                                     QStringLiteral("subtract")));
        // A quantity of the wrong kind fails the answer.
        QVERIFY(result.isFailure());
        // The caller passed an empty key, yet the request carries one. It is checked by length
        // only, since its value is not known beforehand.
        const QByteArray key = server->requests().last().header("X-Idempotency-Key");
        QCOMPARE(key.size(), 36);
    }

    void updateFallsBackToTheSentBody() {
        answerAll(json::parse(R"({"data":{"id":"p1"}})"));
        const Json body = json::parse(
            R"({"name":"Rice","category":"Food","quantity":3,"costPrice":1.5,"sellingPrice":2.0,"unit":"kg","baseUnit":"kg","lowStockThreshold":null,"allowOnMarketplace":true})");
        auto result = await(repo().updateProduct(QStringLiteral("p1"), body));
        // The answer held a product with only an id, so the name stays unset: the sent body is not
        // merged into a product that did arrive.
        QVERIFY(!result.valueOrNull()->name);
        QCOMPARE(server->requests().last().method, QByteArray("PUT"));
        // The body goes out just as given, including the null threshold.
        QCOMPARE(server->requests().last().body, QByteArray(json::dump(body).c_str()));

        // With no product in the answer, one is built from the sent body plus the id of the call.
        answerAll(Json::object());
        result = await(repo().updateProduct(QStringLiteral("p1"), body));
        const Product p = *result.valueOrNull();
        QCOMPARE(p.id, std::optional<QString>(QStringLiteral("p1")));
        QCOMPARE(p.name, std::optional<QString>(QStringLiteral("Rice")));
        QCOMPARE(p.quantity, std::optional<Number>(Number(3)));
        // Not everything carries over: allowOnMarketplace was true in the body but stays unset in
        // the product, as does the null threshold.
        QVERIFY(!p.allowOnMarketplace && !p.lowStockThreshold);
    }

    void deleteMessages_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");  // empty = failure
        // The message inside data comes before the one beside it; a fixed text is used when
        // neither exists.
        QTest::newRow("data message")
            << QByteArray(R"({"data":{"message":"Gone"},"message":"x"})") << "Gone";
        QTest::newRow("top-level message") << QByteArray(R"({"message":"Removed"})") << "Removed";
        QTest::newRow("default") << QByteArray(R"({})") << "Product deleted successfully";
        // Data that is a list fails the call even though the default message could have been
        // given.
        QTest::newRow("data of another kind") << QByteArray(R"({"data":[1]})") << "";
    }
    void deleteMessages() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        answerAll(json::parse(body));
        const auto result = await(repo().deleteProduct(QStringLiteral("p1")));
        QCOMPARE(server->requests().last().method, QByteArray("DELETE"));
        if (message.isEmpty()) {
            QVERIFY(result.isFailure());
        } else {
            QCOMPARE(*result.valueOrNull(), message);
        }
    }

    // The low-stock list is made into products on the answer worker, never on this thread:
    // while that worker is held the answer waits; once it runs, the products are those this
    // thread makes of the same entries, and an entry that is no product fails the read with
    // the same Failure as here.
    void theLowStockListIsReadOnTheAnswerWorker_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("noProductAt");  // -1: every entry a product
        QTest::newRow("thousands") << 3000 << -1;
        // The bad entry sits well inside the list, so many good products come before it and after
        // it.
        QTest::newRow("thousands, one no product") << 3000 << 1700;
        QTest::newRow("a few") << 3 << -1;
    }
    void theLowStockListIsReadOnTheAnswerWorker() {
        QFETCH(int, count);
        QFETCH(int, noProductAt);
        Json items = Json::array();
        std::vector<Product> expected;
        for (int i = 0; i < count; ++i) {
            items.push_back(i == noProductAt ? Json(42)
                                             : pazuno::test::FakeInventoryApi::product(i, i % 4));
            // Built during the loop because items is moved into the route below and must not be
            // read afterwards.
            if (i != noProductAt) expected.push_back(Product::fromJson(items.back()));
        }
        server->route("GET", "/inventory/low-stock",
                      FakeResponse::ok(Json{{"items", std::move(items)}}));
        // Taken before the request starts, so the answer cannot be read before the hold is in
        // place.
        pazuno::test::HeldAnswerWorker worker;
        std::optional<Result<std::vector<Product>>> result;
        // Started without await, which would block here while the worker is held. The repo and the
        // output are parameters, not captures: they live in the coroutine's frame, while the
        // lambda itself is gone at the end of this statement.
        [](InventoryRepo reader, std::optional<Result<std::vector<Product>>>& out)
            -> QCoro::Task<> { out.emplace(co_await reader.fetchLowStock()); }(repo(), result);
        QVERIFY(server->waitForRequests(1));
        // qWait keeps the event loop turning, so a read on this thread would have had its chance
        // to finish and set the result.
        QTest::qWait(300);  // what the answer's arrival and a read here would take
        QVERIFY2(!result, "the list was read while the answer worker was held");
        worker.release();
        // The result arrives through the event loop, so it is polled for rather than checked at
        // once.
        QTRY_VERIFY(result.has_value());
        if (noProductAt < 0) {
            QVERIFY(result->valueOrNull());
            QVERIFY(*result->valueOrNull() == expected);
        } else {
            QVERIFY(result->isFailure());
            // Entry 1700 is the number 42, hence "found number". Comparing whole failures shows
            // that the error crosses from the worker unchanged.
            const Failure here = Failure::fromException(
                std::make_exception_ptr(JsonReadError("product", "expected object, found number")));
            QVERIFY(*result->failureOrNull() == here);
        }
    }

    void transportFailuresAreResults() {
        // The connection is dropped without any HTTP answer, which must come back as a failed
        // Result marked as a network error.
        server->setFault(QStringLiteral("/inventory"), pazuno::test::Fault{.drop = true});
        const auto result = await(repo().fetchProducts({}));
        QVERIFY(result.isFailure());
        QVERIFY(result.failureOrNull()->isNetworkError());
        // Without this the next request would be dropped as well and never reach the 403 route.
        server->clearFaults();
        server->route("GET", "/inventory", FakeResponse::error(403, "Not allowed"));
        const auto refused = await(repo().fetchProducts({}));
        QVERIFY(refused.isFailure());
        QVERIFY(!refused.failureOrNull()->isNetworkError());
        // A refusal by the server keeps its status code, which sets it apart from a lost
        // connection.
        QCOMPARE(refused.failureOrNull()->statusCode(), std::optional<int>(403));
    }
};

// The Q_OBJECT class is declared in a .cpp, so the moc output has to be included here, after the
// class.
PAZUNO_TEST_MAIN(TestInventoryRepo)
#include "tst_inventory_repo.moc"
