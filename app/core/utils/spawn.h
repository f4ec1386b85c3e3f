#pragma once
// Fire-and-forget work: the one way to start a task that nobody awaits (a screen's load,
// a save that goes on by itself, a sync run started by a signal).
//
// The task runs to its end on its own. What becomes of its error is decided here, once:
// - an expected ending (ExpectedEnding: the object it served was destroyed, the session
//   it worked for ended, the application is stopping) ends it in silence;
// - any other error is a fault: a console warning "<context> failed: <text>" and one
//   non-fatal entry in the local error log (through the registered CrashReporter;
//   console only before it is registered). The text is redacted first.
// A task that wants to show its failure to the user handles it itself; nothing escapes.

#include <qcoro/qcorotask.h>

#include <QDeadlineTimer>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

#include "core/utils/expected_ending.h"

namespace pazuno {

// Calls start() now (inside the guard, so a throw while starting is handled too) and lets
// the task run. `context` names the work for the log, e.g. "[SalesController] reload".
void spawn(std::function<QCoro::Task<>()> start, QString context);
// The same for a task already started.
void spawn(QCoro::Task<> task, QString context);

namespace spawn_detail {
template <class T>
QCoro::Task<> dropValue(QCoro::Task<T> task) {
    co_await task;
}
}  // namespace spawn_detail

// A task whose value nobody needs (a task without one takes the overload above).
template <class T>
void spawn(QCoro::Task<T> task, QString context) {
    spawn(spawn_detail::dropValue(std::move(task)), std::move(context));
}

// What spawn does with a task's error: nothing for none or an expected ending, else the
// warning and the non-fatal entry. For work that must catch its error itself (to do
// something after it) and still report it the same way.
void reportBackgroundFailure(const std::exception_ptr& error, const QString& context);

// Tasks started through spawn whose coroutine still exists (running or suspended).
int runningTasks();

// Runs this thread's event loop until every spawned task has ended or the deadline passes;
// true when none is left. For the end of the process, once the services are closed: the
// waits a task is still in then end with an error (a cancelled request, a closed
// database), but their resumptions arrive through the event loop, and a task left
// suspended when the process ends is never freed.
bool finishRunningTasks(QDeadlineTimer deadline);

}  // namespace pazuno
