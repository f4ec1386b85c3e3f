/*
 * Resolves single locations against the app's route table and compares where each ends, the
 * refusal text that comes with it and the redirects followed. The table-driven cases name a
 * session, which is turned into a fake state and handed to RouteResolver::guarded, so the real
 * guard rules run without real services. The chain tests swap the guard for small hand-written
 * redirect functions, which leaves only the resolver's own limit and loop handling under test. One
 * test works on the shared service registry, so it depends on finding no GuardState there and
 * removes its own at the end.
 */
#include <QtTest>
#include <stdexcept>

#include "core/routing/auth_guard.h"
#include "core/routing/route_resolver.h"
#include "core/services/lifecycle/service_registry.h"
#include "support/test_environment.h"

using pazuno::GoAuthGuard;
using pazuno::GuardDecision;
using pazuno::GuardState;
using pazuno::RouteLocation;
using pazuno::RouteResolution;
using pazuno::RouteResolver;
using pazuno::RouteTable;

namespace {

// The session as the guard sees it; throws from every read when `broken` is set.
class FakeGuardState : public GuardState {
public:
    // The defaults describe a signed-in, unlocked session whose user is not known; stateFor and
    // the tests change only what differs from that.
    bool token = true;
    bool seenOnboarding = false;
    std::optional<QString> userRole;
    bool locked = false;
    bool broken = false;

    bool hasToken() const override { return check(token); }
    bool hasSeenOnboarding() const override { return check(seenOnboarding); }
    std::optional<QString> role() const override {
        // The argument does not matter here: the call is made for its throw, so a broken state
        // fails on the role just as it does on the flags.
        check(true);
        return userRole;
    }
    bool isLocked() const override { return check(locked); }

private:
    template <class T>
    T check(T value) const {
        // The text of this exception reappears inside the warning that navigation() expects, so
        // the two must be changed together.
        if (broken) throw std::runtime_error("Service not registered: SecureStorageService");
        return value;
    }
};

// Rows hold one of these names instead of a whole state, so each run builds a fresh FakeGuardState
// and no change leaks from row to row.
enum class Session {
    signedOut,
    signedOutSeen,
    admin,
    manager,
    salesperson,
    noUser,
    adminLocked,
    broken
};

FakeGuardState stateFor(Session session) {
    FakeGuardState state;
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added session that has no case here.
    switch (session) {
        case Session::signedOut:
            state.token = false;
            break;
        case Session::signedOutSeen:
            state.token = false;
            state.seenOnboarding = true;
            break;
        case Session::admin:
            state.userRole = "admin";
            break;
        case Session::manager:
            state.userRole = "manager";
            break;
        case Session::salesperson:
            state.userRole = "salesperson";
            break;
        // Nothing is changed: the token is there but the role is empty, which is the signed-in
        // session without a user.
        case Session::noUser:
            break;
        case Session::adminLocked:
            state.userRole = "admin";
            // The token stays true, because a locked session is still a signed-in one.
            state.locked = true;
            break;
        case Session::broken:
            state.broken = true;
            break;
    }
    return state;
}

}  // namespace

// QTest keeps column values in QVariant, which needs the enum known as a metatype. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Session)

