// The offline lease: the 72-hour rule, its texts, renewal only after real contact,
// the clock set back, and the serial chain.

#include <QtTest>

#include "core/utils/expected_ending.h"
#include "sync_test_support.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::SyncHarness;
using pazuno::test::SyncHarnessOptions;

namespace {
// The engine stays off, so the lease is exercised on its own. Without the network a check can rely
// only on the stored contact time and the clock; tests of renewal by contact pass true.
SyncHarnessOptions leaseOnly(bool network = false) {
    SyncHarnessOptions options;
    options.startEngine = false;
    options.withNetwork = network;
    return options;
}
}  // namespace

// Each test builds its own harness, so no lease row, clock setting or fault carries over from one
// to the next. The stored times are compared for exact equality with h.clock.now(), which works
// because that clock moves only when a test sets it.
class TestSyncLeaseManager : public QObject {
    Q_OBJECT

private slots:
    // No lease row is stored beforehand: the check itself creates one, dated now and unlocked for
    // 3 days, so a new device starts with 3 * 24 = 72 hours. The text here has the short form
    // "72h", while later checks write "72 hours".
    void firstCheckOffline() {
        SyncHarness h(leaseOnly());
        QVERIFY(await(h.lease->checkLeaseStatus()));
        const auto row = await(h.database->getSyncLease());
        QVERIFY(row);
        QCOMPARE(row->lastSyncedAt, h.clock.now());
        QCOMPARE(row->leaseDurationDays, 3);
        QCOMPARE(row->isLocked, false);
        QCOMPARE(h.lease->remainingHours(), 72);
        QCOMPARE(h.lease->statusMessage(), QStringLiteral("Offline Lease Valid (72h remaining)"));
    }

    // The rows sit on both sides of the two limits. Remaining time is rounded up to whole hours:
    // after 47:59 there are 24 h 1 min left, shown as 25 and still valid, while at 48:00 exactly
    // 24 are left and the warning begins. After 71:59 the last minute still counts as 1 hour and
    // allows work; at 72:00 nothing is left and the lease locks.
    void offlineTable_data() {
        QTest::addColumn<int>("minutesSinceContact");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("text");
        QTest::newRow("10 h") << 10 * 60 << true << 62
                              << "Offline Lease Valid (62 hours remaining)";
        QTest::newRow("47:59") << 47 * 60 + 59 << true << 25
                               << "Offline Lease Valid (25 hours remaining)";
        QTest::newRow("48 h") << 48 * 60 << true << 24 << "Warning: Sync required within 24 hours.";
        QTest::newRow("71:59") << 71 * 60 + 59 << true << 1
                               << "Warning: Sync required within 1 hours.";
        QTest::newRow("72 h")
            << 72 * 60 << false << 0
            << "Sync Required: Device offline for >3 days. Connect to internet to sync sales.";
    }
    void offlineTable() {
        QFETCH(int, minutesSinceContact);
        QFETCH(bool, allowed);
        QFETCH(int, remaining);
        QFETCH(QString, text);
        SyncHarness h(leaseOnly());
        // The contact is placed in the past and the clock left alone; 72 h gives 60 * 4320 =
        // 259200 seconds back.
        const QDateTime contact = h.clock.now().addSecs(-60LL * minutesSinceContact);
        await(h.database->updateSyncLease(contact, false, 3));
        QCOMPARE(await(h.lease->checkLeaseStatus()), allowed);
        QCOMPARE(h.lease->isLocked(), !allowed);
        QCOMPARE(h.lease->remainingHours(), remaining);
        QCOMPARE(h.lease->statusMessage(), text);
        const auto row = await(h.database->getSyncLease());
        // The lock has to reach the database as well as the manager's memory.
        QCOMPARE(row->isLocked, !allowed);
        QCOMPARE(row->lastSyncedAt, contact);  // an offline check never moves the contact
    }

