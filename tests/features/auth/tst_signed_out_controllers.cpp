// The logic behind the signed-out screens, against the fake API server: the recovery,
// second-factor and one-time-code requests, the sign-in form's outcomes, the factor
// matrix, the code dialog's states and resend wait (on the fake clock), the
// introduction's paging and flag, and the system pages' moves.

#include <QSignalSpy>
#include <QtTest>

#include "features/auth/screens/auth_screen_controllers.h"
#include "features/auth/screens/contact_verification.h"
#include "features/auth/screens/onboarding_controller.h"
#include "features/auth/screens/system_pages.h"
#include "core/utils/auth_validator.h"
#include "features/auth/utils/offline_password.h"
#include "signed_out_fixture.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

// Used where a test checks chosen fields of a request; tests that pin the whole body compare the
// raw bytes or the dumped text instead.
Json bodyOf(const RecordedRequest& r) { return json::parse(r.body); }

QString text(const Json& j, const char* key) {
    return QString::fromStdString(j.at(key).get<std::string>());
}

// Stands in for the maintenance source with two switches: `on` is what isMaintenanceMode() reports
// now, and `endsOnFetch` decides whether a fetch turns it off. A page that looked at the mode
// before fetching would therefore see the old value.
class FakeMaintenance final : public MaintenancePageSource {
public:
    bool on = true;
    bool endsOnFetch = false;
    int fetches = 0;
    QString title = QStringLiteral("Upgrading");
    [[nodiscard]] bool isMaintenanceMode() const override { return on; }
    [[nodiscard]] QString maintenanceTitle() const override { return title; }
    [[nodiscard]] QString maintenanceMessage() const override { return QStringLiteral("Soon."); }
    // Nothing is awaited in here, so the count and the flag are already updated when the caller's
    // co_await finishes. The counter lets a test prove that one check makes exactly one fetch.
    QCoro::Task<> fetchAndActivate() override {
        ++fetches;
        if (endsOnFetch) on = false;
        co_return;
    }
};

}  // namespace

class TestSignedOutControllers : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedOutFixture> f;

