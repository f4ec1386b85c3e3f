// The router's stacks and navigation over the real route table, with the guard reading
// a fake session: go / push / pop, awaited pushes, the shell's branch stacks, redirects,
// refresh on token, role and lock changes, bindings and held controllers, extras, the
// release of freed memory asked for when a page is left.

#include <QtTest>

#include "core/routing/app_router.h"
#include "core/routing/deferred_modules.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/memory_release.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// The guard reads these fields through the overrides, so a test changes the session by assigning
// to them. Nothing tells the router about it: the new value counts at the next navigation, or once
// the test calls refresh or one of the on...Changed methods.
class FakeSession : public GuardState {
public:
    bool token = true;
    bool seenOnboarding = true;
    // The defaults describe a signed-in administrator past onboarding and unlocked, so a test
    // meets a redirect only after changing a field.
    std::optional<QString> userRole = QStringLiteral("admin");
    bool locked = false;

    bool hasToken() const override { return token; }
    bool hasSeenOnboarding() const override { return seenOnboarding; }
    std::optional<QString> role() const override { return userRole; }
    bool isLocked() const override { return locked; }
};

struct Product {
    QString id;
    QString name;
};

}  // namespace

// Lets a QVariant carry a Product as a page's extra; the macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Product)

class TestAppRouter : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeSession> m_session;
    // The router gets the address of this member and does not own it. Declared before m_router, it
    // is destroyed after it, so pages that leave with the router can still run their callbacks.
    RouteBindings m_bindings;
    QStringList m_refusals;
    QStringList m_events;  // bindings run and controllers created/deleted, in order
    std::unique_ptr<AppRouter> m_router;

    // Builds the router from the session as it stands and returns a reference that is good until
    // the next makeRouter, cleanup or reset of m_router. A test that needs another role from the
    // start sets it before calling this.
    AppRouter& makeRouter() {
        // The old router goes first: deleting its pages can still add "delete ..." events, which
        // the clear below then removes.
        m_router.reset();
        m_refusals.clear();
        m_events.clear();
        AppRouter::Options options;
        options.guard = m_session;
        options.bindings = &m_bindings;
        options.refusal = [this](const QString& text) { m_refusals << text; };
        m_router = std::make_unique<AppRouter>(options);
        return *m_router;
    }

    // Names are route patterns, such as /sales/:id, or "shell" for the page that holds the
    // branches. What the shell shows inside does not appear here.
    QStringList rootNames() const {
        QStringList names;
        for (const auto& page : m_router->rootPages().pages()) names << page.name;
        return names;
    }
    // Gives real locations, not patterns, from the bottom of the branch's stack to its top.
    QStringList branchLocations(int branch) const {
        QStringList locations;
        for (const auto& page : m_router->branchList(branch).pages()) locations << page.location;
        return locations;
    }

