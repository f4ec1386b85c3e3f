/*
 * Runs the profile-picture upload against a fake HTTP server and checks three things: which files
 * are refused before sending, what the request carries, and what an answer changes. Each test
 * starts with a fresh server and an ApiClient in the registry pointed at it. Tests that need a
 * signed-in user also put a session in storage and then register an AuthController, which restores
 * it. The controller's result is awaited, then compared with the requests the server recorded, the
 * user held by the AuthController and the text in storage.
 */
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/upload/controllers/upload_controller.h"
#include "support/fake_api_server.h"
#include "support/test_environment.h"

using namespace pazuno;
using pazuno::test::await;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;

class TestUploadController : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    // Set only by the tests that sign a user in; null in the others.
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;

private slots:
    // The server comes before the client because its address goes into the client's configuration.
    // The registry and the interceptor's state outlive a single test, so both are reset first.
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        server = std::make_unique<FakeApiServer>();
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server->baseUrl().toString();
        registry().put<ApiClient>(std::make_shared<ApiClient>(config));
    }
    // The registry lets go of the client and any AuthController before the storage and server they
    // work with are destroyed.
    void cleanup() {
        registry().clear();
        storage.reset();
        server.reset();
    }

    // A null refusal means the file is accepted; any other text is the exact message expected.
    void fileCheck_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("upper-case extension") << "C:\\pics\\ME.PNG" << 10 << QString();
        QTest::newRow("exactly 1 MiB") << "me.webp" << 1048576 << QString();
        // The limit is compared in bytes, not in the rounded figure shown: 1048577 / 1048576
        // prints as 1.0MB, yet the file is refused.
        QTest::newRow("one byte more")
            << "me.jpg" << 1048577 << "avatar exceeds the 1MB limit (file is 1.0MB).";
        QTest::newRow("one and a half MiB")
            << "me.gif" << 1572864 << "avatar exceeds the 1MB limit (file is 1.5MB).";
        // With no full stop in the path, the message gives the last path segment, photo, as the
        // extension.
        QTest::newRow("no full stop")
            << "C:\\pics\\photo" << 10
            << "Invalid file type .photo. Allowed: jpg, jpeg, png, gif, webp.";
        QTest::newRow("last extension counts")
            << "me.png.exe" << 10 << "Invalid file type .exe. Allowed: jpg, jpeg, png, gif, webp.";
    }

    void fileCheck() {
        QFETCH(QString, path);
        QFETCH(int, size);
        QFETCH(QString, refusal);
        // The route is set for refused files too, so an empty request list shows that the check
        // stopped them, not a lack of an answer.
        server->route("POST", "/upload/profile-picture",
                      FakeResponse::ok(Json{{"url", "https://cdn/a.png"}, {"path", "a.png"}}));
        UploadController controller;
        QSignalSpy uploading(&controller, &UploadController::isUploadingChanged);
        // The content is only repeated x bytes: the name and the length decide, not the image
        // data.
        const auto result = await(controller.uploadProfilePicture({path, QByteArray(size, 'x')}));
        QCOMPARE(result.isFailure(), !refusal.isNull());
        if (refusal.isNull()) {
            QCOMPARE(server->count("POST", "/upload/profile-picture"), 1);
            // One change when the upload starts and one when it ends.
            QCOMPARE(uploading.count(), 2);
        } else {
            QCOMPARE(result.failureOrNull()->message(), refusal);
            // No status code, since no HTTP answer was received.
            QCOMPARE(result.failureOrNull()->statusCode(), std::nullopt);
            QVERIFY(server->requests().isEmpty());
            QCOMPARE(uploading.count(), 0);
            // A refused file is reported through the result alone; the controller's own error
            // stays unset, unlike after a server error.
            QVERIFY(!controller.errorMessage());
        }
    }

    // Both answer shapes must give the same UploadResult.
    void uploadSendsTheAvatarAndUpdatesTheUser_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("inside data")
            << QByteArray("{\"data\":{\"url\":\"https://cdn/a.png\",\"path\":\"p\"}}");
        QTest::newRow("top level") << QByteArray("{\"url\":\"https://cdn/a.png\",\"path\":\"p\"}");
    }

    void uploadSendsTheAvatarAndUpdatesTheUser() {
        QFETCH(QByteArray, answer);
        server->route("POST", "/upload/profile-picture", FakeResponse{200, answer, {}});
        const Json user{{"uid", "u1"},
                        {"email", "ade@shop.ng"},
                        {"updatedAt", "2026-01-01T08:00:00.000"},
                        {"preferredLanguage", "ha"}};
        // Stored before the AuthController is registered, because that is where it finds the
        // session to restore.
        storage = std::make_unique<pazuno::test::RegisteredStorage>(QMap<QString, QString>{
            {"currentUser", QString::fromStdString(json::dump(user))}, {"token", "t0"}});
        auto& auth = AuthController::registerService(std::make_shared<AuthController>());
        QTRY_VERIFY(auth.hasCurrentUser());
        // Taken before the upload, to show later that a new picture leaves this time as it was.
        const QDateTime updatedAt = auth.currentUser()->updatedAt;
        UploadController controller;
        const auto result = await(
            controller.uploadProfilePicture({QStringLiteral("C:\\x\\me.jpg"), QByteArray("JPEG")}));
        QCOMPARE(*result.valueOrNull(), (UploadResult{"https://cdn/a.png", "p"}));
        const auto r = server->requests().first();
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // Only the last segment of the path is sent as the file name, and the blank line right
        // after it means the part has no Content-Type of its own.
        QVERIFY(r.body.contains("name=\"avatar\"; filename=\"me.jpg\"\r\n\r\nJPEG\r\n"));
        QCOMPARE(auth.currentUser()->avatarUrl, std::optional<QString>("https://cdn/a.png"));
        QCOMPARE(auth.currentUser()->updatedAt, updatedAt);
        QCOMPARE(auth.currentUser()->preferredLanguage, QStringLiteral("ha"));
        // Waits, because the stored copy may be written after the upload's result is ready.
        QTRY_VERIFY(storage->service().getString("currentUser")->contains("https://cdn/a.png"));
    }

    // A picture answered after its session ended is not put on the account signed in by
    // then.
    void aPictureAnsweredForAnEndedSessionChangesNothing() {
        server->route("POST", "/upload/profile-picture",
                      FakeResponse::ok(Json{{"url", "https://cdn/a.png"}, {"path", "a.png"}}));
        // The request is held open, so the test decides when the answer comes.
        server->setFault(QStringLiteral("/upload/profile-picture"), {.hang = true});
        const auto userText = [](const char* uid, const char* email) {
            return QString::fromStdString(json::dump(Json{
                {"uid", uid}, {"email", email}, {"updatedAt", "2026-01-01T08:00:00.000"}}));
        };
        storage = std::make_unique<pazuno::test::RegisteredStorage>(QMap<QString, QString>{
            {"currentUser", userText("u1", "ade@shop.ng")}, {"token", "t1"}});
        auto& auth = AuthController::registerService(std::make_shared<AuthController>());
        QTRY_VERIFY(auth.hasCurrentUser());
        UploadController controller;
        // Not awaited here: the answer must arrive after the accounts have changed.
        auto upload =
            controller.uploadProfilePicture({QStringLiteral("me.jpg"), QByteArray("JPEG")});
        // The request must have reached the server under u1 before the sign-out, or the test would
        // not cover a late answer.
        QTRY_COMPARE(server->heldCount(), 1);
        // Signed out; another account's session is restored before the answer comes.
        await(auth.logout(false));
        await(storage->service().setString("currentUser", userText("u2", "bola@shop.ng")));
        await(storage->service().setString("token", "t2"));
        await(auth.initAuth());
        QCOMPARE(auth.currentUser()->uid, QStringLiteral("u2"));
        server->releaseHeld(200, "{\"url\":\"https://cdn/a.png\",\"path\":\"a.png\"}");
        // The upload itself still succeeds; only the change to the user is left out.
        QVERIFY(await(std::move(upload)).isSuccess());
        // The signed-in user takes a new picture before the upload's answer returns.
        QCOMPARE(auth.currentUser()->uid, QStringLiteral("u2"));
        // u2 was stored without a picture, so any value here would have come from u1's upload.
        QCOMPARE(auth.currentUser()->avatarUrl, std::nullopt);
    }

    void refusedUploadKeepsItsMessage() {
        server->route("POST", "/upload/profile-picture", FakeResponse::error(413, "Too large"));
        UploadController controller;
        const auto result = await(controller.uploadProfilePicture({"a.png", QByteArray("x")}));
        QVERIFY(result.isFailure());
        QCOMPARE(controller.errorMessageText(), result.failureOrNull()->message());
        QVERIFY(!controller.isUploading());
    }
};

PAZUNO_TEST_MAIN(TestUploadController)
#include "tst_upload_controller.moc"
