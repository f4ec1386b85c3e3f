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

// QML warnings seen since the last take (any "qml" category or a QML file location).
QStringList& qmlWarnings();
QStringList takeQmlWarnings();
void installQmlWarningTrap();

}  // namespace pazuno::test

#define PAZUNO_QUICK_TEST_MAIN(TestObject)     \
    int main(int argc, char** argv) {          \
        pazuno::test::isolateEnvironment();    \
        QGuiApplication app(argc, argv);       \
        pazuno::registerKitQmlTypes();         \
        pazuno::test::installQmlWarningTrap(); \
        TestObject tc;                         \
        QTEST_SET_MAIN_SOURCE_PATH             \
        return QTest::qExec(&tc, argc, argv);  \
    }
