// The bindings named for the router's pages, over the real route table: each route
// registers its feature's controllers lazily (nothing is built until a screen looks it
// up), and a binding never makes a second instance of a controller that start-up or
// another screen already built: the till, the inventory screens and the sync engine's
// product refresh share one InventoryController, across a sign-out too.

#include <QtTest>

#include "core/routing/app_router.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "startup/route_binding_setup.h"
#include "core/sync/sync_test_support.h"
#include "features/auth/controllers/main_controller.h"
#include "features/auth/controllers/register_controller.h"
#include "features/auth/screens/auth_screen_controllers.h"
#include "features/auth/screens/onboarding_controller.h"
#include "features/debt/controllers/debt_payment_dialog_controller.h"
#include "features/debt/controllers/debts_controller.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controllers/adjust_stock_controller.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/controllers/product_form_controller.h"
#include "features/inventory/fake_inventory_api.h"
#include "features/onboarding/controllers/splash_controller.h"
#include "features/sales/bindings/sales_binding.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/controllers/sync_issues_controller.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

// Drives an AppRouter over the registered route bindings and checks the service registry after
// each navigation. GuardSession supplies the router's guard with an unlocked admin whose token and
// onboarding flags a test can change, and the probes ask the registry about a controller by name
// without creating it. Each test starts from an emptied registry and freshly registered bindings,
// because the registry is global and would otherwise carry controllers from one test to the next.
// The bindings must be in place before a router is made and navigated, since navigation is what
// runs them.
class GuardSession : public GuardState {
public:
    bool token = true;
    bool seenOnboarding = true;
    std::optional<QString> role() const override { return QStringLiteral("admin"); }
    bool hasToken() const override { return token; }
    bool hasSeenOnboarding() const override { return seenOnboarding; }
    bool isLocked() const override { return false; }
};

class IdentityStub final : public SessionIdentity {
public:
    std::optional<SignedInUser> signedInUser() const override {
        return SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    }
};

// Whether the controller named is registered, and whether an instance of it exists.
struct Probe {
    std::function<bool()> registered;
    // Kept apart from registered because a lazy registration makes that one true while this stays
    // false until the first look-up.
    std::function<bool()> built;
};

// Turns a controller type into two plain callbacks, so that data rows can name controllers as
// strings. The callbacks capture nothing and ask the registry at the time of the call, so they
// stay valid after the registry is cleared.
template <class T>
Probe probe() {
    return {[] { return registry().isRegistered<T>(); }, [] { return registry().isPrepared<T>(); }};
}

// Names used in the data rows must match these keys exactly: a missing key yields a Probe with
// empty functions, and calling one throws std::bad_function_call instead of giving a readable test
// failure.
const QHash<QString, Probe>& probes() {
    static const QHash<QString, Probe> table = {
        {"LoginController", probe<LoginController>()},
        {"ResetPasswordController", probe<ResetPasswordController>()},
        {"RegisterController", probe<RegisterController>()},
        {"MainController", probe<MainController>()},
        {"ProductFormController", probe<inventory::ProductFormController>()},
        {"AdjustStockController", probe<inventory::AdjustStockController>()},
        {"OnboardingController", probe<OnboardingController>()},
        {"SplashController", probe<SplashController>()},
        {"InventoryController", probe<inventory::InventoryController>()},
        {"SalesController", probe<SalesController>()},
        {"PosController", probe<PosController>()},
        {"SyncIssuesController", probe<SyncIssuesController>()},
        {"DebtsController", probe<DebtsController>()},
        {"DebtPaymentDialogController", probe<DebtPaymentDialogController>()},
    };
    return table;
}

}  // namespace

class TestRouteBindingSetup : public QObject {
    Q_OBJECT

    std::shared_ptr<GuardSession> m_session;
    RouteBindings m_bindings;
    std::unique_ptr<AppRouter> m_router;

    // Builds the router over the current session and bindings, replacing any earlier one. It is
    // handed a plain pointer to m_bindings, so that member has to outlive the router; being
    // declared before m_router, it is destroyed after it.
    AppRouter& makeRouter() {
        AppRouter::Options options;
        options.guard = m_session;
        options.bindings = &m_bindings;
        options.refusal = [](const QString&) {};
        m_router = std::make_unique<AppRouter>(options);
        return *m_router;
    }

private slots:
    void init() {
        registry().clear();
        m_session = std::make_shared<GuardSession>();
        // One fixture object serves all the test functions, so the bindings of the previous test
        // are dropped before they are registered again.
        m_bindings.clear();
        registerRouteBindings(m_bindings);
    }
    void cleanup() {
        // The router goes first, while the registry's entries still exist.
        m_router.reset();
        registry().clear();
    }

