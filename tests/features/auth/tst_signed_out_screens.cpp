// The signed-out screens on screen, driven as a user drives them (keys, clicks, drags)
// with the real session controller against the fake API server: sign-in in both forms,
// the second factor, the one-time-code dialog, forgot → reset → sign-in, the system
// pages' keys and refused back navigation, and the introduction's keys, swipe and flag.

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/plugins/local_auth_client.h"
#include "core/services/user_settings/app_lock_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/auth/screens/onboarding_controller.h"
#include "features/auth/screens/system_pages.h"
#include "signed_out_fixture.h"
#include "support/fake_channel.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

// A maintenance source that is permanently switched on and gives fixed texts. The title
// "Upgrading" is what systemPagesRefuseBack expects on the maintenance page, so a match there
// shows that the page reads its text from the registered source.
class FakeMaintenance final : public MaintenancePageSource {
public:
    // Counts the refreshes asked of this source. The maintenance page must bring it to 1 with the
    // Return key.
    int fetches = 0;
    [[nodiscard]] bool isMaintenanceMode() const override { return true; }
    [[nodiscard]] QString maintenanceTitle() const override { return QStringLiteral("Upgrading"); }
    [[nodiscard]] QString maintenanceMessage() const override { return QStringLiteral("Soon."); }
    // Has nothing to wait for, so a page that awaits the refresh goes on at once.
    QCoro::Task<> fetchAndActivate() override {
        ++fetches;
        co_return;
    }
};

}  // namespace

