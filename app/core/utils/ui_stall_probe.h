#pragma once
// With PAZUNO_UI_STALL_LOG=1, a probe on the UI thread: a short timer that notes how late
// each of its ticks comes, and writes "[UI] busy for N ms" for every wait of the event
// loop over the threshold (30 ms), so a slow step of the running program shows in its
// output. Off (nothing runs) otherwise. The benchmarks read the same figures.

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
    qint64 m_longest = 0;
    std::vector<qint64> m_stalls;
};

}  // namespace pazuno
