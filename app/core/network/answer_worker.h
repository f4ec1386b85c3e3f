#pragma once
// The one thread that reads long answers: the parse of an answer's body and the records made
// of a long list run here, never on the UI thread. One thread, kept for the whole run: jobs
// end in the order they were given, and the memory a parse used stays with one heap of the
// C library, where the next parse finds it again (a release after a burst gives back what it
// no longer holds).

class QThreadPool;

namespace pazuno {

// The worker's pool (one thread). Needs the application object; it goes with it.
QThreadPool& answerWorker();

}  // namespace pazuno
