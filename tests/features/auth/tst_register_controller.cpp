// The two-step registration against the fake API server: the step rules, the phone
// proof and its 25-minute reuse, the single re-proof, the restoration with an e-mailed
// code, the referral code's sources and the request body.

#include <QtTest>
#include <deque>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/register_controller.h"
#include "features/auth/utils/deferred_link_service.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;

namespace {

// Builds the server's answer to a successful registration. The user's phone is blank while the
// business has one, which lets a test see the business phone take its place. Role, status and the
// restored flag are what the tests vary.
Json registered(const char* role = "admin", const char* status = "active", bool restored = false) {
    return Json{
        {"success", true},
        {"data",
         {{"user",
           {{"uid", "u9"},
            {"email", "bola@shop.ng"},
            {"phone", ""},
            {"role", role},
            {"businessId", "b9"}}},
          {"business",
           {{"id", "b9"}, {"name", "Bola Mart"}, {"phone", "08031112222"}, {"status", status}}},
          {"token", "access-9"},
          {"refreshToken", "refresh-9"},
          {"restored", restored}}}};
}

// This answer carries no user and no tokens. It tells the flow that the account exists and that an
// e-mailed code is needed before it can be restored.
Json otpRequired() { return Json{{"success", true}, {"data", {{"otpRequired", true}}}}; }

// The code dialogs: each phone proof answers from a queue (nothing = closed), and the
// restoration dialog runs a script of codes against the flow's operations.
class FakeVerifier final : public ContactVerifier {
public:
    // Records what the flow asked for, then takes the next queued answer. An empty queue and a
    // queued nullopt both act as a dialog the user closed.
    QCoro::Task<std::optional<VerifiedContact>> verifyPhoneNumber(
        QString number, QString title, bool askForNumber, std::optional<QString>,
        std::optional<QString> intro) override {
        phoneDialogs << number;
        titles << title;
        asked = askForNumber;
        introShown = intro.has_value();
        std::optional<VerifiedContact> proof;
        if (!proofs.empty()) {
            proof = proofs.front();
            proofs.pop_front();
            // The proof takes the number the dialog was opened with, so the queued proofs can
            // leave their contact blank and still belong to the right number.
            if (proof) proof->contact = number;
        }
        co_return proof;
    }
    // Keeps the request's details, then plays the script in order. An empty script, or one that
    // runs out before a code is accepted, ends as a closed dialog and returns nullopt.
    QCoro::Task<std::optional<QString>> showContactVerification(
        ContactVerificationRequest request) override {
        restoreTitle = request.title;
        restoreContact = request.initialContact;
        codeAlreadySent = request.codeAlreadySent;
        channel = request.channel;
        bool verified = false;
        for (const QString& step : script) {
            std::optional<Failure> failure;
            // The word "send" stands for a tap on the resend button; any other step is passed on
            // as a typed code.
            if (step == QLatin1String("send")) {
                QCoro::Task<std::optional<Failure>> sending =
                    request.onSend(request.initialContact);
                failure = co_await sending;
            } else {
                QCoro::Task<std::optional<Failure>> checking =
                    request.onVerify(request.initialContact, step);
                failure = co_await checking;
                verified = !failure;
            }
            // One entry is added per step played, with nullopt for a step that succeeded, so the
            // indexes match those of the script.
            failures << failure;
            // An accepted code ends the dialog, and steps after it are not played.
            if (verified) break;
        }
        if (!verified) co_return std::nullopt;
        co_return request.initialContact;
    }

    std::deque<std::optional<VerifiedContact>> proofs;
    QStringList phoneDialogs;
    QStringList titles;
    // These two flags start as true so that a test which finds them false knows the dialog call
    // really set them.
    bool asked = true;
    bool introShown = true;
    QStringList script;
    QList<std::optional<Failure>> failures;
    QString restoreTitle;
    QString restoreContact;
    // The starting values here and for the channel are the opposite of what the restoration has to
    // pass, so an untouched field fails the test.
    bool codeAlreadySent = false;
    VerificationChannel channel = VerificationChannel::whatsapp;
};

VerifiedContact proof(const char* token) { return {QString(), QString::fromLatin1(token)}; }

}  // namespace

