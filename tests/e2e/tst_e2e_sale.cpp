// A salesperson at the keyboard sells in the real bundle against the local API's demo
// shop, without the mouse: a SKU typed into the till's search and Enter puts the product
// in the cart; a product found by name is reached with Tab, opened with Enter, its count
// raised with "+" and confirmed; "Paid in full" is chosen on its chip, a note typed, and
// Ctrl+Enter completes the sale, which the server records. Then the server goes off the
// network (the local API suspended: connections refused, its data and sign-ins kept):
// the next sale is saved on this device with its toast, and once the server is back it
// reaches the server exactly once.
//
// What happened is read from the outside: the program's route and toast lines, the
// server's request lines, and the server's sales list read over HTTP with a session of
// the test's own (the administrator's, so the salesperson's session is left alone).

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtTest>

#include "desktop_session.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;

namespace {

int deadline() { return scaled(20000); }

// The server's side, read with a session of the test's own.
class ServerView {
public:
    explicit ServerView(QString baseUrl) : m_base(std::move(baseUrl)) {}

    bool signIn() {
        const QJsonObject body{{"email", QString::fromLatin1(LocalApi::administrator)},
                               {"password", QString::fromLatin1(LocalApi::password)}};
        const QJsonObject answer = call("POST", "/auth/login", QJsonDocument(body).toJson());
        m_token = answer.value("data").toObject().value("token").toString();
        return !m_token.isEmpty();
    }
    // How many of the shop's sales carry this note.
    int salesNoted(const QString& note) {
        const QJsonObject answer = call("GET", "/sales?limit=100", {});
        const QJsonValue data = answer.value("data");
        const QJsonArray items =
            data.isArray() ? data.toArray() : data.toObject().value("items").toArray();
        int count = 0;
        for (const QJsonValue& sale : items)
            if (sale.toObject().value("notes").toString() == note) ++count;
        return count;
    }

private:
    QJsonObject call(const QByteArray& method, const QString& path, const QByteArray& body) {
        QNetworkRequest request(QUrl(m_base + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!m_token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(scaled(10000), &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    QString m_base;
    QString m_token;
    QNetworkAccessManager m_network;
};

}  // namespace

class TestE2eSale : public QObject {
    Q_OBJECT

    // Waits for a toast whose title is exactly text, shown after the mark.
    static bool waitForToast(DesktopSession& session, const QString& text, qsizetype from) {
        return session.app().process().waitFor(QStringLiteral("^\\[App\\] toast: ") +
                                                   QRegularExpression::escape(text) +
                                                   QLatin1Char('$'),
                                               deadline(), from);
    }

    // From the till with the cart filled: Tab from the search field to the current
    // product row, on into the checkout panel ("Clear", name, phone, e-mail) to the
    // "Paid in full" chip, Space chooses it; past the other status and method chips to
    // the notes; the note; Ctrl+Enter completes the sale.
    static bool payInFullWithNote(DesktopSession& session, const QString& note) {
        auto& keys = session.keyboard();
        return keys.press(QStringLiteral("ctrl+f Tab")) &&
               keys.press(QStringLiteral("Tab Tab Tab Tab Tab space")) &&
               keys.press(QStringLiteral("Tab Tab Tab Tab Tab Tab Tab")) && keys.type(note) &&
               keys.press(QStringLiteral("ctrl+Return"));
    }

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void aKeyboardSaleOnlineThenOffline() {
        DesktopSession session;
        PAZUNO_E2E_VERIFY(session, session.start(), QStringLiteral("the session did not start"));
        const QString first = session.app().waitForAnyRoute(
            {QStringLiteral("/auth/login"), QStringLiteral("/onboarding")}, deadline());
        PAZUNO_E2E_VERIFY(session, !first.isEmpty(), QStringLiteral("no first page"));
        auto& keys = session.keyboard();
        qsizetype mark = session.app().mark();
        if (first == QLatin1String("/onboarding")) {
            PAZUNO_E2E_VERIFY(
                session,
                keys.press(QStringLiteral("Tab space")) &&
                    session.app().waitForRoute(QStringLiteral("/auth/login"), deadline(), mark),
                QStringLiteral("the introduction was not left"));
        }

        // Sign in as the salesperson, whose home is the till.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.type(QString::fromLatin1(LocalApi::salesperson)) &&
                              keys.press(QStringLiteral("Tab")) &&
                              keys.type(QString::fromLatin1(LocalApi::password)) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/sales"), deadline(), mark),
                          QStringLiteral("not on the till"));
        PAZUNO_E2E_VERIFY(session, session.api().waitForRequest("GET", "/inventory", 1, deadline()),
                          QStringLiteral("the catalogue was not asked for"));
        QTest::qWait(scaled(1500));  // the catalogue's first page reaches the local store

        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));

        // A SKU and Enter: the barcode path.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+f")) &&
                              keys.type(QStringLiteral("DRK-001")) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            waitForToast(session, QStringLiteral("Coca-Cola 50cl added to the cart."), mark),
            QStringLiteral("the SKU did not add its product"));