private slots:
    // QtTest runs this before every test function and again before every data row, so routes,
    // recorded requests, toasts and navigator calls start anew each time. That is why tests can
    // compare whole lists, such as the navigator's calls, instead of looking for one entry.
    void init() { f = std::make_unique<SignedOutFixture>(); }
    // Runs after the test function has returned, so controllers that live on its stack are
    // destroyed before the fixture they work with.
    void cleanup() { f.reset(); }

    // ---- requests

    void recoveryAndCodeRequests_data() {
        // The `body` column is the exact text the request must carry. `expected` holds either the
        // value of a successful result or "failure: " followed by the failure's message, so one
        // column covers both outcomes.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // The top-level message "OK" is not passed on: with no message inside `data`, the
        // repository falls back to its own sentence. The next row has data.message, and that text
        // wins.
        QTest::newRow("forgot, default text") << "forgot"
                                              << "/auth/forgot-password"
                                              << R"({"email":"ade@shop.ng"})"
                                              << R"({"success":true,"message":"OK","data":{}})"
                                              << "Password recovery code sent.";
        QTest::newRow("forgot, server text") << "forgot"
                                             << "/auth/forgot-password"
                                             << R"({"email":"ade@shop.ng"})"
                                             << R"({"data":{"message":"Check your inbox"}})"
                                             << "Check your inbox";
        QTest::newRow("reset, default text")
            << "reset"
            << "/auth/reset-password-with-code"
            << R"({"email":"ade@shop.ng","code":"123456","newPassword":"Secret12"})"
            << R"({"success":true,"message":"OK"})"
            << "Password reset successfully.";
        // The empty install id passed for this row must leave the key out of the body altogether,
        // not send it as an empty string. The row after it passes "i-1" and expects the key.
        QTest::newRow("phone send without install id")
            << "sendPhone"
            << "/auth/phone/send-otp"
            << R"({"phone":"08031234567"})"
            << R"({"success":true})"
            << "We sent a 6-digit code to your WhatsApp.";
        QTest::newRow("phone verify with install id")
            << "verifyPhone"
            << "/auth/phone/verify-otp"
            << R"({"phone":"08031234567","code":"123456","installId":"i-1"})"
            << R"({"data":{"phoneVerificationToken":"pvt"}})"
            << "pvt";
        QTest::newRow("email verify") << "verifyEmail"
                                      << "/auth/email/verify-otp"
                                      << R"({"email":"ade@shop.ng","code":"123456"})"
                                      << R"({"data":{"emailVerificationToken":"evt"}})"
                                      << "evt";
        // A 200 answer is not enough for success here. Without a token there is nothing to hand to
        // the caller, so the result must be a failure with the general text.
        QTest::newRow("verify answer without token")
            << "verifyEmail"
            << "/auth/email/verify-otp"
            << R"({"email":"ade@shop.ng","code":"123456"})"
            << R"({"data":{}})"
            << "failure: Something went wrong. Please try again.";
    }
    void recoveryAndCodeRequests() {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        f->server->route("POST", path, FakeResponse::json(200, json::parse(answer.toUtf8())));
        AuthRepository& repo = f->auth->authRepository();
        // Starts as a failure with its own text, so an operation name that matches none of the
        // branches below shows up as "failure: not run" instead of passing unnoticed.
        Result<QString> result = Failure(QStringLiteral("not run"));
        if (operation == "forgot") result = await(repo.forgotPassword("ade@shop.ng"));
        if (operation == "reset")
            result = await(repo.resetPassword("ade@shop.ng", "123456", "Secret12"));
        if (operation == "sendPhone") result = await(repo.sendPhoneOtp("08031234567", QString()));
        if (operation == "verifyPhone")
            result = await(repo.verifyPhoneOtp("08031234567", "123456", QStringLiteral("i-1")));
        if (operation == "verifyEmail")
            result = await(repo.verifyEmailOtp("ade@shop.ng", "123456"));
        // Folds both outcomes into one string for the comparison. valueOrNull() is dereferenced
        // only after isSuccess(), and failureOrNull() only on the other branch.
        const QString got = result.isSuccess()
                                ? *result.valueOrNull()
                                : QStringLiteral("failure: ") + result.failureOrNull()->message();
        QCOMPARE(got, expected);
        const auto sent = f->requestsTo(path);
        // QCOMPARE leaves the function on a mismatch, so the first element is read only when
        // exactly one request was recorded.
        QCOMPARE(sent.size(), 1);
        // Compares text rather than parsed JSON, so the order of the keys and the absence of extra
        // ones are part of the check.
        QCOMPARE(QString::fromUtf8(sent[0].body), body);
    }

    // ---- sign-in form

    void signInOutcomes_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("destination");
        QTest::newRow("administrator") << "admin"
                                       << "go /";
        QTest::newRow("salesperson") << "salesperson"
                                     << "go /sales";
    }
    void signInOutcomes() {
        QFETCH(QString, role);
        QFETCH(QString, destination);
        // The server answers both rows with the same address and differs only in the role, so the
        // destination can depend on nothing else: "admin" leads to "go /" and "salesperson" to "go
        // /sales".
        f->server->route("POST", "/auth/login",
                         FakeResponse::json(200, sessionAnswer("ade@shop.ng", role.toLatin1())));
        LoginController& login = LoginController::to();
        login.screenOpened();
        login.setEmail(QStringLiteral(" ade@shop.ng "));
        login.setPassword(QStringLiteral("Secret12"));
        await(login.runLogin());
        QCOMPARE(f->navigator->calls, QStringList{destination});
        // The password has done its work.
        QCOMPARE(login.password(), QString());
        QCOMPARE(login.email(), QStringLiteral(" ade@shop.ng "));
        const Json sent = bodyOf(f->requestsTo("/auth/login").at(0));
        QCOMPARE(text(sent, "email"), QStringLiteral("ade@shop.ng"));
    }

    void signInFailureShowsAToastAndKeepsTheForm() {
        f->server->route("POST", "/auth/login",
                         FakeResponse::error(401, "Incorrect email or password."));
        LoginController& login = LoginController::to();
        login.screenOpened();
        login.setEmail(QStringLiteral("ade@shop.ng"));
        login.setPassword(QStringLiteral("wrong"));
        await(login.runLogin());
        QCOMPARE(f->toastTitles(), QStringList{"Incorrect email or password."});
        QVERIFY(f->navigator->calls.isEmpty());
        // A refused sign-in keeps what was typed so it can be corrected, unlike a successful one,
        // which empties the password.
        QCOMPARE(login.password(), QStringLiteral("wrong"));
        // Closing the screen takes the password with it.
        login.screenClosed();
        QCOMPARE(login.password(), QString());
    }

    void signInValidationSendsNothing_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        // Three blanks count as no password at all, so the length of the text alone does not
        // satisfy the rule.
        QTest::newRow("blank password") << "ade@shop.ng"
                                        << "   ";
        // The part after the at sign has no full stop, which is enough to refuse the address even
        // though the password is acceptable.
        QTest::newRow("bad e-mail") << "ade@shop"
                                    << "Secret12";
    }
    void signInValidationSendsNothing() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        LoginController& login = LoginController::to();
        login.setEmail(email);
        login.setPassword(password);
        // The outcome of login() is not awaited here, so a request sent by mistake would be
        // recorded only once the event loop runs. The wait below runs it for 50 ms before the list
        // is checked.
        login.login();
        QTest::qWait(50);  // no sign-in may be sent
        QVERIFY(f->requestsTo("/auth/login").isEmpty());
        QCOMPARE(LoginController::passwordError("  "), QStringLiteral("Enter your password"));
    }

    void secondFactorAnswerOpensTheFactorScreen() {
        // The inner braces around "totp" make a JSON array with one element, which the controller
        // must pass on as a string list. The "factor" entry is the one to show first.
        f->server->route("POST", "/auth/login",
                         FakeResponse::ok(Json{{"mfaRequired", true},
                                               {"challengeToken", "ch-1"},
                                               {"factors", {"totp"}},
                                               {"factor", "totp"},
                                               {"message", "Check your app"}}));
        LoginController& login = LoginController::to();
        login.screenOpened();
        login.setEmail(QStringLiteral("Ade@Shop.ng"));
        login.setPassword(QStringLiteral("Secret12"));
        await(login.runLogin());
        // The factor screen is pushed, while a finished sign-in uses "go". Everything that screen
        // needs travels in the extras, checked one by one below.
        QCOMPARE(f->navigator->calls, QStringList{"push /auth/mfa/verify"});
        const QVariantMap extra = f->navigator->extras.at(0);
        QCOMPARE(extra.value("challengeToken").toString(), QStringLiteral("ch-1"));
        QCOMPARE(extra.value("email").toString(), QStringLiteral("Ade@Shop.ng"));
        QCOMPARE(extra.value("factors").toStringList(), QStringList{"totp"});
        QCOMPARE(extra.value("message").toString(), QStringLiteral("Check your app"));
        // The form gives up the password, but the auth object still holds the credentials. They
        // wait there until the second factor is accepted, when the password may be kept for
        // offline use, or until the challenge's screen closes.
        QCOMPARE(login.password(), QString());
        QVERIFY(f->auth->pendingMfaCredentials().has_value());
    }

    // What was typed for one screen goes with it: the password waiting for a second factor
    // when that challenge's screen closes (another challenge's screen leaves it), and the
    // reset form's e-mailed code with the new passwords.
    void typedSecretsGoWithTheirScreen() {
        f->server->route("POST", "/auth/login",
                         FakeResponse::ok(Json{{"mfaRequired", true}, {"challengeToken", "ch-1"}}));
        QVERIFY(await(f->auth->login("ade@shop.ng", "Secret12")).isSuccess());
        QVERIFY(f->auth->pendingMfaCredentials().has_value());
        {
            // Leaving the block destroys the controller, which plays the part of closing the
            // screen. Its token "ch-0" is not the pending "ch-1", so the waiting password must
            // survive.
            MfaVerificationController earlier;
            earlier.initParams("ch-0", "ade@shop.ng", "email_otp", {}, {});
        }
        QVERIFY(f->auth->pendingMfaCredentials().has_value());
        {
            MfaVerificationController screen;
            // This time the token matches the pending challenge, so destroying the controller must
            // drop the credentials.
            screen.initParams("ch-1", "ade@shop.ng", "email_otp", {}, {});
        }
        QVERIFY(!f->auth->pendingMfaCredentials().has_value());

        ResetPasswordController& reset = ResetPasswordController::to();
        reset.screenOpened("ade@shop.ng");
        reset.setCode("123456");
        reset.setPassword("NewSecret1");
        reset.setConfirmPassword("NewSecret1");
        // The same controller object serves both openings, so anything not cleared on closing
        // would reappear on the next one. Only the address comes back, because screenOpened() is
        // given it again.
        reset.screenClosed();
        reset.screenOpened("ade@shop.ng");
        QCOMPARE(reset.code(), QString());
        QCOMPARE(reset.password(), QString());
        QCOMPARE(reset.confirmPassword(), QString());
        QCOMPARE(reset.email(), QStringLiteral("ade@shop.ng"));
        reset.screenClosed();
    }

    void signInPrefillsTheLastAddressAndSignOutClearsThePassword() {
        // The address must be in storage before the controller is asked for: the field is read
        // straight afterwards, without screenOpened() being called.
        await(f->storage->service().setString("last_logged_in_email", "bola@shop.ng"));
        LoginController& login = LoginController::to();
        QCOMPARE(login.email(), QStringLiteral("bola@shop.ng"));
        f->server->route("POST", "/auth/login", FakeResponse::json(200, sessionAnswer()));
        login.setEmail("ade@shop.ng");
        login.setPassword("Secret12");
        // Signs in through the auth object rather than the form. The password is then typed once
        // more, so the empty value at the end can come only from logout().
        await(f->auth->login("ade@shop.ng", "Secret12"));
        login.setPassword("typed again");
        await(f->auth->logout(false));
        QCOMPARE(login.password(), QString());
    }

    // ---- second factor

    void factorMatrix_data() {
        // `factors` is what the server offers and `factor` the one on show. `cells` tells whether
        // the code is typed into separate cells, and `options` lists the labels of the other ways
        // offered.
        QTest::addColumn<QStringList>("factors");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cells");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("totp only")
            << QStringList{"totp"} << "totp"
            << "Two-step verification" << true << QStringList{"Use backup code"};
        // With an empty factor list the backup code is still offered, so there is always a second
        // way in beside the e-mailed code.
        QTest::newRow("no factors, e-mail code")
            << QStringList{} << "email_otp"
            << "Verify this device" << true << QStringList{"Use backup code"};
        // The only factor is the one already on show, so there is nothing left to switch to.
        QTest::newRow("backup only") << QStringList{"backup_code"} << "backup_code"
                                     << "Use a backup code" << false << QStringList{};
        QTest::newRow("all three") << QStringList{"email_otp", "totp", "backup_code"} << "email_otp"
                                   << "Verify this device" << true
                                   << QStringList{"Use authenticator app", "Use backup code"};
        // The authenticator label comes first although "email_otp" leads the list of factors, so
        // the order of the options does not follow the server's order.
        QTest::newRow("backup chosen of all")
            << QStringList{"email_otp", "totp"} << "backup_code"
            << "Use a backup code" << false
            << QStringList{"Use authenticator app", "Send code to email"};
        // A factor the screen does not know takes the title and the plain field of the backup
        // code. The backup option is offered all the same, because the chosen factor is still
        // "sms", not "backup_code".
        QTest::newRow("unknown factor shown as backup")
            << QStringList{"sms"} << "sms"
            << "Use a backup code" << false << QStringList{"Use backup code"};
    }
    void factorMatrix() {
        QFETCH(QStringList, factors);
        QFETCH(QString, factor);
        QFETCH(QString, title);
        QFETCH(bool, cells);
        QFETCH(QStringList, options);
        MfaVerificationController mfa;
        mfa.initParams("ch", "ade@shop.ng", factor, factors, QString());
        QCOMPARE(mfa.title(), title);
        QCOMPARE(mfa.usesCells(), cells);
        QStringList labels;
        for (const QVariant& o : mfa.options()) labels << o.toMap().value("label").toString();
        QCOMPARE(labels, options);
        // Holds for every row, including those whose list lacks the backup code: initParams() must
        // add it, and it must stand last.
        QVERIFY(mfa.factors().endsWith("backup_code"));
    }

    void factorTextsAndSwitching() {
        MfaVerificationController mfa;
        // An empty route map must not break the screen: the factor falls back to "email_otp" and
        // the address is empty, hence the blank before the full stop in the expected sentence.
        mfa.initFromRoute({});
        QCOMPARE(mfa.factor(), QStringLiteral("email_otp"));
        QCOMPARE(mfa.explanation(),
                 QStringLiteral("This is a new device for your account. Enter the 6-digit code we "
                                "sent to ."));
        mfa.initParams("ch", "ade@shop.ng", "email_otp", {"email_otp", "totp"}, "From server");
        // Two characters are not refused locally, so runVerify() sends them. No route is set for
        // this call in the test, which is what produces the error needed below.
        mfa.setCode("12");
        await(mfa.runVerify());  // goes to the server and fails: an error to clear
        QVERIFY(!mfa.error().isEmpty());
        // Switching empties both the code and the error, since they belong to the factor being
        // left. The server's message is kept as the explanation.
        mfa.switchFactor("totp");
        QCOMPARE(mfa.code(), QString());
        QCOMPARE(mfa.error(), QString());
        QCOMPARE(mfa.explanation(), QStringLiteral("From server"));
        // Blanks alone are the case that runVerify() refuses by itself, with its own wording.
        mfa.setCode("   ");
        await(mfa.runVerify());
        QCOMPARE(mfa.error(), QStringLiteral("Enter the verification code."));
    }

    void verificationStoresThePasswordOnlyForTheSameAccount_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("same address, other case and blanks") << " ADE@shop.ng " << true;
        QTest::newRow("another address") << "bola@shop.ng" << false;
    }
    void verificationStoresThePasswordOnlyForTheSameAccount() {
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        f->server->route("POST", "/auth/login",
                         FakeResponse::ok(Json{{"mfaRequired", true}, {"challengeToken", "ch-1"}}));
        f->server->route("POST", "/auth/mfa/verify", FakeResponse::json(200, sessionAnswer()));
        // This step leaves the typed password pending under "ch-1". It has to come before the
        // verification, which is what turns the password into a verifier or drops it.
        await(f->auth->login(typed, "Secret12"));
        MfaVerificationController mfa;
        mfa.initParams("ch-1", typed, "totp", {"totp"}, QString());
        mfa.setCode(" 123456 ");
        await(mfa.runVerify());
        QCOMPARE(f->toastTitles(), QStringList{"Device verified."});
        QCOMPARE(f->navigator->calls, QStringList{"go /"});
        QVERIFY(f->auth->hasCurrentUser());
        const Json sent = bodyOf(f->requestsTo("/auth/mfa/verify").at(0));
        // The dump pins the whole body: the blanks around the typed code are gone, and the keys
        // keep the order shown.
        QCOMPARE(QString::fromStdString(json::dump(sent)),
                 QStringLiteral(R"({"challengeToken":"ch-1","factor":"totp","code":"123456"})"));
        const QString verifier = f->stored(OfflinePasswordVerifier::storageKey("ade@shop.ng"));
        QCOMPARE(!verifier.isEmpty(), stored);
        // The pending password must go in both rows, whether or not it was stored.
        QVERIFY(!f->auth->pendingMfaCredentials().has_value());
    }

    void refusedAndSuspendedVerification_data() {
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong code") << false << "Invalid verification code.";
        QTest::newRow("suspended business")
            << true << "Your account is suspended. Contact Pazuno support for help.";
    }
    void refusedAndSuspendedVerification() {
        QFETCH(bool, suspended);
        QFETCH(QString, message);
        // The suspended row gets a 200 with a complete session, yet must end like a refusal: the
        // same error and toast handling, no current user and no stored token. The status code
        // alone does not decide the outcome.
        f->server->route(
            "POST", "/auth/mfa/verify",
            suspended ? FakeResponse::json(200, sessionAnswer("ade@shop.ng", "admin", "suspended"))
                      : FakeResponse::error(400, "Invalid verification code."));
        MfaVerificationController mfa;
        mfa.initParams("ch-1", "ade@shop.ng", "email_otp", {}, QString());
        mfa.setCode("123456");
        await(mfa.runVerify());
        QCOMPARE(mfa.error(), message);
        QCOMPARE(f->toastTitles(), QStringList{message});
        // The code stays in the field after a refusal, as the password does on the sign-in form.
        QCOMPARE(mfa.code(), QStringLiteral("123456"));
        QVERIFY(f->navigator->calls.isEmpty());
        QVERIFY(!f->auth->hasCurrentUser());
        QCOMPARE(f->stored("token"), QString());
    }

    // ---- password recovery

    void forgotEmailRule_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "   "
                               << "Enter your email address";
        QTest::newRow("no full stop after the at") << "ade@shop"
                                                   << "Enter a valid email address";
        // An empty message means the value is accepted. The blanks are dropped before the rule is
        // applied, just as they are dropped before sending.
        QTest::newRow("blanks around") << "  ade@shop.ng "
                                       << "";
    }
    void forgotEmailRule() {
        QFETCH(QString, value);
        QFETCH(QString, message);
        QCOMPARE(ForgotPasswordController::emailError(value), message);
    }

    void forgotThenResetThenSignIn() {
        f->server->route("POST", "/auth/forgot-password", FakeResponse::ok(Json::object()));
        f->server->route("POST", "/auth/reset-password-with-code",
                         FakeResponse::ok(Json{{"message", "All set"}}));
        ForgotPasswordController forgot;
        // The blanks typed here must not reach the next screen: the address in the navigator's
        // extras is already trimmed, and the reset step below opens with that form.
        forgot.setEmail("  ade@shop.ng ");
        await(forgot.runSendCode());
        QCOMPARE(f->toastTitles(), QStringList{"Password recovery code sent."});
        QCOMPARE(f->navigator->calls, QStringList{"push /auth/reset-password"});
        QCOMPARE(f->navigator->extras.at(0).value("email").toString(),
                 QStringLiteral("ade@shop.ng"));

        ResetPasswordController& reset = ResetPasswordController::to();
        reset.screenOpened("ade@shop.ng");
        QCOMPARE(ResetPasswordController::subtitleFor(reset.email()),
                 QStringLiteral("Enter the 6-digit code sent to ade@shop.ng and choose a new "
                                "password."));
        reset.setCode("12345");
        // The trailing blank is deliberate. Both passwords are trimmed before they are compared,
        // so confirmError() reports nothing, and the request further down carries "NewSecret1"
        // without the blank.
        reset.setPassword("NewSecret1 ");
        reset.setConfirmPassword("NewSecret1");
        reset.resetPassword();  // five digits: refused locally
        QCOMPARE(ResetPasswordController::codeError("12345"),
                 QStringLiteral("Enter the 6-digit code"));
        QCOMPARE(reset.confirmError("NewSecret1"), QString());
        reset.setCode("123456");
        await(reset.runReset());
        // Exactly one request proves that the earlier try with five digits never left the device.
        QCOMPARE(f->requestsTo("/auth/reset-password-with-code").size(), 1);
        const Json sent = bodyOf(f->requestsTo("/auth/reset-password-with-code").at(0));
        QCOMPARE(text(sent, "newPassword"), QStringLiteral("NewSecret1"));
        // The forgot step has already put entries in the navigator's calls and the toasts, so only
        // the last of each belongs to the reset.
        QCOMPARE(f->navigator->calls.last(), QStringLiteral("go /auth/login"));
        QCOMPARE(f->toastTitles().last(), QStringLiteral("All set"));
        QCOMPARE(reset.password(), QString());
        // The new password is this device's offline password for the address.
        const QString verifier = f->stored(OfflinePasswordVerifier::storageKey("ade@shop.ng"));
        QVERIFY(OfflinePasswordVerifier::_verify("NewSecret1", verifier));
        QCOMPARE(ResetPasswordController::subtitleFor(QString()),
                 QStringLiteral("Enter the 6-digit code sent to your email and choose a new "
                                "password."));
    }

    void failedResetKeepsTheFormAndTheVerifier() {
        f->server->route("POST", "/auth/reset-password-with-code",
                         FakeResponse::error(400, "Invalid or expired code."));
        ResetPasswordController& reset = ResetPasswordController::to();
        reset.screenOpened("ade@shop.ng");
        reset.setCode("123456");
        reset.setPassword("NewSecret1");
        reset.setConfirmPassword("NewSecret1");
        await(reset.runReset());
        QCOMPARE(f->toastTitles(), QStringList{"Invalid or expired code."});
        QVERIFY(f->navigator->calls.isEmpty());
        QCOMPARE(reset.password(), QStringLiteral("NewSecret1"));
        // A verifier written before the server agreed would let a password work offline that the
        // account does not have, so nothing may be stored after a refusal.
        QCOMPARE(f->stored(OfflinePasswordVerifier::storageKey("ade@shop.ng")), QString());
    }

    void leavingTheForgotScreenDropsTheAnswer() {
        f->server->route("POST", "/auth/forgot-password", FakeResponse::ok(Json::object()));
        // Made on the heap so that it can be destroyed between sending the request and receiving
        // the answer, which a local object would not allow as plainly.
        auto* forgot = new ForgotPasswordController;
        forgot->setEmail("ade@shop.ng");
        forgot->sendCode();
        delete forgot;
        // Waiting until loading is over lets the request finish first. The short wait after it
        // then covers the time in which a late toast or move would appear.
        QTRY_VERIFY(!f->auth->isLoading());
        QTest::qWait(20);  // no toast or move may follow
        QVERIFY(f->toastTitles().isEmpty());
        QVERIFY(f->navigator->calls.isEmpty());
    }

    // ---- one-time codes

    void errorCopy_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // The server's text here is the generic one, so the error code picks a more helpful
        // sentence.
        QTest::newRow("wrong code, generic text")
            << 400 << "Something went wrong. Please try again."
            << "OTP_INVALID"
            << "That code is not correct. Check it and try again.";
        // A real server text is kept but tidied: "code expired, ask again" gains a capital and a
        // full stop.
        QTest::newRow("expired, server text") << 400 << "code expired, ask again"
                                              << "OTP_EXPIRED"
                                              << "Code expired, ask again.";
        QTest::newRow("too many tries") << 429 << "Something went wrong. Please try again."
                                        << "OTP_TOO_MANY_ATTEMPTS"
                                        << "Too many wrong codes. Send a new code.";
        QTest::newRow("send limit") << 429 << "Something went wrong. Please try again."
                                    << "RATE_LIMIT_EXCEEDED"
                                    << "You've asked for too many codes. Try again in an hour.";
        QTest::newRow("send failed, whatever the text")
            << 400 << "Twilio down"
            << "OTP_SEND_FAILED"
            << "We couldn't send the code on WhatsApp. Try again.";
        // An empty code stands for no code at all: the test turns it into an absent value. The
        // server's "boom" is not shown either, so the fallback sentence appears.
        QTest::newRow("another code") << 500 << "boom"
                                      << ""
                                      << "Couldn't check the code. Try again.";
    }
    void errorCopy() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        Failure failure(message, status,
                        code.isEmpty() ? std::nullopt : std::optional<QString>(code));
        QCOMPARE(verificationErrorCopy(failure), expected);
        // A code is spent when it has expired or was tried too often. A merely wrong one may be
        // typed again, which is why wrongAndExpiredCodes expects the wait to run on after
        // OTP_INVALID.
        QCOMPARE(codeIsSpent(failure), code == "OTP_EXPIRED" || code == "OTP_TOO_MANY_ATTEMPTS");
    }

    void phoneDialogSendsAtOnceAndCountsDown() {
        f->server->route("POST", "/auth/phone/send-otp", FakeResponse::ok(Json::object()));
        f->server->route("POST", "/auth/phone/verify-otp",
                         FakeResponse::ok(Json{{"phoneVerificationToken", "pvt-1"}}));
        ContactVerificationController dialog;
        // The number is brought to its local form: "+234 803 123 4567" becomes "08031234567",
        // which the text, the signal and the request must all show. With false as the third
        // argument the dialog begins at the code; true makes it ask for the contact first.
        dialog.configurePhone("+234 803 123 4567", "Verify your phone number", false, QString());
        QVERIFY(dialog.enteringCode());
        dialog.start();
        // Read before the event loop has run again, so the answer cannot have arrived and the
        // label still shows the sending state.
        QCOMPARE(dialog.resendLabel(), QStringLiteral("Sending code…"));
        QTRY_VERIFY(!dialog.busy());
        QCOMPARE(dialog.resendLabel(), QStringLiteral("Send a new code in 30s"));
        QVERIFY(!dialog.resendEnabled());
        QCOMPARE(dialog.codeStageText(),
                 QStringLiteral("Enter the 6-digit code we sent to your WhatsApp at 08031234567. "
                                "It expires in 10 minutes."));
        // The wait follows the fake clock, so no real time passes: 30 less 1 gives 29, another 29
        // s brings it to 0, and 5 s more must leave it at 0 rather than below.
        f->clock->advance(1s);
        QCOMPARE(dialog.resendLabel(), QStringLiteral("Send a new code in 29s"));
        f->clock->advance(29s);
        QCOMPARE(dialog.resendLabel(), QStringLiteral("Send a new code"));
        QVERIFY(dialog.resendEnabled());
        f->clock->advance(5s);
        QCOMPARE(dialog.secondsLeft(), 0);

        dialog.setCode("12345");
        QVERIFY(!dialog.verifyEnabled());
        // The spy must be in place before the sixth digit is entered, because setCode() itself
        // starts the check that ends in the signal.
        QSignalSpy verified(&dialog, &ContactVerificationController::verified);
        dialog.setCode("123456");  // the sixth digit checks at once
        QTRY_COMPARE(verified.size(), 1);
        QCOMPARE(verified.at(0).at(0).toString(), QStringLiteral("08031234567"));
        QCOMPARE(dialog.verifiedToken(), QStringLiteral("pvt-1"));
        const Json sent = bodyOf(f->requestsTo("/auth/phone/send-otp").at(0));
        QCOMPARE(QString::fromStdString(json::dump(sent)),
                 QStringLiteral(R"({"phone":"08031234567"})"));
    }

    void wrongAndExpiredCodes() {
        f->server->route("POST", "/auth/email/send-otp", FakeResponse::ok(Json::object()));
        // Counts the checks so that the same route can answer differently: the first is a wrong
        // code, any later one an expired code. The handler holds a reference, so the counter has
        // to outlive the requests, which the waits below ensure.
        int attempt = 0;
        f->server->route("POST", "/auth/email/verify-otp", [&attempt](const RecordedRequest&) {
            return ++attempt == 1
                       ? FakeResponse::error(400, "Something went wrong. Please try again.",
                                             "OTP_INVALID")
                       : FakeResponse::error(400, "", "OTP_EXPIRED");
        });
        ContactVerificationController dialog;
        dialog.configureEmail("Ade@Shop.NG");
        dialog.start();
        QTRY_VERIFY(!dialog.busy());
        dialog.setCode("111111");
        QTRY_VERIFY(!dialog.error().isEmpty());
        QCOMPARE(dialog.error(),
                 QStringLiteral("That code is not correct. Check it and try again."));
        // The field is emptied after a refusal, so the next six digits start a new check by
        // themselves.
        QCOMPARE(dialog.code(), QString());
        QCOMPARE(dialog.secondsLeft(), 30);  // the wait keeps running
        f->clock->advance(3s);
        QCOMPARE(dialog.secondsLeft(), 27);
        dialog.setCode("222222");
        QTRY_COMPARE(dialog.error(), QStringLiteral("That code has expired. Send a new code."));
        // An expired code ends the wait at once: with 27 seconds still to go the count drops to 0,
        // so a new code can be asked for immediately.
        QCOMPARE(dialog.secondsLeft(), 0);
        QVERIFY(dialog.resendEnabled());
        const Json sent = bodyOf(f->requestsTo("/auth/email/verify-otp").at(0));
        QCOMPARE(text(sent, "email"), QStringLiteral("ade@shop.ng"));
    }

    void askingForTheContactAndClosing() {
        f->server->route("POST", "/auth/phone/send-otp",
                         FakeResponse::error(502, "down", "OTP_SEND_FAILED"));
        ContactVerificationController dialog;
        // An empty number with true as the third argument opens the contact stage, where start()
        // has nobody to send to and must stay silent.
        dialog.configurePhone(QString(), "Verify your phone number", true, QString(), "Intro");
        QVERIFY(!dialog.enteringCode());
        dialog.start();
        QTest::qWait(20);  // nothing may be sent in the contact stage
        QVERIFY(f->server->requests().isEmpty());
        // The dialog must word its message as the shared validator does. An absent error becomes
        // an empty string, the form contactError() returns.
        QCOMPARE(dialog.contactError(""),
                 AuthValidator::validatePhoneRequired(QString()).value_or(QString()));
        dialog.setContact("0803 123 4567");
        dialog.send();
        QTRY_VERIFY(!dialog.error().isEmpty());
        QCOMPARE(dialog.error(),
                 QStringLiteral("We couldn't send the code on WhatsApp. Try again."));
        // A failed send must not move on to the code stage: no code is on its way, and the number
        // may need correcting.
        QVERIFY(!dialog.enteringCode());
        // Both signals are watched because closing must report exactly one outcome: without a
        // verified contact that is dismissed, never verified.
        QSignalSpy dismissed(&dialog, &ContactVerificationController::dismissed);
        QSignalSpy verified(&dialog, &ContactVerificationController::verified);
        dialog.close();
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(verified.size(), 0);
    }

    void codeAlreadySentStartsTheWaitWithoutSending() {
        ContactVerificationController dialog;
        // No route is set in this test, and the request list must stay empty: the dialog is told
        // that a code is already out, so start() only begins the 30-second wait.
        dialog.configure("Restore your account", VerificationChannel::email, nullptr, nullptr, {},
                         "ade@shop.ng", false, true, 30);
        dialog.start();
        QCOMPARE(dialog.secondsLeft(), 30);
        QVERIFY(f->server->requests().isEmpty());
        QCOMPARE(needsPhoneVerification(Failure("x", 400, QStringLiteral("VERIFICATION_MISMATCH"))),
                 true);
    }

    // ---- introduction

    void introductionPagesAndStoresItsFlag() {
        // Asking for the controller is enough to store the flag; no page has to be turned. The
        // write finishes later, so the check is retried. The value is optional, which keeps "not
        // stored" apart from false.
        OnboardingController& intro = OnboardingController::to();
        QTRY_COMPARE(f->storage->service().getBool("has_seen_onboarding"),
                     std::optional<bool>(true));
        QCOMPARE(intro.currentPage(), 0);
        // Going back from the first page must stay at 0 instead of running below it.
        intro.previous();
        QCOMPARE(intro.currentPage(), 0);
        // The swipe has to exceed 200 in either direction: -200 stays, -201 moves forward, 200
        // stays and 250 moves back. Negative values lead to the next page.
        intro.swipe(-200);
        QCOMPARE(intro.currentPage(), 0);
        intro.swipe(-201);
        QCOMPARE(intro.currentPage(), 1);
        intro.swipe(200);
        QCOMPARE(intro.currentPage(), 1);
        intro.swipe(250);
        QCOMPARE(intro.currentPage(), 0);
        // Six steps from page 0 would pass the end, so they show that the count stops at 3, the
        // last of four pages. A strong swipe below must not pass it either.
        for (int i = 0; i < 6; ++i) intro.next();
        QCOMPARE(intro.currentPage(), 3);
        QVERIFY(intro.isLastPage());
        intro.swipe(-900);
        QCOMPARE(intro.currentPage(), 3);
        intro.exitTo("/auth/register");
        QTest::qWait(20);  // no tour screen shown: no move may follow
        QVERIFY(f->navigator->calls.isEmpty());
        // Only an open tour may navigate. The same exitTo() call that did nothing before now leads
        // to the move.
        intro.screenOpened();
        intro.exitTo("/auth/register");
        QTRY_COMPARE(f->navigator->calls, QStringList{"go /auth/register"});
    }

    // ---- system pages

    void maintenanceCheckAgain_data() {
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("still on") << false << QStringList{};
        QTest::newRow("over") << true << QStringList{"go /splash"};
    }
    void maintenanceCheckAgain() {
        QFETCH(bool, ends);
        QFETCH(QStringList, calls);
        auto status = std::make_shared<FakeMaintenance>();
        status->endsOnFetch = ends;
        // The source has to be registered before the page controller is built, since the
        // controller takes its texts from it.
        registry().put<MaintenancePageSource>(status);
        MaintenancePageController page;
        QSignalSpy texts(&page, &MaintenancePageController::textsChanged);
        QCOMPARE(page.title(), QStringLiteral("Upgrading"));
        // A change in the source must reach the screen as exactly one textsChanged, without any
        // check being asked for.
        emit status->maintenanceChanged();
        QCOMPARE(texts.size(), 1);
        // The decision falls after the fetch: if the mode is still on the page stays, and if the
        // fetch ended it the page goes to the splash route. In both rows `checking` must be false
        // again afterwards.
        await(page.runCheckAgain());
        QCOMPARE(status->fetches, 1);
        QVERIFY(!page.checking());
        QCOMPARE(f->navigator->calls, calls);
    }

    // No source is registered here, so the controller must supply its own title and message, and a
    // check must end without a move. The test relies on nothing being left in the registry by
    // maintenanceCheckAgain.
    void maintenanceWithoutRemoteConfiguration() {
        MaintenancePageController page;
        QCOMPARE(page.title(), QStringLiteral("We're doing some maintenance"));
        QCOMPARE(page.message(), QStringLiteral("We're making a few improvements to Pazuno."));
        await(page.runCheckAgain());
        QVERIFY(f->navigator->calls.isEmpty());
    }

    void errorPageLeaves_data() {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QString>("call");
        // With two entries on the stack there is a page to return to, so the error page is popped.
        // With only itself on the stack a pop would leave nothing, so it goes to the splash route.
        QTest::newRow("a page underneath") << QStringList{"/sales", "/oops"} << "pop";
        QTest::newRow("first page") << QStringList{"/oops"} << "go /splash";
    }
    void errorPageLeaves() {
        QFETCH(QStringList, stack);
        QFETCH(QString, call);
        f->navigator->stack = stack;
        SystemPages::leaveErrorPage();
        QCOMPARE(f->navigator->calls, QStringList{call});
        // Cleared so that the second comparison sees only the move made by goToSplash(), which
        // must be the same for both stacks.
        f->navigator->calls.clear();
        SystemPages::goToSplash();
        QCOMPARE(f->navigator->calls, QStringList{"go /splash"});
    }
};

// The moc include that follows is needed because the test class, with its Q_OBJECT, is defined in
// a source file rather than a header.
PAZUNO_TEST_MAIN(TestSignedOutControllers)
#include "tst_signed_out_controllers.moc"
