// What the user is shown when a sync run ends: a toast for automatic runs, a dialog for
// the runs they asked for, nothing for silent runs and busy refusals.

#include <QtTest>

#include "core/sync/sync_result_notifier.h"
#include "support/test_environment.h"

using pazuno::SyncNotice;
using pazuno::SyncResultNotifier;
using pazuno::SyncRunResult;
using pazuno::SyncTrigger;
using Kind = pazuno::SyncNotice::Kind;
using Tone = pazuno::SyncNotice::Tone;

// Feeds hand-built run results to SyncResultNotifier and checks which notice, if any, reaches a
// recording presenter. The notifier is driven through static calls, so init() installs the
// presenter, two questions about the engine and the test for the issues screen, and cleanup()
// takes them away again. Those hooks read members of the test object when they are called, so a
// test sets up a situation by changing a flag and then calling onRunCompleted(). The table-driven
// tests check the choice of notice and its texts; the others check overlapping runs, a missing
// screen and the wording of counts.
Q_DECLARE_METATYPE(SyncRunResult)
Q_DECLARE_METATYPE(SyncTrigger)

namespace {
// Keeps a copy of what it is told to show, in order of arrival, so a test can check both that a
// notice came and that it came once.
class RecordingPresenter : public pazuno::SyncNoticePresenter {
public:
    // The answer to hasScreen(). It starts as true, so a test has to clear it to get the fallback
    // without a screen.
    bool screen = true;
    QList<SyncNotice> shown;
    bool hasScreen() const override { return screen; }
    void show(const SyncNotice& notice) override { shown.append(notice); }
};

// The argument order matters: conflicts come before failures here, while the dialog text lists
// failures first. result(1, 1, 2, 3, 4) means 1 synced, 1 conflict, 2 failed, 3 pending and 4 to
// review.
SyncRunResult result(qint64 synced, qint64 conflicts, qint64 failed, qint64 pending, qint64 review,
                     QString message = {}, bool busy = false) {
    SyncRunResult r;
    r.synced = synced;
    r.conflicts = conflicts;
    r.failed = failed;
    r.pending = pending;
    r.needsReview = review;
    r.message = std::move(message);
    r.busy = busy;
    return r;
}
}  // namespace

class TestSyncResultNotices : public QObject {
    Q_OBJECT

    RecordingPresenter m_presenter;
    // This flag and the next answer the two functions given to attach(): whether a manual pass is
    // running, and whether a rerun is queued.
    bool m_manualRunning = false;
    bool m_rerun = false;
    bool m_onIssues = false;

private slots:
    // Qt Test calls this before each data row as well as before each plain test function, so
    // notices from one row are not counted in the next.
    void init() {
        // Assigning a new presenter empties the list and sets the screen back to true, while the
        // address handed to the notifier stays the same.
        m_presenter = RecordingPresenter{};
        m_manualRunning = false;
        m_rerun = false;
        m_onIssues = false;
        SyncResultNotifier::setPresenter(&m_presenter);
        // The lambdas capture this, not the flag values, so suppression() can change a flag
        // between two runs without attaching again.
        SyncResultNotifier::attach(
            {[this] { return m_manualRunning; }, [this] { return m_rerun; }});
        SyncResultNotifier::setSyncIssuesScreenTest([this] { return m_onIssues; });
    }
    // Runs after a failed check too. The notifier holds a pointer to a member and lambdas that
    // capture this, and these must not outlive the test object.
    void cleanup() {
        SyncResultNotifier::setPresenter(nullptr);
        SyncResultNotifier::detach();
        SyncResultNotifier::setSyncIssuesScreenTest({});
    }