// Drives one QML page per test through real window events and checks what came out of it: requests
// the fake server recorded, moves the navigator recorded, toasts and item properties. Qt Test runs
// init() and cleanup() around each data row, so no page, route or toast carries over from one row
// to the next. Checks use QTRY_ where the result arrives later through the event loop, and plain
// QCOMPARE where it must already hold.
class TestSignedOutScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedOutFixture> f;
    // Declared after the fixture, so that it is also destroyed first if the test object goes away
    // with a page still open. The page works with services the fixture set up.
    std::unique_ptr<QuickPage> m_page;

    // The imports are put in front here, so callers pass just the component, for example
    // "LoginScreen {}". QML that doesn't load gives a non-empty error text, which becomes the
    // failure message.
    void show(const QByteArray& qml, int width, int height = 800) {
        m_page = std::make_unique<QuickPage>();
        const QString error =
            m_page->show("import QtQuick\nimport Pazuno.Auth\n" + qml, QSize(width, height));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Looks the item up anew on each call and gives null when there is none; tests use that to
    // check absence. Don't keep a pointer across a resize that swaps the layout, because the old
    // item goes away with its form.
    QQuickItem* find(const char* name) const { return m_page->findAny(QString::fromLatin1(name)); }
    // For things that are not visual items, such as the code dialog, which is opened and checked
    // through its QObject.
    QObject* object(const char* name) const { return m_page->object(QString::fromLatin1(name)); }
    // Takes the name of the whole field and gives the text input inside it, which is where focus,
    // text and echoMode are read.
    QQuickItem* inputOf(const char* field) const {
        return m_page->inputOf(QString::fromLatin1(field));
    }
    void type(const QString& text) const { m_page->type(text); }
    void key(Qt::Key k) const { m_page->key(k); }
    // A failure names the item that could not be clicked, since the check inside this helper would
    // otherwise not tell which button was meant.
    void click(const char* name) const {
        QVERIFY2(m_page->clickWhenShown(QString::fromLatin1(name)), name);
    }

private slots:
    // Runs once, ahead of all tests: the fonts and the QML types have to be in place before show()
    // loads the first page.
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        AuthScreensModule::registerTypes();
    }
    void init() {
        f = std::make_unique<SignedOutFixture>();
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        // The result is dropped on purpose. It empties the list of collected QML warnings, so that
        // cleanup() judges just those raised during this test.
        takeQmlWarnings();
    }
    void cleanup() {
        // The page goes before the fixture, because its items and bindings may still reach the
        // services behind them while they are torn down.
        m_page.reset();
        f.reset();
        // Read after both resets, so a binding that breaks while the page closes fails the test as
        // well.
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // ---- sign-in

    void keyboardSignInAtBothWidths_data() {
        // The widths sit on either side of the layout switch: 719 still gives the mobile wrapper,
        // 720 already gives the desktop layout. Both are run with an accepted and a refused
        // sign-in.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("layout");
        QTest::newRow("719, refused") << 719 << false << "mobileAuthWrapper";
        QTest::newRow("720, refused") << 720 << false << "desktopAuthLayout";
        QTest::newRow("719, signed in") << 719 << true << "mobileAuthWrapper";
        QTest::newRow("720, signed in") << 720 << true << "desktopAuthLayout";
    }
    void keyboardSignInAtBothWidths() {
        QFETCH(int, width);
        QFETCH(bool, accepted);
        QFETCH(QString, layout);
        // The answer is chosen before the page exists, so it is ready whenever the form sends.
        f->server->route("POST", "/auth/login",
                         accepted
                             ? FakeResponse::json(200, sessionAnswer("ade@shop.ng", "salesperson"))
                             : FakeResponse::error(401, "Incorrect email or password."));
        show("LoginScreen {}", width);
        QVERIFY(find(layout.toLatin1()));
        // The two brand items exclude each other. At 720 the panel must exist and the header must
        // not; at 719 it is the other way round.
        QCOMPARE(find("authBrandPanel") != nullptr, width >= 720);
        QCOMPARE(find("authBrandHeader") != nullptr, width < 720);
        // Nothing was clicked: the form itself must put the focus in the e-mail field. The wait
        // matters because keys typed before the focus arrives would go elsewhere.
        QTRY_VERIFY(inputOf("emailField")->hasActiveFocus());
        type("ade@shop.ng");
        key(Qt::Key_Tab);
        QTRY_VERIFY(inputOf("passwordField")->hasActiveFocus());
        type("Secret12");
        key(Qt::Key_Return);
        // Waiting for the count to reach 1 also guarantees that at(0) on the next line has a
        // request to read.
        QTRY_COMPARE(f->requestsTo("/auth/login").size(), 1);
        const Json sent = json::parse(f->requestsTo("/auth/login").at(0).body);
        QCOMPARE(QString::fromStdString(sent.at("email").get<std::string>()),
                 QStringLiteral("ade@shop.ng"));
        QCOMPARE(QString::fromStdString(sent.at("password").get<std::string>()),
                 QStringLiteral("Secret12"));
        if (accepted) {
            // The signed-in role decides the landing page; a salesperson lands on /sales. After
            // that the typed password must be gone from the form.
            QTRY_COMPARE(f->navigator->calls, QStringList{"go /sales"});
            QTRY_COMPARE(inputOf("passwordField")->property("text").toString(), QString());
        } else {
            // The server's own message is the toast title, and a refused sign-in must not
            // navigate.
            QTRY_COMPARE(f->toastTitles(), QStringList{"Incorrect email or password."});
            QVERIFY(f->navigator->calls.isEmpty());
        }
    }

    // Three spaces count as no password: the form answers with its own message under the field and
    // sends nothing.
    void blankPasswordIsRefusedUnderTheField() {
        show("LoginScreen {}", 1280);
        QTRY_VERIFY(inputOf("emailField")->hasActiveFocus());
        type("ade@shop.ng");
        key(Qt::Key_Tab);
        type("   ");
        key(Qt::Key_Return);
        // Searched inside the password field, because the e-mail field has a child of the same
        // name.
        auto* message = find("passwordField")->findChild<QQuickItem*>("fieldMessage");
        QTRY_COMPARE(message->property("text").toString(), QStringLiteral("Enter your password"));
        // A QTRY check would accept the empty list at its first look. The fixed wait gives a
        // request that should not exist the time to show up.
        QTest::qWait(30);  // no sign-in may be sent
        QVERIFY(f->requestsTo("/auth/login").isEmpty());
    }

    // The typed password has to survive two changes: the echo mode switched by the eye, and the
    // swap from the wide form to the narrow one.
    void eyeShowsThePasswordAndResizingKeepsIt() {
        show("LoginScreen {}", 1280);
        QTRY_VERIFY(inputOf("emailField")->hasActiveFocus());
        key(Qt::Key_Tab);
        type("Secret12");
        QCOMPARE(inputOf("passwordField")->property("echoMode").toInt(), 2);  // password
        click("passwordEye");
        QTRY_COMPARE(inputOf("passwordField")->property("echoMode").toInt(), 0);  // normal
        QCOMPARE(inputOf("passwordField")->property("text").toString(), QStringLiteral("Secret12"));
        // Going from 1280 to 600 crosses the switch at 720, so the desktop form is removed and the
        // mobile one is built with input items of its own. The text can appear there only if it is
        // kept outside the input that was typed into.
        m_page->resize(QSize(600, 800));
        QTRY_VERIFY(find("mobileAuthWrapper"));
        QTRY_VERIFY(!find("desktopAuthLayout"));  // the wide form is gone
        // inputOf() is asked again here, so this reads the field of the new form and not the one
        // typed into.
        QTRY_COMPARE(inputOf("passwordField")->property("text").toString(),
                     QStringLiteral("Secret12"));
        click("forgotPassword");
        QTRY_COMPARE(f->navigator->calls, QStringList{"push /auth/forgot-password"});
    }

    // ---- second factor

    void secondFactorScreen() {
        // Starts with the e-mail code as the active factor, then switches to the backup code and
        // on to the authenticator code, which is the one that gets sent.
        f->server->route("POST", "/auth/mfa/verify", FakeResponse::json(200, sessionAnswer()));
        show(
            "MfaVerificationScreen { routeExtra: ({challengeToken: 'ch-1', email: 'ade@shop.ng',"
            " factor: 'email_otp', factors: ['email_otp', 'totp', 'backup_code']}) }",
            1280);
        QCOMPARE(find("mfaPlate")->property("title").toString(),
                 QStringLiteral("Verify this device"));
        QVERIFY(find("option_totp"));
        QVERIFY(find("option_backup_code"));
        // The active factor is not offered as an alternative. Of the three factors passed in, the
        // other two have an option.
        QVERIFY(!find("option_email_otp"));
        click("option_backup_code");
        QTRY_COMPARE(find("mfaPlate")->property("title").toString(),
                     QStringLiteral("Use a backup code"));
        QTRY_VERIFY(find("backupField")->isVisible());
        // Pressed with the backup field still empty, so the screen answers with its own error. The
        // request count of 1 further down also shows that this press sent nothing.
        click("verifyButton");
        QTRY_COMPARE(find("mfaError")->property("text").toString(),
                     QStringLiteral("Enter the verification code."));
        click("option_totp");
        QTRY_VERIFY(find("mfaCells")->isVisible());
        // The cells expose their real input through the "input" property. Typing has to wait for
        // it to have focus, since keys go to whichever item is focused.
        QTRY_VERIFY(find("mfaCells")->property("input").value<QQuickItem*>()->hasActiveFocus());
        type("123456");  // the sixth digit sends
        QTRY_COMPARE(f->requestsTo("/auth/mfa/verify").size(), 1);
        QTRY_COMPARE(f->navigator->calls, QStringList{"go /"});
        QCOMPARE(f->toastTitles(), QStringList{"Device verified."});
    }

    // ---- the one-time-code dialog

    void codeDialogStates() {
        // Follows one dialog through its states: first send, countdown, incomplete code, refused
        // code, resend allowed, closed. The fixture's clock is moved by hand, so the seconds in
        // the label are exact.
        f->server->route("POST", "/auth/email/send-otp", FakeResponse::ok(Json::object()));
        // The message is deliberately general while the code is OTP_INVALID. The dialog must show
        // its own sentence for that code, which proves that it goes by the code and not by the
        // message.
        f->server->route(
            "POST", "/auth/email/verify-otp",
            FakeResponse::error(400, "Something went wrong. Please try again.", "OTP_INVALID"));
        // The dialog is wrapped in an Item to give the page a visual root. The address is given in
        // mixed case and must appear in lower case in the dialog's text.
        show(
            "Item { ContactVerificationDialog { Component.onCompleted: "
            "controller.configureEmail('ADE@shop.ng') } }",
            1280);
        // Opening is enough to send the first code; no button is pressed before the request is
        // expected.
        QMetaObject::invokeMethod(object("contactVerificationDialog"), "open");
        QTRY_COMPARE(f->requestsTo("/auth/email/send-otp").size(), 1);
        QTRY_COMPARE(find("resendButton")->property("label").toString(),
                     QStringLiteral("Send a new code in 30s"));
        QCOMPARE(find("codeStageText")->property("text").toString(),
                 QStringLiteral("Enter the 6-digit code we sent to ade@shop.ng. It expires in 10 "
                                "minutes."));
        QVERIFY(!find("resendButton")->isEnabled());
        // The countdown starts at 30 seconds, so 10 seconds later the label must read 20s. The
        // label is compared without waiting, so it has to follow the clock directly.
        f->clock->advance(10s);
        QCOMPARE(find("resendButton")->property("label").toString(),
                 QStringLiteral("Send a new code in 20s"));
        QTRY_VERIFY(find("codeCells")->property("input").value<QQuickItem*>()->hasActiveFocus());
        // Five digits leave the button disabled. The sixth one submits by itself, which is why the
        // error below appears without a click.
        type("12345");
        QVERIFY(!find("verifyButton")->isEnabled());
        type("6");
        QTRY_COMPARE(find("verificationError")->property("message").toString(),
                     QStringLiteral("That code is not correct. Check it and try again."));
        // A refused code is cleared from the cells, so the user can type the next one straight
        // away.
        QTRY_COMPARE(find("codeCells")->property("code").toString(), QString());
        // 10 + 20 seconds reach the full 30, so the label loses its number and the button becomes
        // usable again.
        f->clock->advance(20s);
        QCOMPARE(find("resendButton")->property("label").toString(),
                 QStringLiteral("Send a new code"));
        QTRY_VERIFY(find("resendButton")->isEnabled());
        click("closeButton");
        QTRY_VERIFY(!object("contactVerificationDialog")->property("visible").toBool());
    }

    // ---- password recovery

    void forgotThenResetThenSignIn() {
        // Walks through both recovery pages with one fixture, so the navigator's calls and the
        // toasts of the first page are still listed while the second one is checked.
        f->server->route("POST", "/auth/forgot-password", FakeResponse::ok(Json::object()));
        f->server->route("POST", "/auth/reset-password-with-code",
                         FakeResponse::ok(Json::object()));
        show("ForgotPasswordScreen {}", 480);
        QTRY_VERIFY(inputOf("emailField")->hasActiveFocus());
        // Has no dot after the @ and is refused. The test then types ".ng" without clicking, so
        // the field must keep both its text and its focus after the refusal.
        type("ade@shop");
        key(Qt::Key_Return);
        auto* message = find("emailField")->findChild<QQuickItem*>("fieldMessage");
        QTRY_COMPARE(message->property("text").toString(),
                     QStringLiteral("Enter a valid email address"));
        type(".ng");
        key(Qt::Key_Return);
        QTRY_COMPARE(f->navigator->calls, QStringList{"push /auth/reset-password"});
        QCOMPARE(f->toastTitles(), QStringList{"Password recovery code sent."});
        // Taken from the recorded push: the reset page needs the address, and it travels as the
        // route's extra data.
        const QVariantMap extra = f->navigator->extras.at(0);
        // show() builds the new page before its assignment drops the old one. Without this reset
        // both pages would exist for a moment.
        m_page.reset();

        show("ResetPasswordScreen { routeExtra: ({email: 'ade@shop.ng'}) }", 1280);
        QTRY_VERIFY(find("resetCode")->property("input").value<QQuickItem*>()->hasActiveFocus());
        QCOMPARE(extra.value("email").toString(), QStringLiteral("ade@shop.ng"));
        // One digit short on purpose, while both passwords will be valid and equal, so the code is
        // the single reason for the refusal that follows.
        type("12345");
        inputOf("newPasswordField")->forceActiveFocus();
        type("NewSecret1");
        // Return in the first password field moves on to the confirmation; Return in the
        // confirmation submits.
        key(Qt::Key_Return);
        QTRY_VERIFY(inputOf("confirmPasswordField")->hasActiveFocus());
        type("NewSecret1");
        key(Qt::Key_Return);
        QTRY_COMPARE(find("codeError")->property("text").toString(),
                     QStringLiteral("Enter the 6-digit code"));
        QVERIFY(find("codeError")->isVisible());
        // The incomplete code was stopped on the page, so the server has seen no reset request
        // yet.
        QVERIFY(f->requestsTo("/auth/reset-password-with-code").isEmpty());
        find("resetCode")->property("input").value<QQuickItem*>()->forceActiveFocus();
        // Completes the code to 123456. The test then goes back to the confirmation field and
        // submits from there with Return.
        type("6");
        inputOf("confirmPasswordField")->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(f->requestsTo("/auth/reset-password-with-code").size(), 1);
        // last() is needed because the list still begins with the push made by the forgot-password
        // page.
        QTRY_COMPARE(f->navigator->calls.last(), QStringLiteral("go /auth/login"));
        QCOMPARE(f->toastTitles().last(), QStringLiteral("Password reset successfully."));
        QCOMPARE(inputOf("newPasswordField")->property("text").toString(), QString());
    }

    // ---- system pages

    void systemPagesRefuseBack_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        // The moves expected after Return. An empty list means that the page's action does not
        // navigate.
        QTest::addColumn<QStringList>("onEnter");
        QTest::newRow("app lock") << "AppLockScreen"
                                  << "Your shop is locked" << QStringList{};
        QTest::newRow("maintenance") << "MaintenanceScreen"
                                     << "Upgrading" << QStringList{};
        QTest::newRow("connection error") << "ConnectionErrorScreen"
                                          << "You're offline" << QStringList{"go /splash"};
    }
    void systemPagesRefuseBack() {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QStringList, onEnter);
        auto maintenance = std::make_shared<FakeMaintenance>();
        registry().put<MaintenancePageSource>(maintenance);
        // Puts a page underneath, so that going back would be possible. With a single entry,
        // staying put would prove nothing about the refusal.
        f->navigator->stack = {"/sales", "/x"};
        show(page.toLatin1() + " {}", 480);
        QTRY_COMPARE(find("systemTitle")->property("text").toString(), title);
        // Covers both ways back: Escape on a keyboard and the Back key of a phone.
        key(Qt::Key_Escape);
        key(Qt::Key_Back);
        QTest::qWait(20);  // no move may follow
        QVERIFY(f->navigator->calls.isEmpty());
        // The root item also has to state the refusal as a property, apart from ignoring the keys.
        QCOMPARE(m_page->root()->property("allowsBack").toBool(), false);
        key(Qt::Key_Return);
        QTRY_COMPARE(f->navigator->calls, onEnter);
        if (page == "MaintenanceScreen") QTRY_COMPARE(maintenance->fetches, 1);
        if (page == "AppLockScreen")
            QCOMPARE(find("systemMessage")->property("text").toString(),
                     QStringLiteral("Use Face ID, your fingerprint or your phone's passcode to "
                                    "open Pazuno."));
    }

    // The lock page starts an attempt by itself once drawn. When the platform does not
    // confirm the user, the message turns to the retry text and stays so for the page's
    // life, even after "Unlock" succeeds; a confirmed user (or a device with nothing to
    // verify with) is let in and the first text stays.
    void appLockPageAfterAnUnlockAttempt_data() {
        // In the rows with an error code, "confirmed" is not used, since the platform then answers
        // with a failure in place of a yes or no.
        QTest::addColumn<bool>("confirmed");  // what "authenticate" answers, when it answers
        QTest::addColumn<QString>("error");   // a platform error code instead, or empty
        QTest::addColumn<bool>("letIn");
        QTest::newRow("refused") << false << QString() << false;
        QTest::newRow("platform error") << false << "LockedOut" << false;
        QTest::newRow("confirmed") << true << QString() << true;
        QTest::newRow("nothing to verify with")
            << false << QString::fromLatin1(LocalAuthClient::noCredentials) << true;
    }
    void appLockPageAfterAnUnlockAttempt() {
        QFETCH(bool, confirmed);
        QFETCH(QString, error);
        QFETCH(bool, letIn);
        const QString firstText = QStringLiteral(
            "Use Face ID, your fingerprint or your phone's passcode to open Pazuno.");
        const QString retryText =
            QStringLiteral("We couldn't confirm it's you. Tap Unlock to try again.");
        engine::LocalMessenger messenger;
        FakeChannel platform(messenger, QString::fromLatin1(engine::channel::localAuth));
        // An empty error gives a successful reply that carries the yes or no. The "refused" row
        // therefore answers success(false), which means asked but not confirmed, while the
        // "platform error" row answers failure("LockedOut").
        platform.answer("authenticate", error.isEmpty()
                                            ? engine::ChannelReply::success(confirmed)
                                            : engine::ChannelReply::failure(error, "no"));
        AppLifecycle lifecycle;
        auto lock = std::make_shared<AppLockService>(
            f->storage->service(), LocalAuthClient(&messenger), *f->clock, lifecycle);
        // The lock is closed and registered before the page is shown, because the page starts its
        // attempt without being asked.
        lock->setSupported(true);
        lock->setLocked(true);
        registry().put<AppLockService>(lock);

        show("AppLockScreen {}", 480);
        QTRY_COMPARE(platform.callCount("authenticate"), 1);
        QCOMPARE(platform.calls().first().arguments.toMap().value("reason").toString(),
                 QStringLiteral("Unlock to see your shop's records"));
        // The attempt has to be over before the lock is read; until then "locked" could still be
        // the state from before the reply.
        QTRY_VERIFY(!lock->unlocking());
        QCOMPARE(lock->locked(), !letIn);
        auto* message = find("systemMessage");
        QTRY_COMPARE(message->property("text").toString(), letIn ? firstText : retryText);
        // The rows that let the user in are finished here, as there is nothing left to retry.
        if (letIn) return;

        // "Unlock" asks again; this time the platform confirms the user.
        platform.answer("authenticate", engine::ChannelReply::success(true));
        click("systemAction");
        QTRY_VERIFY(!lock->locked());
        // One call came from the page on its own and one from the click, so 2 also rules out a
        // hidden extra attempt.
        QCOMPARE(platform.callCount("authenticate"), 2);
        QCOMPARE(message->property("text").toString(), retryText);
    }

    // The stack decides what going back means. With /x on top of /sales the page pops; with /x
    // alone there is nothing to return to, so it goes to /splash.
    void errorPageGoesBack_data() {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("call");
        QTest::newRow("Escape with a page under it")
            << QStringList{"/sales", "/x"} << int(Qt::Key_Escape) << "pop";
        QTest::newRow("Enter as the first page")
            << QStringList{"/x"} << int(Qt::Key_Return) << "go /splash";
    }
    void errorPageGoesBack() {
        QFETCH(QStringList, stack);
        QFETCH(int, key);
        QFETCH(QString, call);
        f->navigator->stack = stack;
        show("ErrorScreen {}", 1280);
        QTRY_COMPARE(find("systemTitle")->property("text").toString(),
                     QStringLiteral("Something went wrong"));
        // Sent straight to the window, because the fetched variable "key" hides the helper of the
        // same name in this function.
        QTest::keyClick(m_page->window(), Qt::Key(key));
        QTRY_COMPARE(f->navigator->calls, QStringList{call});
    }

    // The error page shows the bundle's own animation "error.json", 160 high and centred
    // over the title: a red disc with a white mark pops in. It ends on that picture
    // whether the animation plays through or its frames never come (its renderer fell
    // behind and left it on the first frame, where the disc has no size).
    void errorPageShowsItsPicture_data() {
        QTest::addColumn<bool>("stalled");
        QTest::newRow("played") << false;
        QTest::newRow("stuck on its first frame") << true;
    }
    void errorPageShowsItsPicture() {
        QFETCH(bool, stalled);
        show("ErrorScreen {}", 1280);
        QQuickItem* animation = nullptr;
        // The lookup is part of the polled condition, so it is repeated until the animation
        // exists, and the pointer is then kept for the checks below.
        QTRY_VERIFY((animation = find("errorAnimation")) != nullptr);
        QCOMPARE(animation->property("source").toUrl(),
                 QUrl::fromLocalFile(QStringLiteral(PAZUNO_ASSET_DIR "/error.json")));
        if (stalled) {
            // The jump to frame 0 has to wait for Ready, when the animation's data is loaded.
            // Stopped there, it shows the state in which the disc has no size yet.
            QTRY_COMPARE(animation->property("status").toInt(), 2);  // LottieAnimation.Ready
            QVERIFY(QMetaObject::invokeMethod(animation, "gotoAndStop", Q_ARG(int, 0)));
        }
        QCOMPARE(animation->height(), 160.0);
        QQuickItem* title = find("systemTitle");
        // Both centres are converted to scene coordinates, since positions of items with different
        // parents can't be compared directly.
        const QPointF centre =
            animation->mapToScene(QPointF(animation->width() / 2, animation->height() / 2));
        const QPointF titleCentre =
            title->mapToScene(QPointF(title->width() / 2, title->height() / 2));
        QVERIFY(qAbs(centre.x() - titleCentre.x()) < 1);
        QVERIFY(centre.y() < titleCentre.y());
        // What the window shows left of the mark (the disc) and in the mark's bar.
        const auto shownAt = [&](QPointF offset) {
            const QImage frame = m_page->window()->grabWindow();
            // Offsets are in logical units but the grabbed image is in device pixels. At a ratio
            // of 2 the point (100, 50) is pixel (200, 100).
            return frame.pixelColor(((centre + offset) * frame.devicePixelRatio()).toPoint());
        };
        // Samples two points: 30 left of the centre for the red disc and 11 above it for the white
        // mark. Limits are used in place of exact colours, to allow for blending. A plain white
        // background fails the disc test, as its green and blue are far above 90.
        const auto pictureShown = [&] {
            const QColor disc = shownAt({-30, 0});
            const QColor mark = shownAt({0, -11});
            return disc.red() > 180 && disc.green() < 90 && disc.blue() < 90 &&
                   mark.red() > 230 && mark.green() > 230 && mark.blue() > 230;
        };
        // Allows 10 seconds, for the animation to play out or for the page to replace stuck
        // frames. On failure the message gives the colours found at both points.
        QTRY_VERIFY2_WITH_TIMEOUT(pictureShown(), qPrintable(shownAt({-30, 0}).name() + " " +
                                                             shownAt({0, -11}).name()),
                                  10000);
        // It stays: nothing may take it away.
        QTest::qWait(300);
        QVERIFY(pictureShown());
    }

    // The space left beside the card differs by width: 700 - 640 = 60, 500 - 460 = 40, and at 1280
    // the card stops at 960 with 320 left over.
    void legalPagesCapTheirCard_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cardWidth");
        QTest::newRow("privacy at 700") << "PrivacyPolicyScreen" << 700 << 640;
        QTest::newRow("terms at 500") << "TermsOfServiceScreen" << 500 << 460;
        QTest::newRow("terms at 1280") << "TermsOfServiceScreen" << 1280 << 960;
    }
    void legalPagesCapTheirCard() {
        QFETCH(QString, page);
        QFETCH(int, width);
        QFETCH(int, cardWidth);
        show(page.toLatin1() + " {}", width);
        // Rounded, because item widths are floating-point numbers and the layout may yield a
        // fraction.
        QTRY_COMPARE(qRound(find("legalCard")->width()), cardWidth);
    }

    // ---- introduction

    void introductionKeysOnWide() {
        show("OnboardingScreen {}", 1280);
        // The flag is stored as soon as the introduction is shown, before a page is turned.
        // Comparing with an optional tells a stored true from a missing key.
        QTRY_COMPARE(f->storage->service().getBool("has_seen_onboarding"),
                     std::optional<bool>(true));
        auto* intro = &OnboardingController::to();
        QTRY_VERIFY(find("desktopIntro")->hasActiveFocus());
        // Left on the first page must stay at 0 and not wrap round to the last one.
        key(Qt::Key_Left);
        QCOMPARE(intro->currentPage(), 0);
        key(Qt::Key_Right);
        QCOMPARE(intro->currentPage(), 1);
        QTRY_COMPARE(find("introTitle")->property("text").toString(),
                     QStringLiteral("Sell without internet."));
        // A held key pages once: its repeats are ignored.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        // The event is built by hand because its last argument marks it as an auto-repeat.
        // sendEvent delivers it before returning, so the page number can be compared right away.
        QCoreApplication::sendEvent(m_page->window(), &repeat);
        QCOMPARE(intro->currentPage(), 1);
        // Three presses from page 1 give 2, then 3, and the last one changes nothing, because page
        // 3 is the end.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(intro->currentPage(), 3);
        QTRY_COMPARE(find("introPrimary")->property("label").toString(),
                     QStringLiteral("Create account"));
        QVERIFY(!find("skipIntroBottom")->isVisible());
        click("introPrimary");
        QTRY_COMPARE(f->navigator->calls, QStringList{"go /auth/register"});
    }

    void introductionSwipeOnNarrow() {
        show("OnboardingScreen {}", 480, 800);
        auto* intro = &OnboardingController::to();
        auto* area = find("swipeArea");
        QTRY_VERIFY(area && area->isVisible());
        // Starts at 80 percent of the width to leave room for the drag to the left. In an area 480
        // wide that is 384, and the drag ends at 224.
        const QPoint start =
            area->mapToScene(QPointF(area->width() * 0.8, area->height() / 2)).toPoint();
        QTest::mousePress(m_page->window(), Qt::LeftButton, {}, start);
        // Moves 40, 80, 120 and then 160 to the left with a short delay before each, so that the
        // area sees a drag in progress and not one jump.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(m_page->window(), start - QPoint(40 * step, 0), 5);
        QTest::mouseRelease(m_page->window(), Qt::LeftButton, {}, start - QPoint(160, 0), 5);
        QTRY_COMPARE(intro->currentPage(), 1);
        // Jumps to the last page through the controller; the swipe itself has been proven by the
        // step before.
        intro->onPageChanged(3);
        QTRY_COMPARE(find("introPrimary")->property("label").toString(),
                     QStringLiteral("Get started"));
        // On the narrow layout the skip button is faded out and disabled, so its opacity and
        // enabled state are checked here and not its visibility.
        QTRY_VERIFY(!find("skipMobile")->isEnabled());
        QTRY_COMPARE(find("skipMobile")->opacity(), 0.0);
        click("introPrimary");
        QTRY_COMPARE(f->navigator->calls, QStringList{"go /auth/login"});
    }
};

// The test class is declared in a .cpp, so its generated .moc has to be included after it for the
// slots to be found and linked.
PAZUNO_QUICK_TEST_MAIN(TestSignedOutScreens)
#include "tst_signed_out_screens.moc"