private slots:
    // Runs before each test and each data row. It registers recorders in place of the real
    // bindings, so m_events shows what the route table asks for and in which order. The router is
    // left to the test.
    void init() {
        m_session = std::make_shared<FakeSession>();
        m_bindings.clear();
        for (const char* binding :
             {"ShellBinding", "AuthBinding", "InventoryBinding", "SalesBinding", "DebtBinding",
              "TeamBinding", "DashboardBinding", "NotificationBinding", "AccountDeletionBinding",
              "WorkspaceBinding", "BusinessBinding", "SettingsBinding", "HelpBinding"}) {
            const QString name = QString::fromLatin1(binding);
            // The name is captured by value, since the callback runs long after this loop has
            // ended.
            m_bindings.addBinding(name, [this, name] { m_events << "bind " + name; });
        }
        for (const char* held :
             {"TeamController", "NotificationController", "NotificationSettingsController",
              "AccountDeletionController", "WorkspaceController", "BusinessController"}) {
            const QString name = QString::fromLatin1(held);
            // The first callback runs when a page that holds the controller opens, the second when
            // that page leaves.
            m_bindings.addHeldController(name, {[this, name] { m_events << "create " + name; },
                                                [this, name] { m_events << "delete " + name; }});
        }
    }
    // Ends the router while the session, the bindings and the event list are still alive.
    void cleanup() { m_router.reset(); }

    void goReplacesAndPushStacks() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        // A go to a shell location leaves one page in the root stack, the shell; /sales itself
        // lies in branch 1. The branches are 0 dashboard, 1 sales, 2 inventory, 3 debts and 4
        // settings.
        QCOMPARE(rootNames(), QStringList{"shell"});
        QCOMPARE(router.currentBranch(), 1);
        QCOMPARE(router.location(), QStringLiteral("/sales"));
        QVERIFY(!router.canPop());  // the shell is never popped

        router.push(QStringLiteral("/inventory/product/7?tab=a"));
        // The page's name is the pattern, while its location keeps the 7 and the query. The 7
        // comes back as the parameter id, and tab=a as a query value.
        QCOMPARE(rootNames(), (QStringList{"shell", "/inventory/product/:id"}));
        QCOMPARE(router.location(), QStringLiteral("/inventory/product/7?tab=a"));
        QCOMPARE(router.top()->params.value("id").toString(), QStringLiteral("7"));
        QCOMPARE(router.top()->query.value("tab").toString(), QStringLiteral("a"));
        QVERIFY(router.canPop());
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/sales"));
        // With nothing left to pop, pop returns false and the location stays.
        QVERIFY(!router.pop());

        router.push(QStringLiteral("/help"));
        // /privacy lies outside the shell, so the go replaces the whole root stack: both /help and
        // the shell beneath it are gone.
        router.go(QStringLiteral("/privacy"));
        QCOMPARE(rootNames(), QStringList{"/privacy"});
        QVERIFY(!router.canPop());
    }

    // A page left (popped, or replaced by a go) asks for one release of what it freed,
    // given a moment for its host to destroy it; a page pushed asks for none, and the
    // stack goes on as before.
    void aPageLeftAsksForOneRelease() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        // Whatever the shell's first page asked for is over first.
        QTRY_VERIFY_WITH_TIMEOUT(!memory::releaseDue(), memory::kReleaseDelayMs + 5000);
        // The count belongs to the process, not to this router, so the checks below compare with
        // this starting value instead of with 1 and 2.
        const int released = memory::releasesRun();

        router.push(QStringLiteral("/inventory/low-stock"));
        router.push(QStringLiteral("/inventory/product/7"));
        // Two pages were opened and none was left, so nothing is due yet.
        QVERIFY(!memory::releaseDue());
        QVERIFY(router.pop());
        QVERIFY(memory::releaseDue());
        QCOMPARE(router.location(), QStringLiteral("/inventory/low-stock"));
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/sales"));
        // Two pops within the delay share one release: the count rises by 1, not by 2. The wait is
        // the delay itself plus five seconds for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(memory::releasesRun(), released + 1,
                                  memory::kReleaseDelayMs + 5000);
        QVERIFY(!memory::releaseDue());

        router.push(QStringLiteral("/help"));
        QVERIFY(!memory::releaseDue());
        // The shell stays and only /help leaves, which is enough to ask for the second release.
        router.go(QStringLiteral("/debts"));
        QVERIFY(memory::releaseDue());
        QCOMPARE(rootNames(), QStringList{"shell"});
        QTRY_COMPARE_WITH_TIMEOUT(memory::releasesRun(), released + 2,
                                  memory::kReleaseDelayMs + 5000);
    }

    void pushCompletesWithThePopResult() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        // The page is already open when this returns, as the next check shows; the task held here
        // only waits for the page to leave.
        auto waiting = router.pushAndWait(QStringLiteral("/sales/checkout"));
        QCOMPARE(router.currentName(), QStringLiteral("/sales/checkout"));
        // The value given to pop travels to whoever waits on the push of that page.
        router.pop(QVariant(QStringLiteral("saved")));
        const QVariant result = test::await(std::move(waiting));
        QCOMPARE(result.toString(), QStringLiteral("saved"));

        // A page that leaves because of a go completes its push with nothing.
        auto replaced = router.pushAndWait(QStringLiteral("/sales/history"));
        router.go(QStringLiteral("/debts"));
        // An invalid QVariant means the page left without a result, so a caller has to check
        // isValid before using the value.
        QVERIFY(!test::await(std::move(replaced)).isValid());

        // The router goes with pages still open, in the root stack and in a branch: their
        // pushes end with nothing instead of waiting for good.
        router.go(QStringLiteral("/sales"));
        // Opens inside branch 1, while /help goes on the root stack above the shell; both stacks
        // have to release their waiting pushes when the router is destroyed.
        auto inBranch = router.pushAndWait(QStringLiteral("/sales/history"));
        auto onTop = router.pushAndWait(QStringLiteral("/help"));
        QCOMPARE(router.currentName(), QStringLiteral("/help"));
        // The router reference dangles from here on; the two tasks are held by the test and may
        // still be awaited.
        m_router.reset();
        QVERIFY(!test::await(std::move(inBranch)).isValid());
        QVERIFY(!test::await(std::move(onTop)).isValid());
    }

    void namedRoutesFillTheirParameters() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        // Arguments are the route name, the path parameters, the query and the extra. The space in
        // "a b" has to survive the way through the location and come back unchanged as the
        // parameter.
        QVERIFY(router.pushNamed(QStringLiteral("/sales/:id"), {{"id", "a b"}}, {},
                                 QVariant::fromValue(Product{"a b", "Rice"})));
        QCOMPARE(router.currentName(), QStringLiteral("/sales/:id"));
        QCOMPARE(router.top()->params.value("id").toString(), QStringLiteral("a b"));
        QVERIFY(router.top()->extra.canConvert<Product>());
        // An unknown name is refused with false, unlike an unknown location, for which go opens an
        // error page.
        QVERIFY(!router.pushNamed(QStringLiteral("/nowhere")));
    }

    void tabsKeepTheirStacks() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/inventory"));
        router.push(QStringLiteral("/inventory/product/7"));
        router.pop();
        // Taken after a push and a pop, so the comparison below also shows that the page beneath
        // was kept and not built again.
        const int inventoryPage = router.top()->id;
        router.go(QStringLiteral("/debts"));
        router.goBranch(2);
        QCOMPARE(router.currentBranch(), 2);
        QCOMPARE(router.location(), QStringLiteral("/inventory"));
        QCOMPARE(router.top()->id, inventoryPage);  // the same page, not a new one
        // Branch 3 keeps its page while branch 2 is the one shown.
        QCOMPARE(branchLocations(3), QStringList{"/debts"});

        // A branch page pushed inside the shell stays when the user leaves and returns.
        router.go(QStringLiteral("/settings"));
        // Branch 0 has not been visited with this router, so selecting it opens its default
        // location, /dashboard.
        router.goBranch(0);
        QCOMPARE(router.location(), QStringLiteral("/dashboard"));
        router.goBranch(4);
        QCOMPARE(router.location(), QStringLiteral("/settings"));

        // Re-selecting the branch shown resets it to its default location.
        router.go(QStringLiteral("/"));
        // "/" and /dashboard both lie in branch 0 but are different locations, which is what makes
        // the reset below visible.
        QCOMPARE(router.currentBranch(), 0);
        QCOMPARE(router.location(), QStringLiteral("/"));
        router.goBranch(0);
        QCOMPARE(router.location(), QStringLiteral("/dashboard"));
        QCOMPARE(branchLocations(0), QStringList{"/dashboard"});
    }

    // A go and a push as one navigation: the page pushed joins the root stack before the
    // branch's page is made beneath it (and marked so); a location the guard redirects, or
    // one outside the shell, is a go and a push as before, with nothing marked.
    void goAndPushMakesTheBranchPageBeneath_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("root");
        // The order in which the stacks gained a row: "root" for the root stack, "branch n" for
        // branch n.
        QTest::addColumn<QStringList>("insertions");
        QTest::addColumn<bool>("beneath");
        QTest::newRow("the dashboard beneath a sale")
            << "admin"
            << "/" << QStringList{"shell", "/sales/:id"} << QStringList{"root", "branch 0"} << true;
        // The guard sends a salesperson from "/" to /sales. The go therefore runs first and fills
        // branch 1, and the push follows on the root stack: two navigations instead of one.
        QTest::newRow("redirected: a salesperson's dashboard")
            << "salesperson"
            << "/" << QStringList{"shell", "/sales/:id"} << QStringList{"branch 1", "root"}
            << false;
        // /help does not lie in a branch, so both pages join the root stack, one row each.
        QTest::newRow("outside the shell") << "admin"
                                           << "/help" << QStringList{"/help", "/sales/:id"}
                                           << QStringList{"root", "root"} << false;
    }
    void goAndPushMakesTheBranchPageBeneath() {
        QFETCH(QString, role);
        QFETCH(QString, location);
        QFETCH(QStringList, root);
        QFETCH(QStringList, insertions);
        QFETCH(bool, beneath);
        m_session->userRole = role;
        auto& router = makeRouter();
        // Starts with two pages in branch 1, so the salesperson's row also shows that the go cuts
        // the branch back to one page.
        router.go(QStringLiteral("/sales"));
        router.push(QStringLiteral("/sales/history"));
        QStringList inserted;
        // Connected after the starting navigation, so the list holds only the rows that goAndPush
        // inserts.
        connect(&router.rootPages(), &QAbstractItemModel::rowsInserted, this,
                [&inserted] { inserted << QStringLiteral("root"); });
        // Branches 0 and 1 are enough, being the two where the rows of the table end up.
        for (int branch = 0; branch < 2; ++branch)
            connect(&router.branchList(branch), &QAbstractItemModel::rowsInserted, this,
                    [&inserted, branch] { inserted << QStringLiteral("branch %1").arg(branch); });

        router.goAndPush(location, QStringLiteral("/sales/s-1"), QVariantMap{{"id", "s-1"}});
        QCOMPARE(rootNames(), root);
        QCOMPARE(inserted, insertions);
        QCOMPARE(router.location(), QStringLiteral("/sales/s-1"));
        QCOMPARE(router.top()->extra.toMap().value("id").toString(), QStringLiteral("s-1"));
        // An administrator's "/" lies in branch 0; the salesperson is redirected to branch 1.
        const int home = role == QLatin1String("admin") ? 0 : 1;
        if (root.first() == QLatin1String("shell")) {
            QCOMPARE(router.currentBranch(), home);
            QCOMPARE(router.branchList(home).count(), 1);
            QCOMPARE(router.branchList(home).pages().first().beneath, beneath);
            // The same flag read through the model role, which is how a view gets it.
            QCOMPARE(router.branchList(home)
                         .data(router.branchList(home).index(0), RoutePageList::BeneathRole)
                         .toBool(),
                     beneath);
        }
        // Leaves the sale to show what was laid beneath it: the location asked for, or /sales
        // where the guard redirected.
        QVERIFY(router.pop());
        QCOMPARE(router.location(),
                 role == QLatin1String("admin") ? location : QStringLiteral("/sales"));
    }

    void redirectsBecomeGoes() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        // The router is not told of the change; the guard asks the session again at the next
        // navigation, and that is what refuses the push.
        m_session->userRole = QStringLiteral("salesperson");
        // The refused push becomes a go to /sales, so the stack holds the shell alone and canPop
        // is false.
        auto refused = router.pushAndWait(QStringLiteral("/inventory/adjust/3"));
        QCOMPARE(router.location(), QStringLiteral("/sales"));
        QVERIFY(!router.canPop());
        QCOMPARE(
            m_refusals,
            QStringList{"Access Denied: Only managers and administrators can change products."});
        // The page asked for never opened, yet the waiting push must end; it completes with an
        // invalid value, like a page replaced by a go.
        QVERIFY(!test::await(std::move(refused)).isValid());

        // The dashboard is refused without a word.
        router.go(QStringLiteral("/"));
        QCOMPARE(router.location(), QStringLiteral("/sales"));
        QCOMPARE(m_refusals.size(), 1);

        // An unknown location still gives a page: it has an empty name and carries the error text.
        router.go(QStringLiteral("/no/such/page"));
        QCOMPARE(router.currentName(), QString());
        QVERIFY(!router.top()->error.isEmpty());
    }

    void refreshFollowsTokenRoleAndLock_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sign-out") << "token"
                                  << "/inventory/product/7"
                                  << "/auth/login";
        QTest::newRow("role down") << "role"
                                   << "/inventory"
                                   << "/sales";
        // A salesperson may see /debts, so the refresh leaves the page where it is.
        QTest::newRow("role down, open page") << "role"
                                              << "/debts"
                                              << "/debts";
        // The whole location goes into one query value, encoded: / becomes %2F, ? becomes %3F and
        // = becomes %3D. Unencoded, the asked page's own query would mix with that of /locked.
        QTest::newRow("lock") << "lock"
                              << "/inventory/product/7?tab=a"
                              << "/locked?from=%2Finventory%2Fproduct%2F7%3Ftab%3Da";
    }
    void refreshFollowsTokenRoleAndLock() {
        QFETCH(QString, change);
        QFETCH(QString, from);
        QFETCH(QString, expected);
        auto& router = makeRouter();
        // Tells the router the starting role and lock state, because it refreshes when a value
        // differs from the last one it was given.
        router.onRoleChanged(QStringLiteral("admin"));
        router.onLockChanged(false);
        router.go(QStringLiteral("/sales"));
        router.push(from);
        QCOMPARE(router.location(), from);
        if (change == "token") {
            // In each branch the session changes before the router is told, since the refresh asks
            // the guard, and the guard reads the session.
            m_session->token = false;
            router.onTokenChanged();
        } else if (change == "role") {
            m_session->userRole = QStringLiteral("salesperson");
            router.onRoleChanged(m_session->userRole);
        } else {
            m_session->locked = true;
            router.onLockChanged(true);
        }
        QCOMPARE(router.location(), expected);
    }

    // The lock page remembers the location asked for while locked, query included, and the refresh
    // on unlocking goes there.
    void unlockingReturnsToTheAskedPage() {
        auto& router = makeRouter();
        router.onLockChanged(false);
        m_session->locked = true;
        router.onLockChanged(true);
        // Asked for while locked: the guard sends it to /locked with this location kept for later.
        router.go(QStringLiteral("/inventory/product/7?tab=a"));
        QCOMPARE(router.currentName(), QStringLiteral("/locked"));
        m_session->locked = false;
        router.onLockChanged(false);
        QCOMPARE(router.location(), QStringLiteral("/inventory/product/7?tab=a"));
    }

    void unchangedValuesDoNotRefresh() {
        auto& router = makeRouter();
        router.onRoleChanged(QStringLiteral("admin"));
        router.go(QStringLiteral("/inventory"));
        // The session already says salesperson here, so any refresh would leave /inventory. That
        // makes a wrongly triggered refresh visible at the next check.
        m_session->userRole = QStringLiteral("salesperson");
        // Same role in another case: no refresh, so the stale page stays until a real change.
        router.onRoleChanged(QStringLiteral("ADMIN"));
        QCOMPARE(router.location(), QStringLiteral("/inventory"));
        // A role that really differs from the one last given triggers the refresh, and the guard
        // now moves the page to /sales.
        router.onRoleChanged(QStringLiteral("salesperson"));
        QCOMPARE(router.location(), QStringLiteral("/sales"));
    }

    void heldControllersLiveWithTheirPage_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("controller");
        QTest::newRow("team") << "/team"
                              << "TeamController";
        QTest::newRow("notifications") << "/notifications"
                                       << "NotificationController";
        QTest::newRow("notification settings") << "/notifications/settings"
                                               << "NotificationSettingsController";
        QTest::newRow("account deletion") << "/account-deletion"
                                          << "AccountDeletionController";
        QTest::newRow("workspaces") << "/business/workspaces"
                                    << "WorkspaceController";
        QTest::newRow("business profile") << "/business/profile"
                                          << "BusinessController";
        // This location shares BusinessController with the profile and the referrals, yet each
        // page creates and deletes it for its own stay.
        QTest::newRow("analytics") << "/business/analytics"
                                   << "BusinessController";
        QTest::newRow("referrals") << "/business/referrals"
                                   << "BusinessController";
    }
    void heldControllersLiveWithTheirPage() {
        QFETCH(QString, location);
        QFETCH(QString, controller);
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        // Forgets what the shell and /sales ran, so that only the events of the page under test
        // remain.
        m_events.clear();
        router.push(location);
        QCOMPARE(router.location(), location);
        QVERIFY(m_events.contains("create " + controller));
        // Bindings first, then the controller's look-up.
        QVERIFY(m_events.indexOf("create " + controller) == m_events.size() - 1);
        QVERIFY(!m_events.contains("delete " + controller));
        // The pop deletes the controller, and the push after it creates a new one: nothing is kept
        // between two visits.
        router.pop();
        QCOMPARE(m_events.last(), "delete " + controller);
        router.push(location);
        QCOMPARE(m_events.last(), "create " + controller);
    }

    void pagesThatRefuseBackHoldTheirPlace_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("allowsBack");
        QTest::newRow("connection error refuses") << "/connection-error" << false;
        QTest::newRow("maintenance refuses") << "/maintenance" << false;
        QTest::newRow("a detail page allows") << "/sales/12" << true;
    }
    void pagesThatRefuseBackHoldTheirPlace() {
        QFETCH(QString, location);
        QFETCH(bool, allowsBack);
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        router.push(location);
        QVERIFY(router.canPop());
        // The spy starts after the push, so it counts only what setAllowsBack emits. Pages allow
        // back from the start, so passing true changes nothing and gives no signal.
        QSignalSpy changes(&router, &AppRouter::changed);
        router.setAllowsBack(router.top()->id, allowsBack);
        QCOMPARE(changes.size(), allowsBack ? 0 : 1);  // canPop changed
        QCOMPARE(router.canPop(), allowsBack);
        // A page that refuses back makes pop return false and keeps its place, although the shell
        // lies beneath it.
        QCOMPARE(router.pop(), allowsBack);
        QCOMPARE(router.location(), allowsBack ? QStringLiteral("/sales") : location);
        // A go still leaves it, and an unknown page id changes nothing.
        router.setAllowsBack(9999, false);
        // Refusing back holds only against pop; a go replaces the page all the same.
        router.go(QStringLiteral("/debts"));
        QCOMPARE(router.location(), QStringLiteral("/debts"));
        router.push(QStringLiteral("/sales/3"));
        // The new page allows back by default: neither the refusal of the earlier page nor the
        // unknown id has stayed behind.
        QVERIFY(router.canPop());
    }

    void refusalBelongsToThePageNotTheStack() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        router.push(QStringLiteral("/maintenance"));
        // The refusal is tied to the page's id, so the /privacy page pushed next is not affected
        // by it.
        router.setAllowsBack(router.top()->id, false);
        router.push(QStringLiteral("/privacy"));
        // The page on top may be left; the one beneath still refuses once it is on top.
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/maintenance"));
        QVERIFY(!router.pop());
    }

    // A back navigation asks a page that takes its own back step instead of popping it;
    // other pages are popped; a page that refuses back holds its place either way.
    void backAsksThePageThatOwnsIt_data() {
        QTest::addColumn<bool>("ownsBack");
        QTest::addColumn<bool>("allowsBack");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("popped");
        // back returns true here although nothing was popped: the request was handed to the page,
        // so the caller can treat the back step as handled.
        QTest::newRow("own back step") << true << true << true << false;
        QTest::newRow("plain page") << false << true << false << true;
        // Neither asked nor popped: back returns false, and the page stays.
        QTest::newRow("page refuses back") << false << false << false << false;
    }
    void backAsksThePageThatOwnsIt() {
        QFETCH(bool, ownsBack);
        QFETCH(bool, allowsBack);
        QFETCH(bool, asked);
        QFETCH(bool, popped);
        auto& router = makeRouter();
        router.go(QStringLiteral("/inventory"));
        router.push(QStringLiteral("/inventory/create"));
        // The page's id is what setOwnsBack and setAllowsBack are given, and what backRequested
        // carries back.
        const int flow = router.top()->id;
        router.setOwnsBack(flow, ownsBack);
        router.setAllowsBack(flow, allowsBack);
        router.setOwnsBack(9999, true);  // an unknown page changes nothing
        QSignalSpy requests(&router, &AppRouter::backRequested);
        QSignalSpy pops(&router, &AppRouter::pagePopped);
        QCOMPARE(router.back(), asked || popped);
        QCOMPARE(requests.size(), asked ? 1 : 0);
        if (asked) QCOMPARE(requests.first().first().toInt(), flow);
        QCOMPARE(pops.size(), popped ? 1 : 0);
        QCOMPARE(router.location(),
                 popped ? QStringLiteral("/inventory") : QStringLiteral("/inventory/create"));
        // The page's own step leaves by a plain pop, which is never turned back to it.
        if (asked) {
            // pop does not look at ownsBack. If it asked the page again, a page could never leave
            // by its own step.
            QVERIFY(router.pop());
            QCOMPARE(requests.size(), 1);
            QCOMPARE(router.location(), QStringLiteral("/inventory"));
        }
    }

    // A page hears that it is popped, from the root stack or a branch, while it still
    // stands; a go, a tab switch or a redirect that takes it away says nothing.
    void onlyAPopTellsThePage() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/dashboard"));
        QSignalSpy pops(&router, &AppRouter::pagePopped);
        QStringList standing;
        // Reads the current page during the signal itself. That it still says /sales/checkout
        // shows that the signal comes before the page is removed.
        connect(&router, &AppRouter::pagePopped, this,
                [&] { standing << router.currentName(); });
        router.push(QStringLiteral("/sales/checkout"));
        const int till = router.top()->id;
        QVERIFY(router.pop());
        QCOMPARE(pops.size(), 1);
        QCOMPARE(pops.first().first().toInt(), till);
        QCOMPARE(standing, QStringList{"/sales/checkout"});

        router.push(QStringLiteral("/sales/checkout"));
        // The first of three ways to lose the page without a pop; a go and the redirect by the
        // lock follow. None of them may raise the count above 1.
        router.goBranch(3);  // the drawer's or the rail's jump
        QCOMPARE(router.location(), QStringLiteral("/debts"));
        router.push(QStringLiteral("/sales/checkout"));
        router.go(QStringLiteral("/sales"));
        router.push(QStringLiteral("/sales/checkout"));
        m_session->locked = true;
        // Called directly, without onLockChanged: refresh asks the guard again about the current
        // location, whatever the router was told before.
        router.refresh();  // the lock: a redirect nobody chose
        QCOMPARE(router.currentName(), QStringLiteral("/locked"));
        QCOMPARE(pops.size(), 1);
    }

    void bindingPartsRunInOrder() {
        RouteBindings bindings;
        QStringList ran;
        bindings.addBinding("AuthBinding", [&] { ran << "sign-in"; });
        // A second part under the same name is added to the first and does not replace it; both
        // run, in the order they were added.
        bindings.addBinding("AuthBinding", [&] { ran << "registration"; });
        bindings.addBinding("SalesBinding", [&] { ran << "sales"; });
        // The order of this list decides, not the order of registration, so sales runs before both
        // parts of AuthBinding. A name nobody registered is passed over.
        bindings.apply({"SalesBinding", "Unknown", "AuthBinding"});
        QCOMPARE(ran, (QStringList{"sales", "sign-in", "registration"}));
    }

    // Uses the real service registry instead of recorded events, to show the life of an object: it
    // is built when its page opens, deleted when the page leaves, and built anew at the next
    // visit.
    void typedHeldControllerIsBuiltAndDeletedWithItsPage() {
        struct Held {
            int serial;
        };
        // Static, because the builder below captures nothing. It keeps its value between runs,
        // hence the reset on the next line.
        static int built = 0;
        built = 0;
        // The registry is shared by the whole process, so a registration left over from elsewhere
        // is taken out first.
        registry().remove<Held>();
        RouteBindings bindings;
        // The binding only registers how to build the controller; the object is built when it is
        // first looked up.
        bindings.addBinding("TeamBinding", [] {
            registry().lazyPut<Held>([] { return std::make_unique<Held>(Held{++built}); },
                                     {.recreate = true});
        });
        // Gives the name used by the route table to a type: opening a page that holds
        // TeamController looks Held up, and leaving the page deletes it.
        bindings.addHeldController<Held>("TeamController");
        AppRouter::Options options;
        options.guard = m_session;
        options.bindings = &bindings;
        options.refusal = [](const QString&) {};
        AppRouter router(options);
        router.go(QStringLiteral("/sales"));
        router.push(QStringLiteral("/team"));
        // The object exists before the test asks for it, so the page's opening built it. Serial 1
        // on the next line shows that the look-up here did not build another.
        QVERIFY(registry().isPrepared<Held>());
        QCOMPARE(registry().find<Held>().serial, 1);
        router.pop();
        QVERIFY(!registry().isPrepared<Held>());
        QVERIFY(registry().isRegistered<Held>());  // the next visit builds a new one
        router.push(QStringLiteral("/team"));
        QCOMPARE(registry().find<Held>().serial, 2);
        // A go deletes the controller just as the pop did above.
        router.go(QStringLiteral("/debts"));
        QVERIFY(!registry().isPrepared<Held>());
        // The registration would outlive this router, whose pages are gone already, so it is taken
        // out of the shared registry.
        registry().remove<Held>({}, true);
    }

    // The account page runs AuthBinding and TeamBinding but holds no controller. Running the
    // binding of a controller is therefore not enough to have it deleted with the page.
    void otherControllersStay() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/sales"));
        router.push(QStringLiteral("/settings/account"));
        QCOMPARE(m_events.mid(m_events.size() - 2),
                 (QStringList{"bind AuthBinding", "bind TeamBinding"}));
        router.pop();
        for (const QString& event : m_events)
            QVERIFY2(!event.startsWith("delete"), qPrintable(event));
    }

    void shellBindingsRunBeforeTheBranchPage() {
        auto& router = makeRouter();
        router.go(QStringLiteral("/inventory"));
        // InventoryBinding appears twice: once in the shell's own list and once for the branch
        // page, last. The comparison is exact, so a binding added to either route, or moved,
        // changes this list.
        QCOMPARE(m_events,
                 (QStringList{"bind ShellBinding", "bind DashboardBinding", "bind AuthBinding",
                              "bind InventoryBinding", "bind SalesBinding", "bind DebtBinding",
                              "bind TeamBinding", "bind InventoryBinding"}));
    }

    void stateSourceReportsThePattern() {
        auto& router = makeRouter();
        // Before the first navigation there is no page to report, and the call throws instead of
        // returning an empty text.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)router.fullPathPattern());
        int calls = 0;
        const int id = router.addStateListener([&] { ++calls; });
        router.go(QStringLiteral("/sales"));
        router.push(QStringLiteral("/sales/12"));
        QCOMPARE(router.fullPathPattern(), QStringLiteral("/sales/:id"));
        // One call for each navigation: the go and the push.
        QCOMPARE(calls, 2);
        router.removeStateListener(id);
        router.pop();
        QCOMPARE(calls, 2);
        // The pattern goes on following the stack after the listener is removed, here through the
        // pop.
        QCOMPARE(router.fullPathPattern(), QStringLiteral("/sales"));
    }

    void extrasAreReadByType() {
        using Reader = std::function<std::optional<Product>(const QVariantMap&)>;
        // Reads a Product from a map and throws when there is no name, which gives the last checks
        // a reader that fails.
        const Reader read = [](const QVariantMap& map) -> std::optional<Product> {
            if (!map.contains("name")) throw std::runtime_error("no name");
            return Product{map.value("id").toString(), map.value("name").toString()};
        };
        const Product typed{"9", "Beans"};
        // A typed extra is used as it is, whatever its id.
        QCOMPARE(AppRouter::extraAs<Product>(QVariant::fromValue(typed),
                                             AppRouter::forId<Product>("7", read))
                     ->id,
                 QStringLiteral("9"));
        // A map for another record is ignored; one for this record is read.
        const QVariantMap other{{"id", "8"}, {"name", "Rice"}};
        QVERIFY(!AppRouter::extraAs<Product>(other, AppRouter::forId<Product>("7", read)));
        // The id is the number 7 here and the text "7" in forId; the two count as the same record.
        const QVariantMap same{{"id", 7}, {"name", "Rice"}};
        QCOMPARE(AppRouter::extraAs<Product>(same, AppRouter::forId<Product>("7", read))->name,
                 QStringLiteral("Rice"));
        // Without a reader a map gives nothing; a failing reader gives nothing.
        QVERIFY(!AppRouter::extraAs<Product>(same));
        // The map has no name, so the reader throws; extraAs gives an empty result and does not
        // pass the exception on.
        QVERIFY(!AppRouter::extraAs<Product>(QVariantMap{{"id", 7}}, read));
        QVERIFY(!AppRouter::extraAs<Product>(QStringLiteral("text"), read));
    }

    void deferredModulesShareOneLoad() {
        // Holds every load back until the test completes it, so that the joined start and the
        // Loading state can be checked while the load is still under way.
        std::shared_ptr<Completer<bool>> gate = std::make_shared<Completer<bool>>();
        int failuresLeft = 1;
        DeferredModules modules([&](QString module) -> QCoro::Task<> {
            // The local copy keeps the completer alive while the coroutine is suspended.
            auto held = gate;
            auto waiting = held->wait();
            co_await waiting;
            // Only team_screen uses up the failure, because the module name is tested first. Its
            // first load sees 1 > 0 and throws; the retry sees 0 and succeeds.
            if (module == QLatin1String("team_screen") && failuresLeft-- > 0)
                throw std::runtime_error("unavailable");
        });
        QSignalSpy changes(&modules, &DeferredModules::stateChanged);
        modules.start("team_screen");
        modules.start("team_screen");  // a second page joins the load
        modules.start("help_screen");
        QCOMPARE(modules.loadsStarted("team_screen"), 1);
        QCOMPARE(modules.state("team_screen"), int(DeferredModules::Loading));
        // Lets both waiting loads go on. The gate stays complete, so the retry below is not held
        // back by it.
        gate->complete(true);
        QTRY_COMPARE(modules.state("team_screen"), int(DeferredModules::Failed));
        QTRY_COMPARE(modules.state("help_screen"), int(DeferredModules::Loaded));
        // The failure sticks for every page until one retries.
        modules.start("team_screen");
        // A start after a failure does not load again; the count stays at 1 until retry is called.
        QCOMPARE(modules.loadsStarted("team_screen"), 1);
        modules.retry("team_screen");
        QCOMPARE(modules.loadsStarted("team_screen"), 2);
        QTRY_COMPARE(modules.state("team_screen"), int(DeferredModules::Loaded));
        // The module is loaded by now, so this retry does nothing, and neither does the start of
        // help_screen: the counts stay at 2 and 1.
        modules.retry("team_screen");
        modules.start("help_screen");
        QCOMPARE(modules.loadsStarted("team_screen"), 2);
        QCOMPARE(modules.loadsStarted("help_screen"), 1);
    }
};

PAZUNO_TEST_MAIN(TestAppRouter)
#include "tst_app_router.moc"
