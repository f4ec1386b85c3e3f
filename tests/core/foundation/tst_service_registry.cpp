#include "core/services/lifecycle/service_registry.h"
#include "support/test_environment.h"

#include <QtTest>
#include <algorithm>

using pazuno::RegistryLifecycle;
using pazuno::ServiceNotRegistered;
using pazuno::ServiceRegistry;

namespace {
struct Journal {
    QStringList lines;
};
Journal* g_journal = nullptr;

struct Plain {
    int value = 0;
};

struct Hooked : RegistryLifecycle {
    explicit Hooked(QString n) : name(std::move(n)) { g_journal->lines << "new " + name; }
    ~Hooked() override { g_journal->lines << "delete " + name; }
    void onInit() override { g_journal->lines << "init " + name; }
    void onClose() override { g_journal->lines << "close " + name; }
    QString name;
};

namespace shop {
struct CartController {};
}  // namespace shop
}  // namespace

class TestServiceRegistry : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_journal = {};
        g_journal = &m_journal;
    }

    void putFindAndTags() {
        ServiceRegistry r;
        r.put(std::make_unique<Plain>(Plain{1}));
        r.put(std::make_unique<Plain>(Plain{2}), {.tag = "second"});
        QCOMPARE(r.find<Plain>().value, 1);
        QCOMPARE(r.find<Plain>("second").value, 2);
        QVERIFY(r.isRegistered<Plain>("second"));
        QVERIFY(!r.isRegistered<Plain>("third"));
        QCOMPARE(r.maybeFind<Plain>("third"), nullptr);
        // A second put replaces the first and closes it.
        r.put(std::make_unique<Hooked>("a"));
        r.put(std::make_unique<Hooked>("b"));
        QCOMPARE(r.find<Hooked>().name, QString("b"));
        QCOMPARE(m_journal.lines,
                 QStringList({"new a", "init a", "new b", "close a", "delete a", "init b"}));
    }

    void missingRegistrationNamesTheType() {
        ServiceRegistry r;
        try {
            r.find<shop::CartController>("till");
            QFAIL("find of a missing type must throw");
        } catch (const ServiceNotRegistered& e) {
            const QString what = QString::fromUtf8(e.what());
            QVERIFY2(what.contains("shop::CartController"), qPrintable(what));
            QVERIFY2(what.contains("till"), qPrintable(what));
        }
    }

    void lazyBuildsOnFirstLookupOnly() {
        ServiceRegistry r;
        int built = 0;
        r.lazyPut<Hooked>([&] {
            ++built;
            return std::make_unique<Hooked>("lazy");
        });
        QVERIFY(r.isRegistered<Hooked>());
        QVERIFY(!r.isPrepared<Hooked>());
        QCOMPARE(built, 0);
        r.find<Hooked>();
        r.find<Hooked>();
        QCOMPARE(built, 1);
        QCOMPARE(m_journal.lines, QStringList({"new lazy", "init lazy"}));
        // Running the binding again leaves the living instance alone.
        r.lazyPut<Hooked>([&] { return std::make_unique<Hooked>("other"); });
        QCOMPARE(r.find<Hooked>().name, QString("lazy"));
    }

    // The delete rule: permanent refuses unless forced; a re-creating lazy entry stays
    // registered and builds afresh; a plain entry disappears.
    void deleteRules_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("registeredAfter");
        QTest::newRow("plain put") << "put" << false << true << false;
        QTest::newRow("permanent") << "permanent" << false << false << true;
        QTest::newRow("permanent forced") << "permanent" << true << true << false;
        QTest::newRow("lazy") << "lazy" << false << true << false;
        QTest::newRow("lazy recreate") << "recreate" << false << true << true;
        QTest::newRow("lazy recreate forced") << "recreate" << true << true << false;
    }
    void deleteRules() {
        QFETCH(QString, kind);
        QFETCH(bool, force);
        QFETCH(bool, deleted);
        QFETCH(bool, registeredAfter);
        ServiceRegistry r;
        int built = 0;
        auto builder = [&] { return std::make_unique<Hooked>(QString("v%1").arg(++built)); };
        if (kind == "put") r.put(builder());
        if (kind == "permanent") r.put(builder(), {.permanent = true});
        if (kind == "lazy") r.lazyPut<Hooked>(builder);
        if (kind == "recreate") r.lazyPut<Hooked>(builder, {.recreate = true});
        r.find<Hooked>();
        QCOMPARE(r.remove<Hooked>({}, force), deleted);
        QCOMPARE(r.isRegistered<Hooked>(), registeredAfter);
        QCOMPARE(m_journal.lines.contains("close v1"), deleted);
        if (registeredAfter && deleted) {
            QCOMPARE(r.find<Hooked>().name, QString("v2"));  // a fresh instance
        }
    }

    void clearClosesNewestFirst() {
        {
            ServiceRegistry r;
            r.put(std::make_unique<Hooked>("first"), {.permanent = true});
            r.put(std::make_unique<Hooked>("second"), {.tag = "x"});
        }
        QCOMPARE(m_journal.lines.mid(4),
                 QStringList({"close second", "delete second", "close first", "delete first"}));
    }

    // What a check of a whole scope sees: every accepted registration built (a builder
    // that registers another service on the way included), and the instances that are
    // not permanent.
    void buildEveryAndTheTemporaryInstances() {
        ServiceRegistry r;
        r.put(std::make_unique<Plain>(Plain{1}), {.permanent = true});
        r.lazyPut<Hooked>([&r] {
            r.lazyPut<shop::CartController>(
                [] { return std::make_unique<shop::CartController>(); });
            return std::make_unique<Hooked>("lazy");
        });
        r.lazyPut<shop::CartController>([] { return std::make_unique<shop::CartController>(); },
                                        {.tag = "till"});
        const auto hooked = ServiceRegistry::nameOf<Hooked>();
        const auto registered = [&r] {
            auto names = r.registeredTypeNames();
            std::sort(names.begin(), names.end());
            return names;
        };
        const auto plain = ServiceRegistry::nameOf<Plain>();
        const auto cart = ServiceRegistry::nameOf<shop::CartController>();
        QCOMPARE(registered(), (std::vector<std::string>{hooked, plain, cart}));
        r.buildEvery([&hooked](const std::string& name) { return name == hooked; });
        // The builder's own registration counts from the moment it was made.
        QCOMPARE(registered(), (std::vector<std::string>{hooked, plain, cart, cart}));
        QVERIFY(r.isPrepared<Hooked>());
        QVERIFY(!r.isPrepared<shop::CartController>("till"));
        QVERIFY(!r.isPrepared<shop::CartController>());
        QCOMPARE(r.temporaryTypeNamesInOrder(), std::vector<std::string>{hooked});
        r.buildEvery([](const std::string&) { return true; });
        QVERIFY(r.isPrepared<shop::CartController>("till"));
        QVERIFY(r.isPrepared<shop::CartController>());
        QCOMPARE(r.temporaryTypeNamesInOrder().size(), std::size_t(3));
        QCOMPARE(r.typeNamesInOrder().size(), std::size_t(4));
        QCOMPARE(m_journal.lines, QStringList({"new lazy", "init lazy"}));
        // A deleted registration is no longer named.
        r.remove<shop::CartController>("till");
        QCOMPARE(registered(), (std::vector<std::string>{hooked, plain, cart}));
    }

private:
    Journal m_journal;
};

PAZUNO_TEST_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
