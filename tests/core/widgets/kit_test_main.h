#pragma once
// A test main for tests that render Qt Quick: the private environment of every test,
// with a GUI application object, the kit's QML types registered, and a message handler
// that fails the test on any QML warning.

#include <QGuiApplication>
#include <QQmlEngine>
#include <QStringList>

#include "core/widgets/kit_types.h"
#include "support/test_environment.h"

namespace pazuno::test {

// QML warnings seen since the last take (any "qml" category or a QML file location),
// except the Qt-internal lines of allowedQtLines() (support/qml_output_trap.h).
QStringList& qmlWarnings();
QStringList takeQmlWarnings();
// Puts the trap in front of the message handler in place now (which it passes every
// message on to).
void installQmlWarningTrap();
// Runs the test object like QTest::qExec, with the trap in front of the test log's own
// handler: qExec installs that handler when it starts, replacing one installed before.
int execWithQmlWarningTrap(QObject* testObject, int argc, char** argv);

}  // namespace pazuno::test

#define PAZUNO_QUICK_TEST_MAIN(TestObject)                                  \
    int main(int argc, char** argv) {                                       \
        pazuno::test::isolateEnvironment();                                 \
        QGuiApplication app(argc, argv);                                    \
        pazuno::registerKitQmlTypes();                                      \
        TestObject tc;                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                          \
        return pazuno::test::execWithQmlWarningTrap(&tc, argc, argv);       \
    }
