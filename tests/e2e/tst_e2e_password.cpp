// A person at the keyboard, in the real bundle, against the local API's demo shop: the
// owner signs in, reaches "Change password" through the settings tab, types the current
// password, a new one (with a blank after it) and its confirmation, each field the next
// Enter; the change is sent trimmed, the user is signed out, and signs in again with the
// new password, while the old one is refused.

#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "support/test_environment.h"

using namespace pazuno::test::e2e;

namespace {
int deadline() { return scaled(20000); }
const QString kNewPassword = QStringLiteral("Abcdefg1");
}  // namespace

class TestE2ePassword : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void theOwnerChangesThePasswordAndSignsInWithIt() {
        DesktopSession session;
        QString why;
        if (!startSignedIn(session, LocalApi::administrator, QStringLiteral("/"), deadline(), &why))
            QFAIL(qPrintable(why));
        auto& keys = session.keyboard();

        // The settings tab, then the account card's second row, "Change password".
        qsizetype mark = session.app().mark();
        if (!openSettingsTab(session, deadline(), &why) ||
            !openAccountRow(session, 2, QStringLiteral("/settings/change-password"),
                            QStringLiteral("the password page"), deadline(), &why))
            QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("currentPasswordField"),
                                                     deadline(), mark),
                          QStringLiteral("the current password did not take the keyboard"));

        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.type(QString::fromLatin1(LocalApi::password)) &&
                              keys.press(QStringLiteral("Return")) &&
                              keys.type(kNewPassword + u' ') && keys.press(QStringLiteral("Return")) &&
                              keys.type(kNewPassword) && keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          waitForToast(session,
                                       QStringLiteral("Password changed. Sign in with your new password."),
                                       mark, deadline()),
                          QStringLiteral("no success toast"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForRoute(QStringLiteral("/auth/login"), deadline(), mark),
            QStringLiteral("not signed out after the change"));
        QCOMPARE(session.api().requestCount("PUT", "/auth/account/password"), 1);
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForFocus(QStringLiteral("emailField"), deadline(), mark),
            QStringLiteral("the e-mail field did not take the keyboard"));

        // The old password is refused (the e-mail field may hold the last address: Ctrl+A
        // replaces it); the new one, typed over it in the password field, signs in.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+a")) &&
                              keys.type(QString::fromLatin1(LocalApi::administrator)) &&
                              keys.press(QStringLiteral("Tab")) &&
                              keys.type(QString::fromLatin1(LocalApi::password)) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest("POST", "/auth/login", 2, deadline()),
                          QStringLiteral("the old password was not tried"));
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+a")) && keys.type(kNewPassword) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, session.app().waitForRoute(QStringLiteral("/"), deadline(), mark),
                          QStringLiteral("the new password did not sign in"));
        QCOMPARE(session.api().requestCount("POST", "/auth/login"), 3);
        const QString after = session.app().process().outputSince(mark);
        PAZUNO_E2E_VERIFY(session, after.count(QStringLiteral("[App] route: ")) == 1,
                          QStringLiteral("the refused sign-in moved the user:\n") + after);
    }
};

PAZUNO_TEST_MAIN(TestE2ePassword)
#include "tst_e2e_password.moc"
