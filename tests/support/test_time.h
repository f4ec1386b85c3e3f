#pragma once
// How long a test waits for the program under test. A sanitizer build runs several
// times slower, and scripts/test --sanitize says by how much (PAZUNO_TEST_TIME_FACTOR),
// so a bound that is generous in a normal build keeps its meaning there.

#include <QTest>
#include <QtGlobal>

namespace pazuno::test {

[[nodiscard]] inline int scaledWait(int ms) {
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("PAZUNO_TEST_TIME_FACTOR", &ok);
    return ok && factor > 1 ? ms * factor : ms;
}

// Lets the work under way end: a turn of the event loop for work the last step queued to
// start (it is not yet busy), a wait while `busy()` holds, and a turn for what the work's
// end queued in its turn. The caller checks what the work brought, so a wait that runs
// out falls through to those checks.
template <typename Busy>
void settleWhile(Busy busy, int timeoutMs, int turnMs = 5) {
    QTest::qWait(turnMs);
    static_cast<void>(QTest::qWaitFor([&] { return !busy(); }, scaledWait(timeoutMs)));
    QTest::qWait(turnMs);
}

}  // namespace pazuno::test
