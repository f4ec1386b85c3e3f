// The session controller with the real sync engine behind the bridge: the
// offline session token, the engine's suspension around every change, the
// counts of the sign-out question and the queue of another owner.

#include <QtTest>

#include "auth_fakes.h"
#include "core/services/session/queue_ownership.h"
#include "support/file_size_limit.h"
#include "core/sync/sync_test_support.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/sync_session_bridge.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

Json answerFor(const char* uid, const char* businessId) {
    return Json{{"success", true},
                {"data",
                 {{"user", {{"uid", uid}, {"email", "ade@shop.ng"}, {"businessId", businessId}}},
                  {"business", {{"id", businessId}, {"name", "Ade Stores"}}},
                  {"token", "access-9"},
                  {"refreshToken", "refresh-9"}}}};
}

}  // namespace

class TestSessionWithSync : public QObject {
    Q_OBJECT

    std::unique_ptr<SyncHarness> h;
    std::shared_ptr<FakePrompter> prompter;
    AuthController* auth = nullptr;

    void start(SyncHarnessOptions options = {.withNetwork = true}) {
        h = std::make_unique<SyncHarness>(options);
        prompter = std::make_shared<FakePrompter>();
        registry().put<SessionPrompter>(prompter);
        registry().put<SessionSyncControl>(std::make_shared<SyncSessionBridge>(h->engine));
        auth = &AuthController::registerService(std::make_shared<AuthController>(h->clock));
        // The harness registers the reachability service first, so the restore revalidates.
        QTRY_VERIFY(!auth->isRestoring());
        h->server->clearLog();
    }

private slots:
    void cleanup() {
        auth = nullptr;
        h.reset();
    }

