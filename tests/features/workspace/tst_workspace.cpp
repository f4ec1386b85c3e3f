// The businesses of an account against the fake API server: the records and request
// bodies, the list, the switch (offline refusal, unsynced work, the swap of the whole
// local state, a malformed answer), the default and the creation outcomes.

#include <QtTest>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/plugins/connectivity.h"
#include "core/services/reachability/network_service.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "startup/feature_controller_scope.h"
#include "features/workspace/bindings/workspace_binding.h"
#include "features/workspace/controllers/workspace_controller.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"
#include "workspace_fixture.h"

// Drives the switch and creation flows of WorkspaceController end to end, with the server,
// storage, navigator and sync replaced by fakes. init() builds the fakes for one test, start()
// stores a signed-in session and registers the services, and controller() then builds the
// controller and waits for its list. A test sets its server routes before the call that needs
// them, awaits that call, and compares what is left in the store, the database, the
// AuthController, the navigator and the toasts. The metatypes declared here let the data tables
// carry these types through QVariant.
Q_DECLARE_METATYPE(pazuno::NewBusiness)
Q_DECLARE_METATYPE(pazuno::CreateBusinessStatus)

using namespace pazuno;
using pazuno::test::await;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;

using namespace pazuno::test::workspaces;

// Qt Test runs the private slots as tests, feeds each one from the slot of the same name ending in
// _data if there is one, and calls init() and cleanup() around every data row. No row sees the
// state of another.
class TestWorkspace : public QObject {
    Q_OBJECT

    std::unique_ptr<pazuno::test::FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    // Null until start() fills it, so key() may be called only after start().
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;
    // Tests set outstanding to pretend there is unsynced work, then read back syncRuns,
    // tokenRequests and depth. Depth has to be 0 again however a switch or creation ends.
    std::shared_ptr<pazuno::test::FakeSessionSync> sync;
    std::shared_ptr<FakeCatalogue> catalogue;
    std::shared_ptr<WatchingNavigator> navigator;
    std::shared_ptr<NetworkService> network;
    std::shared_ptr<ToastCenter> toasts;
    std::shared_ptr<DialogCenter> dialogs;
    std::unique_ptr<pazuno::test::TestDatabase> database;
    // Outlives every DialogCenter attached to it, since it lives as long as the test object
    // itself.
    QObject dialogHost;
    QList<QVariantMap> dialogsShown;
    // Runs parallel to dialogsShown: the id at index 0 belongs to the options at index 0, and
    // finish() needs that id to answer the dialog.
    QList<int> dialogIds;
    // Does not own the controller. The shared pointer is handed straight to the registration in
    // start(), so cleanup() nulls this once the registry is cleared.
    AuthController* auth = nullptr;

    // Signed in as u1 in business b1 with the role, over the stored session.
    void start(const char* role = "owner", bool online = true) {
        // The values ending in -old are markers: a test that finds them unchanged knows the
        // session was not replaced. The offline session key ends in the email in lower case, and
        // the queue owner is user and business joined by a bar, so a switch to b2 has to turn
        // u1|b1 into u1|b2.
        storage = std::make_unique<pazuno::test::RegisteredStorage>(
            QMap<QString, QString>{{"currentUser", text(userJson("u1", "b1", role))},
                                   {"currentBusiness", text(businessJson("b1", "Ade Stores"))},
                                   {"token", "access-old"},
                                   {"refreshToken", "refresh-old"},
                                   {"offline_token", "offline-old"},
                                   {"offline_token_expires", "2026-12-31T00:00:00"},
                                   {"offline_session_token_ade@shop.ng", "session-old"},
                                   {"offline_queue_owner", "u1|b1"}});
        pazuno::test::registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<AppNavigator>(navigator);
        registry().put<SessionSyncControl>(sync);
        registry().put<CatalogueRefresh>(catalogue);
        registry().put<ToastCenter>(toasts);
        registry().put<DialogCenter>(dialogs);
        // As start-up does: the session's feature controllers, in their order.
        registerFeatureControllerScope();
        // Built after the storage, because it restores the session from there. The restore
        // finishes later, so the wait below keeps tests from reading a half-restored user or
        // business.
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        QTRY_VERIFY(!auth->isRestoring());
        // Offline is modelled by leaving NetworkService out of the registry altogether. A test can
        // go online later by registering the network member itself and waiting for isOnline().
        if (online) {
            registry().put<NetworkService>(network);
            QTRY_VERIFY(network->isOnline());
        }
        // Comes last: it makes WorkspaceController available to the look-up in controller(), by
        // which time everything registered above is in place.
        WorkspaceBinding::dependencies();
    }

