#pragma once
// With PAZUNO_UI_STALL_LOG=1, a probe on the UI thread: a short timer that notes how late
// each of its ticks comes, and writes "[UI] busy for N ms" for every wait of the event
// loop over the threshold (30 ms), so a slow step of the running program shows in its
// output. Off (nothing runs) otherwise. The benchmarks read the same figures.
//
// Where the system tells a thread's processor time, each wait also notes how much of it the
// thread spent on the processor ("thread time M ms"): a wait with little of it is one the
// thread spent asleep, woken late (the machine did not run it), not work of the program's.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

namespace pazuno {

class UiStallProbe : public QObject {
public:
    static constexpr std::chrono::milliseconds tick{5};
    static constexpr std::chrono::milliseconds defaultThreshold{30};

    // report: each wait over the threshold, in milliseconds; none: the console line.
    explicit UiStallProbe(std::chrono::milliseconds threshold = defaultThreshold,
                          std::function<void(qint64)> report = {}, QObject* parent = nullptr);

    // Every wait over the threshold since the start (or the last clear), in milliseconds.
    [[nodiscard]] const std::vector<qint64>& stalls() const { return m_stalls; }
    // The thread's processor time inside each of those waits, in milliseconds (the same
    // order); -1 where the system does not tell it.
    [[nodiscard]] const std::vector<qint64>& stallThreadTimes() const { return m_threadTimes; }
    [[nodiscard]] qint64 longest() const { return m_longest; }
    void clear();

    // Starts the process's probe when the setting asks for it (once; start-up calls it).
    static void startFromSettings();

private:
    void ticked();

    std::chrono::milliseconds m_threshold;
    std::function<void(qint64)> m_report;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    // The thread's processor time at the last tick, in microseconds (-1: not known).
    qint64 m_lastThreadTime = -1;
    qint64 m_longest = 0;
    std::vector<qint64> m_stalls;
    std::vector<qint64> m_threadTimes;
};

}  // namespace pazuno
