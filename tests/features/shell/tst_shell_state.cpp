// The shell's tab state by role (menus, branch and menu indices, the action button,
// the drawer's role labels) and the splash's choice of destination under a fake clock.

#include <QtTest>

#include "core/network/session_hooks.h"
#include "core/notifications/notification_setup.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/completer.h"
#include "features/auth/controllers/main_controller.h"
#include "features/onboarding/controllers/splash_controller.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// Keeps the two kinds of move in separate lists, so a test can tell a pushed page from a plain
// change of location, and can see how many moves there were.
class RecordingNavigator : public AppNavigator {
public:
    QStringList pushed;
    QStringList went;
    void go(const QString& location) override { went << location; }
    void push(const QString& location) override { pushed << location; }
};

// Frames drawn at once: post-frame callbacks run on the next turn of the loop.
class ImmediateFrames : public FrameScheduler {
public:
    // Queued on the application object, so the callback needs a running event loop and never runs
    // inside this call. A test must turn the loop before it looks for the effect.
    void addPostFrameCallback(std::function<void()> callback) override {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(callback),
                                  Qt::QueuedConnection);
    }
    // Nothing to do: addPostFrameCallback queues its callback by itself and waits for no frame.
    void scheduleFrame() override {}
};

// A notification set-up that ends when the test says.
class HeldNotificationSetup final : public NotificationSetup {
public:
    // The test completes this to let completeSetup end; until then each caller's task stays
    // suspended.
    Completer<bool> release;
    int started = 0;
    QCoro::Task<> completeSetup() override {
        // Counted before the wait, so a set-up that has begun but not ended already shows.
        ++started;
        auto waiting = release.wait();
        co_await waiting;
    }
};

// The message handler below is a lambda turned into a plain function pointer, which cannot
// capture. It therefore reaches its list through this static instead of a local of the test.
QStringList& consoleLines() {
    static QStringList lines;
    return lines;
}

}  // namespace

// Slots ending in _data supply the rows for the slot of the same name, which runs once per row.
// The frame scheduler is a member so that it outlives all of them.
class TestShellState : public QObject {
    Q_OBJECT

    ImmediateFrames m_frames;

private slots:
    void initTestCase() { FrameScheduler::setInstance(&m_frames); }
    // QtTest calls this after every slot and every data row. Services put in the registry by one
    // must not reach the next, above all navigators, which are locals of the slot that registered
    // them.
    void cleanup() { registry().clear(); }

