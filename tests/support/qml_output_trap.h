#pragma once
// What counts as a QML error or warning in a program's output, for the two traps that
// fail a test on one: the Qt Quick screen tests' message handler (kit_test_main) and the
// end-to-end harness, which reads the bundle's printed lines.
//
// A few lines that Qt prints about itself are not the program's fault; they are listed
// once, by their exact text, each with the reason it is harmless. Anything else from QML
// (a TypeError, a ReferenceError, "Cannot read property", "is not a function", a binding
// loop, a component that failed to load, two documents that import each other, a
// delegate model asked for a row it does not hold, a line with a QML document's
// location) fails.

#include <QString>
#include <QStringList>
#include <vector>

namespace pazuno::test {

struct AllowedQtLine {
    const char* text;    // the whole line, exactly as Qt prints it
    const char* reason;  // why it is not the program's fault
};

// The lines Qt prints about itself that no test fails on.
const std::vector<AllowedQtLine>& allowedQtLines();
[[nodiscard]] bool isAllowedQtLine(const QString& line);

// Whether one printed line is a QML error or warning (allowed lines are not).
[[nodiscard]] bool isQmlProblemLine(const QString& line);
// The QML errors and warnings among a program's output, in order.
[[nodiscard]] QStringList qmlProblems(const QString& output);
// The failure text of a program whose output holds QML errors or warnings, naming them;
// empty when it holds none.
[[nodiscard]] QString qmlProblemVerdict(const QString& program, const QString& output);

}  // namespace pazuno::test
