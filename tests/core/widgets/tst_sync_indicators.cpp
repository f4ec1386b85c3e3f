// The connection badge, the offline banner and the sync status sheet: what they say
// for each combination of reachability, queue counts, sync activity and lease, read
// live from stand-ins of the three services.

#include <QtTest>
#include <memory>

#include "core/widgets/sync_indicators.h"
#include "fake_sync_sources.h"
#include "l10n/l10n.h"
#include "support/test_environment.h"

using pazuno::SheetAction;
using pazuno::SyncChipState;
using pazuno::SyncIndicatorSources;
using pazuno::SyncIndicatorState;
using namespace pazuno::test;

namespace {
// A world of services: which exist and what they hold.
struct World {
    // The defaults describe a quiet world: all three services exist, the phone is online, nothing
    // waits and the lease is open. A row therefore names only what differs from that.
    bool network = true;
    // Whether the network reports a connection, as opposed to the field above, which says whether
    // there is a network service to ask at all.
    bool online = true;
    bool engine = true;
    qint64 pending = 0;
    // Items that could not sync and need a person, counted apart from those still waiting to be
    // sent.
    qint64 review = 0;
    bool syncing = false;
    bool lease = true;
    bool locked = false;
    qint64 hours = 72;
};
}  // namespace
// Qt Test keeps column values in a meta-type store, so World has to be declared before it can be a
// table column and be fetched.
Q_DECLARE_METATYPE(World)

class TestSyncIndicators : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeNetwork> m_network;
    // The fakes are owned here while the sources hand out bare pointers to them, so they have to
    // outlive any state object that reads through the sources.
    std::unique_ptr<FakeSyncEngine> m_engine;
    std::unique_ptr<FakeLease> m_lease;
    // Raised by the callbacks that install() registers, so a test can tell whether a request
    // really got through.
    int m_manualSyncs = 0;
    int m_issuesOpened = 0;

    // Builds fresh fakes from the world and points the process-wide sources at them. It must run
    // before a SyncIndicatorState is created; a state that already exists needs reload()
    // afterwards, because the fakes it was reading are destroyed here.
    void install(const World& w) {
        m_network = std::make_unique<FakeNetwork>();
        m_engine = std::make_unique<FakeSyncEngine>();
        m_lease = std::make_unique<FakeLease>();
        m_network->isOnline = w.online;
        m_engine->pendingCount = w.pending;
        m_engine->needsReviewCount = w.review;
        m_engine->isSyncing = w.syncing;
        m_lease->isLocked = w.locked;
        m_lease->remainingHours = w.hours;
        auto& sources = SyncIndicatorSources::instance();
        // A missing service is shown by handing out null. The fake itself is still built, so its
        // values are set but cannot be reached through the sources.
        QObject* network = w.network ? m_network.get() : nullptr;
        QObject* engine = w.engine ? m_engine.get() : nullptr;
        QObject* lease = w.lease ? m_lease.get() : nullptr;
        // The local pointer is captured by value, as it goes out of scope when install() returns;
        // the object behind it stays until the next install().
        sources.network = [network] { return network; };
        sources.syncEngine = [engine] { return engine; };
        sources.leaseManager = [lease] { return lease; };
        sources.startManualSync = [this] { ++m_manualSyncs; };
        sources.openSyncIssues = [this] { ++m_issuesOpened; };
    }