    // The role is matched here without regard to case, and an unknown role gets the same smallest
    // menu as no user at all.
    void menusByRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("menu");
        const QStringList five{"Dashboard", "Sales", "Inventory", "Debts", "Settings"};
        const QStringList four{"Sales", "Inventory", "Debts", "Settings"};
        const QStringList three{"Sales", "Debts", "Settings"};
        QTest::newRow("admin") << "admin" << five;
        QTest::newRow("Admin counts as admin") << "Admin" << five;
        QTest::newRow("manager") << "manager" << four;
        QTest::newRow("salesperson") << "salesperson" << three;
        QTest::newRow("other role") << "cashier" << three;
        QTest::newRow("no user") << "" << three;
    }
    void menusByRole() {
        QFETCH(QString, role);
        QFETCH(QStringList, menu);
        MainController shell([role]() -> std::optional<QString> {
            // The row's empty string stands for nobody signed in, which the shell is told by an
            // absent role and not by an empty one.
            if (role.isEmpty()) return std::nullopt;
            return role;
        });
        shell.onInit();
        QStringList keys;
        for (const MenuItem& item : shell.menu()) keys << item.labelKey;
        QCOMPARE(keys, menu);
        // Paths and items must stay the same length, as one index is used for both.
        QCOMPARE(shell.menuPaths().size(), menu.size());
        QCOMPARE(shell.selectedIndex(), 0);
    }

    // A branch number is fixed (0 dashboard, 1 sales, 2 inventory, 3 debts, 4 settings), while a
    // menu index is a position in the role's own menu. Debts is branch 3, yet index 2 for a
    // manager and 1 for a salesperson. A branch missing from the menu or out of range gives 0.
    void indicesTranslate_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("branch");
        QTest::addColumn<int>("menuIndex");
        QTest::newRow("admin inventory") << "admin" << 2 << 2;
        QTest::newRow("admin dashboard") << "admin" << 0 << 0;
        QTest::newRow("manager dashboard falls to 0") << "manager" << 0 << 0;
        QTest::newRow("manager debts") << "manager" << 3 << 2;
        QTest::newRow("salesperson debts") << "salesperson" << 3 << 1;
        QTest::newRow("salesperson inventory") << "salesperson" << 2 << 0;
        QTest::newRow("below range") << "admin" << -1 << 0;
        QTest::newRow("above range") << "admin" << 5 << 0;
    }
    void indicesTranslate() {
        QFETCH(QString, role);
        QFETCH(int, branch);
        QFETCH(int, menuIndex);
        MainController shell([role] { return std::optional(role); });
        shell.onInit();
        QCOMPARE(shell.menuIndexForBranch(branch), menuIndex);
    }

    void tabsAndActionButton() {
        RecordingNavigator navigator;
        // The deleter does nothing because the navigator lives on the stack; the registry must not
        // free it.
        registry().put<AppNavigator>(std::shared_ptr<AppNavigator>(&navigator, [](auto*) {}));
        QString role = QStringLiteral("salesperson");
        // Captured by reference, so assigning to role later changes what the shell reads on its
        // next call.
        MainController shell([&role] { return std::optional(role); });
        shell.onInit();
        // A salesperson has three tabs, indices 0 to 2, so 3 is the first without a path.
        QVERIFY(!shell.tabPathForIndex(3));
        // chooseTab takes a menu index and returns the branch to show: index 1 here is branch 3.
        QCOMPARE(shell.chooseTab(1), 3);  // Debts
        QCOMPARE(shell.selectedIndex(), 1);
        QCOMPARE(shell.fabConfig()->label, QStringLiteral("Credit sale"));
        QVERIFY(shell.pressFab());
        QCOMPARE(navigator.pushed, QStringList{"/sales/checkout"});
        // An index outside the menu returns -1 and leaves the earlier choice in place.
        QCOMPARE(shell.chooseTab(7), -1);
        QCOMPARE(shell.selectedIndex(), 1);
        shell.changeTab(0);
        QVERIFY(!shell.fabConfig());  // Sales has no button

        // A salesperson made manager gets Inventory at index 1 at once; the index stays.
        role = QStringLiteral("manager");
        // Index 2 is Settings in the salesperson's menu and Debts in the manager's. The same index
        // therefore means another tab once the menu is rebuilt, and the button follows the new
        // meaning.
        shell.changeTab(2);
        shell.initializeMenuItems();
        QCOMPARE(shell.menu().at(1).labelKey, QStringLiteral("Inventory"));
        QCOMPARE(shell.selectedIndex(), 2);
        QCOMPARE(shell.fabConfig()->label, QStringLiteral("Credit sale"));
        shell.changeTab(1);
        QCOMPARE(shell.fabConfig()->label, QStringLiteral("Add product"));
        // The same tab for a role that may not change products has no button.
        role = QStringLiteral("salesperson");
        // initializeMenuItems is not called in between, so this holds only if the role is read
        // afresh whenever the button is asked for.
        QVERIFY(!shell.fabConfig());

        role = QStringLiteral("admin");
        shell.initializeMenuItems();
        shell.changeTab(0);
        QCOMPARE(shell.fabConfig()->label, QStringLiteral("New sale"));
        // Index 4 is Settings for an admin; the menu then shrinks to three tabs while the index
        // stays at 4.
        shell.changeTab(4);
        role = QStringLiteral("salesperson");
        shell.initializeMenuItems();
        QVERIFY(!shell.fabConfig());  // index 4 outside a three-tab menu
    }

    // The action button is that of the tab highlighted for the branch shown, however the
    // branch was opened (the dashboard's plate opens Sales without a tab being chosen): no
    // "New sale" over the till. The tab chosen last stays chosen; before a branch is shown
    // the button is that tab's.
    void theActionButtonFollowsTheBranchShown_data() {
        // The branch shown is first turned into a menu index, and that tab decides the button. For
        // a salesperson branch 3 is index 1, Debts, hence "Credit sale" although index 0 was
        // chosen.
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("chosen");  // menu index chosen last
        QTest::addColumn<int>("branch");  // branch shown, -1 none yet
        QTest::addColumn<QString>("label");  // "" for none
        QTest::newRow("admin: Sales opened from the dashboard")
            << "admin" << 0 << 1 << "";
        QTest::newRow("admin: the dashboard shown") << "admin" << 0 << 0 << "New sale";
        QTest::newRow("admin: Debts opened from the dashboard")
            << "admin" << 0 << 3 << "Credit sale";
        QTest::newRow("manager: Inventory opened from Sales")
            << "manager" << 0 << 2 << "Add product";
        QTest::newRow("salesperson: Debts shown, Sales chosen")
            << "salesperson" << 0 << 3 << "Credit sale";
        QTest::newRow("admin: no branch shown yet") << "admin" << 0 << -1 << "New sale";
    }
    void theActionButtonFollowsTheBranchShown() {
        QFETCH(QString, role);
        QFETCH(int, chosen);
        QFETCH(int, branch);
        QFETCH(QString, label);
        RecordingNavigator navigator;
        registry().put<AppNavigator>(std::shared_ptr<AppNavigator>(&navigator, [](auto*) {}));
        int shown = -1;
        // The second function tells the shell which branch is on screen; -1 means none yet.
        MainController shell([role] { return std::optional(role); }, [&shown] { return shown; });
        shell.onInit();
        shell.changeTab(chosen);
        // Set after changeTab and behind the shell's back, as when a branch is opened by some way
        // other than its tab.
        shown = branch;
        QCOMPARE(shell.selectedIndex(), chosen);
        const auto fab = shell.fabConfig();
        // A missing button becomes a null string, which compares equal to the row's "".
        QCOMPARE(fab ? fab->label : QString(), label);
        // The same button read as a map through the property system; without a button the key is
        // missing and the label comes out empty.
        QCOMPARE(shell.property("fab").toMap().value(QStringLiteral("label")).toString(), label);
        // pressFab reports whether there was a button to press, and only then may a page be
        // pushed.
        QCOMPARE(shell.pressFab(), !label.isEmpty());
        QCOMPARE(navigator.pushed.size(), label.isEmpty() ? 0 : 1);
    }

    void branchOfPath() {
        QCOMPARE(MainController::branchForPath("/"), 0);
        QCOMPARE(MainController::branchForPath("/dashboard"), 0);
        QCOMPARE(MainController::branchForPath("/settings"), 4);
        // A path that belongs to no tab falls back to branch 0.
        QCOMPARE(MainController::branchForPath("/team"), 0);
    }

    // Spaces around the role are dropped, but unlike the menu the match minds case: " admin " is
    // "Shop owner", while "Admin" is treated as any other name and shown with a capital first
    // letter.
    void roleLabels_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::newRow("admin") << " admin "
                               << "Shop owner";
        QTest::newRow("Admin") << "Admin"
                               << "Admin";
        QTest::newRow("manager") << "manager"
                                 << "Manager";
        QTest::newRow("salesperson") << "salesperson"
                                     << "Salesperson";
        QTest::newRow("cashier") << "cashier"
                                 << "Cashier";
        QTest::newRow("empty") << ""
                               << "Team member";
    }
    void roleLabels() {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QCOMPARE(shellRoleLabel(role), label);
    }

    void splashChoices_data() {
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<bool>("userInMemory");
        QTest::addColumn<int>("restoreMs");  // -1: never ends
        QTest::addColumn<bool>("restoreGivesUser");
        QTest::addColumn<bool>("introSeen");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expected");
        // Moment of the move on the fake clock. A restore quicker than 900 ms still waits until
        // 900, one of 2000 ms moves at 2000, and one that never ends is given up at 4000. With a
        // user in memory the restore is not waited for.
        QTest::addColumn<int>("atMs");
        QTest::newRow("maintenance") << true << false << 0 << false << true << "admin"
                                     << "/maintenance" << 900;
        QTest::newRow("restore gives admin") << false << false << 2000 << true << true << "admin"
                                             << "/" << 2000;
        QTest::newRow("fast restore gives manager")
            << false << false << 100 << true << true << "manager"
            << "/sales" << 900;
        QTest::newRow("user in memory") << false << true << -1 << true << true << "admin"
                                        << "/" << 900;
        QTest::newRow("slow restore, intro seen") << false << false << -1 << false << true << ""
                                                  << "/auth/login" << 4000;
        QTest::newRow("no session, intro not seen") << false << false << 50 << false << false << ""
                                                    << "/onboarding" << 900;
    }
    void splashChoices() {
        QFETCH(bool, maintenance);
        QFETCH(bool, userInMemory);
        QFETCH(int, restoreMs);
        QFETCH(bool, restoreGivesUser);
        QFETCH(bool, introSeen);
        QFETCH(QString, role);
        QFETCH(QString, expected);
        QFETCH(int, atMs);

        test::FakeClock clock;
        // Starts from the row's user in memory and may be turned on later by the restore, so the
        // role and hasUser always agree.
        bool hasUser = userInMemory;
        QStringList went;
        SplashController::Options options;
        options.clock = &clock;
        options.inMaintenance = [&] { return maintenance; };
        options.introductionSeen = [&] { return introSeen; };
        options.navigate = [&](const QString& location) { went << location; };
        options.session.hasUser = [&] { return hasUser; };
        // Each row is its own session: a restore left running by a row is not joined.
        static int sessions[16];
        static int nextSession = 0;
        // The address serves as the key, so each row needs an element of its own; the array has
        // room for 16 rows.
        options.session.key = &sessions[nextSession++];
        options.session.role = [&]() -> std::optional<QString> {
            if (!hasUser) return std::nullopt;
            return role;
        };
        // A restore that never finishes while the row looks; released at the row's end so
        // its coroutine chain ends instead of staying suspended.
        Completer<bool> endOfRow;
        options.session.restore = [&]() -> QCoro::Task<> {
            if (restoreMs < 0) {
                auto waiting = endOfRow.wait();
                co_await waiting;
                co_return;
            }
            // Waits on the fake clock, so the restore ends only when the test advances time as far
            // as restoreMs.
            co_await clock.delay(std::chrono::milliseconds(restoreMs));
            if (restoreGivesUser) hasUser = true;
        };
        SplashController splash(options);
        QObject page;
        splash.initApp(&page);
        // Nothing before the expected moment, the destination right after it.
        clock.advance(std::chrono::milliseconds(atMs - 1));
        QTest::qWait(0);  // a turn for what the timers queued
        QCoreApplication::processEvents();
        // One millisecond short of the moment, for example at 899 for 900, no move may have been
        // made.
        QVERIFY2(went.isEmpty(), qPrintable(went.join(",")));
        clock.advance(std::chrono::milliseconds(1));
        // Polls, since the move may need further turns of the loop. Comparing the whole list also
        // rules out a second destination.
        QTRY_COMPARE(went, QStringList{expected});
        endOfRow.complete(true);
        // Lets the released coroutine run to its end while the locals it refers to still exist.
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    }

    void splashSkipsAGonePage() {
        test::FakeClock clock;
        QStringList went;
        SplashController::Options options;
        options.clock = &clock;
        options.inMaintenance = [] { return true; };
        options.navigate = [&](const QString& location) { went << location; };
        SplashController splash(options);
        auto page = std::make_unique<QObject>();
        splash.initApp(page.get());
        // Destroyed before time moves, so the page is gone when the splash would leave it.
        page.reset();
        // Past the 900 ms at which the maintenance row above moves, so a move would be due by now.
        clock.advance(std::chrono::milliseconds(1000));
        QTest::qWait(10);  // no move may follow
        QVERIFY(went.isEmpty());
    }

    // The splash starts the notification set-up without waiting for it, and once it has
    // ended runs the topic subscription, let go after three seconds.
    void splashSubscribesToTheTopicOnceTheNotificationSetupEnds() {
        test::FakeClock clock;
        auto setup = std::make_shared<HeldNotificationSetup>();
        // The registry shares ownership, and the test keeps its own pointer to count starts and
        // release the set-up.
        registry().put<NotificationSetup>(setup);
        QStringList went;
        int subscriptions = 0;
        Completer<bool> subscriptionEnds;
        SplashController::Options options;
        options.clock = &clock;
        options.inMaintenance = [] { return false; };
        options.introductionSeen = [] { return true; };
        options.navigate = [&](const QString& location) { went << location; };
        options.session.hasUser = [] { return false; };
        options.session.restore = []() -> QCoro::Task<> { co_return; };
        static int session;
        options.session.key = &session;
        // Counts the call and then hangs, so that only the time limit can end the splash's wait
        // for it.
        options.subscribeToTopic = [&]() -> QCoro::Task<> {
            ++subscriptions;
            auto waiting = subscriptionEnds.wait();
            co_await waiting;
        };
        SplashController splash(options);
        QObject page;
        splash.initApp(&page);
        clock.advance(SplashController::minimumDisplay);
        QTRY_COMPARE(went, QStringList{"/auth/login"});
        // The move has been made while the set-up is still held: it was started once, and the
        // subscription has not begun.
        QCOMPARE(setup->started, 1);
        QCOMPARE(subscriptions, 0);

        consoleLines().clear();
        // Messages are caught only for the stretch in which the time-out line is due; the earlier
        // handler is kept to be put back.
        const auto previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
                consoleLines() << line;
            });
        setup->release.complete(true);
        QTRY_COMPARE(subscriptions, 1);
        // The clock stood still between the release and the subscription, so the limit is counted
        // from here. One millisecond before it nothing may be logged.
        clock.advance(SplashController::topicSubscriptionLimit - std::chrono::milliseconds(1));
        QCoreApplication::processEvents();
        QVERIFY2(consoleLines().isEmpty(), qPrintable(consoleLines().join('\n')));
        clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(consoleLines(), QStringList{"subscribeToTopicOnce timed out"});
        // Put back before the subscription is let go, so that later messages go to the usual
        // handler again.
        qInstallMessageHandler(previous);
        subscriptionEnds.complete(true);
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
        // Giving up on the subscription does not lead to a second try.
        QCOMPARE(subscriptions, 1);
    }

    void maintenanceStartedWhileWaiting() {
        test::FakeClock clock;
        QStringList went;
        bool maintenance = false;
        SplashController::Options options;
        options.clock = &clock;
        options.inMaintenance = [&] { return maintenance; };
        options.introductionSeen = [] { return true; };
        options.navigate = [&](const QString& location) { went << location; };
        options.session.hasUser = [] { return false; };
        options.session.restore = []() -> QCoro::Task<> { co_return; };
        SplashController splash(options);
        QObject page;
        splash.initApp(&page);
        // Waits until the splash has reached this step with maintenance still off; turning it on
        // sooner would only repeat the case of maintenance from the start.
        QTRY_COMPARE(splash.status(), QStringLiteral("Checking your business account..."));
        maintenance = true;
        clock.advance(std::chrono::milliseconds(900));
        // With no user and the introduction seen the choice would be "/auth/login", so this shows
        // that maintenance is looked at again after the wait.
        QTRY_COMPARE(went, QStringList{"/maintenance"});
    }
};

PAZUNO_TEST_MAIN(TestShellState)
#include "tst_shell_state.moc"
