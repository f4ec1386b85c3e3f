// Where a tapped notification leads: the payload table (links, category and type
// with ids, every role), decided without the library or a router.

#include <QtTest>

#include "core/notifications/notification_services.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {
// The role column: "-" for nobody signed in.
std::optional<QString> roleOf(const QString& role) {
    // Nobody signed in is an absent role, not an empty text; the table needs "-" because a QString
    // column cannot hold an absent value.
    return role == QLatin1String("-") ? std::nullopt : std::optional<QString>(role);
}
}  // namespace

// One table drives the tests of handleTap: each row gives a payload and a role, and a recording
// callback takes the router's place. The last test calls destinationFor directly, to show the
// exception that handleTap keeps to itself.
class TestNotificationRoutes : public QObject {
    Q_OBJECT
private slots:
    // A link with something to open decides before category, type and id are looked at. The role
    // matters in the low stock rows, where it chooses between /inventory and /sales.
    void tap_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("role");
        // Every location pushed, joined by " | "; empty when nothing opens.
        QTest::addColumn<QString>("pushed");

        // Category and type with ids.
        QTest::newRow("new sale with id") << R"({"type":"new_sale","relatedId":"s-41"})"
                                          << "salesperson"
                                          << "/sales/s-41";
        QTest::newRow("new sale without id") << R"({"type":"new_sale"})"
                                             << "admin"
                                             << "/sales";
        // An empty id counts as no id: the result is the list /sales, not /sales/ with an empty
        // segment.
        QTest::newRow("new sale, empty id") << R"({"type":"new_sale","relatedId":""})"
                                            << "admin"
                                            << "/sales";
        QTest::newRow("category in capitals") << R"({"category":"SALES"})"
                                              << "manager"
                                              << "/sales";
        QTest::newRow("relatedId before id") << R"({"type":"new_sale","relatedId":"r","id":"i"})"
                                             << "admin"
                                             << "/sales/r";
        // A JSON null is passed over like a missing key, so the look-up goes on from relatedId to
        // id.
        QTest::newRow("null relatedId, then id")
            << R"({"type":"new_sale","relatedId":null,"id":"i"})"
            << "admin"
            << "/sales/i";
        // A product's page opens for a salesperson too; the role turns only the low stock rows
        // below away from the inventory.
        QTest::newRow("product with id") << R"({"category":"inventory","id":"p9"})"
                                         << "salesperson"
                                         << "/inventory/product/p9";
        QTest::newRow("low stock, manager") << R"({"type":"low_stock"})"
                                            << "manager"
                                            << "/inventory";
        QTest::newRow("low stock, administrator") << R"({"type":"Low_Stock"})"
                                                  << "admin"
                                                  << "/inventory";
        QTest::newRow("low stock, salesperson") << R"({"type":"low_stock"})"
                                                << "salesperson"
                                                << "/sales";
        // An absent role gets what a salesperson gets, the choice that does not open the
        // inventory.
        QTest::newRow("low stock, nobody signed in") << R"({"type":"low_stock"})"
                                                     << "-"
                                                     << "/sales";
        QTest::newRow("debt with id") << R"({"category":"debts","relatedId":"d1"})"
                                      << "admin"
                                      << "/debts/d1";
        QTest::newRow("overdue debt without id") << R"({"type":"overdue_debt"})"
                                                 << "admin"
                                                 << "/debts";
        QTest::newRow("category wins over type")
            << R"({"category":"debts","type":"new_sale","id":"x"})"
            << "admin"
            << "/sales/x";
        // The id is dropped here: without a known category or type there is no page it could
        // belong to.
        QTest::newRow("unknown category") << R"({"category":"team","id":"t1"})"
                                          << "admin"
                                          << "/notifications";
        // A number is not turned into text, so this does not give /sales/42. The type is lost with
        // it, and the tap ends at the general list.
        QTest::newRow("id that is a number") << R"({"type":"new_sale","relatedId":42})"
                                             << "admin"
                                             << "/notifications";
        // An id is one path segment, whatever it holds.
        QTest::newRow("id with a slash and a query")
            << R"({"type":"new_sale","relatedId":"a/b?c=1#f"})"
            << "admin"
            << "/sales/a%2Fb%3Fc%3D1%23f";
        // The slashes become %2F, so the dots stay inside one segment below /debts and cannot
        // climb to /settings.
        QTest::newRow("id with dots") << R"({"type":"overdue_debt","id":"../../settings"})"
                                      << "admin"
                                      << "/debts/..%2F..%2Fsettings";