// Drives the registration form through its public properties and slots, with the server, clock,
// navigation, session sync and code dialogs replaced by fakes. init() prepares the fakes, a test
// adjusts the route or clipboard, start() builds the controllers, and fillValidForm() moves the
// form to its second step. The next handleNextStep() is then the one that may open the phone
// dialog and send the request.
class TestRegisterController : public QObject {
    Q_OBJECT

    std::unique_ptr<pazuno::test::FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;
    std::shared_ptr<pazuno::test::FakeSessionSync> sync;
    std::shared_ptr<pazuno::test::FakeNavigator> navigator;
    std::shared_ptr<ToastCenter> toasts;
    std::shared_ptr<FakeVerifier> verifier;
    std::unique_ptr<pazuno::test::TestDatabase> database;
    // Points at the controller held by the registry. It is valid from start() until the registry
    // is cleared in cleanup().
    AuthController* auth = nullptr;
    std::unique_ptr<RegisterController> form;
    // The clipboard reader set in init() looks at this member at the time of the call, so a test
    // has to fill it before start().
    std::optional<QString> clipboard;

    // Registers the services before the controllers that use them. Call it once per test, after
    // any change to the clipboard; routes may still be changed later, up to the request they
    // serve.
    void start() {
        storage = std::make_unique<pazuno::test::RegisteredStorage>(QMap<QString, QString>{});
        pazuno::test::registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<AppNavigator>(navigator);
        registry().put<SessionSyncControl>(sync);
        registry().put<ToastCenter>(toasts);
        registry().put<ContactVerifier>(verifier);
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        // The auth controller first tries to restore a session, here from an empty store. Waiting
        // for that to end keeps it from mixing with the registration that follows.
        QTRY_VERIFY(!auth->isRestoring());
        form = std::make_unique<RegisterController>(*clock);
        // The form is not created through the registry, so the test has to call onInit() itself;
        // this also starts the clipboard check for a referral code.
        form->onInit();
    }

    // A form that passes both steps' rules, on step 1 with the terms accepted.
    void fillValidForm() {
        // The untidy blanks are deliberate: the request must carry "Bola" and "Ade Ojo".
        form->setProperty("fullName", "  Bola   Ade  Ojo ");
        // The blanks must go, but the request keeps the capitals, while the restoration dialog
        // gets the address in lower case.
        form->setProperty("email", " Bola@Shop.ng ");
        // Ten digits without the leading zero; the dialog and the request must both show
        // 08031234567.
        form->setProperty("whatsappNumber", "8031234567");
        form->setProperty("password", "Secret123");
        // On the first step this only checks the personal details and moves on; nothing is sent
        // yet.
        await(form->handleNextStep());
        QCOMPARE(form->step(), 1);
        form->setProperty("businessName", " Bola Mart ");
        form->setBusinessType(QStringLiteral("Provisions"));
        form->setProperty("address", "12 Broad Street");
        form->setProperty("city", "Ikeja");
        form->setStateOfOperation(QStringLiteral("Lagos"));
        // The acceptance is kept by the auth controller, not by the form, so it has to be set
        // there.
        auth->setTermsAccepted(true);
    }

