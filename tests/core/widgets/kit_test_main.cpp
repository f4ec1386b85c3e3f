#include "kit_test_main.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTest>

#include "support/qml_output_trap.h"

namespace pazuno::test {

namespace {
QtMessageHandler g_previous = nullptr;
QMutex g_mutex;

void trap(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    const QString file = QString::fromLatin1(context.file ? context.file : "");
    const bool fromQml =
        category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js")) ||
        file.endsWith(QLatin1String(".qml")) || message.contains(QLatin1String(".qml:"));
    // The line as the default message pattern prints it: the category first unless it is
    // the default one.
    const QString printed = category.isEmpty() || category == QLatin1String("default")
                                ? message
                                : category + QStringLiteral(": ") + message;
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml && !isAllowedQtLine(printed)) {
        QMutexLocker lock(&g_mutex);
        qmlWarnings().append(message);
    }
    if (g_previous) g_previous(type, context, message);
}
}  // namespace

QStringList& qmlWarnings() {
    static QStringList warnings;
    return warnings;
}

QStringList takeQmlWarnings() {
    QMutexLocker lock(&g_mutex);
    QStringList taken;
    taken.swap(qmlWarnings());
    return taken;
}

void installQmlWarningTrap() {
    const QtMessageHandler previous = qInstallMessageHandler(trap);
    // Installed twice in a row, the trap must not pass messages to itself.
    if (previous != trap) g_previous = previous;
}

int execWithQmlWarningTrap(QObject* testObject, int argc, char** argv) {
    // What qExec does, with the trap installed once the test log has put its handler in.
    QTest::qInit(testObject, argc, argv);
    installQmlWarningTrap();
    const int failures = QTest::qRun();
    QTest::qCleanup();
    return failures;
}

}  // namespace pazuno::test
