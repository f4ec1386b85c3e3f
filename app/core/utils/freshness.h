#pragma once
// Whether figures a page loaded may be shown again without asking anew: they are fresh
// while no write has been made since their load began and they are less than 60 seconds
// old. Pages that show figures a write alters (the dashboard, the debt list) consult it
// when they come to the front again (their entry chosen, a page above them closed); the
// user's refresh loads whatever it says.
//
// A write is anything that alters what those pages show: every write request the REST
// client starts (counted before it goes out, so a refused or failed one counts too) and
// every committed change of this device's sync queue (a sale, a repayment or a stock
// change kept offline, a sync verdict, a retry, a discard). The count is taken as a load
// begins, so a write made while the load is on its way leaves its answer stale.

#include <QDateTime>
#include <chrono>
#include <functional>
#include <optional>

namespace pazuno {

class Clock;

// The writes made in this process so far; only its changes mean anything.
[[nodiscard]] qint64 shopWriteCount();
// One more write: the REST client's write requests and the sync queue's changes.
void noteShopWrite();

class LoadFreshness {
public:
    static constexpr std::chrono::seconds window{60};

    // The clock is asked for at every reading, so one put in place later is followed.
    explicit LoadFreshness(std::function<Clock&()> clock);

    // What a load keeps as it begins, to hand to loaded() when it succeeds.
    [[nodiscard]] static qint64 loadBegins() { return shopWriteCount(); }
    // The load that began when the count was writesAtStart has succeeded now.
    void loaded(qint64 writesAtStart);
    // The figures no longer stand (the next check says stale).
    void forget();

    // Loaded, no write since that load began, and strictly less than 60 s ago.
    [[nodiscard]] bool isFresh() const;
    [[nodiscard]] const std::optional<QDateTime>& loadedAt() const { return m_loadedAt; }

private:
    std::function<Clock&()> m_clock;
    std::optional<QDateTime> m_loadedAt;
    qint64 m_writesAtLoad = 0;
};

}  // namespace pazuno
