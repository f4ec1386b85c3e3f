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
        qsizetype mark = session.app().mark();
        if (!openSettingsTab(session, deadline(), &why) ||
            !openAccountRow(session, 4, QStringLiteral("/team"), QStringLiteral("the team page"),
                            deadline(), &why))
            QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session, session.api().waitForRequest("GET", "/team", 1, deadline()),
                          QStringLiteral("the team was not asked for"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("teamSearchField"), deadline(),
                                                     mark),
                          QStringLiteral("the team's search did not take the keyboard"));

        // From the search field back to "Add team member"; the dialog opens on the first
        // name. First name, last name, e-mail, phone and the initial password, each
        // field the next Tab stop; past the role and "Cancel" to the save button.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("shift+Tab space")) &&
                              session.app().waitForFocus(QStringLiteral("firstNameField"),
                                                         deadline(), mark),
                          QStringLiteral("the new member's dialog did not open on the first name"));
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

        // The dialog has closed: it hands the keyboard back to "Add team member".
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] toast: Team member added\\.$[\\s\\S]*"
                                             "^\\[App\\] focus: addMemberButton$"),
                              deadline(), mark),
                          QStringLiteral("the dialog did not hand the keyboard back"));
        // The last holder the program names is that button, not the bare window.
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("addMemberButton"), deadline(),
                                                     mark),
                          QStringLiteral("the keyboard did not stay on \"Add team member\""));

        // Back to the settings tab (Escape pops the team page, the focus is on the "Team
        // members" row again), then back past the four rows above it and the four
        // categories to "Log out"; nothing is waiting to sync, so only "Log out?" is asked.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Escape")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/settings"), deadline(), mark) &&
                              session.app().waitForFocus(QStringLiteral("rowTeam"), deadline(), mark),
                          QStringLiteral("the team page was not left for its row"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("shift+Tab shift+Tab shift+Tab shift+Tab")) &&
                              keys.press(QStringLiteral("shift+Tab shift+Tab shift+Tab shift+Tab")) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        // "Log out?" opens on "Cancel": Tab to "Log out".
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("dialogCancel"), deadline(),
                                                     mark),
                          QStringLiteral("\"Log out?\" did not open on \"Cancel\""));
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForRoute(QStringLiteral("/auth/login"), deadline(), mark),
            QStringLiteral("the owner was not signed out"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForFocus(QStringLiteral("emailField"), deadline(), mark),
            QStringLiteral("the e-mail field did not take the keyboard"));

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