    // The first call creates the controller and with it the list request, so the route for the
    // list must already be set. A timeout only warns, and the test's own comparisons then fail.
    // The reference dies with the controller, which a completed switch deletes.
    WorkspaceController& controller() {
        auto& c = registry().find<WorkspaceController>();
        // The list loads as the controller is created.
        if (!QTest::qWaitFor([&] { return !c.isLoading(); })) qWarning("the list did not load");
        return c;
    }

    QStringList toastTitles() {
        QStringList titles;
        for (const QVariant& t : toasts->toasts()) titles << t.toMap().value("title").toString();
        return titles;
    }

    // The placeholder tells a key that was removed from one that holds an empty string.
    QString key(const QString& k) { return storage->service().getString(k).value_or("<none>"); }

    // One row that stands for the local data of the old business: a count of 1 afterwards means
    // the database was left alone, 0 means it was wiped.
    void addProduct() {
        database->exec(R"(INSERT INTO "products" ("id", "name") VALUES ('p1', 'Rice'))");
    }
    // COUNT gives an integer, so the long long alternative is the one held; std::get would throw
    // on any other.
    qint64 products() {
        return std::get<long long>(database->scalar(R"(SELECT COUNT(*) FROM "products")"));
    }

private slots:
    void init() {
        // The registry and the interceptor's state are process-wide and would otherwise carry over
        // from the test before.
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        clock = std::make_unique<pazuno::test::FakeClock>();
        server = std::make_unique<FakeApiServer>();
        // The default list, which tests address by position: index 0 is b1, the current business,
        // and index 1 is b2, the usual target of a switch. A test that wants another list replaces
        // this route before calling controller().
        server->route("GET", "/auth/workspaces",
                      FakeResponse::ok(Json{{"workspaces",
                                             {workspaceJson("b1", "Ade Stores", "owner", true),
                                              workspaceJson("b2", "Bola Mart", "manager")}}}));
        sync = std::make_shared<pazuno::test::FakeSessionSync>();
        catalogue = std::make_shared<FakeCatalogue>();
        navigator = std::make_shared<WatchingNavigator>();
        network = std::make_shared<NetworkService>(*clock, std::make_shared<Connectivity>(nullptr));
        toasts = std::make_shared<ToastCenter>(*clock);
        toasts->attachHost();
        dialogs = std::make_shared<DialogCenter>();
        dialogs->attachHost(&dialogHost);
        dialogsShown.clear();
        dialogIds.clear();
        // Dialogs are only recorded here, never answered. A test that needs an answer calls
        // finish() with the recorded id.
        connect(dialogs.get(), &DialogCenter::dialogRequested, this,
                [this](int id, const QVariantMap& options) {
                    dialogIds << id;
                    dialogsShown << options;
                });
        database = std::make_unique<pazuno::test::TestDatabase>();
    }

