#pragma once
// The one thread that reads long answers: the parse of an answer's body and the records made
// of a long list run here, never on the UI thread. One thread, kept for the whole run: jobs
// end in the order they were given, and the memory a parse used stays with one heap of the
// C library, where the next parse finds it again (a release after a burst gives back what it
// no longer holds).

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QThreadPool;

namespace pazuno {

// The worker's pool (one thread). Needs the application object; it goes with it.
QThreadPool& answerWorker();

// Runs `job` on the worker; the caller resumes on its own thread once it has run. The job
// must not throw.
QCoro::Task<> onAnswerWorker(std::function<void()> job);

// Lets go of `held` on the worker: the last owner of a list of thousands frees it there,
// not on the UI thread.
void releaseOnAnswerWorker(std::shared_ptr<const void> held);

}  // namespace pazuno