private slots:
    // Qt Test runs this after each test function and each data row. Resetting the shared sources
    // drops callbacks that point into this object, and zeroing the counters lets a test compare
    // them with absolute numbers.
    void cleanup() {
        SyncIndicatorSources::reset();
        m_manualSyncs = 0;
        m_issuesOpened = 0;
    }

    // The rows fix the order in which conditions win: locked, offline, syncing, waiting, review,
    // online. Most rows set a losing condition too, so swapping two of them changes a result.
    void badgePrecedence_data() {
        QTest::addColumn<World>("world");
        QTest::addColumn<SyncChipState>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("tooltip");
        const QString offlineTip =
            "Offline. Saved on this phone. It will sync when you're back online.";
        // The lock takes over label and word, but the tooltip goes on describing the connection,
        // here offline.
        QTest::newRow("locked wins over offline and pending")
            << World{.online = false, .pending = 3, .locked = true} << SyncChipState::error
            << "Sync locked"
            << "Locked" << offlineTip;
        // The tooltip looks at connection and waiting count only, so it reports 1 waiting although
        // the badge says locked.
        QTest::newRow("locked wins online too")
            << World{.pending = 1, .syncing = true, .locked = true} << SyncChipState::error
            << "Sync locked"
            << "Locked"
            << "Online. 1 waiting to sync.";
        QTest::newRow("offline, nothing waiting")
            << World{.online = false} << SyncChipState::offline << "Offline"
            << "Offline" << offlineTip;
        // Offline beats a running sync, and the three waiting items are added to the label. The
        // compact word leaves the count out.
        QTest::newRow("offline with a count")
            << World{.online = false, .pending = 3, .syncing = true} << SyncChipState::offline
            << "Offline · 3"
            << "Offline" << offlineTip;
        QTest::newRow("syncing") << World{.pending = 2, .syncing = true} << SyncChipState::syncing
                                 << "Syncing · 2"
                                 << "Syncing"
                                 << "Online. 2 waiting to sync.";
        // One waiting item wins over four to review. The label says "1 waiting" but state and
        // compact word are those of syncing, although no run is active.
        QTest::newRow("waiting") << World{.pending = 1, .review = 4} << SyncChipState::syncing
                                 << "1 waiting"
                                 << "Syncing"
                                 << "Online. 1 waiting to sync.";
        // With nothing waiting the tooltip says everything is synced even though two items need
        // review; only the badge tells of them.
        QTest::newRow("review") << World{.review = 2} << SyncChipState::error << "Sync error · 2"
                                << "Error"
                                << "Online. Everything is synced.";
        QTest::newRow("online") << World{} << SyncChipState::online << "Online"
                                << "Online"
                                << "Online. Everything is synced.";
        // A missing engine reads as nothing waiting and a missing lease as not locked, so the
        // badge falls through to online.
        QTest::newRow("online without a sync engine or lease")
            << World{.engine = false, .lease = false} << SyncChipState::online << "Online"
            << "Online"
            << "Online. Everything is synced.";
    }
    void badgePrecedence() {
        QFETCH(World, world);
        QFETCH(SyncChipState, state);
        QFETCH(QString, label);
        QFETCH(QString, word);
        QFETCH(QString, tooltip);
        install(world);
        SyncIndicatorState indicators;
        // Every row has a network service, so the badge has to be shown.
        QVERIFY(indicators.shown());
        QCOMPARE(SyncChipState(indicators.badgeState()), state);
        QCOMPARE(indicators.badgeLabel(), label);
        QCOMPARE(indicators.compactWord(), word);
        QCOMPARE(indicators.tooltip(), tooltip);
    }

    // The rows give a full set of banner texts and buttons for each world; an empty string means
    // that part of the banner has nothing to say.
    void bannerVisibilityAndHoursLine_data() {
        QTest::addColumn<World>("world");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("syncNow");
        QTest::addColumn<bool>("review");
        const QString saved = "Saved on this phone. It will sync when you're back online.";
        // Without a service to ask, the phone is not taken for offline: the banner stays hidden
        // and blank in spite of the three waiting items.
        QTest::newRow("no reachability service")
            << World{.network = false, .online = false, .pending = 3} << false << ""
            << ""
            << ""
            << "" << false << false;
        QTest::newRow("online and nothing to say") << World{} << false << ""
                                                   << ""
                                                   << ""
                                                   << "" << false << false;
        // No lease manager is handed out, so 72h cannot come from the world's hours; it is the
        // indicators' own fallback.
        QTest::newRow("offline with 3, no lease manager")
            << World{.online = false, .pending = 3, .lease = false} << true << "Offline · 3"
            << "Sell without internet." << saved << "72h left to sell offline." << false << false;
        QTest::newRow("offline, 5 hours left")
            << World{.online = false, .hours = 5} << true << "Offline"
            << "Sell without internet." << saved << "5h left to sell offline." << false << false;
        // A lock replaces the offline texts, drops the hours line and leaves the two waiting items
        // out of the chip.
        QTest::newRow("locked: no hours line")
            << World{.online = false, .pending = 2, .locked = true, .hours = 0} << true
            << "Sync locked"
            << "Sales are paused."
            << "This phone has been offline too long. Connect to the internet to sync and keep "
               "selling."
            << "" << false << false;
        // The lock is enough to show the banner, with the same texts as offline.
        QTest::newRow("locked while online") << World{.locked = true} << true << "Sync locked"
                                             << "Sales are paused."
                                             << "This phone has been offline too long. Connect "
                                                "to the internet to sync and keep selling."
                                             << "" << false << false;
        // A running sync shows the banner even with nothing waiting. The count is spelled out in
        // the title as 0 but left off the chip, and the review button stays for the one failed
        // item.
        QTest::newRow("syncing with nothing pending but reviews")
            << World{.review = 1, .syncing = true} << true << "Syncing"
            << "Sending 0 items to Pazuno."
            << ""
            << "" << false << true;
        // "Sync now" is not offered during a run, although an item is still waiting.
        QTest::newRow("sending one") << World{.pending = 1, .syncing = true} << true << "Syncing"
                                     << "Sending 1 item to Pazuno."
                                     << ""
                                     << "" << false << false;
        // With nothing waiting the failed items move up into the title. Title and detail both
        // change with the number: "items" and "them" here, "item" and "it" in the next row.
        QTest::newRow("two could not sync") << World{.review = 2} << true << "Sync error"
                                            << "2 items could not sync."
                                            << "Review them to fix and resend."
                                            << "" << false << true;
        QTest::newRow("one could not sync") << World{.review = 1} << true << "Sync error"
                                            << "1 item could not sync."
                                            << "Review it to fix and resend."
                                            << "" << false << true;
        // "Sync now" appears when the phone is online, items wait and no run is active.
        QTest::newRow("one waiting") << World{.pending = 1} << true << "1 waiting"
                                     << "1 item waiting to sync."
                                     << ""
                                     << "" << true << false;
        // Waiting items keep the title, so the failed one is told in the detail line instead, and
        // both buttons are offered.
        QTest::newRow("waiting and one to review")
            << World{.pending = 4, .review = 1} << true << "4 waiting"
            << "4 items waiting to sync."
            << "1 item could not sync."
            << "" << true << true;
    }
    void bannerVisibilityAndHoursLine() {
        QFETCH(World, world);
        QFETCH(bool, visible);
        QFETCH(QString, chip);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, hours);
        QFETCH(bool, syncNow);
        QFETCH(bool, review);
        install(world);
        SyncIndicatorState indicators;
        // Visibility can be asked without an instance as well; both ways must give the same
        // answer.
        QCOMPARE(SyncIndicatorState::isBannerVisible(), visible);
        QCOMPARE(indicators.bannerVisible(), visible);
        QCOMPARE(indicators.bannerChipLabel(), chip);
        QCOMPARE(indicators.bannerTitle(), title);
        QCOMPARE(indicators.bannerDetail(), detail);
        QCOMPARE(indicators.bannerHoursLine(), hours);
        QCOMPARE(indicators.bannerSyncNow(), syncNow);
        QCOMPARE(indicators.bannerReview(), review);
    }

    // The sheet has a single button, so these rows fix which action it carries and whether it can
    // be pressed.
    void sheetButtonChoice_data() {
        QTest::addColumn<World>("world");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("online with work waiting")
            << World{.pending = 1} << int(SheetAction::syncNow) << "Sync now" << true;
        // The action remains "sync now" during a run; only the label changes and the button is
        // disabled, so a second run cannot be started from it.
        QTest::newRow("a run in progress") << World{.pending = 3, .syncing = true}
                                           << int(SheetAction::syncNow) << "Syncing…" << false;
        // Waiting items cannot be sent while offline, so the button only closes the sheet.
        QTest::newRow("offline with work waiting")
            << World{.online = false, .pending = 3} << int(SheetAction::close) << "Close" << true;
        QTest::newRow("all synced") << World{} << int(SheetAction::close) << "Close" << true;
        QTest::newRow("items to review")
            << World{.review = 2} << int(SheetAction::reviewIssues) << "Review sync issues" << true;
        // Reviewing does not depend on a connection, so it is offered offline too.
        QTest::newRow("offline with items to review")
            << World{.online = false, .review = 2} << int(SheetAction::reviewIssues)
            << "Review sync issues" << true;
    }
    void sheetButtonChoice() {
        QFETCH(World, world);
        QFETCH(int, action);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        install(world);
        SyncIndicatorState indicators;
        // The sheet is made in two steps: openSheet() takes the values at opening, and sheetFor()
        // combines them with the current state of the services.
        const QVariantMap sheet = indicators.sheetFor(indicators.openSheet());
        QCOMPARE(sheet.value("action").toInt(), action);
        QCOMPARE(sheet.value("actionLabel").toString(), label);
        QCOMPARE(sheet.value("actionEnabled").toBool(), enabled);
    }

    // The sheet keeps its opening values for the heading and first row; the review row,
    // the last-sync line and the button follow the engine.
    void sheetFollowsTheEngineLive() {
        install(World{.pending = 1});
        SyncIndicatorState indicators;
        // These opening values are kept and passed in again after the engine has changed, which is
        // how the test tells frozen rows from live ones.
        const QVariantMap opened = indicators.openSheet();
        QVariantMap sheet = indicators.sheetFor(opened);
        QCOMPARE(sheet.value("waitingValue").toString(), QStringLiteral("1 item"));
        QCOMPARE(sheet.value("waitingHighlighted").toBool(), true);
        QCOMPARE(sheet.value("hoursValue").toString(), QStringLiteral("72h"));
        QCOMPARE(sheet.value("reviewValue").toString(), QString());
        QCOMPARE(sheet.value("lastSyncLine").toString(), QString());

        // The spy starts only now, so signals from building the state or opening the sheet are not
        // counted.
        QSignalSpy changed(&indicators, &SyncIndicatorState::changed);
        m_engine->setSyncing(true);
        m_engine->setPending(0);
        m_engine->setNeedsReview(3);
        m_engine->setStatus(QStringLiteral("Synced 1 operation."));
        // Four setters were called with new values and each gives exactly one change signal; a
        // missed connection or a doubled one would alter the number.
        QCOMPARE(changed.size(), 4);
        sheet = indicators.sheetFor(opened);
        // The engine now has 0 waiting, yet the row still shows the 1 item from opening. The three
        // items to review, which came later, do appear.
        QCOMPARE(sheet.value("waitingValue").toString(), QStringLiteral("1 item"));
        QCOMPARE(sheet.value("reviewValue").toString(), QStringLiteral("3 items"));
        QCOMPARE(sheet.value("lastSyncLine").toString(),
                 QStringLiteral("Last sync: Synced 1 operation."));
        // Three items need review, but the run in progress comes first in the choice of button.
        QCOMPARE(sheet.value("actionLabel").toString(), QStringLiteral("Syncing…"));
        QCOMPARE(sheet.value("actionEnabled").toBool(), false);
        // The badge followed as well.
        QCOMPARE(indicators.badgeLabel(), QStringLiteral("Syncing · 0"));
        // Offline takes over from the running sync. The waiting count is 0, and unlike the syncing
        // label just before, the offline label leaves a zero out.
        m_network->set(false);
        QCOMPARE(indicators.badgeLabel(), QStringLiteral("Offline"));
        // The lock then takes over from offline. All three services are followed by the same state
        // object without a reload.
        m_lease->setLocked(true);
        QCOMPARE(indicators.badgeLabel(), QStringLiteral("Sync locked"));
    }

    // Checks that the state object passes requests on to the registered callbacks, and that it
    // holds back a manual sync when there is no engine to run it.
    void actionsReachTheirServices() {
        install(World{.pending = 2});
        SyncIndicatorState indicators;
        QVERIFY(indicators.bannerSyncNowEnabled());
        indicators.startManualSync();
        indicators.openSyncIssues();
        QCOMPARE(m_manualSyncs, 1);
        QCOMPARE(m_issuesOpened, 1);
        // Without a sync engine "Sync now" is disabled and does nothing.
        install(World{.engine = false});
        // The state was built on the previous set of fakes, which install() has just replaced, so
        // it has to pick up the new sources before it is read again.
        indicators.reload();
        QVERIFY(!indicators.bannerSyncNowEnabled());
        indicators.startManualSync();
        // Still 1 from the first call: the start callback is registered in this world too, so the
        // request must have been stopped inside the state object.
        QCOMPARE(m_manualSyncs, 1);
    }

    void itemCounts() {
        // No context is given, and the texts that follow expect English from that.
        const auto english = pazuno::AppLocalizationsX::l10n(nullptr);
        // Zero takes the plural form, and only exactly one takes the singular.
        QCOMPARE(pazuno::sync_indicators::items(0, *english), QStringLiteral("0 items"));
        QCOMPARE(pazuno::sync_indicators::items(1, *english), QStringLiteral("1 item"));
        QCOMPARE(pazuno::sync_indicators::items(12, *english), QStringLiteral("12 items"));
    }
};

PAZUNO_TEST_MAIN(TestSyncIndicators)
#include "tst_sync_indicators.moc"