    void perTrigger_data() {
        QTest::addColumn<SyncTrigger>("trigger");
        QTest::addColumn<SyncRunResult>("run");
        // Kind travels as an int, which needs no metatype declaration of its own; the test casts
        // back when comparing.
        QTest::addColumn<int>("kind");
        QTest::newRow("automatic: a toast")
            << SyncTrigger::automatic << result(3, 0, 0, 2, 0) << int(Kind::toast);
        QTest::newRow("manual: a dialog")
            << SyncTrigger::manual << result(3, 0, 0, 0, 0) << int(Kind::dialog);
        // The counts include a conflict, a failure and rows to review, so the row shows that a
        // silent trigger outweighs even bad news.
        QTest::newRow("silent: nothing")
            << SyncTrigger::silent << result(3, 1, 1, 0, 2) << int(Kind::none);
        QTest::newRow("busy automatic: nothing")
            << SyncTrigger::automatic << result(0, 0, 0, 0, 0, "Sync is still running.", true)
            << int(Kind::none);
        // A manual run whose counts are all zero does get a dialog (see "refused, nothing queued"
        // below), so zero counts alone would not explain the silence here.
        QTest::newRow("busy manual: nothing")
            << SyncTrigger::manual << SyncRunResult::stillRunning() << int(Kind::none);
        // Pending and review counts are not enough for an automatic notice: with 5 pending and 3
        // to review, but nothing synced, failed or in conflict, the user is not disturbed.
        QTest::newRow("automatic with nothing done: nothing")
            << SyncTrigger::automatic << result(0, 0, 0, 5, 3) << int(Kind::none);
    }
    void perTrigger() {
        QFETCH(SyncTrigger, trigger);
        QFETCH(SyncRunResult, run);
        QFETCH(int, kind);
        SyncResultNotifier::onRunCompleted(run, trigger);
        // Returns early because first() may not be called on an empty list.
        if (kind == int(Kind::none)) {
            QVERIFY(m_presenter.shown.isEmpty());
            return;
        }
        QCOMPARE(m_presenter.shown.size(), 1);
        QCOMPARE(int(m_presenter.shown.first().kind), kind);
    }

    void toasts_data() {
        QTest::addColumn<SyncRunResult>("run");
        QTest::addColumn<bool>("onIssues");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("tap");
        // The title counts what was synced; the 2 pending operations appear only in the
        // description.
        QTest::newRow("synced 3, 2 pending")
            << result(3, 0, 0, 2, 0) << false << int(Tone::success) << "Synced 3 operations"
            << "2 still pending." << false;
        QTest::newRow("synced 1") << result(1, 0, 0, 0, 0) << false << int(Tone::success)
                                  << "Synced 1 operation"
                                  << "" << false;
        // The title adds failures and conflicts: 1 + 1 gives "2 operations". Rows to review make
        // the toast open Sync Issues when tapped.
        QTest::newRow("failed and conflict, to review")
            << result(0, 1, 1, 0, 2) << false << int(Tone::warning) << "2 operations failed to sync"
            << "Tap to review in Sync Issues." << true;
        // Same run, but the user is already on the target screen: the text stays and only the tap
        // is switched off.
        QTest::newRow("the same on the sync-issues screen")
            << result(0, 1, 1, 0, 2) << true << int(Tone::warning) << "2 operations failed to sync"
            << "Tap to review in Sync Issues." << false;
        // With nothing to review the description promises a retry, and the 2 pending operations
        // are not mentioned separately.
        QTest::newRow("failed, will retry")
            << result(0, 0, 2, 2, 0) << false << int(Tone::warning) << "2 operations failed to sync"
            << "Will retry automatically." << false;
        // A failure takes over the title even when more operations succeeded; the 4 synced ones
        // move to the front of the description.
        QTest::newRow("some synced, one failed")
            << result(4, 0, 1, 1, 0) << false << int(Tone::warning) << "1 operation failed to sync"
            << "Synced 4 operations. Will retry automatically." << false;
    }
    void toasts() {
        QFETCH(SyncRunResult, run);
        QFETCH(bool, onIssues);
        QFETCH(int, tone);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(bool, tap);
        // Must be set before the run is reported, since the notifier asks for the screen while it
        // builds the notice.
        m_onIssues = onIssues;
        SyncResultNotifier::onRunCompleted(run, SyncTrigger::automatic);
        QCOMPARE(m_presenter.shown.size(), 1);
        const SyncNotice& notice = m_presenter.shown.first();
        QCOMPARE(notice.kind, Kind::toast);
        QCOMPARE(int(notice.tone), tone);
        QCOMPARE(notice.title, title);
        QCOMPARE(notice.description, description);
        QCOMPARE(notice.tapOpensIssues, tap);
        QCOMPARE(notice.durationMs, 4000);
    }

