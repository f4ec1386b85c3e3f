#include "support/qml_output_trap.h"

#include <QRegularExpression>

namespace pazuno::test {

// Each entry: the exact line and why it is harmless. The whole suite (the Qt Quick tests
// and every end-to-end run of the bundle) prints no such line with Qt 6.4 today, so the
// list is empty; a line is added here only with the reason it is Qt's and not ours.
const std::vector<AllowedQtLine>& allowedQtLines() {
    static const std::vector<AllowedQtLine> lines{};
    return lines;
}

bool isAllowedQtLine(const QString& line) {
    for (const AllowedQtLine& allowed : allowedQtLines())
        if (line == QLatin1String(allowed.text)) return true;
    return false;
}

bool isQmlProblemLine(const QString& line) {
    if (line.trimmed().isEmpty() || isAllowedQtLine(line)) return false;
    // A QML document's location ("qrc:/…/Page.qml:22: …", "…/page.js:4:1: …"), or what
    // the engine prints without one.
    static const QRegularExpression location(QStringLiteral(R"(\.(qml|js|mjs):\d+)"));
    if (location.match(line).hasMatch()) return true;
    static const QStringList markers{
        QStringLiteral("TypeError:"),
        QStringLiteral("ReferenceError:"),
        QStringLiteral("RangeError:"),
        QStringLiteral("SyntaxError:"),
        QStringLiteral("Cannot read property"),
        QStringLiteral("is not a function"),
        QStringLiteral("Binding loop detected"),
        QStringLiteral("QQmlComponent:"),
        QStringLiteral("QQmlExpression:"),
        QStringLiteral("Unable to assign"),
        QStringLiteral("Cannot assign"),
        // The delegate model of a list, grid or repeater speaking of a row it does not
        // hold ("DelegateModel::cancel: index out range 6 5", "…::item: index out range"):
        // a view and its model out of step.
        QStringLiteral("DelegateModel::"),
        // The type loader naming two documents that import each other: neither loads.
        QStringLiteral("Cyclic dependency detected"),
    };
    for (const QString& marker : markers)
        if (line.contains(marker)) return true;
    // console.warn and console.error of a QML document.
    return line.startsWith(QLatin1String("qml: ")) || line.startsWith(QLatin1String("js: "));
}

QStringList qmlProblems(const QString& output) {
    QStringList problems;
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (isQmlProblemLine(line)) problems << line;
    return problems;
}

QString qmlProblemVerdict(const QString& program, const QString& output) {
    const QStringList problems = qmlProblems(output);
    if (problems.isEmpty()) return {};
    return QStringLiteral("%1 printed %2 QML error or warning line(s):\n%3")
        .arg(program)
        .arg(problems.size())
        .arg(problems.join(QLatin1Char('\n')));
}

}  // namespace pazuno::test
