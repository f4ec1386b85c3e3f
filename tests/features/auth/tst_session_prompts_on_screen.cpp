// The session's questions on screen: the kit's dialog opened by the root page's
// DialogHost for a sign-in over another account's unsynced changes and for a
// sign-out with unsynced work, with their exact texts, and where each choice leads.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/plugins/connectivity.h"
#include "core/services/reachability/network_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/dialog_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/utils/dialog_session_prompter.h"
#include "kit_test_main.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"

using namespace pazuno;
using pazuno::test::await;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;

namespace {

// The sign-in answer of the fake server. The uid u1 and the businessId b1 come back in these tests
// joined as the queue's owner, "u1|b1", and access-1 is the text expected under the stored key
// "token" once a sign-in has gone through.
Json signInAnswer() {
    return Json{
        {"success", true},
        {"data",
         {{"user",
           {{"uid", "u1"}, {"email", "ade@shop.ng"}, {"role", "admin"}, {"businessId", "b1"}}},
          {"business", {{"id", "b1"}, {"name", "Ade Stores"}, {"status", "active"}}},
          {"token", "access-1"},
          {"refreshToken", "refresh-1"}}}};
}

}  // namespace

// A question holds up the sign-in or sign-out that asked it, so the tests start that call as a
// task, find and check the dialog, answer it, and only then await the task. Awaiting it first
// would wait for an answer that nobody gives.
class TestSessionPromptsOnScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<pazuno::test::FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;
    // Shared with the registry, so a test can change the counts it reports after the controller
    // has been built.
    std::shared_ptr<pazuno::test::FakeSessionSync> sync;
    std::shared_ptr<NetworkService> network;
    std::unique_ptr<pazuno::test::TestDatabase> database;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    // Owned by this class: giving it a parent item places it in the window's scene but does not
    // hand over ownership, so cleanup() deletes it.
    QQuickItem* page = nullptr;
    // Borrowed from the registration in start(), and reset once the registry is cleared.
    AuthController* auth = nullptr;

    // readFailure: the secure store cannot be read at start (see PersistedStores).
    void start(QMap<QString, QString> stored, QString readFailure = {}) {
        storage = std::make_unique<pazuno::test::RegisteredStorage>(std::move(stored),
                                                                    std::move(readFailure));
        pazuno::test::registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<SessionSyncControl>(sync);
        registry().put<DialogCenter>(std::make_shared<DialogCenter>());
        // The prompter and the dialog center are the program's own, while the sync control beside
        // them is a fake. What the tests read therefore comes from real dialogs.
        registry().put<SessionPrompter>(std::make_shared<DialogSessionPrompter>());
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        registry().put<NetworkService>(network);
        QTRY_VERIFY(!auth->isRestoring());
        QTRY_VERIFY(network->isOnline());
        // The root page's host, as the application shows it.
        engine = std::make_unique<QQmlEngine>();
        window = std::make_unique<QQuickWindow>();
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport Pazuno.Design\nItem { DialogHost {} }",
                          QUrl(QStringLiteral("qrc:/prompt_test_page.qml")));
        // create() gives the object to the caller. It yields null when the QML does not load, and
        // the next line then prints the component's own errors.
        page = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        window->resize(1280, 800);
        // The page joins the window's scene here. A bare Item has no size of its own, so the next
        // line gives it the window's 1280 by 800.
        page->setParentItem(window->contentItem());
        page->setSize(QSizeF(1280, 800));
        window->show();
        // The tests that press keys send them to this window, so it has to be on screen before
        // they go on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QObject* openDialog() {
        // The popup's C++ class is private to Qt Quick Controls, so it is matched by class name.
        // Its "opened" property is true only while no enter or exit transition runs; callers
        // therefore poll for a dialog, and one that is already closing counts as gone.
        for (QObject* child : window->contentItem()->findChildren<QObject*>())
            if (child->inherits("QQuickPopup") && child->property("opened").toBool()) return child;
        return nullptr;
    }
    // Finds the item by its objectName and reads the property as text, so a boolean arrives as
    // "true" or "false". An absent item gives "<missing>", which makes the comparison fail with a
    // readable text instead of crashing on a null pointer.
    QString textIn(QObject* dialog, const char* name, const char* property = "text") {
        auto* item = dialog->findChild<QObject*>(QString::fromLatin1(name));
        return item ? item->property(property).toString() : QStringLiteral("<missing>");
    }
    // Emits the button's tapped signal by name instead of clicking at a position, so the choice
    // does not depend on layout or focus. The tests of the keyboard use real key events instead.
    void tap(QObject* dialog, const char* button) {
        auto* item = dialog->findChild<QObject*>(QString::fromLatin1(button));
        QVERIFY(item);
        QMetaObject::invokeMethod(item, "tapped");
    }
    // One id fills both columns, so each call in a test needs a different one for the rows to be
    // told apart.
    void addQueueRow(const char* id) {
        database->exec(R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "payload_json", )"
                       R"("sync_status") VALUES (?, ?, 'sale.create', '{}', 'pending'))",
                       QString::fromLatin1(id), QString::fromLatin1(id));
    }
    // Counts rows of every status, so zero means the queue was emptied and not merely marked as
    // synced.
    qint64 queueRows() {
        return std::get<long long>(database->scalar(R"(SELECT COUNT(*) FROM "sync_queue")"));
    }
    QString key(const QString& k) { return storage->service().getString(k).value_or("<none>"); }

