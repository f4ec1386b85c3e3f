// A person at the keyboard, in the real bundle, against the local API's demo shop: a
// fresh user (past the introduction, when it is shown) signs in with e-mail, Tab, password and
// Enter, lands on the home of their role, moves to another tab of the shell, and signs out through
// the "Log out?" confirmation. A wrong password keeps them on the sign-in page.
//
// Keys go through the X server to the window; what happened is read from the program's
// route lines and the local API's request lines. Each key sequence below is exactly
// what a user would press, so a control that the keyboard cannot reach fails here.

#include <QDir>
#include <QtTest>

#include "desktop_session.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;
using pazuno::test::e2e::SessionOptions;

namespace {

// Every wait ends by this deadline (scaled for slow builds).
int deadline() { return scaled(20000); }

// A graphics card's device: a DRM node, or NVIDIA's own.
bool machineHasGraphicsCard() {
    const QDir dri(QStringLiteral("/dev/dri"));
    return !QDir(QStringLiteral("/dev"))
                .entryList({QStringLiteral("nvidia[0-9]*")}, QDir::System)
                .isEmpty() ||
           !dri.entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System)
                .isEmpty();
}

}  // namespace

class TestE2eSignIn : public QObject {
    Q_OBJECT

    // Starts a fresh user and walks from the introduction to the sign-in page, where the
    // e-mail field holds the focus.
    bool openSignIn(DesktopSession& session, bool glAskedFor = false) {
        if (!session.start()) {
            QTest::qFail(qPrintable(session.failure()), __FILE__, __LINE__);
            return false;
        }
        // The window was first seen with a frame the render loop drew on screen (while the
        // window was still transparent), not one rendered offscreen beforehand.
        if (!session.app().process().waitFor(
                QStringLiteral("^\\[Host\\] window shown: .* first-frame=on-screen$"),
                deadline())) {
            QTest::qFail(qPrintable(session.failure(QStringLiteral(
                             "the window was not shown with a frame drawn on screen"))),
                         __FILE__, __LINE__);
            return false;
        }
        // On X with a graphics card, or with GL asked for, the GL driver was loaded ahead,
        // on a thread of its own, as the program started; without one, the scene is drawn
        // by Qt Quick's software renderer and no GL driver is loaded.
        const QString output = session.app().process().output();
        const bool gl = glAskedFor || machineHasGraphicsCard();
        const bool loadedAhead =
            output.contains(QStringLiteral("[Host] graphics driver loaded ahead: "));
        const bool software =
            output.contains(QStringLiteral("[Host] the scene is drawn in software: "));
        if (loadedAhead != gl || software == gl) {
            QTest::qFail(qPrintable(session.failure(
                             gl ? QStringLiteral("the graphics driver was not loaded ahead")
                                : QStringLiteral("the scene was not drawn in software"))),
                         __FILE__, __LINE__);
            return false;
        }
        // The splash opens the sign-in page, or the introduction for a user who has not
        // seen it yet; there "Skip intro" is the first Tab stop.
        const QString first = session.app().waitForAnyRoute(
            {QStringLiteral("/auth/login"), QStringLiteral("/onboarding")}, deadline());
        if (first.isEmpty()) {
            QTest::qFail(qPrintable(session.failure(QStringLiteral("no first page"))), __FILE__,
                         __LINE__);
            return false;
        }
        if (first == QLatin1String("/onboarding")) {
            const qsizetype mark = session.app().mark();
            if (!session.keyboard().press(QStringLiteral("Tab space")) ||
                !session.app().waitForRoute(QStringLiteral("/auth/login"), deadline(), mark)) {
                QTest::qFail(
                    qPrintable(session.failure(QStringLiteral("the introduction was not left"))),
                    __FILE__, __LINE__);
                return false;
            }
        }
        return true;
    }

    // E-mail, Tab, password, Enter: the field focused when the page opened gets the text.
    static bool signIn(DesktopSession& session, const QString& email, const QString& password) {
        return session.keyboard().type(email) && session.keyboard().press(QStringLiteral("Tab")) &&
               session.keyboard().type(password) &&
               session.keyboard().press(QStringLiteral("Return"));
    }

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void aKeyboardUserSignsInMovesToAnotherTabAndSignsOut_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("home");  // the administrator's shows the dashboard tab
        // The tab below the home one in the rail, reached with the Down arrow.
        QTest::addColumn<QString>("nextTab");
        // GL asked for (QSG_RHI_BACKEND=opengl): drawn with GL on any machine.
        QTest::addColumn<bool>("gl");
        QTest::newRow("administrator, GL asked for") << LocalApi::administrator << "/"
                                                     << "/sales" << true;
        QTest::newRow("manager") << LocalApi::manager << "/sales"
                                 << "/inventory" << false;
        QTest::newRow("salesperson") << LocalApi::salesperson << "/sales"
                                     << "/debts" << false;
    }
    void aKeyboardUserSignsInMovesToAnotherTabAndSignsOut() {
        QFETCH(QString, email);
        QFETCH(QString, home);
        QFETCH(QString, nextTab);
        QFETCH(bool, gl);
        SessionOptions options;
        if (gl)
            options.environment.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
        DesktopSession session(options);
        if (!openSignIn(session, gl)) return;

        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, signIn(session, email, QString::fromLatin1(LocalApi::password)),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, session.app().waitForRoute(home, deadline(), mark),
                          QStringLiteral("not at the home of the role: ") + home);
        QCOMPARE(session.api().requestCount("POST", "/auth/login"), 1);

        // The rail: the connection badge, then the chosen tab (one Tab stop for all of
        // them); Down moves to the next tab and Enter opens it.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, session.keyboard().press(QStringLiteral("Tab Tab Down Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, session.app().waitForRoute(nextTab, deadline(), mark),
                          QStringLiteral("the keyboard did not reach the tab ") + nextTab);

        // Back to the chosen tab, on to the Menu button; in the drawer past "Settings" and
        // "Notifications" to "Log out"; "Log out?" opens on "Cancel": Tab to "Log out".
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("shift+Tab Tab Tab space")) &&
                              session.keyboard().press(QStringLiteral("Tab Tab Tab Return")) &&
                              session.keyboard().press(QStringLiteral("Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForRoute(QStringLiteral("/auth/login"), deadline(), mark),
            QStringLiteral("not signed out"));
    }

    // The wrong password is refused and the user stays on the sign-in page: the same
    // form then takes the right password (Ctrl+A replaces what was typed) and signs in.
    // Had the refusal moved anywhere, a route line would come before the home's.
    void aWrongPasswordKeepsTheUserOnSignIn() {
        DesktopSession session;
        if (!openSignIn(session)) return;

        const qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          signIn(session, QString::fromLatin1(LocalApi::manager),
                                 QStringLiteral("not-the-password")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest("POST", "/auth/login", 1, deadline()),
                          QStringLiteral("no sign-in request"));

        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("ctrl+a")) &&
                              session.keyboard().type(QString::fromLatin1(LocalApi::password)) &&
                              session.keyboard().press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/sales"), deadline(), mark),
                          QStringLiteral("the right password did not sign in"));
        QCOMPARE(session.api().requestCount("POST", "/auth/login"), 2);
        const QString after = session.app().process().outputSince(mark);
        PAZUNO_E2E_VERIFY(session, after.count(QStringLiteral("[App] route: ")) == 1,
                          QStringLiteral("the refused sign-in moved the user:\n") + after);
    }
};

PAZUNO_TEST_MAIN(TestE2eSignIn)
#include "tst_e2e_signin.moc"
