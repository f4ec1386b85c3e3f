// The local API's business endpoints over real HTTP: the dashboard's figures are the
// shop's own sales, products and debts (and move when a sale is recorded), analytics
// total the chosen range, referrals count the businesses the shop's code brought, and a
// profile change (JSON or a form with the logo) is checked whole before any of it is made.
// Roles and bad input are answered with the error envelope.

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QtTest>

#include "support/fake_api_server.h"
#include "support/local_api/local_api.h"
#include "support/raw_http.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {
const QString kPassword = QStringLiteral("pw-demo-1");
const QString kAdmin = QStringLiteral("admin@demo.pazuno.test");
const QString kManager = QStringLiteral("manager@demo.pazuno.test");
const QString kSales = QStringLiteral("sales@demo.pazuno.test");

QByteArray png() {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A form as the application sends it.
QByteArray form(const QList<QPair<QByteArray, QByteArray>>& fields, const QByteArray& logo,
                QByteArray* type) {
    const QByteArray boundary = "b0undary";
    QByteArray body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"\r\n\r\n" + value + "\r\n";
    if (!logo.isNull())
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"logo\"; filename=\"logo.png\"\r\n\r\n" +
                logo + "\r\n";
    body += "--" + boundary + "--\r\n";
    *type = "multipart/form-data; boundary=" + boundary;
    return body;
}
}  // namespace

