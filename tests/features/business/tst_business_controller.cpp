// The business controller against the local API: the profile's JSON form, a save as JSON
// or (with a logo) as a multipart form, the contact proofs a save passes through, the
// profile form's prefill and save, the analytics kept from anyone but an administrator
// (also one who loses the role while the page is open), the referrals' cached copy, and
// the card receipt's logo taken from the profile the controller holds.

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QtTest>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/utils/extensions.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/repo/auth_repo.h"
#include "features/auth/utils/contact_verification.h"
#include "features/business/bindings/business_binding.h"
#include "features/business/controllers/business_controller.h"
#include "features/business/utils/business_contact_proofs.h"
#include "features/business/views/business_profile_form.h"
#include "features/sales/receipts/receipt_business_logo.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/local_api/local_api.h"
#include "support/local_api/local_api_business.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

// Given to the demo shop's accounts when init() seeds them. signIn() opens its session directly on
// the local API and does not need it.
const QString kPassword = QStringLiteral("Demo-pass-1");

// The code dialog as a user who types the code the server sent (or closes it).
class TypingVerifier final : public ContactVerifier {
public:
    // Keeps a reference to the API, because the codes it "types" are read from there.
    explicit TypingVerifier(LocalApi& api) : m_api(api) {}
    // Runs the real repository calls against the local API: send a code, look up what was sent to
    // that number, verify it. The result pairs the formatted number with the token, as proof for
    // the save.
    QCoro::Task<std::optional<VerifiedContact>> verifyPhoneNumber(QString number, QString title,
                                                                  bool, std::optional<QString>,
                                                                  std::optional<QString>) override {
        // Noted before the flag is looked at, so a dialog that is opened and then closed is still
        // listed. The number is recorded as it was passed in, spaces included.
        opened << title + QStringLiteral(": ") + number;
        if (closePhone) co_return std::nullopt;
        // The same formatted number is used for sending, for looking up the code and for
        // verifying. "0809 111 2222" becomes 08091112222, which is also what the save sends later.
        const QString phone = StringExtensions::formatPhoneNumber(number.trimmed());
        AuthRepository repo;
        co_await repo.sendPhoneOtp(phone);
        const Result<QString> token =
            co_await repo.verifyPhoneOtp(phone, m_api.lastCodeSentTo(phone));
        // A refused code ends like a closed dialog: the caller gets no contact and can't go on
        // with this number.
        if (!token.isSuccess()) co_return std::nullopt;
        co_return VerifiedContact{phone, *token.valueOrNull()};
    }
    // The e-mail variant gets its send and verify steps from the request, so the code under test
    // does the server calls and keeps what verification returned. Here just the proven address is
    // handed back.
    QCoro::Task<std::optional<QString>> showContactVerification(
        ContactVerificationRequest request) override {
        opened << request.title + QStringLiteral(": ") + request.initialContact;
        if (closeEmail) co_return std::nullopt;
        const QString contact = request.initialContact.trimmed().toLower();
        // The callbacks return something when they fail and nothing when they succeed, so a value
        // that tests true means stop.
        if (co_await request.onSend(contact)) co_return std::nullopt;
        if (co_await request.onVerify(contact, m_api.lastCodeSentTo(contact)))
            co_return std::nullopt;
        co_return contact;
    }
    // The dialogs in the order they were opened, each as "title: contact". An empty list proves
    // that the user was not asked for anything.
    QStringList opened;
    bool closePhone = false;
    bool closeEmail = false;

private:
    // Not owned. The API has to outlive this object, which is why cleanup() resets the verifier
    // before the API.
    LocalApi& m_api;
};

