#pragma once
// The answer worker held for a test: whatever is given to it waits until release() (or the
// holder's end, whatever the test's outcome: the worker serves every later answer).

#include <QFuture>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include "core/network/answer_worker.h"

namespace pazuno::test {

class HeldAnswerWorker {
public:
    HeldAnswerWorker()
        : m_held(QtConcurrent::run(&pazuno::answerWorker(), [this] { m_gate.acquire(); })) {}
    ~HeldAnswerWorker() { release(); }
    HeldAnswerWorker(const HeldAnswerWorker&) = delete;
    HeldAnswerWorker& operator=(const HeldAnswerWorker&) = delete;

    void release() {
        if (m_released) return;
        m_released = true;
        m_gate.release();
        m_held.waitForFinished();
    }

private:
    QSemaphore m_gate;
    bool m_released = false;
    QFuture<void> m_held;
};

}  // namespace pazuno::test
