#include "core/services/session_identity.h"

#include <atomic>

namespace pazuno {

namespace {
// Starts at 1 so that a zero-initialised ticket never matches.
std::atomic<qint64> g_sessionEpoch{1};
}  // namespace

qint64 currentSessionEpoch() { return g_sessionEpoch.load(std::memory_order_relaxed); }

void advanceSessionEpoch() { g_sessionEpoch.fetch_add(1, std::memory_order_relaxed); }

}  // namespace pazuno