class TestAuthGuard : public QObject {
    Q_OBJECT
private slots:
    // One navigation through the guard and the table: where it ends and what it says.
    void navigation_data() {
        // Each row must stream its values in the order of these four columns and with matching
        // types; string literals are stored as QString.
        QTest::addColumn<Session>("session");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("ends");     // the final location; "error" for the error page
        QTest::addColumn<QString>("refusal");  // empty: no toast

        const QString none;
        // Signed out: public pages only.
        QTest::newRow("out: onboarding not seen") << Session::signedOut << "/onboarding"
                                                  << "/onboarding" << none;
        // Same request as the row above, with only seenOnboarding changed: once seen, onboarding
        // is no longer open to a signed-out user.
        QTest::newRow("out: onboarding seen") << Session::signedOutSeen << "/onboarding"
                                              << "/auth/login" << none;
        QTest::newRow("out: terms") << Session::signedOut << "/terms"
                                    << "/terms" << none;
        QTest::newRow("out: register with ref") << Session::signedOut << "/register?ref=A"
                                                << "/register?ref=A" << none;
        QTest::newRow("out: sales") << Session::signedOut << "/sales"
                                    << "/auth/login" << none;
        QTest::newRow("out: locked") << Session::signedOut << "/locked"
                                     << "/auth/login" << none;
        // A signed-out user gets sign-in for an unknown address, while the admin row further down
        // gets the error page for the same one.
        QTest::newRow("out: unknown") << Session::signedOut << "/nowhere"
                                      << "/auth/login" << none;
        // "%zz" is not a valid percent escape; the address still ends at sign-in and not on the
        // error page.
        QTest::newRow("out: malformed") << Session::signedOut << "/x%zz"
                                        << "/auth/login" << none;

        // Signed in: entry pages go home by role.
        QTest::newRow("admin: login") << Session::admin << "/auth/login"
                                      << "/" << none;
        QTest::newRow("sales: register") << Session::salesperson << "/register"
                                         << "/sales" << none;
        // A token without a role counts as an ordinary user, so home is "/sales" and not the
        // admin's "/".
        QTest::newRow("no user: onboarding") << Session::noUser << "/onboarding"
                                             << "/sales" << none;
        QTest::newRow("admin: maintenance") << Session::admin << "/maintenance"
                                            << "/maintenance" << none;
        QTest::newRow("admin: unknown") << Session::admin << "/nowhere"
                                        << "error" << none;
        // The session alone does not give this row its odd capitals: navigation() looks for this
        // exact tag and sets the role to "ADmin". Rename the row in one place only and it quietly
        // tests plain "admin" instead.
        QTest::newRow("admin: capital role") << Session::admin << "/team/u1"
                                             << "/team/u1" << none;

        // Role gates.
        const QString inventoryText =
            "Access Denied: Inventory is restricted to managers and administrators.";
        const QString changeText =
            "Access Denied: Only managers and administrators can change products.";
        const QString teamText = "Access Denied: Team management is restricted to administrators.";
        const QString analyticsText =
            "Access Denied: Business analytics is restricted to administrators.";
        QTest::newRow("sales: inventory") << Session::salesperson << "/inventory"
                                          << "/sales" << inventoryText;
        QTest::newRow("sales: low stock") << Session::salesperson << "/inventory/low-stock"
                                          << "/sales" << inventoryText;
        // Pages that change products carry their own text, so a salesperson sees a different
        // refusal here than on the inventory list.
        QTest::newRow("sales: create") << Session::salesperson << "/inventory/create"
                                       << "/sales" << changeText;
        QTest::newRow("sales: edit") << Session::salesperson << "/inventory/edit/3"
                                     << "/sales" << changeText;
        QTest::newRow("sales: adjust") << Session::salesperson << "/inventory/adjust/3"
                                       << "/sales" << changeText;
        QTest::newRow("sales: product long") << Session::salesperson << "/inventory/product/3"
                                             << "/inventory/product/3" << none;
        // Both forms of a product address stay open to a salesperson, so the inventory gate cannot
        // be a plain test for the "/inventory" prefix.
        QTest::newRow("sales: product short") << Session::salesperson << "/inventory/3"
                                              << "/inventory/3" << none;
        // Landing pages meant for the admin send others home without a toast; the manager's "/"
        // below behaves the same way.
        QTest::newRow("sales: dashboard silent") << Session::salesperson << "/dashboard"
                                                 << "/sales" << none;
        QTest::newRow("manager: root silent") << Session::manager << "/"
                                              << "/sales" << none;
        QTest::newRow("manager: inventory") << Session::manager << "/inventory/adjust/3"
                                            << "/inventory/adjust/3" << none;
        QTest::newRow("manager: team member") << Session::manager << "/team/u1"
                                              << "/sales" << teamText;
        QTest::newRow("manager: team") << Session::manager << "/team"
                                       << "/sales" << teamText;
        QTest::newRow("manager: analytics") << Session::manager << "/business/analytics"
                                            << "/sales" << analyticsText;
        QTest::newRow("no user: inventory") << Session::noUser << "/inventory"
                                            << "/sales" << inventoryText;
        QTest::newRow("admin: analytics") << Session::admin << "/business/analytics"
                                          << "/business/analytics" << none;
        QTest::newRow("manager: settings") << Session::manager << "/settings/security"
                                           << "/settings/security" << none;

        // Locked.
        QTest::newRow("locked: product with query")
            << Session::adminLocked << "/inventory/product/7?tab=a"
            << "/locked?from=%2Finventory%2Fproduct%2F7%3Ftab%3Da" << none;
        // The lock wins over the entry-page rule: an unlocked admin would go from here to "/", a
        // locked one goes to the lock page with the sign-in page as "from".
        QTest::newRow("locked: login is an entry page") << Session::adminLocked << "/auth/login"
                                                        << "/locked?from=%2Fauth%2Flogin" << none;
        // The lock also comes before the not-found result, so an unknown address shows the lock
        // page first.
        QTest::newRow("locked: unknown page") << Session::adminLocked << "/nowhere"
                                              << "/locked?from=%2Fnowhere" << none;
        QTest::newRow("locked: maintenance") << Session::adminLocked << "/maintenance"
                                             << "/maintenance" << none;
        QTest::newRow("locked: mfa") << Session::adminLocked << "/auth/mfa/verify"
                                     << "/auth/mfa/verify" << none;
        // The lock page is left as it is. Wrapping it again would nest one "from" in another on
        // each pass.
        QTest::newRow("locked: lock page") << Session::adminLocked << "/locked?from=%2Fsales"
                                           << "/locked?from=%2Fsales" << none;

        // Unlocked on the lock page: back to "from" when it is local.
        QTest::newRow("unlock: back with query")
            << Session::salesperson << "/locked?from=%2Finventory%2Fproduct%2F7%3Ftab%3Da"
            << "/inventory/product/7?tab=a" << none;
        QTest::newRow("unlock: no from") << Session::admin << "/locked"
                                         << "/" << none;
        // The value decodes to a location with two leading slashes, which URL rules read as a host
        // name. A check for one leading slash would let it pass as local.
        QTest::newRow("unlock: protocol-relative")
            << Session::salesperson << "/locked?from=%2F%2Fevil.com"
            << "/sales" << none;
        QTest::newRow("unlock: web address")
            << Session::admin << "/locked?from=https%3A%2F%2Fevil.com%2F"
            << "/" << none;
        QTest::newRow("unlock: relative") << Session::admin << "/locked?from=sales"
                                          << "/" << none;
        // One decoding gives "/locked?from=%2Fsales", the lock page itself; it is not followed,
        // nor is the inner "from", and the admin goes home.
        QTest::newRow("unlock: lock page again")
            << Session::admin << "/locked?from=%2Flocked%3Ffrom%3D%252Fsales"
            << "/" << none;
        // One decoding gives "/sales%zz", whose escape is invalid, so home is used instead.
        QTest::newRow("unlock: unparsable") << Session::admin << "/locked?from=%2Fsales%25zz"
                                            << "/" << none;
        // The sign-in page is a local location, but the manager is already signed in, so the
        // navigation still ends at the role's home.
        QTest::newRow("unlock: back to login goes home")
            << Session::manager << "/locked?from=%2Fauth%2Flogin"
            << "/sales" << none;
        // Returning from the lock page does not skip the role gates, and the refusal text survives
        // to the final result.
        QTest::newRow("unlock: back to a refused page")
            << Session::salesperson << "/locked?from=%2Finventory"
            << "/sales" << inventoryText;

        // The session cannot be read: public pages stay, the rest goes to sign-in.
        QTest::newRow("broken: privacy") << Session::broken << "/privacy"
                                         << "/privacy" << none;
        QTest::newRow("broken: sales") << Session::broken << "/sales"
                                       << "/auth/login" << none;
    }
    void navigation() {
        QFETCH(Session, session);
        QFETCH(QString, requested);
        QFETCH(QString, ends);
        QFETCH(QString, refusal);

        FakeGuardState state = stateFor(session);
        if (QByteArray(QTest::currentDataTag()) == "admin: capital role") state.userRole = "ADmin";
        // The message has to be announced before resolve() runs, and QTest fails the row if it
        // never arrives. The "/privacy" row therefore also shows that the session is read for a
        // page that stays open.
        if (session == Session::broken) {
            QTest::ignoreMessage(QtWarningMsg,
                                 "GoAuthGuard: could not read the session (Service not registered: "
                                 "SecureStorageService)");
        }
        const RouteResolution result = RouteResolver::guarded(state).resolve(requested);
        if (ends == "error") {
            QCOMPARE(result.outcome, RouteResolution::Outcome::notFound);
            QCOMPARE(result.page().screen, QString("ErrorScreen"));
        } else {
            // This comes first so that a failing row prints the resolver's own error text and not
            // just a mismatch of locations.
            QVERIFY2(!result.isError(), qPrintable(result.error));
            QCOMPARE(result.location, ends);
            QVERIFY(result.match);
        }
        // Checked after both branches, so a row that ends on the error page must be free of a
        // refusal too.
        QCOMPARE(result.refusal.value_or(QString()), refusal);
    }

