#pragma once
// Process-level services of the platform layer: the console, the debugger
// test, the COM apartment and termination requests.

#include <functional>

namespace pazuno::host::platform {

// Attaches to the parent process's console. Here a program inherits its standard
// streams from whoever started it, so there is nothing to attach: true when standard
// output or standard error leads somewhere (a terminal, a pipe or a file).
bool attachParentConsole();
// Opens a console of the program's own. A desktop program here has no console window
// to open: always false, so the caller keeps the streams it inherited.
bool allocateConsole();
// Sets the memory allocator's thresholds for a long-running program with bursts of
// large temporary buffers (a server answer, its parsed form, a list built from it): a
// block of 128 KiB or more is mapped on its own and given back to the system when freed,
// and free memory at the top of the heap goes back from 128 KiB on. Without fixed
// thresholds the allocator raises both after the first large buffer it frees, and every
// later burst stays resident. The worker threads share one heap between them. Call first
// thing in main, before any thread starts.
void tuneMemoryAllocator();

// Whether a debugger (any tracer) is attached to this process.
bool isDebuggerPresent();

// The single-threaded COM apartment of the main thread. No such apartment exists here;
// initialisation succeeds and uninitialisation does nothing.
bool initializeComApartment();
void uninitializeComApartment();

// Turns SIGTERM, SIGINT and SIGHUP into a call of onRequest from the event loop (the
// handler itself only writes to a pipe). Call once, with an application object present.
bool installTerminationHandler(std::function<void()> onRequest);

}  // namespace pazuno::host::platform
