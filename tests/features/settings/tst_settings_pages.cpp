// The settings pages' controllers against the local API over HTTP: the change-password
// checklist and validation on the trimmed texts, a change to "Abcdefg1" after which
// offline sign-in takes the new password and not the old one; the profile with a new
// phone and its one retry; a profile save or photo answered after a sign-out that shows
// nothing; the exact account-deletion reason; two-step verification
// turned on with the authenticator's code (its messages, its backup codes) and the
// "signed in with a second factor" flag through sign-in and sign-out; the preferences'
// toasts on a machine with no phone handler and no log yet; the version rows.

#include <QImage>
#include <QtTest>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/network_fakes.h"
#include "core/plugins/connectivity.h"
#include "core/routing/main_app_slots.h"
#include "core/services/reachability/network_service.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/startup/package_info.h"
#include "core/utils/extensions.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "startup/feature_controller_scope.h"
#include "features/auth/repo/auth_repo.h"
#include "features/auth/utils/contact_verification.h"
#include "features/auth/utils/second_factor_flag.h"
#include "features/settings/bindings/settings_binding.h"
#include "features/settings/controllers/account_deletion_controller.h"
#include "features/settings/controllers/app_preferences_actions.h"
#include "features/settings/controllers/change_password_controller.h"
#include "features/settings/controllers/edit_profile_controller.h"
#include "features/settings/controllers/security_settings_controller.h"
#include "features/settings/views/settings_screens_module.h"
#include "features/settings/widgets/common/settings_qr_image.h"
#include "features/upload/controllers/upload_controller.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/local_api/local_api.h"
#include "support/test_environment.h"
#include "support/test_time.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

const QString kPassword = QStringLiteral("pw-demo-1");
const QString kAdmin = QStringLiteral("admin@demo.pazuno.test");

// The code dialog as a user who types the code the server sent; the first `bogus`
// proofs it hands back are ones the server never issued.
class TypingVerifier final : public ContactVerifier {
public:
    explicit TypingVerifier(LocalApi& api) : m_api(api) {}
    QCoro::Task<std::optional<VerifiedContact>> verifyPhoneNumber(QString number, QString title,
                                                                  bool, std::optional<QString>,
                                                                  std::optional<QString>) override {
        opened << title + QStringLiteral(": ") + number;
        if (bogus > 0) {
            --bogus;
            co_return VerifiedContact{number, QStringLiteral("vt_never_issued")};
        }
        const QString phone = StringExtensions::formatPhoneNumber(number.trimmed());
        AuthRepository repo;
        co_await repo.sendPhoneOtp(phone);
        const Result<QString> token = co_await repo.verifyPhoneOtp(phone, m_api.lastCodeSentTo(phone));
        if (!token.isSuccess()) co_return std::nullopt;
        co_return VerifiedContact{phone, *token.valueOrNull()};
    }
    QCoro::Task<std::optional<QString>> showContactVerification(ContactVerificationRequest) override {
        co_return std::nullopt;
    }
    QStringList opened;
    int bogus = 0;

private:
    LocalApi& m_api;
};

class QuietNavigator final : public AppNavigator {
public:
    void go(const QString& location) override { locations << location; }
    void push(const QString& location) override { locations << location; }
    [[nodiscard]] QString currentLocation() const override {
        return locations.isEmpty() ? QString() : locations.last();
    }
    QStringList locations;
};

}  // namespace

