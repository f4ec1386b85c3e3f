#pragma once
// Test process set-up: private HOME and XDG folders, a fixed time zone and
// offscreen rendering, made before the application object exists.

#include <QCoreApplication>
#include <QString>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace pazuno::test {

// Creates a fresh private root (mode 0700, removed at exit) and points HOME,
// XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR
// into it; sets TZ=Africa/Lagos and QT_QPA_PLATFORM=offscreen.
void isolateEnvironment();
// The private root made by isolateEnvironment().
QString privateRoot();

// Runs the event loop until the task finishes (tests only: the application never
// nests event loops). Fails the test and throws when it takes longer than timeout.
template <class T>
T await(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace pazuno::test

#define PAZUNO_TEST_MAIN(TestObject)                    \
    int main(int argc, char** argv) {                   \
        pazuno::test::isolateEnvironment();             \
        QCoreApplication app(argc, argv);               \
        app.setAttribute(Qt::AA_Use96Dpi, true);        \
        TestObject tc;                                  \
        QTEST_SET_MAIN_SOURCE_PATH                      \
        return QTest::qExec(&tc, argc, argv);           \
    }

#include "support/test_environment_impl.h"