        // Links.
        QTest::newRow("https deep link: path and query")
            << R"({"deepLink":"https://app.pazuno.app/debts/d7?tab=ledger#top"})"
            << "admin"
            << "/debts/d7?tab=ledger";
        // The host plays no part: what is opened is the link's path inside the app. In the row
        // above the query is kept as well, while the fragment #top is dropped.
        QTest::newRow("http link without query") << R"({"link":"http://evil.example/sales"})"
                                                 << "admin"
                                                 << "/sales";
        QTest::newRow("pazuno link: host dropped")
            << R"({"url":"pazuno://open/inventory/product/p1"})"
            << "admin"
            << "/inventory/product/p1";
        // The blanks around the path are trimmed; the path itself is not changed.
        QTest::newRow("local path as it is") << R"({"url":"  /sales  "})"
                                             << "admin"
                                             << "/sales";
        QTest::newRow("deepLink before link") << R"({"deepLink":"/debts","link":"/sales"})"
                                              << "admin"
                                              << "/debts";
        QTest::newRow("null deepLink, then link") << R"({"deepLink":null,"link":"/sales"})"
                                                  << "admin"
                                                  << "/sales";
        // Three blanks trim to nothing, which counts as no link at all, so type and id are used as
        // if deepLink were missing.
        QTest::newRow("blank link: the category decides")
            << R"({"deepLink":"   ","type":"new_sale","id":"s1"})"
            << "admin"
            << "/sales/s1";
        QTest::newRow("web link with no path: the category decides")
            << R"({"deepLink":"https://app.pazuno.app","category":"debts"})"
            << "admin"
            << "/debts";
        // A link of the wrong type spoils the whole object: the payload is then taken as one bare
        // type name, which matches nothing known, so new_sale inside it is not honoured.
        QTest::newRow("link that is not a text: the whole payload is the type")
            << R"({"deepLink":5,"type":"new_sale"})"
            << "admin"
            << "/notifications";

        // Payloads that are not objects.
        QTest::newRow("empty payload") << ""
                                       << "admin"
                                       << "/notifications";
        // Valid JSON that is not an object pushes nothing, not even /notifications. Text that
        // fails to parse is treated differently: it is read as a bare type, as in the rows further
        // down.
        QTest::newRow("JSON array opens nothing") << R"([{"type":"new_sale"}])"
                                                  << "admin"
                                                  << "";
        QTest::newRow("JSON number opens nothing") << "42"
                                                   << "admin"
                                                   << "";
        // The quotes make this valid JSON, so it opens nothing; the same word without quotes, in
        // the next row, is a type name.
        QTest::newRow("JSON text opens nothing") << R"("low_stock")"
                                                 << "admin"
                                                 << "";
        QTest::newRow("bare low_stock, manager") << "low_stock"
                                                 << "manager"
                                                 << "/inventory";
        QTest::newRow("bare low_stock, salesperson") << "low_stock"
                                                     << "salesperson"
                                                     << "/sales";
        QTest::newRow("bare NEW_SALE") << "NEW_SALE"
                                       << "admin"
                                       << "/sales";
        QTest::newRow("bare unknown text") << "hello there"
                                           << "admin"
                                           << "/notifications";
        // The closing brace is missing, so parsing fails and the whole text is tried as a type
        // name. It matches none and ends at the general list.
        QTest::newRow("truncated JSON") << R"({"type":"new_sale")"
                                        << "admin"
                                        << "/notifications";
    }
    void tap() {
        QFETCH(QString, payload);
        QFETCH(QString, role);
        QFETCH(QString, pushed);
        QStringList locations;
        // The callback fills a local list by reference, and the list is read on the next line, so
        // handleTap has to push before it returns.
        NotificationServices::handleTap(payload, roleOf(role),
                                        [&](const QString& location) { locations << location; });
        // An empty list joins to an empty text, which matches the rows that open nothing; two
        // pushes would show as "a | b" and fail a row that expects one.
        QCOMPARE(locations.join(QStringLiteral(" | ")), pushed);
    }

    // destinationFor lets the exception out, and handleTap turns such a failure into
    // /notifications, as the row with the number 42 shows. Whoever calls destinationFor directly
    // has to expect the throw.
    void destinationForThrowsOnAnIdThatIsNotText() {
        const Json payload = json::parse(std::string_view(R"({"type":"new_sale","id":[1]})"));
        QVERIFY_THROWS_EXCEPTION(
            std::exception, NotificationServices::destinationFor(payload, QStringLiteral("admin")));
    }
};

PAZUNO_TEST_MAIN(TestNotificationRoutes)
#include "tst_notification_routes.moc"
