#pragma once
// What the screenshot tool holds against a page besides its picture: the QML errors and
// warnings printed while it was drawn, by the one rule the end-to-end harness applies to
// the bundle's output (support/qml_output_trap.h), and the share of the pages one of the
// tool's processes draws when several draw the pages side by side.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <optional>

#include "support/qml_output_trap.h"

namespace pazuno::test::screenshots {

namespace detail {
inline QtMessageHandler g_previous = nullptr;
inline QMutex g_mutex;
inline QStringList& problems() {
    static QStringList lines;
    return lines;
}
// Each message is read line by line as Qt's default pattern prints it: the category
// first unless it is the default one.
inline void trap(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QLatin1String category(context.category ? context.category : "default");
    const QString printed =
        category == QLatin1String("default") ? message : category + QStringLiteral(": ") + message;
    {
        QMutexLocker lock(&g_mutex);
        for (const QString& line : printed.split(QLatin1Char('\n')))
            if (isQmlProblemLine(line)) problems() << line;
    }
    if (g_previous) g_previous(type, context, message);
}
}  // namespace detail

// Puts the trap in front of the message handler in place (every message still reaches it).
inline void installQmlProblemTrap() {
    const QtMessageHandler previous = qInstallMessageHandler(detail::trap);
    if (previous != detail::trap) detail::g_previous = previous;
}

// The QML problem lines printed since the last take.
inline QStringList takeQmlProblems() {
    QMutexLocker lock(&detail::g_mutex);
    QStringList taken;
    taken.swap(detail::problems());
    return taken;
}

// One process's share of the pages: "K/N" (from 0) takes every N-th of the pages to draw,
// starting with the K-th. Empty: all of them. nullopt: a text that is not such a share.
struct Share {
    int index = 0;
    int count = 1;
    [[nodiscard]] bool takes(int nth) const { return nth % count == index; }
};
inline std::optional<Share> parseShare(const QString& text) {
    if (text.trimmed().isEmpty()) return Share{};
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 2) return std::nullopt;
    bool indexOk = false;
    bool countOk = false;
    const int index = parts[0].toInt(&indexOk);
    const int count = parts[1].toInt(&countOk);
    if (!indexOk || !countOk || count < 1 || count > 256 || index < 0 || index >= count)
        return std::nullopt;
    return Share{index, count};
}

}  // namespace pazuno::test::screenshots
