// The sync run's result and trigger: their text forms and the "still running" value.

#include "core/sync/sync_run_result.h"
#include "support/test_environment.h"

using namespace pazuno;

// Qt Test carries column values as QVariant, so the enum must be a declared metatype. The macro
// belongs at global scope, before the first use in addColumn.
Q_DECLARE_METATYPE(pazuno::SyncTrigger)

class TestSyncRunResult : public QObject {
    Q_OBJECT

private slots:
    void triggerTexts_data() {
        QTest::addColumn<SyncTrigger>("trigger");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The automatic trigger is spelt "auto" in text although the enumerator is `automatic`.
        QTest::newRow("automatic") << SyncTrigger::automatic << "auto"
                                   << "SyncTrigger.auto";
        QTest::newRow("manual") << SyncTrigger::manual << "manual"
                                << "SyncTrigger.manual";
        QTest::newRow("silent") << SyncTrigger::silent << "silent"
                                << "SyncTrigger.silent";
    }
    void triggerTexts() {
        QFETCH(SyncTrigger, trigger);
        QFETCH(QString, name);
        QFETCH(QString, text);
        // The short name stands alone, while toString puts "SyncTrigger." in front of it: "auto"
        // becomes "SyncTrigger.auto".
        QCOMPARE(syncTriggerName(trigger), name);
        QCOMPARE(toString(trigger), text);
    }

    void stillRunningIsABusyResultWithNoCounts() {
        // With all counts at zero, the busy flag and the message are what tell this result from a
        // run that had nothing to do.
        const SyncRunResult& r = SyncRunResult::stillRunning();
        QCOMPARE(r.toString(),
                 QStringLiteral("SyncRunResult(synced: 0, conflicts: 0, failed: 0, pending: 0, "
                                "needsReview: 0, busy: true, message: Sync is still running.)"));
    }
};

PAZUNO_TEST_MAIN(TestSyncRunResult)
#include "tst_sync_run_result.moc"