        // By name: the search, Tab to the row, Enter opens the editor, "+" twice, Enter.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, keys.type(QStringLiteral("Fanta")),
                          QStringLiteral("typing failed"));
        QTest::qWait(scaled(800));  // the search runs 200 ms after the last key
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Tab Return")),
                          QStringLiteral("typing failed"));
        QTest::qWait(scaled(800));  // the editor reads the product's units
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("plus plus Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            waitForToast(session, QStringLiteral("Fanta Orange 50cl added to the cart."), mark),
            QStringLiteral("the product found by name was not added"));

        // Paid in full, a note, Ctrl+Enter: the server records the sale.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, payInFullWithNote(session, QStringLiteral("e2e online")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, waitForToast(session, QStringLiteral("Sale recorded."), mark),
                          QStringLiteral("the sale was not recorded"));
        QCOMPARE(session.api().requestCount("POST", "/sales"), 1);
        QCOMPARE(server.salesNoted(QStringLiteral("e2e online")), 1);

        // The recorded sale opens over the till; the desktop's Back key (Alt+Left) returns.
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] route: /sales/\\S+$"), deadline(), mark),
                          QStringLiteral("the recorded sale was not shown"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(
            session,
            keys.press(QStringLiteral("alt+Left")) &&
                session.app().waitForRoute(QStringLiteral("/sales"), deadline(), mark),
            QStringLiteral("not back on the till"));
        QTest::qWait(scaled(500));

        // The network cut: the next sale is kept on this device.
        PAZUNO_E2E_VERIFY(session, session.api().suspend(deadline()),
                          QStringLiteral("the local API did not go away"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+f")) &&
                              keys.type(QStringLiteral("DRK-003")) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session, waitForToast(session, QStringLiteral("Sprite 50cl added to the cart."), mark),
            QStringLiteral("the SKU did not add its product offline"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, payInFullWithNote(session, QStringLiteral("e2e offline")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            waitForToast(
                session,
                QStringLiteral("Sale saved on this phone. It will sync when you're back online."),
                mark),
            QStringLiteral("the sale was not saved offline"));

        // The server is back: the sale arrives once, however often the app retries.
        PAZUNO_E2E_VERIFY(session, session.api().resume(deadline()),
                          QStringLiteral("the local API did not come back"));
        QElapsedTimer waited;
        waited.start();
        while (server.salesNoted(QStringLiteral("e2e offline")) == 0 &&
               waited.elapsed() < scaled(60000))
            QTest::qWait(500);
        QCOMPARE(server.salesNoted(QStringLiteral("e2e offline")), 1);
        QTest::qWait(scaled(3000));  // a second upload would land by now
        QCOMPARE(server.salesNoted(QStringLiteral("e2e offline")), 1);
        QCOMPARE(server.salesNoted(QStringLiteral("e2e online")), 1);
    }
};

PAZUNO_TEST_MAIN(TestE2eSale)
#include "tst_e2e_sale.moc"