    QStringList toastTitles() {
        QStringList titles;
        for (const QVariant& t : toasts->toasts()) titles << t.toMap().value("title").toString();
        return titles;
    }
    QList<pazuno::test::RecordedRequest> registrations() {
        return server->requests("POST", "/auth/register");
    }

private slots:
    void init() {
        // The registry, the interceptor's state and the visible toasts belong to the process, not
        // to this object, so what an earlier test left there would reach this one.
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        clock = std::make_unique<pazuno::test::FakeClock>();
        server = std::make_unique<FakeApiServer>();
        // The default is a successful registration of an active admin. Tests that need another
        // answer set the same route again.
        server->route("POST", "/auth/register", FakeResponse::json(201, registered()));
        sync = std::make_shared<pazuno::test::FakeSessionSync>();
        navigator = std::make_shared<pazuno::test::FakeNavigator>();
        toasts = std::make_shared<ToastCenter>(*clock);
        toasts->attachHost();
        verifier = std::make_shared<FakeVerifier>();
        database = std::make_unique<pazuno::test::TestDatabase>();
        clipboard.reset();
        // The reader captures this object, which is why cleanup() takes it away again.
        DeferredLinkService::setClipboardReader([this] { return clipboard; });
    }

    void cleanup() {
        // The form goes first, while the services it uses are still registered. The clock goes
        // last, because the form, the auth controller and the toast center were all built with a
        // reference to it.
        form.reset();
        registry().clear();
        RefreshInterceptor::resetProcessState();
        DeferredLinkService::setClipboardReader(nullptr);
        // Clearing the registry released the controller, so the pointer must not be kept.
        auth = nullptr;
        storage.reset();
        database.reset();
        toasts.reset();
        server.reset();
        clock.reset();
    }

    // ---- the steps