    // An empty string in the cancel column means that the dialog has no cancel button at all.
    void dialogs_data() {
        QTest::addColumn<SyncRunResult>("run");
        QTest::addColumn<bool>("onIssues");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("issues");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("everything synced")
            << result(5, 0, 0, 0, 0, "All operations synced successfully!") << false
            << "Sync Complete"
            << "All operations synced successfully!\n\nSynced: 5 operations" << false << "OK"
            << "";
        // Pending work alone sets hasIssues and the "Incomplete" title, yet the dialog keeps its
        // single OK button: there is nothing to review.
        QTest::newRow("connection lost with 4 pending")
            << result(0, 0, 0, 4, 0, "Lost the connection.") << false << "Sync Incomplete"
            << "Lost the connection.\n\nStill pending: 4" << true << "OK"
            << "";
        QTest::newRow("one conflict")
            << result(0, 1, 0, 0, 1, "1 operation hit a conflict.") << false
            << "Sync Finished With Issues"
            << "1 operation hit a conflict.\n\nConflicts: 1 operation\nNeeds review: 1" << true
            << "View Issues"
            << "Close";
        // Text and hasIssues match the row above. Only the buttons change, because "View Issues"
        // would lead to the screen already open.
        QTest::newRow("one conflict, on the sync-issues screen")
            << result(0, 1, 0, 0, 1, "1 operation hit a conflict.") << true
            << "Sync Finished With Issues"
            << "1 operation hit a conflict.\n\nConflicts: 1 operation\nNeeds review: 1" << true
            << "OK"
            << "";
        QTest::newRow("refused, pending work")
            << result(0, 0, 0, 3, 0, "Sign in to sync your offline changes.") << false
            << "Sync Incomplete"
            << "Sign in to sync your offline changes.\n\nStill pending: 3" << true << "OK"
            << "";
        QTest::newRow("refused, rows to review")
            << result(0, 0, 0, 0, 2, "Sign in to sync your offline changes.") << false
            << "Sync Finished With Issues"
            << "Sign in to sync your offline changes.\n\nNeeds review: 2" << true << "View Issues"
            << "Close";
        // The title follows the counts, not the message, so all zeros give "Sync Complete". With
        // no count lines, the body is the message without a trailing blank line.
        QTest::newRow("refused, nothing queued")
            << result(0, 0, 0, 0, 0, "Sign in to sync your offline changes.") << false
            << "Sync Complete"
            << "Sign in to sync your offline changes." << false << "OK"
            << "";
        // Fixes the order of the lines when none of the counts is zero; the other rows show that a
        // zero count has no line.
        QTest::newRow("every line in order")
            << result(1, 1, 2, 3, 4, "M") << false << "Sync Finished With Issues"
            << "M\n\nSynced: 1 operation\nFailed: 2 operations\nConflicts: 1 operation\n"
               "Still pending: 3\nNeeds review: 4"
            << true << "View Issues"
            << "Close";
    }
    void dialogs() {
        QFETCH(SyncRunResult, run);
        QFETCH(bool, onIssues);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, issues);
        QFETCH(QString, confirm);
        QFETCH(QString, cancel);
        m_onIssues = onIssues;
        SyncResultNotifier::onRunCompleted(run, SyncTrigger::manual);
        QCOMPARE(m_presenter.shown.size(), 1);
        const SyncNotice& notice = m_presenter.shown.first();
        QCOMPARE(notice.kind, Kind::dialog);
        QCOMPARE(notice.title, title);
        QCOMPARE(notice.body, body);
        QCOMPARE(notice.hasIssues, issues);
        QCOMPARE(notice.confirmLabel, confirm);
        // value_or() lets a missing label compare equal to the empty column. The next check then
        // makes sure it is really missing and not an empty label.
        QCOMPARE(notice.cancelLabel.value_or(QString()), cancel);
        QCOMPARE(notice.cancelLabel.has_value(), !cancel.isEmpty());
        QCOMPARE(notice.confirmOpensIssues, confirm == QLatin1String("View Issues"));
    }

    // The presenter is not cleared between steps, so the expected number of notices grows from 0
    // to 1 to 2.
    void suppression() {
        // An automatic run that ends during a manual pass: the pass reports instead.
        m_manualRunning = true;
        SyncResultNotifier::onRunCompleted(result(2, 0, 0, 0, 0), SyncTrigger::automatic);
        QVERIFY(m_presenter.shown.isEmpty());
        // A manual pass with a rerun queued reports after the rerun.
        m_rerun = true;
        SyncResultNotifier::onRunCompleted(result(2, 0, 0, 0, 0), SyncTrigger::manual);
        QVERIFY(m_presenter.shown.isEmpty());
        // The manual flag is still set, so this step shows that it holds back automatic runs but
        // not the manual run itself.
        m_rerun = false;
        SyncResultNotifier::onRunCompleted(result(2, 0, 0, 0, 0), SyncTrigger::manual);
        QCOMPARE(m_presenter.shown.size(), 1);
        // Without an attached engine nothing is suppressed.
        SyncResultNotifier::detach();
        // The manual flag is still true. The same automatic run was held back at the start; it is
        // shown now because detach() took away the function that reported the flag.
        SyncResultNotifier::onRunCompleted(result(2, 0, 0, 0, 0), SyncTrigger::automatic);
        QCOMPARE(m_presenter.shown.size(), 2);
    }

    void withoutAScreen() {
        m_presenter.screen = false;
        // An automatic toast is dropped when there is no screen; it has no fallback, unlike the
        // manual runs below.
        SyncResultNotifier::onRunCompleted(result(2, 0, 0, 0, 0), SyncTrigger::automatic);
        QVERIFY(m_presenter.shown.isEmpty());
        // A dialog degrades to a toast of the run's message.
        SyncResultNotifier::onRunCompleted(result(0, 0, 1, 0, 0, "1 operation failed."),
                                           SyncTrigger::manual);
        SyncResultNotifier::onRunCompleted(
            result(2, 0, 0, 0, 0, "All operations synced successfully!"), SyncTrigger::manual);
        QCOMPARE(m_presenter.shown.size(), 2);
        QCOMPARE(m_presenter.shown[0].kind, Kind::fallbackToast);
        // The fallback uses the error tone for a failed operation, where an automatic toast uses
        // warning, and carries its text in message.
        QCOMPARE(m_presenter.shown[0].tone, Tone::error);
        QCOMPARE(m_presenter.shown[0].message, QStringLiteral("1 operation failed."));
        QCOMPARE(m_presenter.shown[1].tone, Tone::success);
    }

    // Only 1 takes the singular; 0 is worded like the larger counts.
    void ops() {
        QCOMPARE(pazuno::syncOps(0), QStringLiteral("0 operations"));
        QCOMPARE(pazuno::syncOps(1), QStringLiteral("1 operation"));
        QCOMPARE(pazuno::syncOps(2), QStringLiteral("2 operations"));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
PAZUNO_TEST_MAIN(TestSyncResultNotices)
#include "tst_sync_result_notices.moc"