class TestSettingsPages : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<RegisteredStorage> storage;
    std::unique_ptr<TestDatabase> database;
    std::shared_ptr<TypingVerifier> verifier;
    std::shared_ptr<NetworkService> network;
    FakeClock toastClock;  // never moves: every toast stays
    std::shared_ptr<ToastCenter> toasts;
    AuthController* auth = nullptr;

    void startSignedOut() {
        storage = std::make_unique<RegisteredStorage>(QMap<QString, QString>{});
        registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<SessionSyncControl>(std::make_shared<FakeSessionSync>());
        registry().put<AppNavigator>(std::make_shared<QuietNavigator>());
        network = std::make_shared<NetworkService>(*clock, std::make_shared<Connectivity>(nullptr));
        registry().put<NetworkService>(network);
        // As start-up does: the session's feature controllers, in their order.
        registerFeatureControllerScope();
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        QTRY_VERIFY(!auth->isRestoring());
        verifier = std::make_shared<TypingVerifier>(*api);
        registry().put<ContactVerifier>(verifier);
        toasts = std::make_shared<ToastCenter>(toastClock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        SettingsBinding::dependencies();
    }
    void signIn(const QString& password = kPassword) {
        const auto result = await(auth->login(kAdmin, password));
        QVERIFY2(result.isSuccess(), qPrintable(result.failureOrNull() ? result.failureOrNull()->message() : ""));
        QVERIFY(auth->hasCurrentUser());
    }
    QStringList toastTitles() const {
        QStringList out;
        for (const QVariant& toast : toasts->toasts()) out << toast.toMap().value("title").toString();
        return out;
    }
    int puts(const char* path) const { return server->count("PUT", QString::fromLatin1(path)); }

private slots:
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        setAppPackageInfo(std::nullopt);
        clock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
        server = std::make_unique<FakeApiServer>();
        LocalApiOptions options;
        options.passwordIterations = 1000;
        options.now = [this] { return clock->now(); };
        api = std::make_unique<LocalApi>(*server, options);
        seedDemoShop(*api, kPassword);
        database = std::make_unique<TestDatabase>();
    }
    void cleanup() {
        // A case may end while the session it changed is still being written; those writes
        // finish with the controller that makes them, not in the next case's event loop.
        if (storage) QTRY_VERIFY_WITH_TIMEOUT(!storage->service().writing(), scaledWait(10000));
        registry().clear();
        RefreshInterceptor::resetProcessState();
        auth = nullptr;
        toasts.reset();
        verifier.reset();
        network.reset();
        storage.reset();
        database.reset();
        api.reset();
        server.reset();
        clock.reset();
    }

    // ---- change password

    // The checklist reads the trimmed new password, so what it shows is what is checked.
    void theChecklistReadsTheTrimmedText_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("met");  // length, capital, digit, match as 1/0
        QTest::newRow("empty") << "" << "" << "0000";
        QTest::newRow("eight small letters") << "abcdefgh" << "" << "1000";
        QTest::newRow("capital, six small, digit") << "Abcdefg1" << "" << "1110";
        QTest::newRow("confirmed") << "Abcdefg1" << "Abcdefg1" << "1111";
        QTest::newRow("blanks around both") << " Abcdefg1 " << "Abcdefg1  " << "1111";
        QTest::newRow("seven and blanks") << "  Abcde1  " << "" << "0110";
        QTest::newRow("accented capital") << "Ébcdefg1" << "" << "1010";
        QTest::newRow("differs in case") << "Abcdefg1" << "abcdefg1" << "1110";
    }
    void theChecklistReadsTheTrimmedText() {
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QString, met);
        ChangePasswordController form;
        form.setNewPassword(next);
        form.setConfirmPassword(confirm);
        const QString shown = QString::number(int(form.hasMinLength())) +
                              QString::number(int(form.hasUppercase())) +
                              QString::number(int(form.hasNumber())) +
                              QString::number(int(form.isMatching()));
        QCOMPARE(shown, met);
    }

    void invalidPasswordsAreNeverSent_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("wide: short current") << true << "short" << "Abcdefg1" << "Abcdefg1"
            << QStringList{"Password must be at least 8 characters", "", ""};
        QTest::newRow("narrow: blank current") << false << "   " << "Abcdefg1" << "Abcdefg1"
            << QStringList{"Enter your current password.", "", ""};
        QTest::newRow("no capital") << true << "pw-demo-1" << "abcdefg1" << "abcdefg1"
            << QStringList{"", "Password must contain at least one uppercase letter", ""};
        QTest::newRow("no digit") << true << "pw-demo-1" << "Abcdefgh" << "Abcdefgh"
            << QStringList{"", "Password must contain at least one number", ""};
        QTest::newRow("seven once trimmed") << true << "pw-demo-1" << " Abcde1 " << " Abcde1 "
            << QStringList{"", "Password must be at least 8 characters", ""};
        QTest::newRow("no confirmation") << true << "pw-demo-1" << "Abcdefg1" << "  "
            << QStringList{"", "", "Confirm your new password"};
        QTest::newRow("mismatch") << true << "pw-demo-1" << "Abcdefg1" << "Abcdefg2"
            << QStringList{"", "", "Passwords don't match."};
    }
    void invalidPasswordsAreNeverSent() {
        QFETCH(bool, wide);
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QStringList, messages);
        startSignedOut();
        signIn();
        ChangePasswordController form;
        form.setCurrentPassword(current);
        form.setNewPassword(next);
        form.setConfirmPassword(confirm);
        QVERIFY(!await(form.updatePassword(wide)));
        QCOMPARE((QStringList{form.currentError(), form.newError(), form.confirmError()}), messages);
        QCOMPARE(puts("/auth/account/password"), 0);
        QVERIFY(auth->hasCurrentUser());
    }

    // The trimmed password is sent and becomes this device's offline password; the change
    // signs the user out, and offline sign-in then takes the new password, not the old.
    void aChangedPasswordSignsOutAndOfflineSignInFollows() {
        startSignedOut();
        signIn();
        ChangePasswordController form;
        form.setCurrentPassword(QStringLiteral(" pw-demo-1"));
        form.setNewPassword(QStringLiteral(" Abcdefg1 "));
        form.setConfirmPassword(QStringLiteral("Abcdefg1"));
        QVERIFY(await(form.updatePassword(true)));
        const Json sent = server->requests("PUT", "/auth/account/password").last().json();
        QCOMPARE(sent, (Json{{"currentPassword", "pw-demo-1"}, {"newPassword", "Abcdefg1"}}));
        QVERIFY(toastTitles().contains("Password changed. Sign in with your new password."));
        QTRY_VERIFY(!auth->hasCurrentUser());

        registry().remove<NetworkService>();  // no way to the server: offline sign-in
        QVERIFY(!await(auth->login(kAdmin, kPassword)).isSuccess());
        QVERIFY(!auth->hasCurrentUser());
        QVERIFY(await(auth->login(kAdmin, QStringLiteral("Abcdefg1"))).isSuccess());
        QVERIFY(auth->hasCurrentUser());
    }

    void aRefusedChangeKeepsTheUserSignedIn() {
        startSignedOut();
        signIn();
        ChangePasswordController form;
        form.setCurrentPassword(QStringLiteral("not-my-password"));
        form.setNewPassword(QStringLiteral("Abcdefg1"));
        form.setConfirmPassword(QStringLiteral("Abcdefg1"));
        QVERIFY(!await(form.updatePassword(true)));
        QCOMPARE(toastTitles(), QStringList{"Your current password is not correct."});
        QVERIFY(auth->hasCurrentUser());
        QCOMPARE(form.newPassword(), QStringLiteral("Abcdefg1"));
        form.clear();
        QCOMPARE(form.newPassword(), QString());
        QVERIFY(form.newHidden());
    }

    // The answer to a change comes after its session ended and another began: it is not
    // this session's change, so nothing is shown and the new session is not signed out.
    void aLateAnswerDoesNotSignOutTheNextSession() {
        startSignedOut();
        signIn();
        Fault held;
        held.hang = true;
        server->setFault(QStringLiteral("/auth/account/password"), held);
        ChangePasswordController form;
        form.setCurrentPassword(kPassword);
        form.setNewPassword(QStringLiteral("Abcdefg1"));
        form.setConfirmPassword(QStringLiteral("Abcdefg1"));
        QCoro::Task<bool> changing = form.updatePassword(true);
        QTRY_COMPARE(server->heldCount(), 1);

        await(auth->logout(false));
        QVERIFY(!auth->hasCurrentUser());
        signIn();
        const qint64 epoch = currentSessionEpoch();

        server->clearFaults();
        server->releaseHeld(200, R"({"success":true,"message":"Password updated"})");
        QVERIFY(!await(std::move(changing)));
        QVERIFY(!toastTitles().contains("Password changed. Sign in with your new password."));
        QCOMPARE(currentSessionEpoch(), epoch);
        QVERIFY(auth->hasCurrentUser());
        QVERIFY(!form.busy());
    }

    // One gate: a second press while a change is under way sends nothing; an accepted
    // change shuts the form for good while its sign-out runs.
    void oneChangeOfPasswordPerPress() {
        startSignedOut();
        signIn();
        Fault held;
        held.hang = true;
        server->setFault(QStringLiteral("/auth/account/password"), held);
        ChangePasswordController form;
        form.setCurrentPassword(kPassword);
        form.setNewPassword(QStringLiteral("Abcdefg1"));
        form.setConfirmPassword(QStringLiteral("Abcdefg1"));
        QCoro::Task<bool> changing = form.updatePassword(true);
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(form.busy());
        QVERIFY(!await(form.updatePassword(true)));
        server->clearFaults();
        server->releaseHeld(200, R"({"success":true,"message":"Password updated"})");
        QVERIFY(await(std::move(changing)));
        QTRY_VERIFY(!auth->hasCurrentUser());
        QVERIFY(form.busy());
        QVERIFY(!await(form.updatePassword(true)));
        QCOMPARE(puts("/auth/account/password"), 1);
    }

    // ---- edit profile

    void aNewPhoneIsProvedWithOneRetry_data() {
        QTest::addColumn<int>("bogus");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("updates");
        QTest::addColumn<bool>("saved");
        QTest::newRow("proved at once") << 0 << 1 << 1 << true;
        QTest::newRow("one invalid token, one retry") << 1 << 2 << 2 << true;
        QTest::newRow("invalid twice: no third attempt") << 2 << 2 << 2 << false;
    }
    void aNewPhoneIsProvedWithOneRetry() {
        QFETCH(int, bogus);
        QFETCH(int, dialogs);
        QFETCH(int, updates);
        QFETCH(bool, saved);
        startSignedOut();
        signIn();
        verifier->bogus = bogus;
        EditProfileController form;
        form.setProperty("firstName", QStringLiteral(" Ada "));
        form.setProperty("lastName", QStringLiteral("Okafor"));
        form.setProperty("phone", QStringLiteral("8099990000"));  // ten digits: "0" in front
        QCOMPARE(await(form.save()), saved);
        QCOMPARE(verifier->opened.size(), dialogs);
        QCOMPARE(verifier->opened.first(), QStringLiteral("Verify your new number: 08099990000"));
        QCOMPARE(puts("/auth/account/profile"), updates);
        const Json sent = server->requests("PUT", "/auth/account/profile").last().json();
        QCOMPARE(sent["phone"], Json("08099990000"));
        QCOMPARE(sent["firstName"], Json("Ada"));
        QCOMPARE(toastTitles().contains("Profile saved."), saved);
    }

    void namesOnlyNeedNoProof() {
        startSignedOut();
        signIn();
        EditProfileController form;
        form.setProperty("firstName", QStringLiteral("A"));
        QVERIFY(!await(form.save()));
        QCOMPARE(form.firstNameError(), QStringLiteral("First name must be at least 2 characters"));
        form.setProperty("firstName", QStringLiteral("Ab"));
        QVERIFY(await(form.save()));
        QVERIFY(verifier->opened.isEmpty());
        QVERIFY(!server->requests("PUT", "/auth/account/profile").last().json().contains(
            "phoneVerificationToken"));
    }

    // A save or a picture upload answered after its session ended (a sign-out, then the
    // next sign-in) shows nothing: its message is about a session that is over.
    void anAnswerAfterASignOutShowsNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("profile save")
            << "/auth/account/profile" << QByteArray(R"({"success":true,"message":"Saved"})")
            << "Profile saved.";
        QTest::newRow("photo upload")
            << "/upload/profile-picture"
            << QByteArray("{\"success\":true,\"message\":\"Uploaded\","
                          "\"data\":{\"url\":\"https://cdn/a.png\"}}")
            << "Profile photo updated.";
    }
    void anAnswerAfterASignOutShowsNothing() {
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        startSignedOut();
        auto upload = std::make_shared<UploadController>();
        registry().put<UploadController>(upload);
        signIn();
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("me.png"));
        QImage pixels(8, 8, QImage::Format_RGB32);
        pixels.fill(Qt::darkGreen);
        QVERIFY(pixels.save(picture, "PNG"));
        Fault held;
        held.hang = true;
        server->setFault(path, held);
        EditProfileController form;
        std::optional<QCoro::Task<bool>> saving;
        if (path == QLatin1String("/auth/account/profile")) {
            form.setProperty("firstName", QStringLiteral("Adaeze"));
            saving.emplace(form.save());
        } else {
            form.uploadPhoto(picture);
        }
        QTRY_COMPARE(server->heldCount(), 1);

        await(auth->logout(false));
        signIn();
        const QStringList shownBefore = toastTitles();
        server->clearFaults();
        server->releaseHeld(200, answer);
        if (saving) QVERIFY(!await(std::move(*saving)));
        QTRY_VERIFY(!upload->isUploading());
        QCOMPARE(server->heldCount(), 0);
        QVERIFY(!toastTitles().contains(message));
        QCOMPARE(toastTitles(), shownBefore);
        QVERIFY(auth->hasCurrentUser());
    }

    // ---- account deletion

    void theDeletionReasonIsExact() {
        startSignedOut();
        signIn();
        AccountDeletionController form;
        form.onInit();
        QCOMPARE(form.email(), kAdmin);
        const QStringList reasons = AccountDeletionController::reasonList();
        form.toggleReason(reasons.at(2));
        form.toggleReason(reasons.at(0));
        form.setRating(7);
        form.setExplanation(QStringLiteral("  Too slow  "));
        form.setConfirmed(true);
        QVERIFY(await(form.submitRequest()));
        const QString expected = QStringLiteral(
            "Reasons: Found a better alternative platform, Privacy concerns / Data security "
            "issues. Rating: 7/10. Explanation: Too slow");
        QCOMPARE(api->deletionRequests(kAdmin), QStringList{expected});
        QCOMPARE(toastTitles(), QStringList{"Account deletion request submitted."});
        QVERIFY(auth->hasCurrentUser());
    }

    // Submitting shows the application's loading overlay before anything is sent and hides
    // it when the request ends, also when the form went away meanwhile.
    void theDeletionRequestRunsUnderTheAppOverlay_data() {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("formGoesAway");
        QTest::newRow("sent") << true << false;
        QTest::newRow("sent, form gone meanwhile") << true << true;
        QTest::newRow("refused before sending") << false << false;
    }
    void theDeletionRequestRunsUnderTheAppOverlay() {
        QFETCH(bool, ready);
        QFETCH(bool, formGoesAway);
        startSignedOut();
        signIn();
        auto form = std::make_unique<AccountDeletionController>();
        form->onInit();
        form->setConfirmed(ready);
        form->toggleReason(AccountDeletionController::reasonList().first());
        QList<bool> shown;
        int sentWhenShown = -1;
        const auto watch = connect(&MainAppSlots::instance(), &MainAppSlots::loadingChanged, this,
                                   [&] {
                                       shown << MainAppSlots::instance().loading();
                                       if (shown.size() == 1)
                                           sentWhenShown = server->count("DELETE", "/auth/account");
                                   });
        QList<bool> outcomes;
        connect(form.get(), &AccountDeletionController::submitted, this,
                [&](bool accepted) { outcomes << accepted; });
        form->submit();
        if (formGoesAway) form.reset();
        QTRY_COMPARE(shown, (QList<bool>{true, false}));
        disconnect(watch);
        QCOMPARE(sentWhenShown, 0);
        QCOMPARE(server->count("DELETE", "/auth/account"), ready ? 1 : 0);
        if (!formGoesAway) QCOMPARE(outcomes, QList<bool>{ready});
    }

    // A second press while the request is under way sends nothing and leaves the first
    // one's overlay up until that request ends.
    void aSecondDeletionPressChangesNothing() {
        startSignedOut();
        signIn();
        Fault held;
        held.hang = true;
        held.method = "DELETE";
        server->setFault(QStringLiteral("/auth/account"), held);
        auto form = std::make_unique<AccountDeletionController>();
        form->onInit();
        form->setConfirmed(true);
        form->toggleReason(AccountDeletionController::reasonList().first());
        QList<bool> outcomes;
        connect(form.get(), &AccountDeletionController::submitted, this,
                [&](bool accepted) { outcomes << accepted; });
        form->submit();
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(form->isSubmitting());
        form->submit();
        QVERIFY(!await(form->submitRequest()));
        QVERIFY(MainAppSlots::instance().loading());
        QVERIFY(form->isSubmitting());
        QCOMPARE(outcomes, QList<bool>());
        server->clearFaults();
        server->releaseHeld(200,
                            R"({"success":true,"message":"Account deletion request submitted."})");
        QTRY_COMPARE(outcomes, QList<bool>{true});
        QVERIFY(!MainAppSlots::instance().loading());
        QVERIFY(!form->isSubmitting());
        QCOMPARE(server->count("DELETE", "/auth/account"), 1);
    }

    void aDeletionFormThatIsNotReadySendsNothing_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("reason");
        QTest::addColumn<QString>("toast");
        QTest::newRow("all missing") << "" << false << false << "Enter the email you sign in with.";
        QTest::newRow("blank after the address") << "ade@shop.ng " << true << true
                                                  << "Enter the email you sign in with.";
        QTest::newRow("doubled dot") << "ade..b@shop.ng" << true << true
                                     << "Enter the email you sign in with.";
        QTest::newRow("switch off") << "someone@else.ng" << false << true
                                    << "Turn on the confirmation to delete your account.";
        QTest::newRow("no reason") << "someone@else.ng" << true << false
                                   << "Choose at least one reason.";
    }
    void aDeletionFormThatIsNotReadySendsNothing() {
        QFETCH(QString, email);
        QFETCH(bool, confirmed);
        QFETCH(bool, reason);
        QFETCH(QString, toast);
        startSignedOut();
        signIn();
        AccountDeletionController form;
        form.setEmail(email);
        form.setConfirmed(confirmed);
        if (reason) form.toggleReason(AccountDeletionController::reasonList().first());
        QVERIFY(!await(form.submitRequest()));
        QCOMPARE(toastTitles(), QStringList{toast});
        QCOMPARE(server->count("DELETE", "/auth/account"), 0);
        QVERIFY(!form.isSubmitting());
    }

    void aReasonToggledThriceStaysOnceAtTheEnd() {
        AccountDeletionController form;
        const QStringList reasons = AccountDeletionController::reasonList();
        form.toggleReason(reasons.at(4));
        form.toggleReason(reasons.at(1));
        form.toggleReason(reasons.at(4));
        form.toggleReason(reasons.at(4));
        QCOMPARE(form.selectedReasons(), (QStringList{reasons.at(1), reasons.at(4)}));
        QVERIFY(AccountDeletionController::isEmailAddress(QStringLiteral("\"a b\"@[10.0.0.1]")));
        QVERIFY(!AccountDeletionController::isEmailAddress(QStringLiteral("a@b.c")));
    }

    // ---- two-step verification

    void twoStepVerificationTurnsOnWithTheAuthenticatorsCode() {
        startSignedOut();
        signIn();
        auto& security = registry().find<SecuritySettingsController>();
        QTRY_VERIFY(!security.loading());
        QVERIFY(!security.twoFactorOn());

        const std::optional<TotpSetupData> setup = await(security.initiate2faSetup());
        QVERIFY(setup);
        QVERIFY(!SettingsQrImage::decode(setup->qrCodeDataUrl).isNull());
        // A code that is not six characters once trimmed never reaches the server.
        QVERIFY(!security.confirmCode(QStringLiteral(" 12345 ")));
        QCOMPARE(toastTitles(), QStringList{"Enter the 6-digit code from your app."});
        QCOMPARE(server->count("POST", "/auth/mfa/totp/enable"), 0);

        QVERIFY(!await(security.confirmAndEnable2fa(QStringLiteral("000000"))));
        QVERIFY(!security.twoFactorOn());
        const QString code = LocalApi::totpCode(setup->secret, clock->now());
        QSignalSpy shown(&security, &SecuritySettingsController::backupCodesReady);
        QVERIFY(security.confirmCode(code));
        QTRY_COMPARE(shown.size(), 1);
        const QStringList codes = shown.first().first().toStringList();
        QCOMPARE(codes.size(), 8);
        QVERIFY(codes.first().startsWith(QLatin1String("PZNO-")));
        QVERIFY(security.twoFactorOn());
        QVERIFY(toastTitles().contains("Two-step verification is on."));
        QTRY_VERIFY(second_factor::signedInWithSecondFactor());
        QVERIFY(api->hasSecondFactor(kAdmin));

        // Signed out and in again through the second factor: the page starts "on".
        await(auth->logout(false));
        QVERIFY(!second_factor::signedInWithSecondFactor());
        QVERIFY(!registry().isPrepared<SecuritySettingsController>());
        const auto first = await(auth->login(kAdmin, kPassword));
        QVERIFY(first.isSuccess() && first.valueOrNull()->mfaRequired);
        const auto verified = await(auth->verifyMfa(*first.valueOrNull()->challengeToken,
                                                    api->lastCodeSentTo(kAdmin),
                                                    QStringLiteral("email_otp")));
        QVERIFY(verified.isSuccess());
        QVERIFY(second_factor::signedInWithSecondFactor());
        SettingsBinding::dependencies();
        auto& again = registry().find<SecuritySettingsController>();
        QVERIFY(again.twoFactorOn());
        QVERIFY(await(again.disable2fa(kPassword)));
        QVERIFY(!again.twoFactorOn());
        QTRY_VERIFY(!second_factor::signedInWithSecondFactor());
        QVERIFY(toastTitles().contains("Two-step verification is off."));
    }

    void devicesAreMarkedAndRemoved() {
        startSignedOut();
        signIn();
        api->addDevice(kAdmin, QStringLiteral("dev-a"), QStringLiteral("Shop laptop"),
                       QStringLiteral("Windows 11"), clock->now());
        api->addDevice(kAdmin, QStringLiteral("dev-b"), QStringLiteral("Phone"),
                       QStringLiteral("Android 14"), clock->now());
        auto& security = registry().find<SecuritySettingsController>();
        await(security.refreshSecurityStatus());
        QCOMPARE(security.deviceCount(), 2);
        await(security.revokeDevice(QStringLiteral("dev-b")));
        QCOMPARE(security.deviceCount(), 1);
        QVERIFY(toastTitles().contains("Device removed."));
        // The only device, and this installation names none: it is this device.
        QVERIFY(security.deviceRows().first().toMap().value("thisDevice").toBool());
    }

    void deviceIcons_data() {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("icon");
        QTest::newRow("Windows") << "Windows" << "laptop_windows";
        QTest::newRow("Mac OS X") << "Mac OS X" << "laptop_mac";
        QTest::newRow("iPadOS") << "iPadOS 17" << "smartphone";
        QTest::newRow("Android") << "Android 14" << "android";
        QTest::newRow("Darwin") << "Darwin" << "laptop_windows";
        QTest::newRow("unknown") << "Unknown OS" << "devices";
    }
    void deviceIcons() {
        QFETCH(QString, os);
        QFETCH(QString, icon);
        QCOMPARE(SecuritySettingsController::deviceIcon(os), icon);
    }

    void aQrTextThatIsNotAnImageDrawsNothing() {
        QVERIFY(SettingsQrImage::decode(QStringLiteral("data:image/png;base64,@@@")).isNull());
        QVERIFY(SettingsQrImage::decode(QStringLiteral("data:image/png;base64,aGVsbG8=")).isNull());
        QVERIFY(SettingsQrImage::decode(QString()).isNull());
    }

    // ---- preferences

    void preferencesWithoutAPhoneHandlerOrALog() {
        startSignedOut();
        QTemporaryDir root;
        CrashlyticsService::Options options;
        options.logDirectory = [dir = root.filePath("logs")] { return dir; };
        options.temporaryFolder = root.filePath("tmp");
        QTest::ignoreMessage(QtInfoMsg, "CrashlyticsService (Linux): errors written to the log file.");
        auto& crash = CrashlyticsService::registerService(
            std::make_shared<CrashlyticsService>(std::move(options)));
        QVERIFY(crash.writer());
        crash.writer()->waitForIdle();
        QFile::remove(root.filePath("logs/pazuno.log"));  // nothing has been logged yet

        const QString number = app_preferences::supportNumber();
        await(app_preferences::callSupport(true, {}));
        await(app_preferences::callSupport(false, {}));
        await(app_preferences::chatWithSupport({}));
        await(app_preferences::shareDiagnostics({}));
        QCOMPARE(toastTitles(),
                 (QStringList{"Could not open the phone app. Call " + number + " from your phone.",
                              "Could not open the phone app. Call " + number + " from another phone.",
                              "Could not open WhatsApp. Call " + number + " instead.",
                              "No diagnostics log yet. Nothing has gone wrong."}));
        // A page that has gone by the time the answer comes shows nothing.
        await(app_preferences::chatWithSupport([] { return false; }));
        QCOMPARE(toastTitles().size(), 4);
    }

    void versionRows_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("this build") << "2.12.0" << "2.12.0" << "";
        QTest::newRow("with a build number") << "2.12.0+45" << "2.12.0" << "45";
        QTest::newRow("two plus signs") << "3.0.0+1+x" << "3.0.0" << "1+x";
    }
    void versionRows() {
        QFETCH(QString, product);
        QFETCH(QString, version);
        QFETCH(QString, build);
        setAppPackageInfo(PackageInfo::fromProductVersion(product));
        QCOMPARE(SettingsHubBridge::versionText(), version);
        QCOMPARE(SettingsHubBridge::buildText(), build);
    }

    void theRunningBuildIs2120WithoutABuildNumber() {
        const std::optional<PackageInfo> info = await(readRunningPackageInfo());
        QVERIFY(info);
        QCOMPARE(info->version, QStringLiteral("2.12.0"));
        QCOMPARE(info->buildNumber, QString());
    }

    void hausaIsNeverOfferedInThisBuild() {
        QVERIFY(!SettingsHubBridge::shouldOfferHausa(true));
        QVERIFY(!SettingsHubBridge::shouldOfferHausa(false));
    }
};

PAZUNO_TEST_MAIN(TestSettingsPages)
#include "tst_settings_pages.moc"