    void detailsRules_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("one-word name") << "fullName"
                                       << "Bola" << true;
        QTest::newRow("bad e-mail") << "email"
                                    << "bola@shop" << true;
        QTest::newRow("short number") << "whatsappNumber"
                                      << "0803" << true;
        QTest::newRow("password without a digit") << "password"
                                                  << "Secretpass" << true;
        // The city belongs to the second step, so leaving it empty must not hold back the first.
        QTest::newRow("all valid") << "city"
                                   << "" << false;
    }
    void detailsRules() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        start();
        form->setProperty("fullName", "Bola Ade");
        form->setProperty("email", "bola@shop.ng");
        form->setProperty("whatsappNumber", "08031234567");
        form->setProperty("password", "Secret123");
        // Overwrites one value of a valid form, so the refusal can come only from the field named
        // in the row.
        form->setProperty(field.toLatin1().constData(), value);
        await(form->handleNextStep());
        QCOMPARE(form->step(), refused ? 0 : 1);
        // Errors are stored under the name of the property, the same text that is used to set it.
        QCOMPARE(form->fieldErrors().contains(field), refused);
        QVERIFY(registrations().isEmpty());
        form->previousStep();
        // The second call checks the lower end: after a valid row the first one goes from 1 to 0,
        // and this one must stay at 0.
        form->previousStep();
        QCOMPARE(form->step(), 0);
    }

    void shopRules_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "businessName"
                                 << "   "
                                 << "Business name is required";
        // Lengths count after trimming: " B " is three characters long but leaves one, and " 12 B
        // " further down leaves four, one short of the minimum.
        QTest::newRow("one-letter name") << "businessName"
                                         << " B "
                                         << "Business name must be at least 2 characters";
        QTest::newRow("no type") << "businessType"
                                 << " "
                                 << "Business type is required";
        QTest::newRow("no address") << "address"
                                    << ""
                                    << "Business address is required";
        QTest::newRow("four-letter address") << "address"
                                             << " 12 B "
                                             << "Enter at least 5 characters for the address";
        QTest::newRow("no city") << "city"
                                 << "  "
                                 << "City is required";
    }
    void shopRules() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        start();
        fillValidForm();
        // The business type is set through its own setter, as in fillValidForm(); the other fields
        // are plain properties.
        if (field == QLatin1String("businessType"))
            form->setBusinessType(value);
        else
            form->setProperty(field.toLatin1().constData(), value);
        await(form->handleNextStep());
        QCOMPARE(form->fieldErrors().value(field).toString(), message);
        // Exactly one error shows that the untouched fields passed. The dialog must stay closed,
        // since a refused form should not cost the user a code.
        QCOMPARE(form->fieldErrors().size(), 1);
        QVERIFY(verifier->phoneDialogs.isEmpty());
    }

    void stateAndTermsAreAskedFor() {
        start();
        fillValidForm();
        // A single blank counts as no state. The terms are accepted at this point, so the one
        // toast can only be about the state.
        form->setStateOfOperation(QStringLiteral(" "));
        await(form->handleNextStep());
        QCOMPARE(toastTitles(), QStringList{"Choose the state your shop is in."});
        resetVisibleToasts();
        form->setStateOfOperation(QStringLiteral("Lagos"));
        // The state is valid again, which leaves the terms as the only thing missing.
        auth->setTermsAccepted(false);
        await(form->handleNextStep());
        QVERIFY(
            toastTitles().contains("Accept the Terms of Service and Privacy Policy to continue."));
        QVERIFY(verifier->phoneDialogs.isEmpty());
    }

    // The first word becomes the first name and the rest, without the blanks before it, the last
    // name. One word leaves the last name empty, and blanks alone leave both empty.
    void fullNameSplit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("blanks around and between") << "  Bola   Ade  "
                                                   << "Bola"
                                                   << "Ade";
        QTest::newRow("three words") << "Bola Ade Ojo"
                                     << "Bola"
                                     << "Ade Ojo";
        QTest::newRow("one word") << "Bola"
                                  << "Bola"
                                  << "";
        QTest::newRow("empty") << "   "
                               << ""
                               << "";
    }
    void fullNameSplit() {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const auto [f, l] = RegisterController::splitFullName(name);
        QCOMPARE(f, first);
        QCOMPARE(l, last);
    }

    // ---- the request and the session

    void aRegistrationSendsTheBodyAndSignsIn() {
        start();
        fillValidForm();
        form->setAcquisitionSource(QStringLiteral("friend"));
        form->setProperty("referralCode", " REF7 ");
        verifier->proofs = {proof("phone-tok")};
        await(form->handleNextStep());
        // The number typed without its zero reaches the dialog in the full local form. The dialog
        // is told not to ask for a number, since the form already has one.
        QCOMPARE(verifier->phoneDialogs, QStringList{"08031234567"});
        QCOMPARE(verifier->titles, QStringList{"Verify your phone number"});
        QVERIFY(!verifier->asked);
        QVERIFY(!verifier->introShown);
        QCOMPARE(registrations().size(), 1);
        // The body is compared as bytes, so the order of the keys and the absence of emailOtp are
        // checked along with the trimmed values. A new key in the request has to be added here at
        // its exact place.
        QCOMPARE(registrations().first().body,
                 QByteArray(R"({"email":"Bola@Shop.ng","password":"Secret123",)"
                            R"("businessName":"Bola Mart","businessType":"Provisions",)"
                            R"("firstName":"Bola","lastName":"Ade Ojo","phone":"08031234567",)"
                            R"("address":"12 Broad Street","city":"Ikeja","state":"Lagos",)"
                            R"("referralCode":"REF7","phoneVerificationToken":"phone-tok",)"
                            R"("acquisitionSource":"friend"})"));
        // Signed in with the business phone, stored, welcomed and sent home.
        QCOMPARE(auth->tokenText(), QStringLiteral("access-9"));
        // The user in the answer has a blank phone, so this number comes from the business.
        QCOMPARE(auth->currentUser()->phone, QStringLiteral("08031112222"));
        QCOMPARE(storage->service().getString("refreshToken").value_or(""),
                 QStringLiteral("refresh-9"));
        // The entry for a later offline login is stored under the lower-case address, although the
        // form was filled with capitals.
        QVERIFY(storage->service().getString("offline_password_bola@shop.ng").has_value());
        QCOMPARE(toastTitles(), QStringList{"Welcome to Pazuno. Your shop is ready."});
        // An admin starts at the root page; the restored manager further down is sent to /sales.
        QCOMPARE(navigator->locations, QStringList{"/"});
        QVERIFY(!auth->isLoading());
        // A used proof and the password must not outlive the registration they were meant for.
        QVERIFY(form->cachedPhoneProof() == std::nullopt);
        QCOMPARE(form->property("password").toString(), QString());
    }

    void withoutSourceOrCodeTheOptionalKeysStayOut() {
        start();
        fillValidForm();
        form->setAcquisitionSource(QStringLiteral("friend"));
        // Choosing a source and then clearing it must remove the key from the body, not send it
        // with an empty value.
        form->setAcquisitionSource(QString());  // "Prefer not to say"
        verifier->proofs = {proof("phone-tok")};
        await(form->handleNextStep());
        const Json body = registrations().first().json();
        QVERIFY(!body.contains("referralCode"));
        QVERIFY(!body.contains("acquisitionSource"));
        QVERIFY(!body.contains("emailOtp"));
    }

    void aSuspendedBusinessLeavesNoSession() {
        // The server still answers 201 and includes both tokens, so it is the status of the
        // business that has to stop the sign-in.
        server->route("POST", "/auth/register",
                      FakeResponse::json(201, registered("admin", "suspended")));
        start();
        fillValidForm();
        verifier->proofs = {proof("phone-tok")};
        await(form->handleNextStep());
        QVERIFY(!auth->hasCurrentUser());
        QVERIFY(!storage->service().getString("token"));
        QVERIFY(!storage->service().getString("refreshToken"));
        QCOMPARE(toastTitles(),
                 QStringList{"Your account is suspended. Contact Pazuno support for help."});
        QVERIFY(navigator->locations.isEmpty());
    }

    // ---- the phone proof

    void aProofIsReusedForTwentyFiveMinutes() {
        // A failing server keeps the form open, so the same registration can be tried again and
        // again while the clock moves.
        server->route("POST", "/auth/register", FakeResponse::error(500, "Server down"));
        start();
        fillValidForm();
        // Each proof has its own token, so the body of the last request shows which one was used.
        verifier->proofs = {proof("first"), proof("second"), proof("third")};
        await(form->handleNextStep());
        QCOMPARE(verifier->phoneDialogs.size(), 1);
        QCOMPARE(toastTitles().size(), 1);  // the failure, as a toast
        // Again within 25 minutes: no new code.
        clock->advance(24min);
        await(form->handleNextStep());
        QCOMPARE(verifier->phoneDialogs.size(), 1);
        QCOMPARE(registrations().last().json()["phoneVerificationToken"], Json("first"));
        // Another number: a new proof.
        form->setProperty("whatsappNumber", "08039998888");
        await(form->handleNextStep());
        // The first proof is only 24 minutes old here, so its age cannot be the reason for the new
        // dialog; it belonged to the old number.
        QCOMPARE(verifier->phoneDialogs.size(), 2);
        QCOMPARE(registrations().last().json()["phoneVerificationToken"], Json("second"));
        // The same number after 25 minutes: a new proof too.
        clock->advance(25min);
        // The second proof dates from minute 24 and the clock now stands at 49. An age of exactly
        // 25 minutes is already too old.
        await(form->handleNextStep());
        QCOMPARE(verifier->phoneDialogs.size(), 3);
        QCOMPARE(registrations().last().json()["phoneVerificationToken"], Json("third"));
    }

    void anInvalidTokenIsProvenOnceMore_data() {
        QTest::addColumn<bool>("secondProof");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("toast");
        // With a single proof queued, the second dialog counts as closed: the flow stops after one
        // request and shows no toast, because the user chose to leave.
        QTest::newRow("dialog closed") << false << 1 << false;
        // The fresh proof leads to a second request. When that is refused as well, the server's
        // message is shown and no third dialog opens.
        QTest::newRow("proven again, refused again") << true << 2 << true;
    }
    void anInvalidTokenIsProvenOnceMore() {
        QFETCH(bool, secondProof);
        QFETCH(int, requests);
        QFETCH(bool, toast);
        // The code in this answer, not the status 400 alone, marks the phone proof as the thing
        // that was refused.
        server->route("POST", "/auth/register",
                      FakeResponse::error(400, "Verify again", "VERIFICATION_TOKEN_INVALID"));
        start();
        fillValidForm();
        verifier->proofs = {proof("first")};
        if (secondProof) verifier->proofs.push_back(proof("fresh"));
        await(form->handleNextStep());
        // The dialog opened again within the 25 minutes, and only once more.
        QCOMPARE(verifier->phoneDialogs.size(), 2);
        QCOMPARE(registrations().size(), requests);
        if (secondProof)
            QCOMPARE(registrations().last().json()["phoneVerificationToken"], Json("fresh"));
        QCOMPARE(toastTitles(), toast ? QStringList{"Verify again"} : QStringList{});
    }

    // ---- restoring an existing account

    void anExistingAccountIsRestoredWithAnEmailedCode() {
        int calls = 0;
        server->route("POST", "/auth/register", [&](const pazuno::test::RecordedRequest& r) {
            ++calls;
            const Json body = r.json();
            // A request without a code gets the demand for one. This covers both the first
            // registration and the resend, which is the same request sent again.
            if (!body.contains("emailOtp")) return FakeResponse::json(200, otpRequired());
            if (body["emailOtp"] == Json("111111")) return FakeResponse::error(401, "bad code");
            // A 200 that asks for a code again, although one was sent, means that the code was not
            // accepted; the flow has to treat it like the 401 above.
            if (body["emailOtp"] == Json("222222")) return FakeResponse::json(200, otpRequired());
            return FakeResponse::json(200, registered("manager", "active", true));
        });
        start();
        fillValidForm();
        verifier->proofs = {proof("phone-tok")};
        // The script covers a code refused by status, a resend, a code refused by a repeated
        // demand, and the right code.
        verifier->script = {"111111", "send", "222222", "333333"};
        await(form->handleNextStep());
        QCOMPARE(verifier->restoreTitle, QStringLiteral("Restore your account"));
        QCOMPARE(verifier->restoreContact, QStringLiteral("bola@shop.ng"));
        // The first request already made the server send a code, so the dialog must not ask for
        // another when it opens.
        QVERIFY(verifier->codeAlreadySent);
        QCOMPARE(verifier->channel, VerificationChannel::email);
        QCOMPARE(verifier->failures.size(), 4);
        QCOMPARE(verifier->failures[0]->message(), RegisterController::wrongCodeMessage());
        // The server answered 401, but the dialog receives 400 with OTP_INVALID: a wrong code is
        // reported as such and not as a missing sign-in.
        QCOMPARE(verifier->failures[0]->statusCode(), std::optional<int>(400));
        QCOMPARE(verifier->failures[0]->code(), std::optional<QString>("OTP_INVALID"));
        QVERIFY(!verifier->failures[1]);  // a new code was sent
        QCOMPARE(verifier->failures[2]->message(), RegisterController::wrongCodeMessage());
        QVERIFY(!verifier->failures[3]);
        // One request starts the restoration, and each of the four script steps adds one more.
        QCOMPARE(calls, 5);
        // Every request carried the phone proof; only the checks carried the code.
        for (const auto& r : registrations())
            QCOMPARE(r.json()["phoneVerificationToken"], Json("phone-tok"));
        // Index 2 is the resend: the first registration is 0 and the check of 111111 is 1.
        QCOMPARE(registrations()[2].json().contains("emailOtp"), false);
        QCOMPARE(auth->tokenText(), QStringLiteral("access-9"));
        QVERIFY(toastTitles().contains("Welcome back. Your account has been restored."));
        QCOMPARE(navigator->locations, QStringList{"/sales"});
    }

    void closingTheRestorationKeepsTheForm() {
        server->route("POST", "/auth/register", FakeResponse::json(200, otpRequired()));
        start();
        fillValidForm();
        verifier->proofs = {proof("phone-tok")};
        // The script is empty, so the restoration dialog closes without a code.
        await(form->handleNextStep());
        QCOMPARE(verifier->restoreTitle, QStringLiteral("Restore your account"));
        QVERIFY(!auth->hasCurrentUser());
        QCOMPARE(form->step(), 1);
        // The text keeps its blanks: trimming happens for the request, not in the field the user
        // still sees.
        QCOMPARE(form->property("businessName").toString(), QStringLiteral(" Bola Mart "));
        QVERIFY(navigator->locations.isEmpty());
    }

    // The password typed on the registration screen goes when the screen goes; the other
    // values stay for the next visit.
    void closingTheScreenForgetsThePassword() {
        start();
        fillValidForm();
        // The form has to be mounted first, so that the next call is a real change from shown to
        // closed.
        form->setMounted(true);
        form->setMounted(false);
        QCOMPARE(form->property("password").toString(), QString());
        QCOMPARE(form->property("businessName").toString(), QStringLiteral(" Bola Mart "));
        QVERIFY(!form->mounted());
    }

    // ---- the referral code

    void referralPrecedence_data() {
        // The route's code comes first, then the clipboard. There the code is read from a link
        // with a known scheme or host, or from text that starts with a known key once it is
        // trimmed.
        QTest::addColumn<QString>("routeCode");
        QTest::addColumn<QString>("clipboardText");
        QTest::addColumn<QString>("field");
        QTest::newRow("route over clipboard") << "ROUTE1"
                                              << "ref=CLIP"
                                              << "ROUTE1";
        QTest::newRow("pazuno link") << ""
                                     << "pazuno://x?ref=ZZZ"
                                     << "ZZZ";
        QTest::newRow("bare ref text") << ""
                                       << " ref=AB12 "
                                       << "AB12";
        QTest::newRow("bare referrer text") << ""
                                            << "referrer=CD34"
                                            << "CD34";
        QTest::newRow("referral_code only") << ""
                                            << "pazuno://invite?referral_code=RC9"
                                            << "RC9";
        // An empty ref still counts as present and ends the search, so the referrer after it is
        // not used.
        QTest::newRow("first present key counts") << ""
                                                  << "pazuno://invite?ref=&referrer=NOPE"
                                                  << "";
        QTest::newRow("website link") << ""
                                      << "https://pazuno.app/register?referrer=WEB5"
                                      << "WEB5";
        // The link has a valid ref, but links from other hosts are ignored; otherwise any copied
        // web address could fill the field.
        QTest::newRow("other host") << ""
                                    << "https://example.com/register?ref=X1"
                                    << "";
        // The key must open the text. One found in the middle of a sentence is not taken as a
        // code.
        QTest::newRow("plain text") << ""
                                    << "hello ref=X2"
                                    << "";
        QTest::newRow("empty clipboard") << ""
                                         << ""
                                         << "";
    }
    void referralPrecedence() {
        QFETCH(QString, routeCode);
        QFETCH(QString, clipboardText);
        QFETCH(QString, field);
        // This has to happen before start(), whose onInit() call sets the clipboard check going.
        clipboard = clipboardText;
        start();
        // The screen's first build hands over the route's code before the clipboard check.
        form->setInitialReferralCode(routeCode);
        QTest::qWait(0);  // a turn: the clipboard check waits for the next frame
        QTRY_COMPARE(form->referralCode(), field);
        // Rows that expect an empty field pass the line above at once, perhaps before the
        // clipboard was read. The wait gives a late check time to show itself.
        QTest::qWait(20);  // nothing may overwrite it
        QCOMPARE(form->referralCode(), field);
    }

    void aTypedCodeIsNotOverwritten() {
        clipboard = QStringLiteral("ref=CLIP");
        start();
        // The event loop does not turn between onInit() and this line, so the code is in the field
        // before the clipboard check can run.
        form->setProperty("referralCode", "MINE");
        QTest::qWait(20);  // the clipboard check may not overwrite it
        QCOMPARE(form->referralCode(), QStringLiteral("MINE"));
    }
};

PAZUNO_TEST_MAIN(TestRegisterController)
#include "tst_register_controller.moc"