    // Order matters. The registry lets go of its services first, while what they were built on
    // still exists, and the clock goes last because the network service, the toasts and the
    // AuthController were all constructed with a reference to it.
    void cleanup() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        auth = nullptr;
        network.reset();
        storage.reset();
        database.reset();
        dialogs.reset();
        toasts.reset();
        server.reset();
        clock.reset();
    }

    // ---- records and bodies

    void workspaceRecord() {
        // A numeric id is read as text, so 7 becomes "7", a missing name gets a placeholder, and
        // the capital in "Owner" does not stop isOwner() from matching.
        const Workspace read = Workspace::fromJson(
            json::parse(R"({"businessId":7,"businessType":"Pharmacy","role":"Owner"})"));
        QCOMPARE(read.businessId, QStringLiteral("7"));
        QCOMPARE(read.businessName, QStringLiteral("Unnamed Business"));
        QCOMPARE(read.businessType, std::optional<QString>(QStringLiteral("Pharmacy")));
        QVERIFY(read.isOwner());
        QVERIFY(!read.isDefault);
        QVERIFY(read.copyWith(true).isDefault);
        // With no role in the answer the record falls back to salesperson, so a missing field
        // never grants ownership.
        QCOMPARE(Workspace::fromJson(json::parse("{}")).role, QStringLiteral("salesperson"));
        // A missing isDefault reads as false, but one of the wrong type is an error and is not
        // coerced.
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 Workspace::fromJson(json::parse(R"({"isDefault":"yes"})")));
    }

    void creationBodyKeysInOrder_data() {
        QTest::addColumn<NewBusiness>("business");
        QTest::addColumn<QByteArray>("body");
        // The fields are filled by position, and their order differs from the order of the keys in
        // the body: address comes first here but fourth there. Every value is padded to show the
        // trimming; only the phone verification token is sent exactly as given, with its trailing
        // space.
        NewBusiness full{" 12 Broad St ", " Ade Two ",     " Pharmacy ",
                         " Ikeja ",       " 08031234567 ", QStringLiteral("tok "),
                         " REF9 ",        " Lagos "};
        QTest::newRow("every key")
            << full
            << QByteArray(
                   R"({"businessName":"Ade Two","businessType":"Pharmacy",)"
                   R"("phone":"08031234567","address":"12 Broad St","city":"Ikeja",)"
                   R"("state":"Lagos","referralCode":"REF9","phoneVerificationToken":"tok "})");
        // Blank values drop out of the body: the address of two spaces and the referral code of
        // one space are empty once trimmed, and the unset token is left out as well.
        NewBusiness bare{"  ", " Ade Two ", "", "", "", std::nullopt, " ", ""};
        QTest::newRow("name only") << bare << QByteArray(R"({"businessName":"Ade Two"})");
    }
    void creationBodyKeysInOrder() {
        QFETCH(NewBusiness, business);
        QFETCH(QByteArray, body);
        // Compares the serialized bytes, so a change in key order fails here even though the JSON
        // would mean the same.
        QCOMPARE(QByteArray::fromStdString(json::dump(business.toJson())), body);
    }

    // ---- list and ownership

    void listAndOwnership_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("ownedOthers");
        QTest::addColumn<bool>("currentListed");
        QTest::addColumn<bool>("canCreate");
        // The rows sit on both sides of the limit. The current business counts too: 3 others make
        // 4 owned and one more is allowed, while 4 others make 5 and creation is closed.
        QTest::newRow("owner of 1") << "owner" << 0 << true << true;
        QTest::newRow("owner of 4") << "owner" << 3 << true << true;
        QTest::newRow("owner of 5") << "owner" << 4 << true << false;
        QTest::newRow("manager") << "manager" << 0 << true << false;
        // When the current business is missing from the list, the role of the signed-in user
        // decides instead: an admin may create, a manager may not.
        QTest::newRow("not listed, admin") << "admin" << 0 << false << true;
        QTest::newRow("not listed, manager") << "manager" << 0 << false << false;
    }
    void listAndOwnership() {
        QFETCH(QString, role);
        QFETCH(int, ownedOthers);
        QFETCH(bool, currentListed);
        QFETCH(bool, canCreate);
        Json list = Json::array();
        if (currentListed)
            list.push_back(workspaceJson("b1", "Ade Stores", role.toUtf8().constData(), true));
        for (int i = 0; i < ownedOthers; ++i) {
            const std::string id = "o" + std::to_string(i);
            list.push_back(workspaceJson(id.c_str(), "Other", "owner"));
        }
        // Replaces the route from init(), and has to do so before controller() triggers the load.
        server->route("GET", "/auth/workspaces", FakeResponse::ok(Json{{"workspaces", list}}));
        start(role.toUtf8().constData());
        WorkspaceController& c = controller();
        QCOMPARE(int(c.workspaces().size()), int(list.size()));
        // The current id comes from the session, so it stays b1 even in the rows where the list
        // has no such entry and currentWorkspace() is empty.
        QCOMPARE(c.currentBusinessIdText(), QStringLiteral("b1"));
        QCOMPARE(c.currentWorkspace().has_value(), currentListed);
        QCOMPARE(c.canCreateBusiness(), canCreate);
        if (currentListed) QVERIFY(c.workspaceMaps().first().toMap().value("isCurrent").toBool());
    }

    void aFailedLoadKeepsTheList() {
        start();
        WorkspaceController& c = controller();
        QCOMPARE(int(c.workspaces().size()), 2);
        // Swapped only after the first load has succeeded, so there is a list of 2 to lose. The
        // server's own text, "boom", must not reach the user.
        server->route("GET", "/auth/workspaces", FakeResponse::error(500, "boom"));
        await(c.loadWorkspaces());
        QCOMPARE(int(c.workspaces().size()), 2);
        QCOMPARE(
            c.errorMessageText(),
            QStringLiteral("Could not load your businesses. Check your connection and try again."));
        QCOMPARE(toastTitles(), QStringList{c.errorMessageText()});
    }

    void settingTheDefaultMarksExactlyThatBusiness() {
        server->route("POST", "/auth/workspaces/default", FakeResponse::ok(Json::object()));
        start();
        WorkspaceController& c = controller();
        // The list route still gives the answer from init(), so the moved flag checked below comes
        // from the controller updating its own copy, not from a reload.
        await(c.setDefault(c.workspaces()[1]));
        QCOMPARE(server->requests("POST", "/auth/workspaces/default").first().body,
                 QByteArray(R"({"businessId":"b2"})"));
        QVERIFY(!c.workspaces()[0].isDefault);
        QVERIFY(c.workspaces()[1].isDefault);
        QCOMPARE(toastTitles(), QStringList{"Bola Mart is now your default business."});
    }

    // ---- switching

    void switchingToTheCurrentBusinessDoesNothing() {
        start();
        WorkspaceController& c = controller();
        // Counts as success, since the user is already where they asked to be, yet it sends no
        // request, opens no page and shows no toast.
        QVERIFY(await(c.switchTo(c.workspaces()[0])));
        QVERIFY(server->requests("POST", "/auth/switch-workspace").isEmpty());
        QVERIFY(navigator->locations.isEmpty());
        QVERIFY(toastTitles().isEmpty());
    }

    void switchingOfflineIsRefused() {
        start("owner", false);
        WorkspaceController& c = controller();
        QVERIFY(!await(c.switchTo(c.workspaces()[1])));
        QCOMPARE(toastTitles(), QStringList{"Connect to the internet to switch business."});
        QVERIFY(!c.isBusy());
        // Zero runs show that the connection is checked before any sync is tried.
        QCOMPARE(sync->syncRuns, 0);
    }

    void unsyncedWorkBlocksTheSwitch_data() {
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("issues");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("hasCancel");
        const QString tail = QStringLiteral(
            "\n\nSwitching business replaces the data on this device, so everything for the "
            "current business must be synced first.");
        // Work that is merely waiting can't be fixed by the user, so the dialog has a single OK
        // button. As soon as one operation has failed, the main button leads to the review and a
        // cancel button appears.
        QTest::newRow("one sale not uploaded")
            << 1 << 0
            << "1 change could not be uploaded yet. Check your connection and try again." + tail
            << "OK" << false;
        QTest::newRow("one conflict")
            << 0 << 1 << "1 operation failed to sync and need your review." + tail
            << "Review sync issues" << true;
        // Both counts get their own paragraph, each with its own plural: 2 gives "changes" and 3
        // gives "operations". The failed operations decide the buttons.
        QTest::newRow("both, counted")
            << 2 << 3
            << "2 changes could not be uploaded yet. Check your connection and try again.\n\n"
               "3 operations failed to sync and need your review." +
                   tail
            << "Review sync issues" << true;
    }
    void unsyncedWorkBlocksTheSwitch() {
        QFETCH(int, pending);
        QFETCH(int, issues);
        QFETCH(QString, message);
        QFETCH(QString, confirm);
        QFETCH(bool, hasCancel);
        // The server would accept the switch. If the guard let it through, the token, the business
        // and the product count below would all change.
        server->route("POST", "/auth/switch-workspace",
                      FakeResponse::json(200, sessionAnswer("b2", "Bola Mart", "manager")));
        start();
        addProduct();
        // The sync attempt leaves these counts as they are, which is the case of work that still
        // can't be uploaded after trying.
        sync->outstanding = {pending, issues};
        WorkspaceController& c = controller();
        // Returns while the dialog is still open: the refusal does not wait for the user's answer,
        // and finish() is called only further down.
        QVERIFY(!await(c.switchTo(c.workspaces()[1])));
        QCOMPARE(sync->syncRuns, 1);  // a sync attempt first
        QCOMPARE(dialogsShown.size(), 1);
        QCOMPARE(dialogsShown[0].value("title").toString(),
                 QStringLiteral("Sync before switching"));
        QCOMPARE(dialogsShown[0].value("message").toString(), message);
        QCOMPARE(dialogsShown[0].value("confirmLabel").toString(), confirm);
        QCOMPARE(dialogsShown[0].value("hasCancel").toBool(), hasCancel);
        if (hasCancel)
            QCOMPARE(dialogsShown[0].value("cancelLabel").toString(), QStringLiteral("Not now"));
        // Nothing switched.
        QVERIFY(server->requests("POST", "/auth/switch-workspace").isEmpty());
        QCOMPARE(products(), 1);
        QCOMPARE(key("token"), QStringLiteral("access-old"));
        QCOMPARE(*auth->currentBusiness()->id, QStringLiteral("b1"));
        QVERIFY(!c.isBusy());
        QVERIFY(c.switchingIdText().isEmpty());
        // The main button of the conflict dialog opens the sync issues.
        dialogs->finish(dialogIds[0], QStringLiteral("confirm"));
        // The push follows the answer asynchronously, hence the retrying comparison. In the row
        // with only an OK button, confirming opens nothing.
        QTRY_COMPARE(navigator->pushed,
                     hasCancel ? QStringList{"/sales/sync-issues"} : QStringList{});
    }

    void aCleanSwitchReplacesTheLocalState() {
        server->route("POST", "/auth/switch-workspace",
                      FakeResponse::json(200, sessionAnswer("b2", "Bola Mart", "manager")));
        start();
        addProduct();
        WorkspaceController& c = controller();
        // Becomes null when the controller is deleted, which the test can't learn from the plain
        // reference.
        QPointer<WorkspaceController> first(&c);
        QStringList seenWhileSwitching;
        // Records the switching name at the moment of each navigation. It has to be set before the
        // switching page opens and cleared before the home page does, which gives "Bola Mart" and
        // then an empty string.
        navigator->onGo = [&](const QString&) {
            seenWhileSwitching << auth->switchingBusinessNameText();
        };
        const qint64 epoch = RefreshInterceptor::sessionEpoch();
        // The swap deletes the controller behind c, so nothing after this line may use c. The
        // checks go through the AuthController, the store and the fakes instead.
        QVERIFY(await(c.switchTo(c.workspaces()[1])));
        QCOMPARE(server->requests("POST", "/auth/switch-workspace").first().body,
                 QByteArray(R"({"targetBusinessId":"b2"})"));
        // Switching page first, then the manager's home.
        QCOMPARE(navigator->locations, (QStringList{"/business/switching", "/sales"}));
        QCOMPARE(seenWhileSwitching, (QStringList{"Bola Mart", ""}));
        QCOMPARE(products(), 0);
        // Offline credentials belong to the old business and must go with it. The fake sync
        // records the request for a new session token, checked below, and stores nothing, so the
        // key stays absent.
        QCOMPARE(key("offline_token"), QStringLiteral("<none>"));
        QCOMPARE(key("offline_token_expires"), QStringLiteral("<none>"));
        QCOMPARE(key("offline_session_token_ade@shop.ng"), QStringLiteral("<none>"));
        QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b2"));
        QCOMPARE(key("token"), QStringLiteral("access-new"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-new"));
        QVERIFY(key("currentBusiness").contains("Bola Mart"));
        QCOMPARE(auth->tokenText(), QStringLiteral("access-new"));
        QCOMPARE(*auth->currentBusiness()->id, QStringLiteral("b2"));
        QCOMPARE(auth->switchingBusinessNameText(), QString());
        // Only the two ends are fixed: the old catalogue is dropped first, and the forced load for
        // the new business comes last, once its session is in place.
        QCOMPARE(catalogue->calls.first(), QStringLiteral("reset"));
        QCOMPARE(catalogue->calls.last(), QStringLiteral("hydrate forced"));
        // The request keeps the capitals of the account's email, whereas the storage key uses it
        // in lower case.
        QCOMPARE(sync->tokenRequests, QStringList{"Ade@Shop.ng"});
        // A higher epoch marks the start of a new session, distinct from the one read before the
        // switch.
        QVERIFY(RefreshInterceptor::sessionEpoch() > epoch);
        QCOMPARE(sync->depth, 0);
        QCOMPARE(toastTitles(), QStringList{"Switched to Bola Mart."});
        // The swap deleted the screen's controller; the next look-up builds a new one.
        QVERIFY(!first);
        QVERIFY(registry().isRegistered<WorkspaceController>());
    }

    void aMalformedSwitchAnswerChangesNothing() {
        Json answer = sessionAnswer("b2", "Bola Mart", "manager");
        // The status is still 200 and the tokens are still there; only the user is missing. The
        // answer must therefore be read completely before any part of it is stored.
        answer["data"].erase("user");
        server->route("POST", "/auth/switch-workspace", FakeResponse::json(200, answer));
        start();
        addProduct();
        WorkspaceController& c = controller();
        // The error reaches the caller as an exception, unlike a refusal by the server, which
        // makes switchTo() return false.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, await(c.switchTo(c.workspaces()[1])));
        QCOMPARE(key("token"), QStringLiteral("access-old"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-old"));
        QCOMPARE(key("offline_session_token_ade@shop.ng"), QStringLiteral("session-old"));
        QCOMPARE(auth->tokenText(), QStringLiteral("access-old"));
        QCOMPARE(*auth->currentBusiness()->id, QStringLiteral("b1"));
        QCOMPARE(products(), 1);
        // No page was opened at all, so the answer is rejected before the switching page is shown.
        QVERIFY(navigator->locations.isEmpty());
        QVERIFY(!c.isBusy());
        QCOMPARE(sync->depth, 0);
    }

    // A switch or a creation answered after a sign-out does not bring the session back:
    // nothing of the answer is set or stored, nothing is shown for it, and the user stays
    // where the sign-out sent them.
    void anAnswerAfterASignOutIsNotApplied_data() {
        QTest::addColumn<bool>("creating");
        QTest::newRow("switch") << false;
        QTest::newRow("creation") << true;
    }
    void anAnswerAfterASignOutIsNotApplied() {
        QFETCH(bool, creating);
        const QString path = creating ? QStringLiteral("/auth/businesses")
                                      : QStringLiteral("/auth/switch-workspace");
        // The server takes the request on this path and holds the answer back until releaseHeld(),
        // which opens a gap for the sign-out. The list loads from another path and is not held.
        server->setFault(path, {.hang = true});
        start();
        WorkspaceController& c = controller();
        NewBusiness form;
        form.businessName = QStringLiteral("Ade Two");
        // Each task starts running when it is created and is awaited only at the end. The
        // optionals let one test body hold whichever of the two the row asks for.
        std::optional<QCoro::Task<bool>> switching;
        std::optional<QCoro::Task<CreateBusinessOutcome>> creation;
        if (creating)
            creation.emplace(c.createBusiness(form));
        else
            switching.emplace(c.switchTo(c.workspaces()[1]));
        // Signing out before the request has reached the server would test a different case, so
        // wait until it is held.
        QTRY_COMPARE(server->heldCount(), 1);
        await(auth->logout(false));
        QTRY_COMPARE(navigator->locations, QStringList{"/auth/login"});
        const QByteArray answer = QByteArray::fromStdString(
            json::dump(sessionAnswer(creating ? "b3" : "b2", "Bola Mart", "manager")));
        server->releaseHeld(creating ? 201 : 200, answer);
        // Neither flow reports an error: the creation ends as cancelled and the switch as false,
        // because the user has already left.
        if (creating)
            QCOMPARE(await(std::move(*creation)).status, CreateBusinessStatus::cancelled);
        else
            QVERIFY(!await(std::move(*switching)));
        QVERIFY(!auth->hasCurrentUser());
        QCOMPARE(auth->tokenText(), QString());
        for (const char* gone : {"token", "refreshToken", "currentUser", "currentBusiness"})
            QCOMPARE(key(gone), QStringLiteral("<none>"));
        // The queue still belongs to the user and business that filled it; the late answer must
        // not relabel it as b2 or b3.
        QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b1"));
        QCOMPARE(navigator->locations, QStringList{"/auth/login"});
        QVERIFY(toastTitles().isEmpty());
        QCOMPARE(sync->depth, 0);
    }

    // The swap's last look at the local queue fails on the database: the new business is
    // not taken on. The old session stays in memory and in the store, its owner key too,
    // and the error reaches the caller once the user is back on the old role's home.
    void aQueueThatCannotBeCheckedKeepsTheOldSession_data() {
        QTest::addColumn<bool>("creating");
        QTest::addColumn<QString>("failing");  // the statement the database fails
        // The fault matches on a piece of the SQL text, so it hits only statements containing
        // exactly this piece. Rewording that query in the application means changing the row too,
        // or the fault no longer fires.
        QTest::newRow("switch, queue unreadable") << false << R"(FROM "sync_queue" ORDER BY rowid)";
        QTest::newRow("switch, local data not wiped") << false << R"(DELETE FROM "products")";
        QTest::newRow("creation, queue unreadable") << true << R"(FROM "sync_queue" ORDER BY rowid)";
    }
    void aQueueThatCannotBeCheckedKeepsTheOldSession() {
        QFETCH(bool, creating);
        QFETCH(QString, failing);
        server->route("POST", "/auth/switch-workspace",
                      FakeResponse::json(200, sessionAnswer("b2", "Bola Mart", "manager")));
        server->route("POST", "/auth/businesses",
                      FakeResponse::json(201, sessionAnswer("b3", "Ade Two", "owner")));
        // An admin's home is "/", while the manager and owner in the answers would land on
        // "/sales". The last location therefore shows which role was used.
        start("admin");
        WorkspaceController& c = controller();
        const std::string statement = failing.toStdString();
        // Set after controller() has returned, so the queries of the start-up run undisturbed. The
        // text is captured as a copy owned by the hook, which outlives this statement.
        await(database->db->setFaultHook([statement](std::string_view sql) {
            if (sql.find(statement) != std::string_view::npos)
                throw std::runtime_error("disk I/O error");
        }));
        NewBusiness form;
        form.businessName = QStringLiteral("Ade Two");
        if (creating)
            QVERIFY_THROWS_EXCEPTION(std::exception, await(c.createBusiness(form)));
        else
            QVERIFY_THROWS_EXCEPTION(std::exception, await(c.switchTo(c.workspaces()[1])));
        // Lifted once the failure has been seen, so that later statements run normally again.
        await(database->db->setFaultHook({}));
        QCOMPARE(auth->tokenText(), QStringLiteral("access-old"));
        QCOMPARE(auth->currentUser()->role, QStringLiteral("admin"));
        QCOMPARE(*auth->currentBusiness()->id, QStringLiteral("b1"));
        QCOMPARE(key("token"), QStringLiteral("access-old"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-old"));
        QVERIFY(key("currentUser").contains("admin"));
        QVERIFY(key("currentBusiness").contains("Ade Stores"));
        QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b1"));
        // The switching page, then the home of the role still signed in.
        QCOMPARE(navigator->locations, (QStringList{"/business/switching", "/"}));
        QCOMPARE(auth->switchingBusinessNameText(), QString());
        // The forced load is the final step of a completed switch, so its absence shows that the
        // flow stopped before it.
        QVERIFY(!catalogue->calls.contains(QStringLiteral("hydrate forced")));
        QVERIFY(sync->tokenRequests.isEmpty());
        QVERIFY(toastTitles().isEmpty());
        QCOMPARE(sync->depth, 0);
    }

    void aRefusedSwitchKeepsTheSession() {
        server->route("POST", "/auth/switch-workspace", FakeResponse::error(500, "boom"));
        start();
        WorkspaceController& c = controller();
        QVERIFY(!await(c.switchTo(c.workspaces()[1])));
        QCOMPARE(c.errorMessageText(), QStringLiteral("Could not switch business. Try again."));
        QCOMPARE(toastTitles(), QStringList{"Could not switch business. Try again."});
        QCOMPARE(key("token"), QStringLiteral("access-old"));
        // A refusal comes back before the switching page opens, so the user never leaves the
        // screen and sees only the toast.
        QVERIFY(navigator->locations.isEmpty());
    }

    // ---- creation

    void creationOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<CreateBusinessStatus>("outcome");
        QTest::addColumn<QString>("shown");
        // The code decides here, not the status or the message: the outcome asks for a
        // verification instead of counting as failed, and the text shown is the app's own.
        QTest::newRow("phone to verify") << 400 << "Verify phone"
                                         << "PHONE_VERIFICATION_REQUIRED"
                                         << CreateBusinessStatus::needsPhoneVerification
                                         << "Verify your phone number to add a business.";
        // A specific reason from the server is shown to the user, tidied with a capital and a full
        // stop.
        QTest::newRow("403 with a reason") << 403 << "only owners can add businesses"
                                           << ""
                                           << CreateBusinessStatus::failed
                                           << "Only owners can add businesses.";
        QTest::newRow("403 generic") << 403 << Failure::genericMessage() << ""
                                     << CreateBusinessStatus::failed
                                     << "You don't have access to this. Ask your shop owner.";
        // The generic text says nothing useful about a 403, so it gives way to the access message,
        // and it has to be recognised in its translation as well as in the default language.
        QTest::newRow("403 generic, in Hausa")
            << 403 << "An samu matsala. Da fatan za ku sake gwadawa."
            << ""
            << CreateBusinessStatus::failed
            << "You don't have access to this. Ask your shop owner.";
        // Outside the 403 case the server's message, here "internal", is not shown.
        QTest::newRow("500") << 500 << "internal"
                             << ""
                             << CreateBusinessStatus::failed
                             << "Could not create the business. Try again.";
    }
    void creationOutcomes() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(CreateBusinessStatus, outcome);
        QFETCH(QString, shown);
        server->route("POST", "/auth/businesses",
                      FakeResponse::error(status, message.toStdString(), code.toStdString()));
        start();
        WorkspaceController& c = controller();
        NewBusiness form;
        form.businessName = QStringLiteral("Ade Two");
        const CreateBusinessOutcome result = await(c.createBusiness(form));
        QCOMPARE(result.status, outcome);
        QCOMPARE(result.message.value_or(QString()), shown);
        QCOMPARE(c.errorMessageText(), shown);
        QVERIFY(!c.isBusy());
        QCOMPARE(key("token"), QStringLiteral("access-old"));
    }

    void creationOfflineAndWithUnsyncedWork() {
        start("owner", false);
        WorkspaceController& c = controller();
        NewBusiness form;
        form.businessName = QStringLiteral("Ade Two");
        CreateBusinessOutcome result = await(c.createBusiness(form));
        QCOMPARE(result.status, CreateBusinessStatus::failed);
        QCOMPARE(*result.message, QStringLiteral("Connect to the internet to create a business."));
        // Registered while the controller already exists: the network is looked up again on each
        // attempt, so the same controller gets past the offline check the second time.
        registry().put<NetworkService>(network);
        QTRY_VERIFY(network->isOnline());
        sync->outstanding = {1, 0};
        result = await(c.createBusiness(form));
        // Cancelled, not failed: the dialog has already told the user why. It is also the only
        // dialog of the two attempts, as being offline is reported in the result's message.
        QCOMPARE(result.status, CreateBusinessStatus::cancelled);
        QCOMPARE(dialogsShown.size(), 1);
        QVERIFY(server->requests("POST", "/auth/businesses").isEmpty());
    }

    void aCreatedBusinessBecomesTheSession() {
        server->route("POST", "/auth/businesses",
                      FakeResponse::json(201, sessionAnswer("b3", "Ade Two", "owner")));
        start();
        WorkspaceController& c = controller();
        NewBusiness form;
        // Padded on purpose; the toast below must show the name without the spaces.
        form.businessName = QStringLiteral(" Ade Two ");
        const CreateBusinessOutcome result = await(c.createBusiness(form));
        QCOMPARE(result.status, CreateBusinessStatus::created);
        // Creating a business also switches to it, so the session and the queue owner move to b3
        // without a separate call to switchTo().
        QCOMPARE(*auth->currentBusiness()->id, QStringLiteral("b3"));
        QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b3"));
        QCOMPARE(toastTitles(), QStringList{"Ade Two created. You are now working in it."});
        QCOMPARE(navigator->locations.last(), QStringLiteral("/sales"));
    }
};

// The class with Q_OBJECT lives in a .cpp, so the code moc generates for it has to be included
// below, or its meta-object would be undefined at link time.
PAZUNO_TEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