    void routesRegisterTheirControllers_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("controllers");
        QTest::newRow("sign-in") << "/auth/login" << false
                                 << QStringList{"LoginController", "RegisterController",
                                                "ResetPasswordController"};
        QTest::newRow("introduction")
            << "/onboarding" << false << QStringList{"OnboardingController", "SplashController"};
        QTest::newRow("inventory page")
            << "/inventory/low-stock" << true
            << QStringList{"InventoryController", "ProductFormController", "AdjustStockController"};
        QTest::newRow("sales page")
            << "/sales/history" << true
            << QStringList{"SalesController", "PosController", "SyncIssuesController"};
        // Expects the controllers of the shell around the page rather than those of the debts
        // feature, which the next row covers at /debts/d1.
        QTest::newRow("the shell's own bindings")
            << "/debts" << true
            << QStringList{"MainController", "InventoryController", "SalesController"};
        QTest::newRow("debt detail")
            << "/debts/d1" << true
            << QStringList{"DebtsController", "DebtPaymentDialogController"};
    }
    void routesRegisterTheirControllers() {
        QFETCH(QString, location);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, controllers);
        m_session->token = signedIn;
        // False in every row, signed in or not. With the token also false, as in the /onboarding
        // row, the guard sees a newcomer.
        m_session->seenOnboarding = false;
        // Without this check a controller left registered from earlier would let the later check
        // pass even if the route registered nothing.
        for (const QString& name : controllers)
            QVERIFY2(!probes()[name].registered(), qPrintable(name));
        makeRouter().go(location);
        // A redirect by the guard would run another page's bindings, so the arrival is confirmed
        // before the controllers are judged.
        QCOMPARE(m_router->location(), location);
        for (const QString& name : controllers) {
            QVERIFY2(probes()[name].registered(), qPrintable(name));
            QVERIFY2(!probes()[name].built(), qPrintable(name + " built before any look-up"));
        }
    }

    // The sales routes' binding registers the history's controller lazily, and again when
    // a route runs it after sign-out deleted it by force.
    void theSalesBindingRegistersTheHistorysController() {
        SalesBinding::dependencies();
        QVERIFY(registry().isRegistered<SalesHistoryController>());
        QVERIFY(!registry().isPrepared<SalesHistoryController>());
        // This look-up builds the instance, so the forced removal that follows deletes a live
        // controller and not just an unused registration.
        QVERIFY(registry().maybeFind<SalesHistoryController>());
        QVERIFY(registry().remove<SalesHistoryController>({}, true));
        SalesBinding::dependencies();
        QVERIFY(registry().maybeFind<SalesHistoryController>());
    }

    void oneInventoryControllerIsShared() {
        SyncHarness h{
            SyncHarnessOptions{.withLease = false, .withNetwork = true, .startEngine = false}};
        FakeInventoryApi api{*h.server};
        // Empty lists are enough here: the test compares instances, and the controller's requests
        // only need an answer so that fetching can end.
        h.server->route("GET", QStringLiteral("/inventory/categories"),
                        FakeResponse::ok(Json::array()));
        h.server->route("GET", QStringLiteral("/inventory/low-stock"),
                        FakeResponse::ok(Json::array()));
        // Registered under the interface type, which is the key that look-ups of SessionIdentity
        // use.
        registry().put<SessionIdentity>(std::make_shared<IdentityStub>());
        QTemporaryDir boxFolder;
        BoxStore boxes{boxFolder.path()};
        await(boxes.init());
        auto cache = std::make_shared<CacheService>(boxes);
        await(cache->init());
        registry().put<CacheService>(cache);
        // Waits until the shared controller has stopped fetching. isPrepared is asked first
        // because find would itself build an instance; with none built, the wait ends at once.
        auto settle = [] {
            QTRY_VERIFY(!registry().isPrepared<inventory::InventoryController>() ||
                        !registry().find<inventory::InventoryController>().isFetching());
        };

        // Start-up's registration, then the till's look-up builds the one controller.
        inventory::InventoryBinding::dependencies();
        inventory::InventoryController::registerProductRefresher();
        // The address is kept as the controller's identity: later look-ups must return this same
        // pointer after pages have run the inventory binding again.
        auto* till = &registry().find<inventory::InventoryController>();
        settle();

        auto& router = makeRouter();
        router.go(QStringLiteral("/inventory"));
        router.push(QStringLiteral("/inventory/low-stock"));
        QCOMPARE(&registry().find<inventory::InventoryController>(), till);

        // Sign-out deletes it; the next inventory page and the till share the new one.
        registry().remove<inventory::InventoryController>();
        router.go(QStringLiteral("/inventory/low-stock"));
        // Shows that navigation registered the controller again without building it. Comparing
        // addresses with till would prove less, since a new object can be given the memory of a
        // deleted one.
        QVERIFY(!registry().isPrepared<inventory::InventoryController>());
        auto* fresh = &registry().find<inventory::InventoryController>();
        settle();
        QCOMPARE(&registry().find<inventory::InventoryController>(), fresh);
        // Runs another inventory page's bindings over the live controller; a binding that replaced
        // it would change the address compared next.
        router.push(QStringLiteral("/inventory/create"));
        QCOMPARE(&registry().find<inventory::InventoryController>(), fresh);
        // Removed while the harness, the fake API and the boxes are still in scope, so that its
        // remaining events run during the wait and not after those locals are destroyed.
        registry().remove<inventory::InventoryController>();
        QTest::qWait(5);  // the removed controller's queued ends and deletion
    }
};

PAZUNO_TEST_MAIN(TestRouteBindingSetup)
#include "tst_route_binding_setup.moc"
