// The local API's "/notifications" family over real HTTP: the seeded inbox (several days,
// five unread) in cursor pages, the unread count, the read marks, the topics and the
// user's subscriptions, each user's own; and bad input refused with the error envelope
// before anything changes.

#include <QNetworkAccessManager>
#include <QtTest>

#include "support/fake_api_server.h"
#include "support/local_api/local_api.h"
#include "support/raw_http.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {
// Needed only to seed the shop. Sessions here are opened on the server object directly, so no test
// signs in with it.
const QString kPassword = QStringLiteral("pw-demo-1");
const QString kAdmin = QStringLiteral("admin@demo.pazuno.test");
const QString kSales = QStringLiteral("sales@demo.pazuno.test");
}  // namespace

// Each test and data row gets its own server and freshly seeded shop from init(), so read marks
// and subscriptions do not carry over. Sessions are opened directly on the api object, while the
// notification requests themselves go over HTTP with the session's token.
class TestLocalApiNotifications : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    // Built on a reference to the server above, so the server must be created first and destroyed
    // last.
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<QNetworkAccessManager> nam;
    DemoShop shop;
    // A fixed clock, which also gives the upper bound for the times the notifications were sent.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    // An empty token sends no Authorization header at all, which is how the signed-out rows are
    // made. The path is joined to the base address as text, so it may carry a query, already
    // percent-encoded.
    RawReply call(const QByteArray& method, const QString& path, const QString& token,
                  const QByteArray& body = {}) {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toLatin1()});
        return sendRaw(*nam, method, QUrl(server->baseUrl().toString() + path), body, headers);
    }
    // Unwraps a reply that must succeed. qFail only records the failure and returns, so the
    // exception is what stops the caller from reading "data" out of an error answer.
    Json ok(const RawReply& reply) {
        if (reply.status < 200 || reply.status > 299) {
            QTest::qFail(reply.body.constData(), __FILE__, __LINE__);
            throw std::runtime_error("request refused");
        }
        return reply.json();
    }
    // Skips the sign-in request, since signing in is not under test here. Each call opens another
    // session.
    QString token(const QString& email) { return api->openSession(email).token; }
    qint64 unread(const QString& t) {
        return ok(call("GET", "/notifications/unread-count", t))["data"]["count"].get<qint64>();
    }
    // Every notification of the inbox, page after page.
    Json everything(const QString& t, const QString& filter = {}) {
        // Joins the pages into one array in the order they arrive, so tests can check order and
        // counts over the whole inbox. The filter is appended as query text and must therefore
        // begin with "&".
        Json all = Json::array();
        QString cursor;
        // Ten pages of 20 are far more than the 24 seeded notifications need (20, then 4). The
        // bound keeps the loop finite if the server never stops announcing another page.
        for (int pages = 0; pages < 10; ++pages) {
            QString path = QStringLiteral("/notifications/user?limit=20") + filter;
            if (!cursor.isEmpty()) path += QStringLiteral("&cursor=") + cursor;
            const Json data = ok(call("GET", path, t))["data"];
            for (const Json& n : data["items"]) all.push_back(n);
            if (!data["hasMore"].get<bool>()) return all;
            // Read only after hasMore was true; on the last page the function has already
            // returned.
            cursor = QString::fromStdString(data["nextCursor"]);
        }
        return all;
    }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        LocalApiOptions options;
        // Set before the api is created, since the options are handed to its constructor. The
        // lambda reads the member at each call.
        options.now = [this] { return now; };
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*server, options);
        shop = seedDemoShop(*api, kPassword);
        nam = std::make_unique<QNetworkAccessManager>();
    }
    void cleanup() {
        // The reverse of the order in init(): first the client, then the api, and last the server
        // that the api was built on.
        nam.reset();
        api.reset();
        server.reset();
    }

    void theSeededInboxInCursorPages() {
        const QString t = token(kAdmin);
        // Asked without a limit or a cursor on purpose, to check the defaults: 20 items, and
        // "offset" as the pagination mode.
        const Json first = ok(call("GET", "/notifications/user", t))["data"];
        QCOMPARE(first["items"].size(), std::size_t(20));
        QCOMPARE(first["hasMore"], Json(true));
        QCOMPARE(first["paginationMode"], Json("offset"));
        const Json all = everything(t);
        QCOMPARE(all.size(), std::size_t(24));
        // Newest first, over several days, the five newest unread.
        QSet<QString> days;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Items 0 to 4 are unread and 5 to 23 are read. Because the list runs newest first,
            // this also says that the unread ones are the latest.
            QCOMPARE(all[i]["read"].get<bool>(), i >= 5);
            const QDateTime sent =
                QDateTime::fromString(QString::fromStdString(all[i]["sentAt"]), Qt::ISODateWithMs);
            QVERIFY(sent <= now);
            // Each item is compared with the one before it. Equal times are allowed, so two
            // notifications may share a moment.
            if (i > 0) QVERIFY(sent <= QDateTime::fromString(QString::fromStdString(all[i - 1]["sentAt"]), Qt::ISODateWithMs));
            days.insert(sent.date().toString(Qt::ISODate));
            QVERIFY(all[i]["data"]["type"].is_string());
        }
        // The set keeps one entry per calendar day, so this asks for at least six different days
        // and not merely six notifications.
        QVERIFY(days.size() >= 6);
        QCOMPARE(unread(t), qint64(5));
        // The two filters must split the inbox without overlap or loss: 5 unread and 19 read make
        // 24.
        QCOMPARE(everything(t, QStringLiteral("&isRead=false")).size(), std::size_t(5));
        QCOMPARE(everything(t, QStringLiteral("&isRead=true")).size(), std::size_t(19));
    }

    // The inbox speaks of the shop the user sees: a sale it names is one of the shop's own
    // (its total in the sentence), and so are the customers who paid or owe.
    void theInboxNamesTheShopsOwnSalesAndCustomers() {
        const QString t = token(kAdmin);
        QSet<QString> customers;
        // The customers with a debt in this shop are the names a notification may mention.
        for (const Json& d : api->debts(shop.businessId))
            customers << QString::fromStdString(d["customerName"]);
        // Both counters keep the test honest: if no notification carried a sale or a name, the
        // loop would pass without having checked anything.
        int sales = 0;
        int people = 0;
        for (const Json& n : everything(t)) {
            const Json& data = n["data"];
            if (data.contains("saleId")) {
                ++sales;
                // Fetched with the same user's token, so the sale must exist and also be open to
                // the person reading the notification.
                const RawReply sale = call(
                    "GET", QStringLiteral("/sales/") + QString::fromStdString(data["saleId"]), t);
                QCOMPARE(sale.status, 200);
                QCOMPARE(sale.json()["data"]["totalAmount"], data["amount"]);
            }
            if (data.contains("customerName")) {
                ++people;
                const QString name = QString::fromStdString(data["customerName"]);
                QVERIFY2(customers.contains(name), qPrintable(name));
                // The name has to open the sentence the user reads, as well as stand in the data
                // beside it.
                QVERIFY2(QString::fromStdString(n["body"]).startsWith(name), qPrintable(name));
            }
        }
        QCOMPARE(sales, 6);  // every sale of the demo shop, once
        QVERIFY(people >= 3);
    }

    // Two users of the same shop, each starting with five unread. What the administrator marks
    // must never show in the salesperson's count.
    void readMarksAreTheUsersOwn() {
        const QString admin = token(kAdmin);
        const QString sales = token(kSales);
        const Json mine = everything(admin);
        // The newest notification, which is among the five unread, so marking it must lower the
        // count from 5 to 4.
        const QString first = QString::fromStdString(mine[0]["id"]);

        const Json marked = ok(call("PATCH", "/notifications/" + first + "/read", admin));
        QCOMPARE(marked["data"]["message"], Json("Notification marked as read"));
        QCOMPARE(unread(admin), qint64(4));
        // Another user cannot reach it, and their own inbox is untouched.
        QCOMPARE(call("PATCH", "/notifications/" + first + "/read", sales).status, 404);
        QCOMPARE(unread(sales), qint64(5));

        // The count covers what this request changed: the four still unread, not the 24 in the
        // inbox.
        QCOMPARE(ok(call("PATCH", "/notifications/mark-all-read", admin))["data"]["count"],
                 Json(4));
        QCOMPARE(unread(admin), qint64(0));
        QCOMPARE(unread(sales), qint64(5));
    }

    void topicsAndSubscriptions() {
        const QString t = token(kAdmin);
        const Json topics = ok(call("GET", "/notifications/topics", t))["data"]["items"];
        QCOMPARE(topics.size(), std::size_t(6));
        QCOMPARE(topics.back()["isDefault"], Json(true));
        // Asks the server again at each call, so it can be compared before and after a change. The
        // ids keep the order of the answer.
        auto subscribed = [&] {
            QStringList ids;
            const Json answer = ok(call("GET", "/notifications/topics/my", t));
            for (const Json& s : answer["data"])
                ids << QString::fromStdString(s["topicId"]);
            return ids;
        };
        QCOMPARE(subscribed(), (QStringList{"top_general", "top_sales", "top_inventory"}));

        // An empty token text is accepted. The refusal rows further down show that a missing body
        // or a token that is a number is not.
        QCOMPARE(ok(call("POST", "/notifications/topics/top_team/subscribe", t,
                         R"({"fcmToken":""})"))["data"]["message"],
                 Json("Subscribed to topic successfully"));
        QCOMPARE(ok(call("DELETE", "/notifications/topics/top_sales/subscribe", t))["data"]["message"],
                 Json("Unsubscribed from topic successfully"));
        // Starting from general, sales and inventory, joining team and leaving sales gives
        // general, inventory and team. Order counts in this comparison.
        QCOMPARE(subscribed(), (QStringList{"top_general", "top_inventory", "top_team"}));
    }

    // Every refusal comes with the error envelope and changes nothing.
    void badInputIsRefusedBeforeAnyChange_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // Takes plain literals and converts them to the column types, since the values streamed
        // into a row must match the declared columns exactly.
        auto row = [](const char* name, const char* method, const char* path, const char* body,
                      bool signedIn, int status, const char* code) {
            QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(path)
                                << QByteArray(body) << signedIn << status << QString::fromLatin1(code);
        };
        row("inbox signed out", "GET", "/notifications/user", "", false, 401, "AUTHENTICATION_ERROR");
        row("count signed out", "GET", "/notifications/unread-count", "", false, 401,
            "AUTHENTICATION_ERROR");
        row("mark all signed out", "PATCH", "/notifications/mark-all-read", "", false, 401,
            "AUTHENTICATION_ERROR");
        // The cursor decodes to "zz!". It must be refused as bad input rather than treated as a
        // start from the first page.
        row("a cursor that is not ours", "GET", "/notifications/user?cursor=zz%21", "", true, 400,
            "VALIDATION_ERROR");
        row("a limit of zero", "GET", "/notifications/user?limit=0", "", true, 400,
            "VALIDATION_ERROR");
        row("isRead neither true nor false", "GET", "/notifications/user?isRead=maybe", "", true,
            400, "VALIDATION_ERROR");
        row("marking an unknown notification", "PATCH", "/notifications/nope/read", "", true, 404,
            "NOT_FOUND");
        // The topic exists and can be joined, as an earlier test does, so only the missing body
        // can cause this refusal. An absent body is VALIDATION_ERROR, while the broken JSON in the
        // next row is BAD_REQUEST.
        row("subscribing without a body", "POST", "/notifications/topics/top_team/subscribe", "",
            true, 400, "VALIDATION_ERROR");
        row("subscribing with a body that is not JSON", "POST",
            "/notifications/topics/top_team/subscribe", "{", true, 400, "BAD_REQUEST");
        row("a token that is not text", "POST", "/notifications/topics/top_team/subscribe",
            R"({"fcmToken":5})", true, 400, "VALIDATION_ERROR");
        // Here the body is valid, which leaves the unknown topic as the cause.
        row("an unknown topic", "POST", "/notifications/topics/nope/subscribe",
            R"({"fcmToken":""})", true, 404, "NOT_FOUND");
        // An always-on topic can be neither left nor joined. Both are answered with 400 and not
        // 404, because the topic does exist.
        row("leaving an always-on topic", "DELETE", "/notifications/topics/top_system/subscribe",
            "", true, 400, "VALIDATION_ERROR");
        row("joining an always-on topic", "POST", "/notifications/topics/top_system/subscribe",
            R"({"fcmToken":""})", true, 400, "VALIDATION_ERROR");
    }
    void badInputIsRefusedBeforeAnyChange() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QString, code);
        // Opened for the signed-out rows too: the state before and after has to be read by
        // someone. Only the request under test goes without the token.
        const QString t = token(kAdmin);
        const Json inboxBefore = everything(t);
        const Json topicsBefore = ok(call("GET", "/notifications/topics/my", t));
        const RawReply reply = call(method, path, signedIn ? t : QString(), body);
        QCOMPARE(reply.status, status);
        const Json envelope = reply.json();
        QCOMPARE(envelope["success"], Json(false));
        QCOMPARE(QString::fromStdString(envelope["error"]["code"]), code);
        // The whole inbox is compared, not just the unread count, so a changed mark on any
        // notification would be noticed.
        QCOMPARE(everything(t), inboxBefore);
        QCOMPARE(ok(call("GET", "/notifications/topics/my", t)), topicsBefore);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
PAZUNO_TEST_MAIN(TestLocalApiNotifications)
#include "tst_local_api_notifications.moc"