    // Locking moves the user to the lock page with where they were; unlocking brings
    // them back there, query intact; re-running the guard is all a refresh does.
    void lockAndUnlockRoundTrip() {
        FakeGuardState state = stateFor(Session::manager);
        // The resolver is built once and the state is changed afterwards. The later steps work
        // only because the guard reads this same object on every resolve, so the state must
        // outlive the resolver.
        const auto resolver = RouteResolver::guarded(state);
        // The note holds both a bare "+" and an escaped one, so a careless decode and encode on
        // the way through "from" would alter the text.
        const QString page = "/inventory/product/7?tab=a&note=a+b%2Bc";
        QCOMPARE(resolver.resolve(page).location, page);

        state.locked = true;
        const RouteResolution lockedAt = resolver.resolve(page);
        QCOMPARE(lockedAt.match->route->pattern, QString("/locked"));
        // The chain holds the requested page first and then each redirect target, here one.
        QCOMPARE(lockedAt.chain, QStringList({page, lockedAt.location}));

        state.locked = false;
        const RouteResolution back = resolver.resolve(lockedAt.location);
        QCOMPARE(back.location, page);
        QCOMPARE(back.match->route->pattern, QString("/inventory/product/:id"));
        // In the query "+" stands for a space and "%2B" for a plus, so "a+b%2Bc" reads as "a b+c"
        // while the location keeps its escaped form.
        QCOMPARE(back.match->queryParameter("note"), std::optional<QString>("a b+c"));

        // A sign-out while on the page goes to sign-in.
        state.token = false;
        QCOMPARE(resolver.resolve(page).location, QString("/auth/login"));
    }

