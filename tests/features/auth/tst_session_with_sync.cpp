// The session controller with the real sync engine behind the bridge: the
// offline session token, the engine's suspension around every change, the
// counts of the sign-out question and the queue of another owner.

#include <QtTest>

#include "auth_fakes.h"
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

    void start(QString secureReadFailure = {}) {
        SyncHarnessOptions options;
        options.withNetwork = true;
        options.secureReadFailure = std::move(secureReadFailure);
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

    // The secure store could not be read at start, so the queue's owner is unknown; every
    // queued sale carries the signing-in cashier's id. "Sync them to Ade Stores" takes the
    // queue over for this account, and the run that follows uploads it under this account's
    // session, each operation once.
    void changesOfAnUnknownOwnerSyncedOnTheUsersWord() {
        start(QStringLiteral("unavailable"));
        QVERIFY(!h->engine->sessionOwnsQueue());
        const QDateTime at = h->clock.now().addSecs(-3600);
        h->queueRow(QStringLiteral("s1"), QStringLiteral("sale.create"),
                    QStringLiteral(R"({"totalAmount":100,"items":[],"cashierId":"u1"})"), at);
        h->queueAdjustments(1);
        QStringList owners;
        h->syncApi->sessionOwner =
            [](const RecordedRequest& request) -> std::variant<QString, FakeResponse> {
            if (request.header("Authorization") == "Bearer access-9")
                return QStringLiteral("u1|b1");
            return FakeResponse::json(401, Json{{"success", false}});
        };
        h->syncApi->apply = [&owners](const QString& owner, const Json&,
                                      const QString&) -> std::optional<FakeSyncApi::Verdict> {
            owners << owner;
            return std::nullopt;
        };
        h->server->route("POST", "/auth/login", FakeResponse::json(200, answerFor("u1", "b1")));
        prompter->answers = {PromptChoice::alternate};
        const auto result =
            h->finish(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QVERIFY(result.isSuccess());
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.first().alternateLabel, QStringLiteral("Sync them to Ade Stores"));
        QCOMPARE(h->storage->service().getString(QStringLiteral("offline_queue_owner")),
                 std::optional<QString>(QStringLiteral("u1|b1")));
        QVERIFY(h->engine->sessionOwnsQueue());
        h->run();
        QCOMPARE(h->count("sync_queue", "sync_status != 'synced'"), 0);
        QCOMPARE(h->syncApi->appliedOrder(), QStringList({"op-000", "s1"}));
        for (const QString& id : {QStringLiteral("s1"), QStringLiteral("op-000")})
            QCOMPARE(h->syncApi->find(id)->applications, 1);
        QCOMPARE(owners, QStringList({"u1|b1", "u1|b1"}));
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
