// CacheService over a real box store in the private data folder, with the
// signed-in session played by a fake session controller in the registry.

#include <QDir>
#include <QFile>
#include <QtTest>

#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "support/test_environment.h"

using pazuno::BoxStore;
using pazuno::CacheService;
using pazuno::Json;
using pazuno::SessionIdentity;
namespace test = pazuno::test;

namespace {

// Its user is a plain public field and the registry shares the object, so a test can switch or
// clear the session between two cache calls and the next call already goes by the new one.
class FakeSession final : public SessionIdentity {
public:
    std::optional<SignedInUser> user;
    std::optional<SignedInUser> signedInUser() const override { return user; }
    // Replaces the whole user: a call without userBusiness leaves none behind from an earlier
    // sign-in.
    void signIn(const QString& uid, std::optional<QString> business,
                std::optional<QString> userBusiness = std::nullopt) {
        user = SignedInUser{uid, std::move(business), std::move(userBusiness)};
    }
};

class RecordingReporter final : public pazuno::CrashReporter {
public:
    struct Entry {
        QString error;
        bool fatal;
    };
    QList<Entry> entries;
    QCoro::Task<> log(const QString&) override { co_return; }
    QCoro::Task<> recordError(const QString& error, const QString&, const QString&,
                              bool fatal) override {
        // Nothing suspends before this line, so the entry is in the list as soon as the call
        // returns and a test can count entries without waiting.
        entries.append({error, fatal});
        co_return;
    }
};

// Ids and quantities follow the position, so products(3) gives p0, p1, p2 with 0, 1, 2; a test can
// tell from the ids which end of a list was cut.
Json products(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", "p" + std::to_string(i)}, {"quantity", i}});
    return list;
}

Json readFile(const QString& path) {
    QFile file(path);
    // A missing file and unparsable text both give a null Json, which differs from an empty
    // object, so comparing with Json::object() also proves that the file exists.
    if (!file.open(QIODevice::ReadOnly)) return Json();
    return pazuno::json::tryParse(file.readAll().toStdString()).value_or(Json());
}

}  // namespace

class TestCacheService : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeSession> m_session;
    // Not reset between tests: Qt Test runs all functions and data rows on one object, so the
    // rising number keeps each folder apart from the earlier ones.
    int m_count = 0;

    // Only names a path and creates nothing; tests that need something there beforehand make the
    // folder, or put a file in its place, themselves.
    QString freshFolder() {
        return test::privateRoot() + QStringLiteral("/data/cache%1").arg(++m_count);
    }

    // A service on a fresh store of its own, as one run of the application has it.
    struct Run {
        explicit Run(const QString& folder) : store(folder), cache(store) {
            test::await(cache.init());
        }
        // Must stay above cache: members are built in declaration order and the cache's
        // constructor is handed this store, which is also destroyed last.
        BoxStore store;
        CacheService cache;
    };

    // Needs a signed-in user with a business, or nothing is stored. It writes one value for each
    // getter that visibleCount asks, hence the 4 the tests expect; a value added here needs a
    // getter there and a new total.
    void fillEverything(CacheService& cache) {
        test::await(cache.saveProducts(products(3)));
        test::await(cache.saveDashboard(Json{{"todaySales", 12500}, {"currency", "NGN"}}));
        test::await(cache.saveReferrals(Json{{"code", "ADA-42"}}));
        test::await(cache.saveBusinessLogoUrl(QString("https://cdn.example/logo.png")));
    }
    static int visibleCount(const CacheService& cache) {
        return int(cache.getProducts().has_value()) + int(cache.getDashboard().has_value()) +
               int(cache.getReferrals().has_value()) + int(cache.getBusinessLogoUrl().has_value());
    }

