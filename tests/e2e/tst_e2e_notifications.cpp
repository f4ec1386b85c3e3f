// A salesperson at the keyboard, in the real bundle, against the local API's demo shop:
// signs in, opens the drawer with F10, chooses "Notifications" and lands on the inbox,
// which asks for its first page and the unread count and selects (so marks read) the
// newest notification; then goes to "Mark all as read" and presses it: one request
// marks the rest read on the server.
//
// Keys go through the X server to the window; what happened is read from the program's
// route lines and the local API's request lines.

#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;

namespace {

int deadline() { return scaled(20000); }

}  // namespace

class TestE2eNotifications : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void aSalespersonOpensTheInboxAndMarksAllRead() {
        DesktopSession session;
        QString why;
        if (!openSignIn(session, deadline(), &why)) QFAIL(qPrintable(why));
        if (!signIn(session, QString::fromLatin1(LocalApi::salesperson), QStringLiteral("/sales"),
                    deadline(), &why))
            QFAIL(qPrintable(why));

        // F10 opens the drawer: past "Settings" to "Notifications".
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, session.keyboard().press(QStringLiteral("F10 Tab Tab Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForRoute(QStringLiteral("/notifications"), deadline(), mark),
            QStringLiteral("the inbox was not reached"));
        PAZUNO_E2E_VERIFY(
            session, session.api().waitForRequest("GET", "/notifications/user", 1, deadline()),
            QStringLiteral("the inbox's first page was not asked for"));
        PAZUNO_E2E_VERIFY(
            session, session.api().waitForRequest("GET", "/notifications/unread-count", 1, deadline()),
            QStringLiteral("the unread count was not asked for"));
        // The wide inbox selects the newest notification, which marks it read.
        PAZUNO_E2E_VERIFY(session,
                          session.api().process().waitFor(
                              QStringLiteral("^\\[request\\] PATCH /api/v2/notifications/ntf_[0-9a-f]+/read$"),
                              deadline()),
                          QStringLiteral("the selected notification was not marked read"));

        // Past Back and Refresh to "Mark all as read".
        PAZUNO_E2E_VERIFY(session, session.keyboard().press(QStringLiteral("Tab Tab Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            session.api().waitForRequest("PATCH", "/notifications/mark-all-read", 1, deadline()),
            QStringLiteral("\"Mark all as read\" sent nothing"));
        QCOMPARE(session.api().requestCount("PATCH", "/notifications/mark-all-read"), 1);
    }
};

PAZUNO_TEST_MAIN(TestE2eNotifications)
#include "tst_e2e_notifications.moc"