class TestLocalApiBusiness : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<QNetworkAccessManager> nam;
    DemoShop shop;
    // A Monday morning in Lagos.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

    RawReply call(const QByteArray& method, const QString& path, const QString& token,
                  const QByteArray& body = {}, const QByteArray& type = "application/json") {
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", type}};
        if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toLatin1()});
        return sendRaw(*nam, method, QUrl(server->baseUrl().toString() + path), body, headers);
    }
    QString tokenOf(const QString& email) { return api->openSession(email).token; }
    Json data(const RawReply& reply) {
        if (reply.status != 200) {
            QTest::qFail(reply.body.constData(), __FILE__, __LINE__);
            throw std::runtime_error("refused");
        }
        return reply.json()["data"];
    }
    // The shop's sales of the local calendar day, as the sales list gives them.
    std::pair<double, int> salesOn(const QDate& day) {
        double total = 0;
        int count = 0;
        for (const Json& sale : api->sales(shop.businessId)) {
            const QDateTime at = QDateTime::fromString(
                QString::fromStdString(sale["createdAt"].get<std::string>()), Qt::ISODateWithMs);
            if (at.toLocalTime().date() != day) continue;
            total += sale["totalAmount"].get<double>();
            ++count;
        }
        return {total, count};
    }
    Json profile() { return data(call("GET", "/business/profile", tokenOf(kAdmin))); }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        LocalApiOptions options;
        options.now = [this] { return now; };
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*server, options);
        shop = seedDemoShop(*api, kPassword);
        nam = std::make_unique<QNetworkAccessManager>();
    }
    void cleanup() {
        nam.reset();
        api.reset();
        server.reset();
    }

    // Today's figures are the day's own sales, and they move with the next sale; the week
    // chart runs Monday to Sunday; low stock, stock value and pending debts are the
    // catalogue's and the debts' own; recent sales are the newest five.
    void theDashboardIsTheShopsOwnFigures() {
        const QString token = tokenOf(kAdmin);
        Json figures = data(call("GET", "/business/dashboard", token));
        const QDate today = now.toLocalTime().date();
        const auto [total, count] = salesOn(today);
        QVERIFY(count > 0);
        QCOMPARE(figures["todaySales"].get<double>(), total);
        QCOMPARE(figures["sales"]["today"].get<double>(), total);
        QCOMPARE(figures["todayTransactionCount"].get<int>(), count);
        QCOMPARE(figures["salesChart"].size(), 7u);
        QCOMPARE(figures["salesChart"][0]["date"], Json("2026-03-02"));
        QCOMPARE(figures["salesChart"][0]["sales"].get<double>(), total);
        QCOMPARE(figures["salesChart"][6]["date"], Json("2026-03-08"));
        const Json lowStock = data(call("GET", "/inventory/low-stock", token));
        QCOMPARE(figures["lowStockCount"].get<size_t>(), lowStock["items"].size());
        double outstanding = 0;
        for (const Json& debt : api->debts(shop.businessId))
            outstanding += debt["outstandingAmount"].get<double>();
        QVERIFY(outstanding > 0);
        QCOMPARE(figures["pendingDebts"].get<double>(), outstanding);
        QCOMPARE(figures["recentSales"].size(), 5u);
        QCOMPARE(figures["recentSales"][0]["id"], api->sales(shop.businessId).first()["id"]);
        QVERIFY(figures["inventory"]["inventoryValue"].get<double>() > 0);

        // A sale recorded now adds to today.
        const QString product = QString::fromStdString(figures["topProducts"][0]["id"]);
        LocalApi::SaleSeed sale;
        sale.businessId = shop.businessId;
        sale.cashierId = api->accountId(kSales);
        sale.lines = {{product, 1, {}}};
        const QString id = api->addSale(sale);
        figures = data(call("GET", "/business/dashboard", token));
        QCOMPARE(figures["todayTransactionCount"].get<int>(), count + 1);
        QCOMPARE(figures["todaySales"].get<double>(),
                 total + (*api->sale(id))["totalAmount"].get<double>());
        QCOMPARE(figures["recentSales"][0]["id"], Json(id.toStdString()));
    }

    // Who may ask what: the figures and the analytics are the administrator's; the
    // referrals everyone's; a profile change the administrator's; nobody without a token.
    void roles_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("status");
        const QString range = "/business/analytics?startDate=2026-03-01&endDate=2026-03-02";
        QTest::newRow("dashboard, manager")
            << QByteArray("GET") << "/business/dashboard" << kManager << 403;
        QTest::newRow("dashboard, salesperson")
            << QByteArray("GET") << "/business/dashboard" << kSales << 403;
        QTest::newRow("dashboard, nobody") << QByteArray("GET") << "/business/dashboard"
                                           << "" << 401;
        QTest::newRow("analytics, administrator") << QByteArray("GET") << range << kAdmin << 200;
        QTest::newRow("analytics, manager") << QByteArray("GET") << range << kManager << 403;
        QTest::newRow("referrals, salesperson")
            << QByteArray("GET") << "/business/referrals" << kSales << 200;
        QTest::newRow("profile change, manager")
            << QByteArray("PUT") << "/business/profile" << kManager << 403;
    }
    void roles() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, email);
        QFETCH(int, status);
        const RawReply reply =
            call(method, path, email.isEmpty() ? QString() : tokenOf(email), R"({"name":"Shop"})");
        QCOMPARE(reply.status, status);
        if (status == 403) QCOMPARE(reply.json()["error"]["code"], Json("FORBIDDEN"));
    }

    // Analytics total the chosen days (local calendar days, both ends included), one entry
    // per day with sales, in date order; a range that cannot be read is refused.
    void analytics_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::newRow("today only") << "startDate=2026-03-02&endDate=2026-03-02" << 200;
        QTest::newRow("the last days") << "startDate=2026-02-20&endDate=2026-03-02" << 200;
        QTest::newRow("no sales in range") << "startDate=2025-01-01&endDate=2025-01-31" << 200;
        QTest::newRow("no start") << "endDate=2026-03-02" << 400;
        QTest::newRow("not a date") << "startDate=2026-02-31&endDate=2026-03-02" << 400;
        QTest::newRow("other shape") << "startDate=2/3/2026&endDate=2026-03-02" << 400;
        QTest::newRow("start after end") << "startDate=2026-03-03&endDate=2026-03-02" << 400;
    }
    void analytics() {
        QFETCH(QString, query);
        QFETCH(int, status);
        const RawReply reply = call("GET", "/business/analytics?" + query, tokenOf(kAdmin));
        QCOMPARE(reply.status, status);
        if (status != 200) {
            QCOMPARE(reply.json()["error"]["code"], Json("VALIDATION_ERROR"));
            return;
        }
        const Json figures = reply.json()["data"];
        const QUrlQuery parts(query);
        const QDate start = QDate::fromString(parts.queryItemValue("startDate"), Qt::ISODate);
        const QDate end = QDate::fromString(parts.queryItemValue("endDate"), Qt::ISODate);
        double revenue = 0;
        int count = 0;
        QString previous;
        for (const Json& day : figures["salesByDate"]) {
            const QString date = QString::fromStdString(day["date"]);
            QVERIFY(date > previous);
            previous = date;
            const auto [total, sold] = salesOn(QDate::fromString(date, Qt::ISODate));
            QCOMPARE(day["revenue"].get<double>(), total);
            QCOMPARE(day["count"].get<int>(), sold);
            revenue += total;
            count += sold;
        }
        int expected = 0;
        for (QDate d = start; d <= end; d = d.addDays(1)) expected += salesOn(d).second;
        QCOMPARE(count, expected);
        QCOMPARE(figures["totalSales"].get<int>(), expected);
        QCOMPARE(figures["totalRevenue"].get<double>(), revenue);
        QCOMPARE(figures["dateRange"]["start"], Json(start.toString(Qt::ISODate).toStdString()));
    }

    // The businesses the shop's code brought: the owner's own second shop earns nothing,
    // a suspended one is flagged, one that has not traded is pending.
    void referrals() {
        const Json answer = data(call("GET", "/business/referrals", tokenOf(kAdmin)));
        QCOMPARE(answer["stats"]["totalReferred"], Json(3));
        QCOMPARE(answer["stats"]["noReward"], Json(1));
        QCOMPARE(answer["stats"]["flagged"], Json(1));
        QCOMPARE(answer["stats"]["pending"], Json(1));
        QCOMPARE(answer["referralCode"], profile()["referralCode"]);
        QStringList statuses;
        for (const Json& item : answer["referrals"])
            statuses << QString::fromStdString(item["status"]);
        QCOMPARE(statuses, (QStringList{"no_reward", "pending", "flagged"}));
    }

    // A profile change is read whole first: one bad part changes nothing. A new number or
    // address needs the proof of that very contact; an unchanged one needs none.
    void profileChanges_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");  // the name afterwards
        QTest::newRow("name and description")
            << QByteArray(R"({"name":"Mama Tolu Stores","description":"Drinks too"})") << 200 << ""
            << "Mama Tolu Stores";
        QTest::newRow("short name")
            << QByteArray(R"({"name":"M","address":"Elsewhere"})") << 400 << "VALIDATION_ERROR"
            << "Mama Tolu Provisions";
        QTest::newRow("the same phone, written otherwise")
            << QByteArray(R"({"name":"Same Phone","phone":"+234 803 123 4567"})") << 200 << ""
            << "Same Phone";
        QTest::newRow("a new phone without its proof")
            << QByteArray(R"({"name":"New Phone","phone":"08091112222"})") << 400
            << "PHONE_VERIFICATION_REQUIRED"
            << "Mama Tolu Provisions";
        QTest::newRow("a proof of another number")
            << QByteArray(
                   R"({"name":"New Phone","phone":"08091112222","phoneVerificationToken":"PROOF"})")
            << 400 << "VERIFICATION_MISMATCH"
            << "Mama Tolu Provisions";
        QTest::newRow("a new email without its proof")
            << QByteArray(R"({"email":"new@shop.ng"})") << 400 << "EMAIL_VERIFICATION_REQUIRED"
            << "Mama Tolu Provisions";
        QTest::newRow("a number where a text belongs")
            << QByteArray(R"({"name":42})") << 400 << "VALIDATION_ERROR"
            << "Mama Tolu Provisions";
        QTest::newRow("not JSON") << QByteArray("{name") << 400 << "BAD_REQUEST"
                                  << "Mama Tolu Provisions";
        QTest::newRow("unknown language")
            << QByteArray(R"({"defaultLanguage":"fr"})") << 400 << "VALIDATION_ERROR"
            << "Mama Tolu Provisions";
    }
    void profileChanges() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // A proof of a number other than the one entered.
        const QString other = QStringLiteral("08070000000");
        sendRaw(*nam, "POST", QUrl(server->baseUrl().toString() + "/auth/phone/send-otp"),
                json::dumpBytes(Json{{"phone", other.toStdString()}}));
        const RawReply proved =
            sendRaw(*nam, "POST", QUrl(server->baseUrl().toString() + "/auth/phone/verify-otp"),
                    json::dumpBytes(Json{{"phone", other.toStdString()},
                                         {"code", api->lastCodeSentTo(other).toStdString()}}));
        body.replace("PROOF",
                     QByteArray::fromStdString(proved.json()["data"]["phoneVerificationToken"]));
        const RawReply reply = call("PUT", "/business/profile", tokenOf(kAdmin), body);
        QCOMPARE(reply.status, status);
        if (status != 200) QCOMPARE(reply.json()["error"]["code"], Json(code.toStdString()));
        QCOMPARE(QString::fromStdString(profile()["name"]), name);
        if (status != 200) QCOMPARE(profile()["address"], Json("12 Adeniran Ogunsanya Street"));
    }

    // A new number with its proof is stored in its national form; the proof is spent.
    void aProvenNumberIsStored() {
        const QString phone = QStringLiteral("08091112222");
        sendRaw(*nam, "POST", QUrl(server->baseUrl().toString() + "/auth/phone/send-otp"),
                json::dumpBytes(Json{{"phone", phone.toStdString()}}));
        const std::string token =
            sendRaw(*nam, "POST", QUrl(server->baseUrl().toString() + "/auth/phone/verify-otp"),
                    json::dumpBytes(Json{{"phone", phone.toStdString()},
                                         {"code", api->lastCodeSentTo(phone).toStdString()}}))
                .json()["data"]["phoneVerificationToken"];
        const QByteArray body = json::dumpBytes(
            Json{{"phone", "+234 809 111 2222"}, {"phoneVerificationToken", token}});
        QCOMPARE(call("PUT", "/business/profile", tokenOf(kAdmin), body).status, 200);
        QCOMPARE(profile()["phone"], Json("08091112222"));
        const QByteArray again =
            json::dumpBytes(Json{{"phone", "08070000001"}, {"phoneVerificationToken", token}});
        QCOMPARE(call("PUT", "/business/profile", tokenOf(kAdmin), again).status, 400);
    }

    // The form with a logo: the fields and the picture change together, and the picture
    // is served at the profile's new logo address; a file that is no picture, or one over
    // 2 MB, changes nothing.
    void profileFormsWithALogo_data() {
        QTest::addColumn<QByteArray>("logo");
        QTest::addColumn<int>("status");
        QTest::newRow("a picture") << png() << 200;
        QTest::newRow("not a picture") << QByteArray("just text") << 400;
        QTest::newRow("over 2 MB") << QByteArray(png() + QByteArray(2 * 1024 * 1024, 'x')) << 400;
        QTest::newRow("no file") << QByteArray() << 200;
    }
    void profileFormsWithALogo() {
        QFETCH(QByteArray, logo);
        QFETCH(int, status);
        QByteArray type;
        const QByteArray body =
            form({{"name", "Form Stores"}, {"type", "Provisions"}}, logo, &type);
        const RawReply reply = call("PUT", "/business/profile", tokenOf(kAdmin), body, type);
        QCOMPARE(reply.status, status);
        const Json now = profile();
        QCOMPARE(now["name"] == Json("Form Stores"), status == 200);
        const bool uploaded = status == 200 && !logo.isNull();
        QCOMPARE(now["logoUrl"].is_string(), uploaded);
        if (!uploaded) return;
        const RawReply picture =
            sendRaw(*nam, "GET", QUrl(QString::fromStdString(now["logoUrl"].get<std::string>())));
        QCOMPARE(picture.status, 200);
        QCOMPARE(picture.body, logo);
    }
};

PAZUNO_TEST_MAIN(TestLocalApiBusiness)
#include "tst_local_api_business.moc"
