#include "kit_test_main.h"

#include <QMutex>
#include <QMutexLocker>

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
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml) {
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

void installQmlWarningTrap() { g_previous = qInstallMessageHandler(trap); }

}  // namespace pazuno::test