    void evaluation() {
        const QDateTime t0(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        using E = SyncLeaseManager::Evaluation;
        QCOMPARE(SyncLeaseManager::evaluateLease(t0, 3, t0), (E{false, 72}));
        // One second before the end still rounds up to 1 hour, unlocked.
        QCOMPARE(SyncLeaseManager::evaluateLease(t0, 3, t0.addSecs(71 * 3600 + 3599)),
                 (E{false, 1}));
        QCOMPARE(SyncLeaseManager::evaluateLease(t0, 3, t0.addSecs(72 * 3600)), (E{true, 0}));
        // A contact one hour ahead of the clock is capped at the full 72 hours, not counted as 73.
        QCOMPARE(SyncLeaseManager::evaluateLease(t0, 3, t0.addSecs(-3600)), (E{false, 72}));
    }

    void onlineRenewsOnlyWhenTheServerAnswers() {
        SyncHarness h(leaseOnly(true));
        const QDateTime contact = h.clock.now().addSecs(-80 * 3600);
        // Stored as locked and 80 hours old, so only a renewal can open it again.
        await(h.database->updateSyncLease(contact, true, 3));
        // The reachability flag says online, but no server answers: the offline rules hold.
        h.setServerAnswersProbe(false);
        // Confirms that the flag really says online, so the refusal that follows must come from
        // the unanswered probe.
        QVERIFY(h.network->isOnline());
        QVERIFY(!await(h.lease->checkLeaseStatus()));
        QVERIFY(h.lease->isLocked());
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt, contact);
        // The server answers: a locked lease comes back, renewed for its 3 days.
        h.setServerAnswersProbe(true);
        QVERIFY(await(h.lease->checkLeaseStatus()));
        QVERIFY(!h.lease->isLocked());
        QCOMPARE(h.lease->remainingHours(), 72);
        QCOMPARE(h.lease->statusMessage(),
                 QStringLiteral("Sync successful. Lease renewed for 3 days."));
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt, h.clock.now());
    }

    void realProbeOfTheServer() {
        // Without an injected probe the registered reachability service asks the server.
        SyncHarness h(leaseOnly(true));
        h.lease->setContactProbe({});
        const QDateTime contact = h.clock.now().addSecs(-10 * 3600);
        await(h.database->updateSyncLease(contact, false, 3));
        QVERIFY(await(h.lease->checkLeaseStatus()));
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt, h.clock.now());
        // Exactly one HEAD request shows that the renewal came from asking the server, and that
        // one check asks once.
        QCOMPARE(h.server->count("HEAD", "/"), 1);

        h.clock.setNow(h.clock.now().addSecs(5 * 3600));
        // Read before the failing check, to show afterwards that the dropped connection left the
        // contact where it was.
        const QDateTime renewed = await(h.database->getSyncLease())->lastSyncedAt;
        h.server->setFault("/", test::Fault{.drop = true});
        QVERIFY(await(h.lease->checkLeaseStatus()));
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt, renewed);
        // The offline rules apply again, counted from the last renewal: 72 - 5 = 67.
        QCOMPARE(h.lease->remainingHours(), 67);
    }

    void clockSetBack() {
        SyncHarness h(leaseOnly());
        // The contact lies two days ahead and the row is locked. Unlike a contact in the past,
        // this one is rewritten to the present time by an offline check, which also unlocks the
        // lease; if it were kept, the 72 hours would start counting only two days from now.
        await(h.database->updateSyncLease(h.clock.now().addDays(2), true, 3));
        QVERIFY(await(h.lease->checkLeaseStatus()));
        QCOMPARE(h.lease->remainingHours(), 72);
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt, h.clock.now());
        QCOMPARE(h.lease->statusMessage(),
                 QStringLiteral("Offline Lease Valid (72 hours remaining)"));
    }

    void serialChain() {
        SyncHarness h(leaseOnly());
        await(h.database->updateSyncLease(h.clock.now().addSecs(-80 * 3600), false, 3));
        // A check and a renewal requested together: the check first (it locks), then the
        // renewal (it unlocks); the reverse order would leave the lease locked.
        QStringList order;
        // The lambdas are coroutines that use their captures after suspending, so the named
        // closures and the list must outlive both tasks. A QCoro task starts running when called,
        // so the order of the two calls sets the order of the requests.
        auto checkBody = [&]() -> QCoro::Task<> {
            const bool ok = co_await h.lease->checkLeaseStatus();
            order << (ok ? "check:ok" : "check:locked");
        };
        auto check = checkBody();
        auto renewBody = [&]() -> QCoro::Task<> {
            co_await h.lease->renewLease();
            order << "renew";
        };
        auto renew = renewBody();
        await(std::move(check));
        await(std::move(renew));
        QCOMPARE(order, (QStringList{"check:locked", "renew"}));
        QVERIFY(!h.lease->isLocked());
        QCOMPARE(await(h.database->getSyncLease())->isLocked, false);
    }

    void failedOperationDoesNotBlockTheChain() {
        SyncHarness h(leaseOnly());
        // Every statement that mentions the lease table throws until the hook is cleared, so the
        // renewal fails inside the database and its error must reach the caller.
        await(h.database->setFaultHook([](std::string_view sql) {
            if (sql.find("sync_leases") != std::string_view::npos)
                throw std::runtime_error("disk full");
        }));
        bool failed = false;
        try {
            await(h.lease->renewLease());
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        await(h.database->setFaultHook({}));
        // This check queues behind the failed renewal and must still run and succeed.
        QVERIFY(await(h.lease->checkLeaseStatus()));
    }

    // The manager going away while a check waits for the database ends the check as an
    // expected ending, never as a fault to report.
    void aCheckOutlivedByItsManagerEndsQuietly() {
        SyncHarness h(leaseOnly());
        // Started but not awaited, so the check is still under way when its manager goes.
        QCoro::Task<bool> check = h.lease->checkLeaseStatus();
        // The registry and the harness each hold the manager, so both must let go of it before it
        // can be destroyed.
        registry().remove<SyncLeaseManager>();
        h.lease.reset();
        std::exception_ptr error;
        try {
            await(std::move(check));
        } catch (...) {
            error = std::current_exception();
        }
        // The check has to end by throwing; an ordinary result would mean it had outlived its
        // manager unnoticed.
        QVERIFY(error);
        QVERIFY(isExpectedEnding(error));
    }

    void initWatchesTheForeground() {
        SyncHarness h(leaseOnly());
        await(h.lease->init());
        QVERIFY(h.lease->isObservingLifecycle());
        // Offline, the return to the foreground re-checks: 72 hours later it locks.
        h.clock.setNow(h.clock.now().addSecs(72 * 3600));
        AppLifecycle::instance().setState(AppLifecycleState::hidden);
        AppLifecycle::instance().setState(AppLifecycleState::resumed);
        // The re-check runs asynchronously and hands the test no task to await, so the lock is
        // polled for.
        QTRY_VERIFY(h.lease->isLocked());
        h.lease->onClose();
        QVERIFY(!h.lease->isObservingLifecycle());
    }
};

PAZUNO_TEST_MAIN(TestSyncLeaseManager)
#include "tst_sync_lease_manager.moc"