    void homeByRole_data() {
        QTest::addColumn<std::optional<QString>>("role");
        QTest::addColumn<QString>("home");
        QTest::newRow("admin") << std::optional<QString>("admin") << "/";
        QTest::newRow("Admin") << std::optional<QString>("Admin") << "/";
        QTest::newRow("ADMIN") << std::optional<QString>("ADMIN") << "/";
        QTest::newRow("manager") << std::optional<QString>("manager") << "/sales";
        QTest::newRow("salesperson") << std::optional<QString>("salesperson") << "/sales";
        // Case is ignored but spaces are not trimmed, so a leading blank makes this an ordinary
        // role.
        QTest::newRow("padded admin") << std::optional<QString>(" admin") << "/sales";
        QTest::newRow("no user") << std::optional<QString>() << "/sales";
    }
    void homeByRole() {
        QFETCH(std::optional<QString>, role);
        QFETCH(QString, home);
        QCOMPARE(GoAuthGuard::homeLocation(role), home);
        // The pointer overload is given a type local to this test, so a role member is all it can
        // ask of a user.
        struct User {
            QString role;
        };
        const User user{role.value_or(QString())};
        // The conditional has type const User* even when it yields null, so the overload still
        // knows the user type in the "no user" row.
        QCOMPARE(GoAuthGuard::homeLocation(role ? &user : nullptr), home);
    }

    void homeOfTheRegisteredSession() {
        auto& registry = pazuno::ServiceRegistry::instance();
        QCOMPARE(GoAuthGuard::homeLocation(), QString("/sales"));  // nothing registered
        // The test keeps its own pointer to the registered object, which lets it break the session
        // later without registering it again.
        auto state = std::make_shared<FakeGuardState>(stateFor(Session::admin));
        registry.put<GuardState>(state);
        QCOMPARE(GoAuthGuard::homeLocation(), QString("/"));
        state->broken = true;
        // Only the start of the warning is fixed here, so the details after it may change freely.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^GoAuthGuard: the user is unreadable"));
        QCOMPARE(GoAuthGuard::homeLocation(), QString("/sales"));
        // The registry outlives this test; a leftover GuardState would change what homeLocation()
        // returns when called without arguments.
        registry.remove<GuardState>();
    }

