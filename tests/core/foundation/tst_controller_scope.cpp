#include "core/services/lifecycle/controller_scope.h"
#include "core/services/lifecycle/service_registry.h"
#include "support/test_environment.h"

#include <QtTest>
#include <stdexcept>

using pazuno::ControllerScope;
using pazuno::registry;

namespace {
namespace shop {
struct CartController {};
}  // namespace shop
}  // namespace

class TestControllerScope : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { registry().clear(); }

    // Members end in the order they were added; one that throws is reported with its name
    // and the ones after it still end. The scope serves the next session as well.
    void endsEveryMemberInOrderPastAFailure() {
        QStringList ended;
        ControllerScope scope;
        scope.add(QStringLiteral("First"), [&] { ended << "First"; });
        scope.add(QStringLiteral("Broken"), [&] {
            ended << "Broken";
            throw std::runtime_error("still saving");
        });
        scope.add(QStringLiteral("Odd"), [&] {
            ended << "Odd";
            throw 7;
        });
        scope.add(QStringLiteral("Last"), [&] { ended << "Last"; });
        QCOMPARE(scope.names(), QStringList({"First", "Broken", "Odd", "Last"}));
        for (int session = 0; session < 2; ++session) {
            ended.clear();
            const auto faults = scope.disposeAll();
            QCOMPARE(ended, QStringList({"First", "Broken", "Odd", "Last"}));
            QCOMPARE(faults.size(), std::size_t(2));
            QCOMPARE(faults[0].name, QStringLiteral("Broken"));
            QCOMPARE(faults[0].error, QStringLiteral("still saving"));
            QCOMPARE(faults[1].name, QStringLiteral("Odd"));
            QCOMPARE(faults[1].error, QStringLiteral("unknown error"));
        }
    }

    // Adding a name again replaces its action and keeps its place; types are named
    // without their namespace.
    void aNameAddedAgainKeepsItsPlace() {
        QStringList ended;
        ControllerScope scope;
        scope.add<shop::CartController>(ControllerScope::Ending::instance);
        scope.add(QStringLiteral("Other"), [&] { ended << "Other"; });
        scope.add(QStringLiteral("CartController"), [&] { ended << "Cart"; });
        QCOMPARE(scope.names(), QStringList({"CartController", "Other"}));
        QVERIFY(scope.disposeAll().empty());
        QCOMPARE(ended, QStringList({"Cart", "Other"}));
    }

    void endings_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("lazy");
        QTest::addColumn<bool>("built");
        QTest::addColumn<bool>("registeredAfter");

        using E = ControllerScope::Ending;
        QTest::newRow("instance, built") << int(E::instance) << true << true << true;
        QTest::newRow("instance, never built") << int(E::instance) << true << false << true;
        QTest::newRow("instance, put") << int(E::instance) << false << true << false;
        QTest::newRow("built registration, built")
            << int(E::builtRegistration) << true << true << false;
        QTest::newRow("built registration, never built")
            << int(E::builtRegistration) << true << false << true;
        QTest::newRow("registration, built") << int(E::registration) << true << true << false;
        QTest::newRow("registration, never built")
            << int(E::registration) << true << false << false;
        QTest::newRow("registration, put") << int(E::registration) << false << true << false;
    }

    // What stays registered after the scope ends: a re-creatable entry builds a fresh
    // controller at its next look-up; nothing of the old one is left.
    void endings() {
        QFETCH(int, ending);
        QFETCH(bool, lazy);
        QFETCH(bool, built);
        QFETCH(bool, registeredAfter);
        if (lazy) {
            registry().lazyPut<shop::CartController>(
                [] { return std::make_unique<shop::CartController>(); }, {.recreate = true});
        } else {
            registry().put(std::make_unique<shop::CartController>());
        }
        if (built) registry().find<shop::CartController>();
        ControllerScope scope;
        scope.add<shop::CartController>(ControllerScope::Ending(ending));
        scope.disposeAll();
        QVERIFY(!registry().isPrepared<shop::CartController>());
        QCOMPARE(registry().isRegistered<shop::CartController>(), registeredAfter);
        if (registeredAfter) QVERIFY(registry().maybeFind<shop::CartController>() != nullptr);
        // An empty registry: every ending is a no-op.
        registry().clear();
        scope.disposeAll();
        QVERIFY(!registry().isRegistered<shop::CartController>());
    }
};

PAZUNO_TEST_MAIN(TestControllerScope)
#include "tst_controller_scope.moc"
