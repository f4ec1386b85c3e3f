#pragma once
// How long a test waits for the program under test. A sanitizer build runs several
// times slower, and scripts/test --sanitize says by how much (PAZUNO_TEST_TIME_FACTOR),
// so a bound that is generous in a normal build keeps its meaning there.

#include <QtGlobal>

namespace pazuno::test {

[[nodiscard]] inline int scaledWait(int ms) {
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("PAZUNO_TEST_TIME_FACTOR", &ok);
    return ok && factor > 1 ? ms * factor : ms;
}

}  // namespace pazuno::test
