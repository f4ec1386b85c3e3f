// A manager at the keyboard, in the real bundle, against the local API's demo shop, where
// the manager works in two businesses: signs in and reaches "My businesses" (at the
// usual desktop size through the settings tab's "My businesses" row; at a narrow window
// through the drawer's business chip), then switches to the other business. The switch
// goes to the server, the catalogue of the new business is loaded, and the manager lands
// on the home of the role, told "Switched to <name>.".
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

}  // namespace

class TestE2eWorkspaces : public QObject {
    Q_OBJECT

    // On "My businesses": past Back, the connection badge and Refresh to the other
    // business's tile (the current one is no Tab stop), then "Switch" in the
    // confirmation, which opens on "Cancel"; the switch lands on the manager's home.
    static void switchToTheOtherBusiness(DesktopSession& session, int catalogueLoads) {
        const qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("Tab Tab Tab Tab Return")) &&
                              session.app().waitForFocus(QStringLiteral("dialogCancel"),
                                                         deadline(), mark) &&
                              session.keyboard().press(QStringLiteral("Tab space")),
                          QStringLiteral("the switch's confirmation did not open on \"Cancel\""));
        PAZUNO_E2E_VERIFY(
            session, session.api().waitForRequest("POST", "/auth/switch-workspace", 1, deadline()),
            QStringLiteral("the switch was not asked for"));
        PAZUNO_E2E_VERIFY(
            session,
            session.app().process().waitFor(
                QStringLiteral("^\\[App\\] toast: Switched to Tolu Pharmacy Yaba\\.$"), deadline(),
                mark),
            QStringLiteral("no \"Switched to Tolu Pharmacy Yaba.\""));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/sales"), deadline(), mark),
                          QStringLiteral("not at the manager's home after the switch"));
        // The new business's catalogue was loaded.
        QVERIFY(session.api().requestCount("GET", "/inventory") > catalogueLoads);
    }

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void aManagerSwitchesBusinessFromSettings() {
        DesktopSession session;
        QString why;
        if (!startSignedIn(session, LocalApi::manager, QStringLiteral("/sales"), deadline(), &why))
            QFAIL(qPrintable(why));
        const int catalogueLoads = session.api().requestCount("GET", "/inventory");

        // The settings tab, then the account card's rows down to "My businesses".
        if (!openSettingsTab(session, deadline(), &why) ||
            !openAccountRow(session, 4, QStringLiteral("/business/workspaces"),
                            QStringLiteral("the business list"), deadline(), &why))
            QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest("GET", "/auth/workspaces", 1, deadline()),
                          QStringLiteral("the business list was not asked for"));
        switchToTheOtherBusiness(session, catalogueLoads);
    }

    void aManagerSwitchesBusinessFromTheNarrowDrawer() {
        // Signed in at the usual size, then narrowed: keys typed while the sign-in page
        // changes its layout could land in a field that is being replaced.
        DesktopSession session;
        QString why;
        if (!startSignedIn(session, LocalApi::manager, QStringLiteral("/sales"), deadline(), &why))
            QFAIL(qPrintable(why));
        // The shell swaps the rail for the bottom bar, and the narrow till takes the keyboard.
        const qsizetype narrowed = session.app().mark();
        PAZUNO_E2E_VERIFY(session, session.resizeWindow(QSize(480, 720)),
                          QStringLiteral("the window was not narrowed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("mobileRecordSalesScreen"),
                                                     deadline(), narrowed),
                          QStringLiteral("the narrow till did not take the keyboard"));
        const int catalogueLoads = session.api().requestCount("GET", "/inventory");

        // F10 opens the drawer; its first Tab stop is the business chip.
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, session.keyboard().press(QStringLiteral("F10 Tab Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            session.app().waitForRoute(QStringLiteral("/business/workspaces"), deadline(), mark),
            QStringLiteral("the business list was not reached"));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest("GET", "/auth/workspaces", 1, deadline()),
                          QStringLiteral("the business list was not asked for"));

        switchToTheOtherBusiness(session, catalogueLoads);
    }
};

PAZUNO_TEST_MAIN(TestE2eWorkspaces)
#include "tst_e2e_workspaces.moc"
