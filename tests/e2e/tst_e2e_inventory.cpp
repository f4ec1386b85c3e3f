// A manager at the keyboard, in the real bundle, against the local API's demo shop: signs
// in, opens the inventory tab, adds a product through the question flow, adjusts its stock
// on the adjust-stock screen (saved with a hurried double Enter, whose second press opens
// nothing on the list below), and finds it again by searching the inventory list. The
// local API then holds the product with the adjusted quantity, and the product the search
// opened is that one.
//
// Keys go through the X server to the window; what happened is read from the program's
// route lines and the local API's request lines. Each key sequence below is exactly what a
// user would press, so a control that the keyboard cannot reach fails here.

#include <QNetworkAccessManager>
#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "support/raw_http.h"
#include "support/test_environment.h"

using pazuno::Json;
using pazuno::test::sendRaw;
using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;

namespace {

int deadline() { return scaled(20000); }

// The product as the local API holds it, found by name through its own REST interface
// (signed in as the manager); null when there is none.
Json productAtServer(DesktopSession& session, const QString& name) {
    QNetworkAccessManager nam;
    const QString base = session.api().baseUrl();
    const Json login{
        {"email", LocalApi::manager}, {"password", LocalApi::password}, {"deviceId", "e2e-check"}};
    const auto signedIn = sendRaw(nam, "POST", QUrl(base + QStringLiteral("/auth/login")),
                                  pazuno::json::dumpBytes(login));
    if (signedIn.status != 200) return nullptr;
    const QByteArray token =
        "Bearer " + QByteArray::fromStdString(signedIn.json()["data"]["token"].get<std::string>());
    const auto found =
        sendRaw(nam, "GET",
                QUrl(base + QStringLiteral("/inventory?search=") + QUrl::toPercentEncoding(name)),
                {}, {{"Authorization", token}});
    if (found.status != 200) return nullptr;
    const Json page = found.json();
    for (const Json& item : page["data"]["items"])
        if (QString::fromStdString(item["name"].get<std::string>()) == name) return item;
    return nullptr;
}

}  // namespace

class TestE2eInventory : public QObject {
    Q_OBJECT

