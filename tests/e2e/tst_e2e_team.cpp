// The shop owner at the keyboard, in the real bundle, against the local API's demo shop:
// signs in, reaches the team through the settings tab's "Team members" row, adds a
// salesperson with an initial password in the add dialog, signs out, and the new staff
// member signs in with that password and lands on the till.
//
// Keys go through the X server to the window; what happened is read from the program's
// route and toast lines and the local API's request lines.

#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;

namespace {

int deadline() { return scaled(20000); }

const QString kEmail = QStringLiteral("bola.ade@demo.pazuno.test");
const QString kPassword = QStringLiteral("Start-2026x");

}  // namespace

class TestE2eTeam : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void theOwnerAddsAStaffMemberWhoThenSignsIn() {
        DesktopSession session;
        QString why;
        if (!startSignedIn(session, LocalApi::administrator, QStringLiteral("/"), deadline(), &why))
            QFAIL(qPrintable(why));
        auto& keys = session.keyboard();

        // The settings tab, then the account card's rows down to "Team members".
        if (!openSettingsTab(session, deadline(), &why) ||
            !openAccountRow(session, 4, QStringLiteral("/team"), QStringLiteral("the team page"),
                            deadline(), &why))
            QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session, session.api().waitForRequest("GET", "/team", 1, deadline()),
                          QStringLiteral("the team was not asked for"));
        QTest::qWait(scaled(800));  // the list is drawn and the search holds the focus

        // From the search field back to "Add team member"; the dialog opens on the first
        // name. First name, last name, e-mail, phone and the initial password, each
        // field the next Tab stop; past the role and "Cancel" to the save button.
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("shift+Tab space")),
                          QStringLiteral("typing failed"));
        QTest::qWait(scaled(800));
        PAZUNO_E2E_VERIFY(session,
                          keys.type(QStringLiteral("Bola")) && keys.press(QStringLiteral("Tab")) &&
                              keys.type(QStringLiteral("Ade")) && keys.press(QStringLiteral("Tab")) &&
                              keys.type(kEmail) && keys.press(QStringLiteral("Tab")) &&
                              keys.type(QStringLiteral("08031112222")) &&
                              keys.press(QStringLiteral("Tab")) && keys.type(kPassword) &&
                              keys.press(QStringLiteral("Tab Tab Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, session.api().waitForRequest("POST", "/team", 1, deadline()),
                          QStringLiteral("the new member was not sent"));
        PAZUNO_E2E_VERIFY(session,
                          waitForToast(session, QStringLiteral("Team member added."), mark,
                                       deadline()),
                          QStringLiteral("no \"Team member added.\""));
        PAZUNO_E2E_VERIFY(session, session.api().waitForRequest("GET", "/team", 2, deadline()),
                          QStringLiteral("the team was not reloaded"));

        // Back to the settings tab (Escape pops the team page, the focus is on the "Team
        // members" row again), then back past the four rows above it and the four
        // categories to "Log out"; nothing is waiting to sync, so only "Log out?" is asked.
        QTest::qWait(scaled(800));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Escape")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/settings"), deadline(), mark),
                          QStringLiteral("the team page was not left"));
        QTest::qWait(scaled(500));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("shift+Tab shift+Tab shift+Tab shift+Tab")) &&
                              keys.press(QStringLiteral("shift+Tab shift+Tab shift+Tab shift+Tab")) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        // "Log out?" opens on "Cancel": Tab to "Log out".
        QTest::qWait(scaled(800));
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForRoute(QStringLiteral("/auth/login"), deadline(), mark),
            QStringLiteral("the owner was not signed out"));
        QTest::qWait(scaled(800));

        // The new member: their e-mail (over whatever the field remembers) and the initial
        // password; the salesperson's home is the till.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+a")) && keys.type(kEmail) &&
                              keys.press(QStringLiteral("Tab")) && keys.type(kPassword) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/sales"), deadline(), mark),
                          QStringLiteral("the new member did not reach the till"));
        QVERIFY(session.api().requestCount("POST", "/auth/login") >= 2);
    }
};

PAZUNO_TEST_MAIN(TestE2eTeam)
#include "tst_e2e_team.moc"
