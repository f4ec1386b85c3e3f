// The dialogs C++ code opens: answered by the host's report, the first report only;
// nothing is asked without a host, and a host that goes answers its open dialogs.

#include <QtTest>

#include "core/widgets/dialog_center.h"
#include "support/test_environment.h"

using namespace pazuno;
using pazuno::test::await;

// Checks how a dialog opened from C++ gets its outcome. show() hands back a task, the center
// announces the dialog through dialogRequested with an id, and finish() with that id completes the
// task. A host has to be attached before show(), or the outcome is dismissed at once. Plain
// QObjects stand as hosts, and the test's own slot gives the answers.
class TestDialogCenter : public QObject {
    Q_OBJECT

private slots:
    void theHostsReportIsTheOutcome_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("outcome");
        QTest::newRow("main button") << "confirm" << int(DialogOutcome::confirm);
        QTest::newRow("second button") << "cancel" << int(DialogOutcome::cancel);
        QTest::newRow("third button") << "alternate" << int(DialogOutcome::alternate);
        QTest::newRow("closed otherwise") << "" << int(DialogOutcome::dismissed);
    }
    void theHostsReportIsTheOutcome() {
        QFETCH(QString, report);
        QFETCH(int, outcome);
        DialogCenter center;
        QObject host;
        center.attachHost(&host);
        QList<QVariantMap> shown;
        connect(&center, &DialogCenter::dialogRequested, this,
                [&](int id, const QVariantMap& options) {
                    shown << options;
                    center.finish(id, report);
                    // The rows that report something other than "confirm" prove this: if the
                    // second report won, their outcome would be confirm.
                    center.finish(id, QStringLiteral("confirm"));  // too late: ignored
                });
        // The last field is left unset, so the options sent to the host must say hasCancel is
        // false.
        DialogRequest request{QStringLiteral("Title"), QStringLiteral("info"),
                              QStringLiteral("Message"), QStringLiteral("OK"), std::nullopt};
        QCOMPARE(int(await(center.show(request))), outcome);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].value("hasCancel").toBool(), false);
        QCOMPARE(shown[0].value("confirmLabel").toString(), QStringLiteral("OK"));
        QCOMPARE(shown[0].value("alternateLabel").toString(), QString());  // none
        QCOMPARE(center.openCount(), 0);
    }

    void withoutAHostNothingIsAsked() {
        DialogCenter center;
        int requested = 0;
        connect(&center, &DialogCenter::dialogRequested, this, [&] { ++requested; });
        // Nobody answers here, so the await returns only because show() settles by itself.
        QCOMPARE(await(center.show({})), DialogOutcome::dismissed);
        QCOMPARE(requested, 0);
    }

    void aHostThatGoesAnswersItsDialogs() {
        DialogCenter center;
        auto host = std::make_unique<QObject>();
        QObject second;
        center.attachHost(host.get());
        center.attachHost(&second);
        // The host attached last is the active one; detaching it makes the earlier one active
        // again.
        QCOMPARE(center.activeHost(), &second);
        center.detachHost(&second);
        QCOMPARE(center.activeHost(), host.get());
        // Kept without awaiting, since no one reports on this dialog. It already counts as open,
        // and detaching the last host is what ends it.
        QCoro::Task<DialogOutcome> open = center.show({});
        QCOMPARE(center.openCount(), 1);
        center.detachHost(host.get());
        QVERIFY(!center.hasHost());
        QCOMPARE(await(std::move(open)), DialogOutcome::dismissed);
    }
};

PAZUNO_TEST_MAIN(TestDialogCenter)
#include "tst_dialog_center.moc"