    // Presses keys, then waits for the route that should follow.
    static bool pressTo(DesktopSession& session, const QString& keys, const QString& route) {
        const qsizetype mark = session.app().mark();
        return session.keyboard().press(keys) &&
               session.app().waitForRoute(route, deadline(), mark);
    }

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void aManagerAddsAProductAdjustsItsStockAndFindsItAgain() {
        const QString name = QStringLiteral("Zobo Drink 50cl");
        DesktopSession session;
        QString why;
        if (!openSignIn(session, deadline(), &why)) QFAIL(qPrintable(why));
        if (!signIn(session, LocalApi::manager, QStringLiteral("/sales"), deadline(), &why))
            QFAIL(qPrintable(why));

        // The rail: past the connection badge to the chosen tab, Down to Inventory.
        PAZUNO_E2E_VERIFY(
            session,
            pressTo(session, QStringLiteral("Tab Tab Down Return"), QStringLiteral("/inventory")),
            QStringLiteral("the inventory tab was not reached"));

        // Past the rail's Menu button into the page's app bar: the connection badge, the
        // low-stock chip, Refresh, then "Add product".
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Tab Tab Tab Return"),
                                  QStringLiteral("/inventory/create")),
                          QStringLiteral("\"Add product\" was not reached"));

        // The question flow: each page's field or first choice has the keyboard when it
        // opens; sold by the bottle and in crates of 12; 1 crate and 3 bottles in stock.
        qsizetype mark = session.app().mark();
        const auto answer = [&session](const QString& text, const QString& keys) {
            return (text.isEmpty() || session.keyboard().type(text)) &&
                   session.keyboard().press(keys);
        };
        PAZUNO_E2E_VERIFY(
            session,
            answer(name, QStringLiteral("Return")) &&
                answer(QStringLiteral("Beverages"), QStringLiteral("Return")) &&
                answer({}, QStringLiteral("Tab space")) &&  // the suggested base unit, Bottle
                answer({},
                       QStringLiteral("Tab Return")) &&  // the first answer, "Yes, in packs too"
                answer(QStringLiteral("Crate"), QStringLiteral("Tab space")) &&
                answer(QStringLiteral("12"), QStringLiteral("Return")) &&
                answer({}, QStringLiteral("Tab Tab Return")) &&              // "No, that's all"
                answer(QStringLiteral("300"), QStringLiteral("Return")) &&   // cost
                answer(QStringLiteral("450"), QStringLiteral("Return")) &&   // selling price
                answer(QStringLiteral("1"), QStringLiteral("Return")) &&     // crates, on to
                answer(QStringLiteral("3"), QStringLiteral("Tab space")) &&  // bottles
                answer(
                    QStringLiteral("4"),
                    QStringLiteral("Tab Tab Tab Tab space")) &&  // low stock, past its unit chips
                answer({}, QStringLiteral("space")),             // the review's "Save product"
            QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest("POST", "/inventory", 1, deadline()),
                          QStringLiteral("the product was not sent"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForRoute(QStringLiteral("/inventory"), deadline(), mark),
            QStringLiteral("the flow did not close after saving"));
        Json product = productAtServer(session, name);
        PAZUNO_E2E_VERIFY(session, !product.is_null(), QStringLiteral("not at the server"));
        QCOMPARE(product["quantity"].get<qint64>(), qint64(15));
        const QString id = QString::fromStdString(product["id"].get<std::string>());

        // The keyboard is back on "Add product": past the low-stock banner into the
        // search; past the clear button and the category filter to the one row found, and
        // on to its "Adjust stock" button.
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("Tab Tab")) &&
                              session.keyboard().type(QStringLiteral("zobo")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Tab Tab Return"),
                                  QStringLiteral("/inventory/adjust/") + id),
                          QStringLiteral("the row's adjust button was not reached"));

        // The first count box has the keyboard: no crates, Enter, 5 bottles, then the
        // reason, saved with Enter pressed twice in a hurry (40 ms apart): the second press
        // is not taken again by the list the page leaves the keyboard to.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("Return")) &&
                              session.keyboard().type(QStringLiteral("5")) &&
                              session.keyboard().press(QStringLiteral("Tab")) &&
                              session.keyboard().type(QStringLiteral("Delivery from Kano")) &&
                              session.keyboard().press(QStringLiteral("Return Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            session.api().waitForRequest(
                "POST", QStringLiteral("/inventory/%1/adjust-stock").arg(id), 1, deadline()),
            QStringLiteral("the adjustment was not sent"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForRoute(QStringLiteral("/inventory"), deadline(), mark),
            QStringLiteral("the adjust screen did not close after saving"));
        product = productAtServer(session, name);
        QCOMPARE(product["quantity"].get<qint64>(), qint64(20));

        // Keys are taken in their order: once Tab and Enter on the row have reached its
        // "Adjust stock" again, the hurried second Enter has had its turn, and it opened
        // nothing. Escape comes back to the list.
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Return"),
                                  QStringLiteral("/inventory/adjust/") + id),
                          QStringLiteral("the row's adjust button was not reached again"));
        PAZUNO_E2E_VERIFY(session,
                          !session.app().process().outputSince(mark).contains(
                              QStringLiteral("[App] route: /inventory/product/")),
                          QStringLiteral("the second Enter of the adjustment opened the product"));
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Escape"), QStringLiteral("/inventory")),
                          QStringLiteral("Escape did not leave the adjust screen"));

        // Found again: the search still holds "zobo", and the keyboard is back in the list
        // of what it found, on its one row; Enter opens that product.
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Return"),
                                  QStringLiteral("/inventory/product/") + id),
                          QStringLiteral("the product was not found again by searching"));
    }
};

PAZUNO_TEST_MAIN(TestE2eInventory)
#include "tst_e2e_inventory.moc"