private slots:
    // Runs once, before start() loads a page that imports Pazuno.Design; the module's types must
    // be registered by then.
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
    }
    void init() {
        // The registry and the interceptor's state outlive a test object, so both are reset before
        // and after each test. Otherwise one test's services or refresh state would reach the
        // next.
        registry().clear();
        RefreshInterceptor::resetProcessState();
        clock = std::make_unique<pazuno::test::FakeClock>();
        server = std::make_unique<FakeApiServer>();
        server->route("POST", "/auth/login", FakeResponse::json(200, signInAnswer()));
        sync = std::make_shared<pazuno::test::FakeSessionSync>();
        network = std::make_shared<NetworkService>(*clock, std::make_shared<Connectivity>(nullptr));
        database = std::make_unique<pazuno::test::TestDatabase>();
        // Taken and dropped, so that the check at the end of cleanup() concerns this test's
        // warnings.
        pazuno::test::takeQmlWarnings();
    }
    void cleanup() {
        // The order matters. QML objects go before their engine, and the registry is cleared
        // before the database, server and clock, which start() handed to the registered services
        // by dereferencing these pointers.
        delete page;
        page = nullptr;
        window.reset();
        engine.reset();
        registry().clear();
        RefreshInterceptor::resetProcessState();
        auth = nullptr;
        network.reset();
        storage.reset();
        database.reset();
        server.reset();
        clock.reset();
        // Read after the teardown, so a binding that complains while the page is being destroyed
        // fails the test as well.
        const QStringList warnings = pazuno::test::takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Declining keeps the other account's changes and leaves the device signed out as
    // before; accepting removes them and signs in.
    void anotherAccountsChangesAreAskedAbout_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }
    void anotherAccountsChangesAreAskedAbout() {
        QFETCH(bool, accept);
        // The recorded owner u0|b0 differs from the u1|b1 of the sign-in answer, which is what
        // brings up the question. The two rows added next are the "2 changes" of its message.
        start({{"offline_queue_owner", "u0|b0"}});
        addQueueRow("op1");
        addQueueRow("op2");
        QCoro::Task<Result<AuthResponse>> signingIn =
            auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("Secret123"));
        QTRY_VERIFY(openDialog());
        QObject* dialog = openDialog();
        QCOMPARE(textIn(dialog, "dialogTitle"), QStringLiteral("Remove unsynced changes?"));
        QCOMPARE(textIn(dialog, "dialogMessage"),
                 QStringLiteral("2 changes on this device have not synced yet. They belong to the "
                                "last account that signed in here. If you sign in now, they are "
                                "removed from this device and never reach that account's shop "
                                "records. This cannot be undone."));
        QCOMPARE(textIn(dialog, "dialogConfirm", "label"), QStringLiteral("Remove and sign in"));
        QCOMPARE(textIn(dialog, "dialogCancel", "label"), QStringLiteral("Cancel"));
        tap(dialog, accept ? "dialogConfirm" : "dialogCancel");
        // The task can finish only now that the dialog has been answered.
        const Result<AuthResponse> result = await(std::move(signingIn));
        QTRY_VERIFY(!openDialog());
        if (accept) {
            QVERIFY(result.isSuccess());
            QCOMPARE(queueRows(), 0);
            QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b1"));
            QCOMPARE(key("token"), QStringLiteral("access-1"));
        } else {
            QCOMPARE(result.failureOrNull()->message(),
                     SessionStore::otherOwnerDeclinedMessage());
            QCOMPARE(queueRows(), 2);
            QCOMPARE(key("offline_queue_owner"), QStringLiteral("u0|b0"));
            // The server's answer carried both tokens, yet after a refusal neither may be left in
            // storage.
            QCOMPARE(key("token"), QStringLiteral("<none>"));
            QCOMPARE(key("refreshToken"), QStringLiteral("<none>"));
            QVERIFY(!auth->hasCurrentUser());
        }
    }

    // Changes whose owner could not be read (and no plain copy of it), their one sale the
    // signing-in cashier's: the question shows the name the sale carries as it stands, and
    // offers nothing but removing them or cancelling: nothing tells which shop they were
    // rung in. The keys start on Cancel: Enter there refuses the sign-in; Tab and Enter
    // remove them and sign in.
    void anUnknownOwnersChangesWithTheKeys_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("Enter on Cancel") << false;
        QTest::newRow("Tab, Enter on Remove") << true;
    }
    void anUnknownOwnersChangesWithTheKeys() {
        QFETCH(bool, remove);
        start({}, QStringLiteral("unavailable"));
        // Markup and an entity in the name show whether the dialog interprets it. With the plain
        // text format checked below, the cashier reads exactly these characters.
        const QString name = QStringLiteral("<b>Ade</b> &amp; Sons");
        // The operation id s1 is also the id of the sale inserted next, the only row holding the
        // cashier's name, so the question has to look there for it. The cashierId u1 equals the
        // uid signing in, hence the " (you)" after the name.
        database->exec(
            R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", )"
            R"("client_timestamp", "payload_json", "sync_status") VALUES ()"
            R"('q1', 's1', 'sale.create', 1772452800, '{"cashierId":"u1"}', 'pending'))");
        database->exec(R"(INSERT INTO "sales" ("id", "receipt_number", "total_amount", )"
                       R"("amount_paid", "payment_method", "payment_status", "cashier_id", )"
                       R"("cashier_name") VALUES ('s1', 'R-1', 100, 100, 'cash', 'paid', 'u1', ?))",
                       name);
        QCoro::Task<Result<AuthResponse>> signingIn =
            auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("Secret123"));
        QTRY_VERIFY(openDialog());
        QObject* dialog = openDialog();
        QCOMPARE(textIn(dialog, "dialogTitle"), QStringLiteral("Unsynced changes on this device"));
        QVERIFY2(textIn(dialog, "dialogMessage").contains(name + QStringLiteral(" (you)")),
                 qPrintable(textIn(dialog, "dialogMessage")));
        QVERIFY(!textIn(dialog, "dialogMessage").contains(QStringLiteral("Sync them")));
        QCOMPARE(dialog->findChild<QObject*>("dialogMessage")->property("textFormat").toInt(),
                 int(Qt::PlainText));
        // The third button exists but is hidden. Were it absent, this would read "<missing>" and
        // not "false".
        QCOMPARE(textIn(dialog, "dialogAlternate", "visible"), QStringLiteral("false"));
        QCOMPARE(textIn(dialog, "dialogConfirm", "label"), QStringLiteral("Remove and sign in"));
        // Return acts on whichever button has the focus, so the test waits for the focus to settle
        // here, and again after Tab, before pressing it.
        QTRY_COMPARE(textIn(dialog, "dialogCancel", "activeFocus"), QStringLiteral("true"));
        if (remove) {
            QTest::keyClick(window.get(), Qt::Key_Tab);
            QTRY_COMPARE(textIn(dialog, "dialogConfirm", "activeFocus"), QStringLiteral("true"));
        }
        QTest::keyClick(window.get(), Qt::Key_Return);
        const Result<AuthResponse> result = await(std::move(signingIn));
        QTRY_VERIFY(!openDialog());
        if (remove) {
            QVERIFY(result.isSuccess());
            QCOMPARE(queueRows(), 0);
            QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b1"));
            QCOMPARE(key("token"), QStringLiteral("access-1"));
        } else {
            QCOMPARE(queueRows(), 1);
            QCOMPARE(result.failureOrNull()->message(), SessionStore::otherOwnerDeclinedMessage());
            QCOMPARE(key("token"), QStringLiteral("<none>"));
            QVERIFY(!auth->hasCurrentUser());
        }
    }

    // The choices are objectNames of buttons, apart from "escape", which stands for the key. In
    // the first question dialogCancel is "Log out anyway" and leads on to the second; in the
    // second it backs out. Escape ends the matter at the first, so that row has no second choice.
    void signingOutWithUnsyncedWork_data() {
        QTest::addColumn<QString>("firstChoice");
        QTest::addColumn<QString>("secondChoice");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("discarded") << "dialogCancel"
                                   << "dialogConfirm" << true;
        QTest::newRow("cancelled in the second") << "dialogCancel"
                                                 << "dialogCancel" << false;
        QTest::newRow("first dismissed") << "escape"
                                         << "" << false;
    }
    void signingOutWithUnsyncedWork() {
        QFETCH(QString, firstChoice);
        QFETCH(QString, secondChoice);
        QFETCH(bool, signedOut);
        start({});
        // Awaited directly: the queue is empty and no owner is stored, so no question interrupts
        // this sign-in.
        QVERIFY(await(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("Secret123")))
                    .isSuccess());
        // Two changes waiting and one failed, which the first question lists separately and the
        // second adds up to "3 unsynced changes". They are set after the sign-in so that they bear
        // on the sign-out alone.
        sync->outstanding = {2, 1};
        QCoro::Task<> signingOut = auth->logout(true);
        QTRY_VERIFY(openDialog());
        QObject* dialog = openDialog();
        QCOMPARE(textIn(dialog, "dialogTitle"), QStringLiteral("Unsynced changes"));
        QCOMPARE(textIn(dialog, "dialogMessage"),
                 QStringLiteral("2 changes waiting to upload.\n1 operation failed to sync and need "
                                "your review.\n\nIf you log out now, they are deleted from this "
                                "device and never reach your shop records."));
        QCOMPARE(textIn(dialog, "dialogConfirm", "label"), QStringLiteral("Sync now"));
        QCOMPARE(textIn(dialog, "dialogCancel", "label"), QStringLiteral("Log out anyway"));
        if (firstChoice == QLatin1String("escape")) {
            QTest::keyClick(window.get(), Qt::Key_Escape);
        } else {
            tap(dialog, firstChoice.toLatin1().constData());
            // Waits for the new title, since an open dialog alone could still be the first
            // question. The pointer is then fetched again, as the second question need not be the
            // same object.
            QTRY_VERIFY(openDialog() && textIn(openDialog(), "dialogTitle") ==
                                            QStringLiteral("Discard unsynced changes?"));
            dialog = openDialog();
            QCOMPARE(textIn(dialog, "dialogMessage"),
                     QStringLiteral("This permanently deletes 3 unsynced changes from this device. "
                                    "This cannot be undone."));
            QCOMPARE(textIn(dialog, "dialogConfirm", "label"),
                     QStringLiteral("Discard and log out"));
            tap(dialog, secondChoice.toLatin1().constData());
        }
        await(std::move(signingOut));
        QTRY_VERIFY(!openDialog());
        QCOMPARE(auth->hasCurrentUser(), !signedOut);
    }
};

PAZUNO_QUICK_TEST_MAIN(TestSessionPromptsOnScreen)
#include "tst_session_prompts_on_screen.moc"
