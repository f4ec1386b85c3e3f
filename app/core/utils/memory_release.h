#pragma once
// Giving back what a burst of work freed. The C library keeps the memory that a large
// answer's parsed form or a long list's copies used, once freed, in the middle of its heaps
// (one per thread that allocates), where its own trimming does not reach: without a release
// the resident size grows with every such burst. After a burst the program asks for a
// release: one, on a worker, a moment after the last ask, so a burst of asks releases once,
// when the burst is over.

namespace pazuno::memory {

// An answer or a text this long is a burst worth a release.
inline constexpr long long kBurstBytes = 256 * 1024;

// The wait from the last ask to the release.
inline constexpr int kReleaseDelayMs = 2000;

// Asks for a release once the current burst is over. Any thread; without an application
// object it does nothing.
void releaseFreedSoon();

// How many releases have run (for tests).
int releasesRun();

// Whether an ask is still waiting for its release (for tests): true from releaseFreedSoon
// until a release that began after it has run.
bool releaseDue();

}  // namespace pazuno::memory
