/*
 * Checks how a service registry stores, finds, builds and closes its entries, judging by returned
 * objects and by the order of events they write down. Hooked adds a line to a journal when it is
 * made, initialized, closed and destroyed, and the tests compare those lines with an expected
 * list. It writes through a global pointer, which init() aims at the test object's own journal, so
 * a Hooked may only be made after init() has run. Plain and shop::CartController leave no trace
 * there and serve where values, names and registration count.
 */
#include "core/services/lifecycle/service_registry.h"
#include "core/services/lifecycle/record_controllers.h"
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
// Hooked writes through this with no null check. It is global because the registry calls the hooks
// and the destructor, where a test cannot pass a journal in.
Journal* g_journal = nullptr;

struct Plain {
    int value = 0;
};

// The four kinds of line show both the calls and their order: "init" after "new", and "close"
// before "delete".
struct Hooked : RegistryLifecycle {
    // The body reads the member name, since n has been moved from by then.
    explicit Hooked(QString n) : name(std::move(n)) { g_journal->lines << "new " + name; }
    ~Hooked() override { g_journal->lines << "delete " + name; }
    void onInit() override { g_journal->lines << "init " + name; }
    void onClose() override { g_journal->lines << "close " + name; }
    QString name;
};

namespace shop {
// Sits in a nested namespace so that the error test can look for a qualified name.
struct CartController {};
}  // namespace shop

// A page's controller for one record.
class RecordPageController : public QObject {
    Q_OBJECT
public:
    explicit RecordPageController(QString id) : id(std::move(id)) {}
    QString id;
};
}  // namespace

