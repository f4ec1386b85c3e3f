// An administrator at the keyboard, in the real bundle, against the local API's demo
// shop: signs in with e-mail, Tab, password and Enter and lands on the dashboard ("/"),
// whose today's figure is the server's own takings of today. Amounts start hidden; the
// eye beside the figure, reached with Tab and pressed with Space, shows the amount, which
// equals the sum of the server's sales of the day. Then "New sale" (the shell's floating
// button, the last Tab stop: back from the eye past the first stop) opens the till over the dashboard; a
// sale made there and Escape back show the dashboard again with the new takings, asked of
// the server once more.
//
// What the plate shows is read from the program's "[App] dashboard today: " lines.

#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "server_view.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;
using pazuno::test::e2e::ServerView;

namespace {

int deadline() { return scaled(20000); }

QString naira(double amount) {
    return QStringLiteral("\u20A6") + QLocale(QLocale::English).toString(amount, 'f', 2);
}

}  // namespace

class TestE2eDashboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void theAdministratorLandsOnTodaysTakings() {
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::openSignIn(session, deadline(), &why)) QFAIL(qPrintable(why));
        qsizetype mark = session.app().mark();
        if (!pazuno::test::e2e::signIn(session, QString::fromLatin1(LocalApi::administrator),
                                       QStringLiteral("/"), deadline(), &why))
            QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest("GET", "/business/dashboard", 1, deadline()),
                          QStringLiteral("the dashboard's figures were not asked for"));
        PAZUNO_E2E_VERIFY(
            session,
            session.app().process().waitFor(
                QStringLiteral("^\\[App\\] dashboard today: \u20A6\\*+$"), deadline(), mark),
            QStringLiteral("today's figure was not shown (hidden)"));

        ServerView server(session.api().baseUrl());
        QVERIFY(server.signIn());
        const double total = server.takingsOn(QDate::currentDate()).first;

        // Past the connection badge, the rail's tab and its Menu button to today's plate
        // (Space there would open Sales), then its eye.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("Tab Tab Tab Tab Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] dashboard today: ") +
                                  QRegularExpression::escape(naira(total)) + QLatin1Char('$'),
                              deadline(), mark),
                          QStringLiteral("today's figure is not the server's ") + naira(total));
        QCOMPARE(session.api().requestCount("GET", "/business/dashboard"), 1);

        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(
                              QStringLiteral("shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/checkout"),
                                                         deadline(), mark),
                          QStringLiteral("\"New sale\" did not open the till"));
        if (!pazuno::test::e2e::waitForCatalogue(session, deadline(), &why)) QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::addBySku(session, QStringLiteral("DRK-001"),
                                                      QStringLiteral("Coca-Cola 50cl"), deadline()),
                          QStringLiteral("the SKU did not add its product"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(
            session, pazuno::test::e2e::payInFullWithNote(session, QStringLiteral("e2e dashboard")),
            QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          !pazuno::test::e2e::waitForRecordedSale(session, deadline(), mark)
                               .isEmpty(),
                          QStringLiteral("the recorded sale was not shown"));
        QCOMPARE(server.salesNoted(QStringLiteral("e2e dashboard")).size(), 1);
        const double after = server.takingsOn(QDate::currentDate()).first;
        QVERIFY(after > total);

        // Escape until the dashboard is in front again (the sale's page, then the till if it
        // is still beneath).
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, pazuno::test::e2e::escapeTo(session, QStringLiteral("/")),
                          QStringLiteral("Escape did not come back to the dashboard"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] dashboard today: ") +
                                  QRegularExpression::escape(naira(after)) + QLatin1Char('$'),
                              deadline(), mark),
                          QStringLiteral("back on the dashboard, today's figure is not the "
                                         "server's ") +
                              naira(after));
        QCOMPARE(session.api().requestCount("GET", "/business/dashboard"), 2);
    }
};

PAZUNO_TEST_MAIN(TestE2eDashboard)
#include "tst_e2e_dashboard.moc"