// Makes a real PNG in memory. The upload test compares these bytes with what the server got and
// later decodes the downloaded picture, so made-up bytes would not do.
QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// Runs the real controller, repositories and session against a local API on a fake server. init()
// builds the server side, and each test that needs a user then calls signIn() before it makes a
// controller or a form, because these work from the restored session and the registered services.
// What happened is read from the server's recorded requests, the toasts and the verifier's list of
// dialogs.
class TestBusinessController : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<RegisteredStorage> storage;
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<BoxStore> boxes;
    // Shared with the registry, so a test can set the close flags and read the list while the code
    // under test uses the same object.
    std::shared_ptr<TypingVerifier> verifier;
    FakeClock toastClock;  // never moves: every toast stays
    std::shared_ptr<ToastCenter> toasts;
    // What seeding returned. Its businessId ties the stored session to the shop that exists on the
    // server.
    DemoShop shop;
    // Borrowed from the registered session controller and valid only while that lives, so
    // cleanup() sets it to null after clearing the registry.
    AuthController* auth = nullptr;

    // Signed in to the demo shop with that account.
    void signIn(const QString& email) {
        // The tokens come from a session opened on the API itself, so requests made with them are
        // accepted without going through the sign-in page.
        const LocalApi::Tokens tokens = api->openSession(email, shop.businessId);
        // The stored user has to agree with the server's account. The role follows from the start
        // of the address: admin@ gives admin, manager@ gives manager, and sales@ falls through to
        // salesperson.
        const Json user = Json{{"uid", api->accountId(email).toStdString()},
                               {"email", email.toStdString()},
                               {"firstName", "Tolu"},
                               {"lastName", "Ade"},
                               {"businessId", shop.businessId.toStdString()},
                               {"role", email.startsWith(u"admin")     ? "admin"
                                        : email.startsWith(u"manager") ? "manager"
                                                                       : "salesperson"},
                               {"createdAt", "2026-01-01T08:00:00.000"},
                               {"updatedAt", "2026-01-01T08:00:00.000"}};
        // A short form of the business, as a session would remember it. It has no type or address,
        // which lets the form test see those fields fill when the full profile arrives.
        const Json business = Json{{"id", shop.businessId.toStdString()},
                                   {"name", "Mama Tolu Provisions"},
                                   {"phone", "+2348031234567"},
                                   {"city", "Surulere"},
                                   {"status", "active"}};
        // Filled before the session controller is created, because that restores the user, the
        // business and the tokens from here.
        storage = std::make_unique<RegisteredStorage>(QMap<QString, QString>{
            {"currentUser", QString::fromStdString(json::dump(user))},
            {"currentBusiness", QString::fromStdString(json::dump(business))},
            {"token", tokens.token},
            {"refreshToken", tokens.refreshToken}});
        registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<SessionSyncControl>(std::make_shared<FakeSessionSync>());
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        // Restoring runs in the background. Going on earlier could let a test start without its
        // user and role.
        QTRY_VERIFY(!auth->isRestoring());
        auto cache = std::make_shared<CacheService>(*boxes);
        await(cache->init());
        registry().put<CacheService>(cache);
        verifier = std::make_shared<TypingVerifier>(*api);
        registry().put<ContactVerifier>(verifier);
        toasts = std::make_shared<ToastCenter>(toastClock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
    }
    // Titles in the order the toast centre lists them. Its clock stands still, so none of them
    // expires before it is read.
    QStringList toastTitles() const {
        QStringList out;
        for (const QVariant& toast : toasts->toasts())
            out << toast.toMap().value("title").toString();
        return out;
    }
    // Makes and registers a controller, then waits until its first profile, referral and analytics
    // loads are over. Request counts taken afterwards are a steady baseline, without a late first
    // load mixed in.
    BusinessController& controller() {
        auto& made = registry().put<BusinessController>(
            std::make_unique<BusinessController>(BusinessRepo(), *clock));
        const bool settled = QTest::qWaitFor([&made] {
            return !made.isLoading() && !made.isReferralsLoading() && !made.isAnalyticsLoading();
        });
        // QVERIFY can't be used here: it leaves the function with a plain return, and this one has
        // to return a reference.
        if (!settled) QTest::qFail("the controller's first loads never finished", __FILE__, __LINE__);
        return made;
    }
    int count(const char* method, const char* path) const {
        return server->count(method, QString::fromLatin1(path));
    }
    // Needs at least one PUT to have been recorded, as last() on an empty list is not allowed.
    RecordedRequest lastPut() const {
        return server->requests("PUT", QStringLiteral("/business/profile")).last();
    }

private slots:
    // Builds from the bottom up: clock and server, the API on that server, the seeded shop, then
    // the database and the box store in a temporary folder. The state shared by the whole process
    // is cleared first, so no test starts with another one's services.
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        clock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
        server = std::make_unique<FakeApiServer>();
        LocalApiOptions options;
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*server, options);
        shop = seedDemoShop(*api, kPassword);
        database = std::make_unique<TestDatabase>();
        folder = std::make_unique<QTemporaryDir>();
        boxes = std::make_unique<BoxStore>(folder->path());
        await(boxes->init());
    }
    // The registry goes first, so the registered services let go before the things they work with.
    // After that the order is the reverse of construction: the boxes before their folder, and the
    // API before the server it was built on.
    void cleanup() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        auth = nullptr;
        toasts.reset();
        verifier.reset();
        storage.reset();
        boxes.reset();
        folder.reset();
        database.reset();
        api.reset();
        server.reset();
        clock.reset();
    }

    // The profile's JSON: every key in its fixed order, nulls included.
    void theProfileWritesItsKeysInOrder() {
        business::Business b;
        b.name = QStringLiteral("Ade Stores");
        b.verified = true;
        // Seconds and nanoseconds as two numbers; toJson() must write them as "_seconds" and
        // "_nanoseconds".
        b.createdAt = business::CreatedAt{Json(1700000000), Json(0)};
        // The last argument is an absent timestamp, and the key "timestamp" must still be written.
        const Json written = business::BusinessProfile{true, b, std::nullopt}.toJson();
        QStringList keys;
        for (const auto& [key, value] : written.items()) keys << QString::fromStdString(key);
        QCOMPARE(keys, (QStringList{"success", "data", "timestamp"}));
        keys.clear();
        for (const auto& [key, value] : written["data"].items())
            keys << QString::fromStdString(key);
        // The order is not alphabetical, so this passes only while the JSON object keeps its keys
        // in the order they were added.
        QCOMPARE(keys,
                 (QStringList{"id", "name", "ownerId", "phone", "address", "verified", "logo",
                              "state", "logoUrl", "logoPath", "referralCode", "email", "type",
                              "description", "city", "defaultLanguage", "createdAt", "updatedAt"}));
        QCOMPARE(written["data"]["createdAt"],
                 (Json{{"_seconds", 1700000000}, {"_nanoseconds", 0}}));
        QVERIFY(written["data"]["updatedAt"].is_null());
        // Reading the text back must give an equal business, so fields written as null have to
        // return as unset.
        QCOMPARE(business::BusinessProfile::fromJson(written).data, std::optional(b));
    }

    // Without a logo the save is a JSON PUT; with one, a multipart PUT of the same keys
    // (each non-null entry a text field) and the file part "logo" under the file's name.
    // Either way the answer is the profile, the logo address is remembered, the picked
    // logo cleared and a fresh fetch follows.
    void aSaveIsJsonOrMultipart() {
        signIn(QString::fromLatin1("admin@demo.pazuno.test"));
        auto& business = controller();
        // Taken after the first loads have settled, so the one extra fetch expected below can only
        // come from the save.
        const int fetches = count("GET", "/business/profile");

        const Json body{
            {"name", "Mama Tolu Stores"}, {"address", "14 Balogun St"}, {"defaultLanguage", "en"}};
        auto saved = await(business.updateBusinessProfile(body));
        QVERIFY(saved.isSuccess());
        QVERIFY(lastPut().header("Content-Type").startsWith("application/json"));
        QCOMPARE(lastPut().json(), body);
        QCOMPARE(business.profile()->data->name, QStringLiteral("Mama Tolu Stores"));
        // The save returns before its follow-up fetch has reached the server, hence the wait.
        QTRY_COMPARE(count("GET", "/business/profile"), fetches + 1);

        // The name has a space in it, to show that the file name reaches the server unchanged in
        // the multipart header.
        const QString logoPath = folder->filePath(QStringLiteral("shop logo.png"));
        const QByteArray png = pngBytes(QSize(40, 30));
        QFile file(logoPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        // Closing writes out what is still buffered. The upload reads the file by its path and
        // would otherwise risk finding it incomplete.
        file.close();
        business.setLogo(logoPath);
        // The null e-mail must be left out of the form. Of the two entries just "name" may arrive,
        // which is the field count of 1 checked below.
        saved = await(
            business.updateBusinessProfile(Json{{"name", "Mama Tolu Stores"}, {"email", nullptr}}));
        QVERIFY2(saved.isSuccess(),
                 qPrintable(saved.isFailure() ? saved.failureOrNull()->message() : ""));
        QVERIFY(lastPut().header("Content-Type").startsWith("multipart/form-data"));
        const local_api::MultipartBody form = local_api::readMultipart(lastPut());
        QCOMPARE(form.fields.size(), 1);
        QCOMPARE(form.fields.first().first, QStringLiteral("name"));
        QCOMPARE(form.files.size(), 1);
        QCOMPARE(form.files.first().field, QStringLiteral("logo"));
        QCOMPARE(form.files.first().fileName, QStringLiteral("shop logo.png"));
        QCOMPARE(form.files.first().bytes, png);
        // With the picked logo gone, a later save no longer carries the file.
        QVERIFY(!business.pickedLogo());
        const QString logoUrl = *business.profile()->data->resolvedLogoUrl();
        QVERIFY(logoUrl.contains(QStringLiteral("/logo")));
        QTRY_COMPARE(registry().find<CacheService>().getBusinessLogoUrl(), std::optional(logoUrl));

        // The card receipt takes the logo the profile holds, and fetches that picture.
        QCOMPARE(await(receiptBusinessLogoUrl()), std::optional(logoUrl));
        QNetworkAccessManager network;
        const QImage logo = await(fetchReceiptBusinessLogo(network, logoUrl, *clock));
        // The same 40 by 30 as the uploaded picture, so it was stored, served and decoded
        // correctly.
        QCOMPARE(logo.size(), QSize(40, 30));

        // A refused save keeps the picked logo and names the failure.
        business.setLogo(logoPath);
        // A one-letter name is used to get a refusal while a logo is picked. The logo must stay,
        // so the user can correct the name and save again.
        const auto refused = await(business.updateBusinessProfile(Json{{"name", "X"}}));
        QVERIFY(refused.isFailure());
        QVERIFY(business.pickedLogo());
        QVERIFY(business.errorMessage());
    }

    // The proofs a save needs: a new number or address is verified first and replaced by
    // what was proven; an unchanged one (formatting and letter case aside) is not sent; a
    // closed dialog abandons the save before the e-mail is asked for.
    void contactProofs_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("closePhone");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("sent");  // the keys sent, or "nothing"
        QTest::newRow("both unchanged") << "+234 803 123 4567"
                                        << "  SHOP@Tolu.ng " << false << QStringList{} << "name";
        // The dialog shows the number as typed, but the save carries the formatted one that was
        // proven, 08091112222, together with its token.
        QTest::newRow("new phone")
            << "0809 111 2222"
            << "" << false << QStringList{"Verify the business number: 0809 111 2222"}
            << "name,phone=08091112222,phoneVerificationToken";
        QTest::newRow("new email")
            << ""
            << "New@Tolu.ng" << false << QStringList{"Verify the new email: new@tolu.ng"}
            << "name,email=new@tolu.ng,emailVerificationToken";
        // Both contacts are new, yet a single dialog is listed: closing the first one gives the
        // save up, and the e-mail is not asked for.
        QTest::newRow("phone dialog closed")
            << "08091112222"
            << "new@tolu.ng" << true << QStringList{"Verify the business number: 08091112222"}
            << "nothing";
    }
    void contactProofs() {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(bool, closePhone);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, sent);
        signIn(QString::fromLatin1("admin@demo.pazuno.test"));
        verifier->closePhone = closePhone;
        Json body{{"name", "Mama Tolu Provisions"}};
        // An empty column leaves the key out altogether, which is different from sending an empty
        // contact.
        if (!phone.isEmpty()) body["phone"] = phone.toStdString();
        if (!email.isEmpty()) body["email"] = email.toStdString();
        // The last two arguments are the contacts stored now; the typed ones are compared with
        // them.
        const auto proven = await(withBusinessContactProofs(body, QStringLiteral("shop@tolu.ng"),
                                                            QStringLiteral("08031234567")));
        QCOMPARE(verifier->opened, dialogs);
        QStringList keys;
        if (proven) {
            for (const auto& [key, value] : proven->items()) {
                QString entry = QString::fromStdString(key);
                // Just the two contacts are listed with their values. The tokens are issued by the
                // server during the run, so the table can't know them and names the key alone.
                if (key == "phone" || key == "email")
                    entry += u'=' + QString::fromStdString(value.get<std::string>());
                keys << entry;
            }
            // What was proven is accepted by the server.
            auto& business = controller();
            // Sent for real, so a token that does not belong to its contact would make the server
            // refuse and fail the row.
            QVERIFY(await(business.updateBusinessProfile(*proven)).isSuccess());
        }
        QCOMPARE(proven ? keys.join(u',') : QStringLiteral("nothing"), sent);
    }

    // The form starts from the session's business, fills what is still empty when the
    // profile arrives (keeping what was typed), and saves the trimmed non-empty fields:
    // unchanged contacts are not sent, and an emptied e-mail never clears the stored one.
    void theFormPrefillsAndSaves() {
        signIn(QString::fromLatin1("admin@demo.pazuno.test"));
        // Holds back the first profile answer by 300 ms. In that time the form shows the session's
        // values alone and a name can be typed. It applies once, so the later requests are not
        // slowed.
        server->setFault(QStringLiteral("/business/profile"), Fault{.delayMs = 300, .times = 1});
        BusinessProfileForm form;
        QCOMPARE(form.name(), QStringLiteral("Mama Tolu Provisions"));
        QCOMPARE(form.phone(), QStringLiteral("+2348031234567"));
        QVERIFY(form.type().isEmpty());
        form.setName(QStringLiteral("  Mama Tolu Superstore "));
        // The type was empty until now, so its arrival marks the moment when the profile has been
        // filled in. The checks after it can then be made without waiting.
        QTRY_COMPARE(form.type(), QStringLiteral("Supermarket / Provisions"));
        // The typed name stays as it is, outer spaces included, even though the profile brought a
        // name of its own. Trimming is left to the save.
        QCOMPARE(form.name(), QStringLiteral("  Mama Tolu Superstore "));
        QCOMPARE(form.address(), QStringLiteral("12 Adeniran Ogunsanya Street"));
        QVERIFY(form.isAdmin());
        QCOMPARE(form.infoRows().at(0).toMap().value("value"),
                 QVariant(QStringLiteral("Surulere")));
        QVERIFY(form.infoRows().at(3).toMap().value("value").toString().contains(u' '));

        form.setDescription(QStringLiteral("Provisions and drinks"));
        form.setEmail(QString());
        QSignalSpy done(&form, &BusinessProfileForm::submitted);
        form.submit();
        // The save runs in the background and reports through the signal, whose first argument is
        // true on success.
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toBool(), true);
        // The phone still holds its prefilled number and the e-mail is empty, so neither needs a
        // proof.
        QVERIFY(verifier->opened.isEmpty());
        QStringList keys;
        const Json sent = lastPut().json();
        for (const auto& [key, value] : sent.items())
            keys << QString::fromStdString(key);
        // Phone and e-mail are both missing: the first because it is unchanged, the second because
        // it was emptied, and empty fields are not sent.
        QCOMPARE(keys, (QStringList{"name", "address", "type", "description", "defaultLanguage"}));
        QCOMPARE(lastPut().json()["name"], Json("Mama Tolu Superstore"));
        QCOMPARE(toastTitles(), QStringList{"Business profile saved."});

        // A name under two characters is not sent.
        const int puts = count("PUT", "/business/profile");
        // Three characters long, but one after trimming, so it is below the minimum of two.
        form.setName(QStringLiteral(" a "));
        QCOMPARE(form.nameError(), QStringLiteral("Enter at least 2 characters."));
        form.submit();
        QCOMPARE(count("PUT", "/business/profile"), puts);
    }

    // Everyone but an administrator sees the fields read-only.
    void theFormIsReadOnlyForStaff() {
        signIn(QString::fromLatin1("manager@demo.pazuno.test"));
        BusinessProfileForm form;
        QVERIFY(!form.isAdmin());
        // A manager may still read the profile; waiting for it shows that the read-only form loads
        // like any other.
        QTRY_VERIFY(form.controller().profile());
        QCOMPARE(form.displayName(), QStringLiteral("Mama Tolu Provisions"));
    }

    // Analytics are asked for an administrator only; a user who loses the role while the
    // controller lives loses the figures, and nothing more is asked.
    void analyticsAreForAdministrators_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("requests");
        QTest::newRow("administrator") << "admin@demo.pazuno.test" << 1;
        QTest::newRow("manager") << "manager@demo.pazuno.test" << 0;
        QTest::newRow("salesperson") << "sales@demo.pazuno.test" << 0;
    }
    void analyticsAreForAdministrators() {
        QFETCH(QString, email);
        QFETCH(int, requests);
        signIn(email);
        // The first loads are over when this returns, so a count of 0 means that analytics were
        // not asked for, and not that the request is still to come.
        auto& business = controller();
        QCOMPARE(count("GET", "/business/analytics"), requests);
        QCOMPARE(business.analytics().has_value(), requests == 1);
        if (requests == 0) {
            // Asking directly must not get round the role either: the call finishes without a
            // request.
            await(business.fetchAnalytics());
            QCOMPARE(count("GET", "/business/analytics"), 0);
            return;
        }
        const RecordedRequest asked =
            server->requests("GET", QStringLiteral("/business/analytics")).last();
        QCOMPARE(asked.query.value("endDate"), BusinessController::formatDate(business.endDate()));
        // The range starts 30 days before its end. With an end of 2026-01-31 the start is
        // 2026-01-01.
        QCOMPARE(asked.query.value("startDate"),
                 BusinessController::formatDate(business.endDate().addDays(-30)));
        QCOMPARE(business.analytics()->totalSales, 6.0);

        // The server now says this user is a manager.
        Json user = json::parse(storage->persisted().value("currentUser").toStdString());
        user["role"] = "manager";
        server->route("GET", QStringLiteral("/auth/account/profile"),
                      FakeResponse::ok(Json{{"profile", user}}));
        // Refreshing the session makes the new role known. The figures must be gone as soon as
        // this returns, which is why the next check does not wait.
        QVERIFY(await(auth->account().refreshProfile()).isSuccess());
        QVERIFY(!business.analytics());
        // A changed range normally loads new figures. The count staying at 1 shows that the role
        // is checked again before each request.
        await(business.updateDateRange(business.startDate(), business.endDate()));
        QCOMPARE(count("GET", "/business/analytics"), 1);
    }

    // The owner's cached referrals show until the server's answer replaces them; a failed
    // fetch keeps them and says why in a toast.
    void referralsKeepTheirCachedCopy() {
        signIn(QString::fromLatin1("admin@demo.pazuno.test"));
        business::ReferralStatusResponse cached;
        cached.referralCode = QStringLiteral("CACHED1");
        // Stored before the controller is made, since that is when the cached copy is taken up.
        await(registry().find<CacheService>().saveReferrals(cached.toJson()));
        // No number of times is given, and the fault stays until clearFaults() below, so the first
        // load is sure to fail.
        server->setFault(QStringLiteral("/business/referrals"),
                         Fault{.status = 500, .body = R"({"message":"Server is resting"})"});
        auto& business = controller();
        QCOMPARE(business.referralStatus()->referralCode, QStringLiteral("CACHED1"));
        QVERIFY(business.referralsErrorMessage());
        // One failure gives one toast; the cached code on screen must not hide it.
        QCOMPARE(toastTitles().size(), 1);

        server->clearFaults();
        await(business.fetchReferrals());
        QVERIFY(!business.referralsErrorMessage());
        // The total of 3 is made up of one referral without a reward, one flagged and one pending.
        QCOMPARE(business.referralStatus()->stats.totalReferred, 3.0);
        QCOMPARE(business.referralStatus()->stats.noReward, 1.0);
        QCOMPARE(business.referralStatus()->stats.flagged, 1.0);
        QCOMPARE(business.referralStatus()->stats.pending, 1.0);
        // The new answer also replaces the cached copy, but that is written after the fetch, so it
        // is polled.
        QTRY_COMPARE(business::ReferralStatusResponse::fromJson(
                         *registry().find<CacheService>().getReferrals()),
                     *business.referralStatus());
    }

    // While a controller lives it is the profile source of the receipts; once deleted it
    // is not.
    void theControllerIsTheProfileSource() {
        signIn(QString::fromLatin1("admin@demo.pazuno.test"));
        // Registers what the page needs; controller() then gives the controller from that
        // registration.
        BusinessBinding::dependencies();
        auto& business = BusinessBinding::controller();
        // The cast is needed for a like-for-like comparison, because the address of a base class
        // inside an object can differ from that of the object.
        QCOMPARE(registry().maybeFind<BusinessProfileSource>(),
                 static_cast<BusinessProfileSource*>(&business));
        QTRY_VERIFY(registry().find<BusinessProfileSource>().currentProfile());
        registry().remove<BusinessController>();
        QVERIFY(!registry().maybeFind<BusinessProfileSource>());
        // Just the instance is gone. The registration made by the binding remains, so the
        // controller can be asked for again.
        QVERIFY(registry().isRegistered<BusinessController>());
    }
};

// Supplies main() for the test program. The .moc below has to follow the class, as Q_OBJECT is
// used in a .cpp.
PAZUNO_TEST_MAIN(TestBusinessController)
#include "tst_business_controller.moc"
