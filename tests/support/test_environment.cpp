#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace pazuno::test {

namespace {
std::unique_ptr<QTemporaryDir> g_root;

void setEnv(const char* name, const QString& value) { qputenv(name, value.toLocal8Bit()); }

// Coroutines resume through the event loop: a database job that finished as its store
// closed, or a completion queued as its owner went, posts the resumption of its waiter.
// Posted after the last test, it would be dropped with the application object and leave
// its waiter suspended for good (its frame leaked). Run from the application object's
// destructor, before anything of it goes: each round delivers what the last one posted.
void runLeftoverWork() {
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
}  // namespace

void isolateEnvironment() {
    if (g_root) return;
    g_root =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pazuno-test-XXXXXX"));
    if (!g_root->isValid()) std::abort();
    const QString root = g_root->path();
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* sub : {"home", "data", "config", "cache", "runtime", "tmp"}) {
        QDir(root).mkpath(QString::fromLatin1(sub));
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setEnv("HOME", root + QStringLiteral("/home"));
    setEnv("XDG_DATA_HOME", root + QStringLiteral("/data"));
    setEnv("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    setEnv("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
    setEnv("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    setEnv("TMPDIR", root + QStringLiteral("/tmp"));
    setEnv("TZ", QStringLiteral("Africa/Lagos"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // Remote configuration never leaves the machine: nothing listens on port 9, so a
    // fetch or stream that a test did not point at its own server fails at once.
    setEnv("PAZUNO_REMOTE_CONFIG_ENDPOINT", QStringLiteral("http://127.0.0.1:9"));
    setEnv("PAZUNO_REMOTE_CONFIG_REALTIME_ENDPOINT", QStringLiteral("http://127.0.0.1:9"));
    // No desktop session bus: keyring and portal look-ups fail fast instead of waiting.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    tzset();
    qAddPostRoutine(runLeftoverWork);
}

QString privateRoot() { return g_root ? g_root->path() : QString(); }

}  // namespace pazuno::test
