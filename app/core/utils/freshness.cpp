/*
 * Judges loaded figures by their age and a process-wide write counter, atomic so that threads can
 * share it.
 */
#include "core/utils/freshness.h"

#include <atomic>

#include "core/utils/clock.h"

namespace pazuno {

namespace {
std::atomic<qint64> g_writes{0};
}  // namespace

qint64 shopWriteCount() { return g_writes.load(); }

void noteShopWrite() { ++g_writes; }

LoadFreshness::LoadFreshness(std::function<Clock&()> clock) : m_clock(std::move(clock)) {}

void LoadFreshness::loaded(qint64 writesAtStart) {
    m_loadedAt = m_clock().now();
    // The count from the load's start is kept: begun at 4, with a write making it 5 meanwhile, the
    // figures are stale at once.
    m_writesAtLoad = writesAtStart;
}

void LoadFreshness::forget() { m_loadedAt.reset(); }

bool LoadFreshness::isFresh() const {
    if (!m_loadedAt) return false;
    if (m_writesAtLoad != shopWriteCount()) return false;
    const qint64 age = m_loadedAt->msecsTo(m_clock().now());
    return age < std::chrono::milliseconds(window).count();
}

}  // namespace pazuno