class TestServiceRegistry : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no row sees the lines of
    // the one before.
    void init() {
        m_journal = {};
        g_journal = &m_journal;
    }

    void putFindAndTags() {
        ServiceRegistry r;
        r.put(std::make_unique<Plain>(Plain{1}));
        r.put(std::make_unique<Plain>(Plain{2}), {.tag = "second"});
        // The put with a tag did not replace the one without: type and tag together pick the
        // entry.
        QCOMPARE(r.find<Plain>().value, 1);
        QCOMPARE(r.find<Plain>("second").value, 2);
        QVERIFY(r.isRegistered<Plain>("second"));
        QVERIFY(!r.isRegistered<Plain>("third"));
        QCOMPARE(r.maybeFind<Plain>("third"), nullptr);
        // A second put replaces the first and closes it.
        r.put(std::make_unique<Hooked>("a"));
        r.put(std::make_unique<Hooked>("b"));
        QCOMPARE(r.find<Hooked>().name, QString("b"));
        // "new b" comes before "close a" because the argument is built before put runs. The old
        // instance is then closed and deleted before the new one gets its onInit.
        QCOMPARE(m_journal.lines,
                 QStringList({"new a", "init a", "new b", "close a", "delete a", "init b"}));
    }

    void missingRegistrationNamesTheType() {
        ServiceRegistry r;
        try {
            r.find<shop::CartController>("till");
            // Without this a find that returned normally would pass the test with nothing checked.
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
        // A lazy entry is registered at once but prepared only after its builder has run.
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
        // Numbers the instances, v1 then v2, so that a rebuilt one can be told from the first. The
        // put kinds call it right away, the lazy kinds hand it over.
        auto builder = [&] { return std::make_unique<Hooked>(QString("v%1").arg(++built)); };
        if (kind == "put") r.put(builder());
        if (kind == "permanent") r.put(builder(), {.permanent = true});
        if (kind == "lazy") r.lazyPut<Hooked>(builder);
        if (kind == "recreate") r.lazyPut<Hooked>(builder, {.recreate = true});
        // Makes the lazy kinds build v1, so that in each row there is a living instance to remove.
        r.find<Hooked>();
        QCOMPARE(r.remove<Hooked>({}, force), deleted);
        QCOMPARE(r.isRegistered<Hooked>(), registeredAfter);
        // onClose must run exactly when the removal is reported: the unforced permanent row
        // expects neither.
        QCOMPARE(m_journal.lines.contains("close v1"), deleted);
        // Only the "lazy recreate" row gets here: its entry outlives the deletion, and the next
        // lookup raises built from 1 to 2.
        if (registeredAfter && deleted) {
            QCOMPARE(r.find<Hooked>().name, QString("v2"));  // a fresh instance
        }
    }

    void clearClosesNewestFirst() {
        {
            // The inner block ends the registry's life before the journal is compared, so its
            // destructor does the closing. Being permanent does not spare "first" from that.
            ServiceRegistry r;
            r.put(std::make_unique<Hooked>("first"), {.permanent = true});
            r.put(std::make_unique<Hooked>("second"), {.tag = "x"});
        }
        // Skips the four lines written while filling the registry: new and init of "first", then
        // of "second".
        QCOMPARE(m_journal.lines.mid(4),
                 QStringList({"close second", "delete second", "close first", "delete first"}));
    }

    // What a check of a whole scope sees: every accepted registration built (a builder
    // that registers another service on the way included), and the instances that are
    // not permanent.
    void buildEveryAndTheTemporaryInstances() {
        ServiceRegistry r;
        r.put(std::make_unique<Plain>(Plain{1}), {.permanent = true});
        // This builder adds an entry while buildEvery is running, so the registry has to bear
        // being changed during that walk.
        r.lazyPut<Hooked>([&r] {
            r.lazyPut<shop::CartController>(
                [] { return std::make_unique<shop::CartController>(); });
            return std::make_unique<Hooked>("lazy");
        });
        r.lazyPut<shop::CartController>([] { return std::make_unique<shop::CartController>(); },
                                        {.tag = "till"});
        const auto hooked = ServiceRegistry::nameOf<Hooked>();
        // Sorted, so that the comparisons do not depend on the order in which the registry lists
        // its names.
        const auto registered = [&r] {
            auto names = r.registeredTypeNames();
            std::sort(names.begin(), names.end());
            return names;
        };
        const auto plain = ServiceRegistry::nameOf<Plain>();
        const auto cart = ServiceRegistry::nameOf<shop::CartController>();
        QCOMPARE(registered(), (std::vector<std::string>{hooked, plain, cart}));
        // Accepts Hooked alone, so the tagged cart and the one its builder registers both stay
        // unbuilt.
        r.buildEvery([&hooked](const std::string& name) { return name == hooked; });
        // The builder's own registration counts from the moment it was made.
        QCOMPARE(registered(), (std::vector<std::string>{hooked, plain, cart, cart}));
        QVERIFY(r.isPrepared<Hooked>());
        QVERIFY(!r.isPrepared<shop::CartController>("till"));
        QVERIFY(!r.isPrepared<shop::CartController>());
        // Plain is built too but is permanent, and the carts have no instance yet, which leaves
        // Hooked.
        QCOMPARE(r.temporaryTypeNamesInOrder(), std::vector<std::string>{hooked});
        r.buildEvery([](const std::string&) { return true; });
        QVERIFY(r.isPrepared<shop::CartController>("till"));
        QVERIFY(r.isPrepared<shop::CartController>());
        // Hooked and the two carts make three; the list of four below also counts the permanent
        // Plain.
        QCOMPARE(r.temporaryTypeNamesInOrder().size(), std::size_t(3));
        QCOMPARE(r.typeNamesInOrder().size(), std::size_t(4));
        // The second buildEvery accepted Hooked again but did not build it anew.
        QCOMPARE(m_journal.lines, QStringList({"new lazy", "init lazy"}));
        // A deleted registration is no longer named.
        r.remove<shop::CartController>("till");
        QCOMPARE(registered(), (std::vector<std::string>{hooked, plain, cart}));
    }

private:
    // The pages of one record share its controller; it goes a turn after the last page
    // closed, unless a page of the record opened by then; a page of another record has its
    // own; a close of a controller no page opened changes nothing.
    void aRecordsPagesShareItsController() {
        using Pages = pazuno::RecordControllers<RecordPageController>;
        auto& registry = pazuno::registry();
        int made = 0;
        const auto maker = [&made](const QString& id) {
            return [&made, id] {
                ++made;
                return std::make_shared<RecordPageController>(id);
            };
        };
        auto* first = &Pages::open("d1", maker("d1"));
        auto* second = &Pages::open("d1", maker("d1"));
        auto* other = &Pages::open("d2", maker("d2"));
        QCOMPARE(second, first);
        QVERIFY(other != first);
        QCOMPARE(made, 2);
        QCOMPARE(Pages::pagesOf("d1"), 2);
        QCOMPARE(registry.maybeFind<RecordPageController>("d1"), first);
        const QPointer<RecordPageController> kept = first;

        Pages::close(second);
        QTest::qWait(1);  // the turn after the close
        QVERIFY(kept);
        QCOMPARE(registry.maybeFind<RecordPageController>("d1"), first);

        // Closed and opened again within one turn: the page that opened keeps it.
        Pages::close(first);
        auto* again = &Pages::open("d1", maker("d1"));
        QTest::qWait(1);
        QVERIFY(kept);
        QCOMPARE(again, kept.data());
        QCOMPARE(made, 2);

        Pages::close(again);
        QVERIFY(kept);  // the closing page's items may still read it this turn
        QTRY_VERIFY(!kept);
        QVERIFY(!registry.isRegistered<RecordPageController>("d1"));
        QVERIFY(registry.isPrepared<RecordPageController>("d2"));

        RecordPageController stranger(QStringLiteral("d2"));
        Pages::close(&stranger);
        Pages::close(nullptr);
        QTest::qWait(1);
        QCOMPARE(registry.maybeFind<RecordPageController>("d2"), other);
        Pages::close(other);
        QTRY_VERIFY(!registry.isRegistered<RecordPageController>("d2"));
        registry.clear();
    }

    // Belongs to the test object, so it outlives a registry local to a test, whose destruction
    // still writes lines here.
    Journal m_journal;
};

// The include that follows brings in moc's output, needed because classes with Q_OBJECT are
// declared in this .cpp.
PAZUNO_TEST_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