    void pageSets() {
        // The sizes are fixed on purpose: adding or dropping a page in either set has to be
        // matched here.
        QCOMPARE(GoAuthGuard::publicLocations().size(), 12);
        QCOMPARE(GoAuthGuard::entryLocations().size(), 5);
        for (const QString& entry : GoAuthGuard::entryLocations()) {
            QVERIFY(GoAuthGuard::publicLocations().contains(entry));
        }
        // Every public page is a route of the table.
        for (const QString& location : GoAuthGuard::publicLocations()) {
            // The location itself serves as the route name in this lookup, so a public page must
            // be registered under its own path.
            QVERIFY2(RouteTable::app().byName(location), qPrintable(location));
        }
    }

    // The redirect chain itself, with a redirect made to misbehave.
    void redirectLimit_data() {
        QTest::addColumn<int>("hops");  // redirects before the chain settles on "/sales"
        QTest::addColumn<bool>("error");
        QTest::newRow("none") << 0 << false;
        // Five and six sit on either side of the limit: the fifth redirect is still followed, the
        // sixth ends in an error.
        QTest::newRow("five") << 5 << false;
        QTest::newRow("six") << 6 << true;
    }
    void redirectLimit() {
        QFETCH(int, hops);
        QFETCH(bool, error);
        int calls = 0;
        RouteResolver resolver(
            RouteTable::app(), [&](const RouteLocation& location, const QString&) {
                ++calls;
                // Each redirect raises the step in the query, so no location repeats and the loop
                // check cannot end the chain before the limit does. With hops at 5 the steps run
                // from 0 to 5, and the call at step 5 lets the location stand.
                const int step = location.queryValue("step").value_or("0").toInt();
                if (step >= hops) return GuardDecision{};
                return GuardDecision{QStringLiteral("/sales?step=%1").arg(step + 1), std::nullopt};
            });
        const RouteResolution result = resolver.resolve("/sales?step=0");
        QCOMPARE(result.isError(), error);
        if (error) {
            QCOMPARE(result.outcome, RouteResolution::Outcome::tooManyRedirects);
            QCOMPARE(result.page().screen, QString("ErrorScreen"));
            // One call is for the requested location and one for each redirect still allowed; the
            // redirect returned by the last call is the one turned down.
            QCOMPARE(calls, RouteResolver::redirectLimit + 1);
        } else {
            QCOMPARE(result.location, QStringLiteral("/sales?step=%1").arg(hops));
            // The chain counts the starting location as well: no redirects give one entry, five
            // give six.
            QCOMPARE(result.chain.size(), hops + 1);
        }
    }

    void redirectLoopEndsOnTheErrorPage() {
        RouteResolver resolver(RouteTable::app(),
                               [](const RouteLocation& location, const QString&) {
                                   if (location.path == "/sales")
                                       return GuardDecision{QString("/debts"), std::nullopt};
                                   if (location.path == "/debts")
                                       return GuardDecision{QString("/settings"), std::nullopt};
                                   return GuardDecision{QString("/sales"), std::nullopt};
                               });
        const RouteResolution result = resolver.resolve("/sales");
        QCOMPARE(result.outcome, RouteResolution::Outcome::redirectLoop);
        // The repeated location is kept as the last entry, so the chain shows where the loop
        // closed. Three redirects are below the limit, so it is the repeat that stops it.
        QCOMPARE(result.chain, QStringList({"/sales", "/debts", "/settings", "/sales"}));
        QVERIFY(!result.match);
        QCOMPARE(result.page().deferredModule, QString("error_screen"));

        // A redirect to itself is the shortest loop.
        RouteResolver self(RouteTable::app(), [](const RouteLocation& location, const QString&) {
            return GuardDecision{location.location, std::nullopt};
        });
        QCOMPARE(self.resolve("/help").outcome, RouteResolution::Outcome::redirectLoop);
    }

    // The guard sees the matched pattern, not the address: every member page is one gate.
    void guardSeesTheMatchedPattern() {
        QStringList patterns;
        RouteResolver resolver(RouteTable::app(),
                               [&](const RouteLocation&, const QString& pattern) {
                                   patterns << pattern;
                                   return GuardDecision{};
                               });
        (void)resolver.resolve("/team/42");
        (void)resolver.resolve("/nowhere");
        // Exactly two entries mean the guard was asked once per resolve, and that it is asked even
        // when no route matches.
        QCOMPARE(patterns, QStringList({"/team/:id", ""}));
    }
};

// The Q_OBJECT class is declared in this .cpp, so the moc output has to be included below it;
// without that the class's meta-object code is missing at link time.
PAZUNO_TEST_MAIN(TestAuthGuard)
#include "tst_auth_guard.moc"
