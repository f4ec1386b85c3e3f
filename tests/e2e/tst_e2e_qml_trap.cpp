// The end-to-end harness fails a test on a QML error or warning the program prints. Its
// trap is proven here on a deliberate error: the bundle's own host and engine run a
// stand-in application whose page reads through a missing object and calls a function
// nobody defined. The trap names both lines, as the harness does when a session ends;
// the program's ordinary lines and the listed Qt-internal ones pass it.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop_session.h"
#include "support/qml_output_trap.h"
#include "support/test_environment.h"

using pazuno::test::e2e::Child;
using pazuno::test::e2e::scaled;

namespace {

const QString kBundle = QStringLiteral(PAZUNO_BUNDLE_DIR);
const QString kBrokenApp = QStringLiteral(PAZUNO_QML_ERROR_APP);

// A bundle beside the real one: the same host program and libraries, the stand-in
// application code in its data folder.
bool makeBundle(const QString& folder, QString* why) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("data"))) {
        *why = QStringLiteral("cannot create the bundle's folders");
        return false;
    }
    // The host finds its folder from its own file: it is copied, the rest linked.
    if (!QFile::copy(kBundle + QStringLiteral("/pazuno"), dir.filePath(QStringLiteral("pazuno"))) ||
        !QFile::link(kBundle + QStringLiteral("/lib"), dir.filePath(QStringLiteral("lib"))) ||
        !QFile::link(kBundle + QStringLiteral("/data/assets"),
                     dir.filePath(QStringLiteral("data/assets"))) ||
        !QFile::link(kBrokenApp, dir.filePath(QStringLiteral("data/libapp.so")))) {
        *why = QStringLiteral("cannot put the bundle together in ") + folder;
        return false;
    }
    return true;
}

}  // namespace

class TestE2eQmlTrap : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!QFile::exists(kBundle + QStringLiteral("/pazuno")))
            QSKIP("the bundle is not built");
    }

    void aDeliberateQmlErrorFailsTheRun() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString why;
        QVERIFY2(makeBundle(folder.filePath(QStringLiteral("bundle")), &why), qPrintable(why));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("home"))));

        Child program(QStringLiteral("pazuno"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("home")));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        program.setEnvironment(env);
        QVERIFY(program.start(folder.filePath(QStringLiteral("bundle/pazuno")), {}));
        QVERIFY2(program.waitFor(QStringLiteral("notDefinedAnywhere"), scaled(20000)),
                 qPrintable(program.output()));
        program.stop(scaled(5000));

        const QString output = program.output();
        const QStringList problems = pazuno::test::qmlProblems(output);
        const auto has = [&problems](const char* text) {
            return std::any_of(problems.cbegin(), problems.cend(), [text](const QString& line) {
                return line.contains(QLatin1String(text));
            });
        };
        QVERIFY2(has("Broken.qml:8: TypeError: Cannot read property 'isLoading' of null"),
                 qPrintable(output));
        QVERIFY2(has("ReferenceError: notDefinedAnywhere is not defined"), qPrintable(output));
        const QString verdict = pazuno::test::qmlProblemVerdict(QStringLiteral("The program"), output);
        QVERIFY(verdict.contains(QLatin1String("TypeError")));
        QVERIFY(verdict.contains(QLatin1String("ReferenceError")));
    }

    // What the trap lets through: the program's own lines, and each listed Qt line.
    void ordinaryLinesPass() {
        QString output = QStringLiteral(
            "[App] route: /sales\n"
            "[App] toast: Payment recorded.\n"
            "[Host] window resized: client=1280x800\n"
            "[App] sync run: pending=0 synced=1\n");
        for (const auto& allowed : pazuno::test::allowedQtLines())
            output += QString::fromUtf8(allowed.text) + QLatin1Char('\n');
        QVERIFY2(pazuno::test::qmlProblems(output).isEmpty(),
                 qPrintable(pazuno::test::qmlProblems(output).join(QLatin1Char('\n'))));
        QVERIFY(pazuno::test::qmlProblemVerdict(QStringLiteral("The program"), output).isEmpty());
        // A binding loop and a console warning of a page are not let through.
        QVERIFY(pazuno::test::isQmlProblemLine(QStringLiteral(
            "qrc:/qml/Pazuno/Sales/Page.qml:4:5: QML Text: Binding loop detected for property "
            "\"width\"")));
        QVERIFY(pazuno::test::isQmlProblemLine(QStringLiteral("qml: [Team] component failed")));
    }

    // What a list view's delegate model prints about a row it does not hold has no QML
    // location and no category, yet it is a view and its model out of step: it fails too.
    void delegateModelLinesFail_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("cancel") << "DelegateModel::cancel: index out range 6 5";
        QTest::newRow("item") << "DelegateModel::item: index out range 3 3";
    }
    void delegateModelLinesFail() {
        QFETCH(QString, line);
        QVERIFY(pazuno::test::isQmlProblemLine(line));
        QVERIFY(pazuno::test::qmlProblemVerdict(QStringLiteral("The program"),
                                                QStringLiteral("[App] route: /inventory\n") + line)
                    .contains(line));
    }
};

PAZUNO_TEST_MAIN(TestE2eQmlTrap)
#include "tst_e2e_qml_trap.moc"
