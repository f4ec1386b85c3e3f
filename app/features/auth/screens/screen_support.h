#pragma once
// What the signed-out screens share: the plain one-second notice of an outcome and the
// clock their timers run on. Work that nobody awaits starts with spawn.

#include <QString>

#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"

namespace pazuno {

class Clock;

// showToast (the flat one-second notice) comes from the shared UI helpers.

// The clock of the screens' timers (the system clock unless a test sets one).
Clock& screenClock();
void setScreenClock(Clock* clock);

// Counts the pages that show a long-lived controller, so that an answer arriving after
// the last one closed changes nothing on screen.
class ScreenPresence {
public:
    void opened() { ++m_count; }
    void closed() {
        if (m_count > 0) --m_count;
    }
    [[nodiscard]] bool shown() const { return m_count > 0; }

private:
    int m_count = 0;
};

}  // namespace pazuno