private slots:
    void init() {
        m_session = std::make_shared<FakeSession>();
        // Registered under the interface type, the one cleanup removes it by; m_session keeps the
        // concrete type for signIn. No user is signed in yet.
        pazuno::registry().put<SessionIdentity>(std::shared_ptr<SessionIdentity>(m_session));
    }
    void cleanup() {
        pazuno::registry().remove<SessionIdentity>();
        // Done here because a failed check returns from its test early, which would leave the
        // reporter registered for the next one. Most tests never register any, so removing an
        // absent entry has to be harmless.
        pazuno::registry().remove<pazuno::CrashReporter>();
    }

    // Written by user A in business X; who may read it back, in this run and the next.
    void onlyTheWritingOwnerSeesTheValues_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("business");      // "" for no current business
        QTest::addColumn<QString>("userBusiness");  // "" for none in the user record
        QTest::addColumn<bool>("visible");
        QTest::newRow("same user and business") << "uA"
                                                << "bX"
                                                << "" << true;
        // With no current business the one in the user record counts, so the owner is again uA|bX.
        QTest::newRow("same user, business from the user record") << "uA"
                                                                  << ""
                                                                  << "bX" << true;
        // The current business wins over the record: the owner becomes uA|bY although the record
        // still says bX.
        QTest::newRow("same user after a business switch") << "uA"
                                                           << "bY"
                                                           << "bX" << false;
        QTest::newRow("another user of the business") << "uB"
                                                      << "bX"
                                                      << "bX" << false;
        QTest::newRow("same user without any business") << "uA"
                                                        << ""
                                                        << "" << false;
    }
    void onlyTheWritingOwnerSeesTheValues() {
        QFETCH(QString, uid);
        QFETCH(QString, business);
        QFETCH(QString, userBusiness);
        QFETCH(bool, visible);
        auto optional = [](const QString& s) {
            // The table writes an absent business as "", while the session tells it apart as
            // nullopt.
            return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
        };
        const QString folder = freshFolder();
        {
            Run run(folder);
            m_session->signIn("uA", QString("bX"));
            fillEverything(run.cache);
            // Proves that all four writes arrived, so a 0 further down comes from the change of
            // user and not from a failed save.
            QCOMPARE(visibleCount(run.cache), 4);
            m_session->signIn(uid, optional(business), optional(userBusiness));
            QCOMPARE(visibleCount(run.cache), visible ? 4 : 0);
        }
        // The block above has destroyed the first store, so this run can know the values only from
        // the files.
        Run next(folder);
        QCOMPARE(visibleCount(next.cache), visible ? 4 : 0);
        // Reads by another owner hide the values but must not delete them: once uA is back in bX
        // all four are there again.
        m_session->signIn("uA", QString("bX"));
        QCOMPARE(visibleCount(next.cache), 4);
        QCOMPARE(next.cache.getDashboard(),
                 std::optional<Json>(Json{{"todaySales", 12500}, {"currency", "NGN"}}));
    }

    void nobodySignedInReadsAndWritesNothing() {
        const QString folder = freshFolder();
        Run run(folder);
        m_session->signIn("uA", QString("bX"));
        fillEverything(run.cache);
        m_session->user.reset();
        QCOMPARE(visibleCount(run.cache), 0);
        test::await(run.cache.saveDashboard(Json{{"todaySales", 1}}));
        m_session->signIn("uA", QString("bX"));
        // The save made while signed out was dropped: the figure is still 12500, not 1.
        QCOMPARE(run.cache.getDashboard()->at("todaySales"), Json(12500));

        // Without a session controller at all, the same.
        pazuno::registry().remove<SessionIdentity>();
        QVERIFY(!run.cache.getProducts());
    }

    // Sign-out and business switch empty every box, the catalogue stamp included.
    void clearAllEmptiesEveryBox() {
        const QString folder = freshFolder();
        {
            Run run(folder);
            m_session->signIn("uA", QString("bX"));
            fillEverything(run.cache);
            auto productsBox = test::await(run.store.open("products"));
            // The stamp shares the products box with the cached list but lies under its own key,
            // so clearing only the cache's own entry would leave it behind.
            test::await(productsBox->put("catalogHydratedAt",
                                         Json{{"owner", "uA|bX"}, {"at", 1700000000000}}));
            test::await(run.cache.clearAll());
            QCOMPARE(visibleCount(run.cache), 0);
            // This handle was opened before clearAll, so the check also shows that both work on
            // the same box.
            QVERIFY(productsBox->keys().empty());
        }
        // The files stay, each holding an empty object. That includes debts, which this test never
        // filled.
        for (const char* box : {"products", "debts", "referrals", "dashboard", "business"})
            QCOMPARE(readFile(folder + "/" + box + ".gs"), Json::object());
        Run next(folder);
        QCOMPARE(visibleCount(next.cache), 0);
    }

    void productListIsCappedInOrder() {
        const QString folder = freshFolder();
        Run run(folder);
        m_session->signIn("uA", QString("bX"));
        // Of p0 to p1499 the first 1000 are kept, p0 to p999, and the tail is cut.
        test::await(run.cache.saveProducts(products(1500)));
        const auto stored = run.cache.getProducts();
        QVERIFY(stored);
        QCOMPARE(stored->size(), size_t(CacheService::maxProducts));
        QCOMPARE(stored->front().at("id"), Json("p0"));
        QCOMPARE(stored->back().at("id"), Json("p999"));
        // The cap applies to what is written, not just to what the getter returns.
        QCOMPARE(readFile(folder + "/products.gs").at("owned").at("data").size(), size_t(1000));
    }

    void missingLogoIsStoredAsEmptyText() {
        Run run(freshFolder());
        m_session->signIn("uA", QString("bX"));
        // Nothing saved yet reads as nullopt, whereas saving nullopt reads back as "": a caller
        // can tell an unknown logo from a known absence of one.
        QVERIFY(!run.cache.getBusinessLogoUrl());
        test::await(run.cache.saveBusinessLogoUrl(std::nullopt));
        QCOMPARE(run.cache.getBusinessLogoUrl(), std::optional<QString>(QString("")));
    }

    // The envelope on disk, and what the older layout's keys become.
    void envelopeReplacesTheOlderLayout() {
        const QString folder = freshFolder();
        QVERIFY(QDir().mkpath(folder));
        {
            // The inner block closes the file, and so flushes it, before the store opens the
            // folder.
            QFile file(folder + "/products.gs");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                R"({"list":[{"id":"old"}],"data":[1],"catalogHydratedAt":{"owner":"uA|bX","at":5}})");
        }
        Run run(folder);
        m_session->signIn("uA", QString("bX"));
        // The older list is not taken over, although the file holds one: only the "owned" entry
        // counts as a cached value.
        QVERIFY(!run.cache.getProducts());
        test::await(run.cache.saveProducts(products(1)));
        // After a save the older "list" and "data" keys are gone, while the hydration stamp beside
        // them is kept unchanged.
        QCOMPARE(readFile(folder + "/products.gs"),
                 Json::parse(R"({"catalogHydratedAt":{"owner":"uA|bX","at":5},)"
                             R"("owned":{"owner":"uA|bX","data":[{"id":"p0","quantity":0}]}})"));
    }

    void valuesOfTheWrongShapeAreNotHandedOut_data() {
        QTest::addColumn<QByteArray>("owned");
        // Each row breaks a single condition. This one has the right owner, but in an array
        // instead of an object.
        QTest::newRow("not a map") << QByteArray(R"(["uA|bX", {}])");
        QTest::newRow("owner missing") << QByteArray(R"({"data": {}})");
        QTest::newRow("owner not a text") << QByteArray(R"({"owner": 7, "data": {}})");
        QTest::newRow("data missing") << QByteArray(R"({"owner": "uA|bX"})");
        // A list is valid data for products but not for the dashboard, so the expected shape
        // depends on the getter.
        QTest::newRow("data a list") << QByteArray(R"({"owner": "uA|bX", "data": []})");
        // Text that would parse to a map is still text and is not parsed.
        QTest::newRow("data a text") << QByteArray(R"({"owner": "uA|bX", "data": "{}"})");
    }
    void valuesOfTheWrongShapeAreNotHandedOut() {
        QFETCH(QByteArray, owned);
        Run run(freshFolder());
        m_session->signIn("uA", QString("bX"));
        auto dashboard = test::await(run.store.open("dashboard"));
        // Goes past the cache straight into the box, since saveDashboard would wrap the value in a
        // proper envelope.
        dashboard->set("owned", Json::parse(owned.toStdString()));
        QVERIFY(!run.cache.getDashboard());
    }

    // A write that cannot reach its file completes for the caller and goes to
    // the crash reporter as an error, not a fatal one: the program carries on.
    void failedWritesGoToTheCrashReporter() {
        auto reporter = std::make_shared<RecordingReporter>();
        pazuno::registry().put<pazuno::CrashReporter>(
            std::shared_ptr<pazuno::CrashReporter>(reporter));
        const QString folder = freshFolder();
        Run run(folder);
        m_session->signIn("uA", QString("bX"));
        // A folder in the place of the box file makes the write fail. It is created after Run, so
        // that init still succeeds.
        QVERIFY(QDir().mkpath(folder + "/dashboard.gs"));
        test::await(run.cache.saveDashboard(Json{{"todaySales", 1}}));
        QCOMPARE(reporter->entries.size(), 1);
        QVERIFY(!reporter->entries.first().fatal);
        QVERIFY(reporter->entries.first().error.contains("dashboard"));
        QVERIFY(run.cache.getDashboard());  // the memory copy serves this run

        test::await(run.cache.clearAll());
        // Only the dashboard file is blocked, so clearing all boxes adds a single report: 1 from
        // the save and 1 from here.
        QCOMPARE(reporter->entries.size(), 2);
    }

    void unopenableStoreFailsInit() {
        const QString notAFolder = freshFolder();
        // Opening a file does not create its parent folder, and no earlier test is sure to have
        // made it.
        QDir().mkpath(QFileInfo(notAFolder).path());
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Built by hand because Run awaits init in its constructor and would throw before the
        // check. The store's folder path is an ordinary file here, so no box can be opened.
        BoxStore store(notAFolder);
        CacheService cache(store);
        // Unlike a failed write, which is only reported, a failed init reaches the caller as an
        // exception.
        QVERIFY_THROWS_EXCEPTION(pazuno::BoxError, test::await(cache.init()));
    }
};

PAZUNO_TEST_MAIN(TestCacheService)
#include "tst_cache_service.moc"