    void signInOfTheQueueOwnerGetsAnOfflineTokenAndKeepsTheQueue() {
        start();
        h->queueAdjustments(2);
        h->server->route("POST", "/auth/login", FakeResponse::json(200, answerFor("u1", "b1")));
        const auto result =
            h->finish(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QVERIFY(result.isSuccess());
        QCOMPARE(h->server->count("POST", "/auth/offline-session"), 1);
        QVERIFY(h->storage->service().getString(QStringLiteral("offline_token")));
        QCOMPARE(h->count("sync_queue"), 2);
        QVERIFY(prompter->asked.isEmpty());
        QCOMPARE(h->engine->suspendDepth(), 0);
        QVERIFY(h->engine->sessionOwnsQueue());
    }

    void anotherAccountAsksWithTheRealCountThenClears() {
        start();
        h->queueAdjustments(3);
        h->server->route("POST", "/auth/login", FakeResponse::json(200, answerFor("u2", "b2")));
        prompter->answers = {PromptChoice::primary};
        const auto result =
            h->finish(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QVERIFY(result.isSuccess());
        QCOMPARE(prompter->asked.size(), 1);
        QVERIFY(prompter->asked.first().message.startsWith(QStringLiteral("3 changes")));
        QCOMPARE(h->count("sync_queue"), 0);
        QCOMPARE(h->storage->service().getString(QStringLiteral("offline_queue_owner")),
                 std::optional<QString>(QStringLiteral("u2|b2")));
        QCOMPARE(h->engine->suspendDepth(), 0);
        QVERIFY(h->engine->sessionOwnsQueue());
    }

    // No keyring, or its key file lost: the secure store cannot be read at start, so its
    // owner of the queue is unknown. A manager of two shops has two sales and a stock change
    // rung in shop b1 waiting. With the plain copy of the owner saying so, signing in to b1
    // adopts the queue and the run uploads it there, each operation once. Signing in to b2
    // is asked about as another owner's queue, with no offer to upload it: whatever the
    // answer, nothing is sent to b2. Without a copy, the same.
    void changesRungInOneShopReachOnlyThatShop_data() {
        QTest::addColumn<QString>("readFailure");
        QTest::addColumn<QString>("copy");  // null: none kept
        QTest::addColumn<QString>("business");
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::newRow("the same shop: the sales sync")
            << "unavailable"
            << "u1|b1"
            << "b1" << -1;
        QTest::newRow("key file lost, the same shop: the sales sync") << "damaged"
                                                                      << "u1|b1"
                                                                      << "b1" << -1;
        QTest::newRow("another shop, cancelled") << "unavailable"
                                                 << "u1|b1"
                                                 << "b2" << int(PromptChoice::secondary);
        QTest::newRow("another shop, a third answer") << "damaged"
                                                      << "u1|b1"
                                                      << "b2" << int(PromptChoice::alternate);
        QTest::newRow("no copy, a third answer")
            << "damaged" << QString() << "b2" << int(PromptChoice::alternate);
    }
    void changesRungInOneShopReachOnlyThatShop() {
        QFETCH(QString, readFailure);
        QFETCH(QString, copy);
        QFETCH(QString, business);
        QFETCH(int, answer);
        SyncHarnessOptions options;
        options.withNetwork = true;
        options.secureReadFailure = readFailure;
        if (!copy.isNull()) options.plainPreferences.insert("offline_queue_owner_copy", copy);
        start(options);
        QVERIFY(!h->engine->sessionOwnsQueue());
        const QDateTime at = h->clock.now().addSecs(-3600);
        for (const char* id : {"s1", "s2"})
            h->queueRow(QString::fromLatin1(id), QStringLiteral("sale.create"),
                        QStringLiteral(R"({"totalAmount":100,"items":[],"cashierId":"u1"})"), at);
        h->queueAdjustments(1);
        // Each access token is bound to the shop it was issued for.
        h->syncApi->sessionOwner =
            [](const RecordedRequest& request) -> std::variant<QString, FakeResponse> {
            const QByteArray authorization = request.header("Authorization");
            if (authorization == "Bearer access-b1") return QStringLiteral("u1|b1");
            if (authorization == "Bearer access-b2") return QStringLiteral("u1|b2");
            return FakeResponse::json(401, Json{{"success", false}});
        };
        QStringList owners;
        h->syncApi->apply = [&owners](const QString& owner, const Json&,
                                      const QString&) -> std::optional<FakeSyncApi::Verdict> {
            owners << owner;
            return std::nullopt;
        };
        Json answer9 = answerFor("u1", qPrintable(business));
        answer9["data"]["token"] = ("access-" + business).toStdString();
        h->server->route("POST", "/auth/login", FakeResponse::json(200, answer9));
        if (answer >= 0) prompter->answers = {PromptChoice(answer)};
        const auto result =
            h->finish(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QCOMPARE(prompter->asked.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0) QCOMPARE(prompter->asked.first().alternateLabel, QString());
        h->run();
        if (business == QLatin1String("b1")) {
            QVERIFY(result.isSuccess());
            QCOMPARE(h->storage->service().getString(QStringLiteral("offline_queue_owner")),
                     std::optional<QString>(QStringLiteral("u1|b1")));
            QCOMPARE(h->count("sync_queue", "sync_status != 'synced'"), 0);
            QCOMPARE(h->syncApi->appliedOrder(), QStringList({"op-000", "s1", "s2"}));
            for (const QString& id : {QStringLiteral("s1"), QStringLiteral("s2")})
                QCOMPARE(h->syncApi->find(id)->applications, 1);
            QCOMPARE(owners, QStringList({"u1|b1", "u1|b1", "u1|b1"}));
        } else {
            // Refused, and not a batch reaches the server: nothing lands in b2.
            QVERIFY(result.isFailure());
            QCOMPARE(h->server->count("POST", "/sync/batch"), 0);
            QCOMPARE(owners, QStringList());
            QCOMPARE(h->count("sync_queue", "sync_status = 'pending'"), 3);
        }
    }

    // A copy of the queue's owner that could not be written decides nothing. A salesperson
    // of shop b1 signed in on this till (the copy names her); then the config folder's disk
    // filled, and the manager of shop b2 signed in: his copy could not be written, so the
    // copy naming her is removed. He sells offline and quits; the secure store's key file is
    // lost (no keyring). When she signs in, nothing tells whose the changes are: she is asked
    // as about an unknown owner's, and whatever she answers, not a batch reaches shop b1.
    void aCopyOfTheOwnerThatCouldNotBeWrittenDecidesNothing_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("cancelled") << int(PromptChoice::secondary) << false;
        QTest::newRow("removed") << int(PromptChoice::primary) << true;
    }
    void aCopyOfTheOwnerThatCouldNotBeWrittenDecidesNothing() {
        QFETCH(int, answer);
        QFETCH(bool, signedIn);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString copy = QStringLiteral("offline_queue_owner_copy");
        {
            // The earlier runs, as their sign-ins recorded the queue's owner.
            PersistedStores earlier;
            earlier.preferencesPath = config.filePath(QStringLiteral("preferences.ini"));
            SecureStorageHarness storage(earlier);
            await(queue_ownership::recordOwner(storage.service(), QStringLiteral("u1|b1")));
            QCOMPARE(storage.plain(copy), std::optional<PlainPreferences::Value>(QStringLiteral("u1|b1")));
            const FileSizeLimit full(1);
            QVERIFY(full.active());
            await(queue_ownership::recordOwner(storage.service(), QStringLiteral("u2|b2")));
        }
        QVERIFY(!SecureStorageHarness::plainOnDisk(config.filePath(QStringLiteral("preferences.ini")),
                                                   copy));

        SyncHarnessOptions options;
        options.withNetwork = true;
        options.secureReadFailure = QStringLiteral("damaged");
        options.configFolder = config.path();
        start(options);
        QVERIFY(!h->engine->sessionOwnsQueue());
        // The manager's offline sale in shop b2.
        const QDateTime at = h->clock.now().addSecs(-3600);
        h->queueRow(QStringLiteral("s1"), QStringLiteral("sale.create"),
                    QStringLiteral(R"({"totalAmount":100,"items":[],"cashierId":"u2"})"), at);
        h->syncApi->sessionOwner =
            [](const RecordedRequest& request) -> std::variant<QString, FakeResponse> {
            if (request.header("Authorization") == "Bearer access-b1") return QStringLiteral("u1|b1");
            return FakeResponse::json(401, Json{{"success", false}});
        };
        QStringList owners;
        h->syncApi->apply = [&owners](const QString& owner, const Json&,
                                      const QString&) -> std::optional<FakeSyncApi::Verdict> {
            owners << owner;
            return std::nullopt;
        };
        Json salesperson = answerFor("u1", "b1");
        salesperson["data"]["token"] = "access-b1";
        h->server->route("POST", "/auth/login", FakeResponse::json(200, salesperson));
        prompter->answers = {PromptChoice(answer)};
        const auto result =
            h->finish(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.first().title, QStringLiteral("Unsynced changes on this device"));
        QCOMPARE(result.isSuccess(), signedIn);
        h->run();
        QCOMPARE(h->server->count("POST", "/sync/batch"), 0);
        QCOMPARE(owners, QStringList());
        QCOMPARE(h->count("sync_queue"), signedIn ? 0 : 1);
    }

    void signOutQuestionCountsTheQueue() {
        start();
        h->queueAdjustments(3);
        await(h->database->run([](db::Connection& c) {
            c.execute(R"(UPDATE "sync_queue" SET "sync_status" = 'error' WHERE "operation_id" = ?)",
                      QStringLiteral("op-002"));
        }));
        h->setServerAnswersProbe(false);
        prompter->answers = {PromptChoice::dismissed};
        await(auth->logout(true));
        QCOMPARE(prompter->asked.size(), 1);
        QVERIFY(prompter->asked.first().message.startsWith(
            QStringLiteral("2 changes waiting to upload.\n1 operation failed to sync")));
        QVERIFY(auth->hasCurrentUser());
        QCOMPARE(h->count("sync_queue"), 3);
    }
};

PAZUNO_TEST_MAIN(TestSessionWithSync)
#include "tst_session_with_sync.moc"
