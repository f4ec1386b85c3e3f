#include "platform/process.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>

namespace pazuno::host::platform {

namespace {
int g_pipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here.
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &byte, 1);
}

bool leadsSomewhere(int fd) { return ::fcntl(fd, F_GETFD) != -1; }
}  // namespace

bool attachParentConsole() {
    return leadsSomewhere(STDOUT_FILENO) || leadsSomewhere(STDERR_FILENO);
}

bool allocateConsole() { return false; }

void tuneMemoryAllocator() {
#ifdef __GLIBC__
    constexpr int threshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, threshold);
    // Two heaps in all (the main thread's and one the workers share) instead of up to
    // eight per processor: each heap keeps its own free memory, and the workers' bursts
    // (answers parsed, the catalogue written, the search index read) left some in every
    // heap they touched.
    mallopt(M_ARENA_MAX, 2);
#endif
}

bool isDebuggerPresent() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

bool initializeComApartment() { return true; }
void uninitializeComApartment() {}

bool installTerminationHandler(std::function<void()> onRequest) {
    if (g_pipe[0] != -1 || !QCoreApplication::instance()) return false;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto* notifier =
        new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [onRequest = std::move(onRequest)] {
                         char buffer[16];
                         while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
                         }
                         onRequest();
                     });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace pazuno::host::platform
