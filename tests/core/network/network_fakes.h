#pragma once
// Fakes of the services the request pipeline looks up in the registry, and the
// real secure storage service over a map-backed store. The REST API itself is
// never faked here: tests talk HTTP to the FakeApiServer.

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "core/network/session_hooks.h"
#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/secure_storage_harness.h"

namespace pazuno::test {

class FakeSession final : public SessionControl {
public:
    void updateTokenInMemory(const QString& token) override { tokensInMemory << token; }
    QCoro::Task<> logout(bool userInitiated) override {
        logouts << userInitiated;
        if (onLogout) onLogout();
        co_return;
    }
    QStringList tokensInMemory;
    QList<bool> logouts;
    std::function<void()> onLogout;
};

class FakeCrashReporter final : public CrashReporter {
public:
    QCoro::Task<> log(const QString& message) override {
        breadcrumbs << message;
        co_return;
    }
    QCoro::Task<> recordError(const QString& error, const QString& stackTrace,
                              const QString& reason, bool fatal) override {
        records << Record{error, stackTrace, reason, fatal};
        co_return;
    }
    struct Record {
        QString error;
        QString stackTrace;
        QString reason;
        bool fatal;
    };
    QStringList breadcrumbs;
    QList<Record> records;
};

class FakeNotifier final : public ErrorNotifier {
public:
    void errorToast(const QString& message) override { shown << message; }
    QStringList shown;
};

class FakeNavigator final : public AppNavigator {
public:
    void go(const QString& location) override { locations << location; }
    QStringList locations;
};

// The secure storage service over a map, registered as the process's store.
class RegisteredStorage {
public:
    // readAllFailure: see PersistedStores. plain: what the plain preferences (and the plain
    // keys kept in files of their own) hold at start. configFolder: where they are kept (a
    // folder of its own when empty), so a later "run" can find what this one left.
    explicit RegisteredStorage(QMap<QString, QString> secure, QString readAllFailure = {},
                               const QMap<QString, QString>& plain = {},
                               const QString& configFolder = {}) {
        m_stores.secure = std::move(secure);
        m_stores.readAllFailure = std::move(readAllFailure);
        m_stores.preferencesPath = QDir(configFolder.isEmpty() ? m_dir.path() : configFolder)
                                       .filePath(QStringLiteral("preferences.ini"));
        for (auto it = plain.cbegin(); it != plain.cend(); ++it)
            SecureStorageHarness::putPlainOnDisk(m_stores.preferencesPath, it.key(), it.value());
        m_harness = std::make_unique<SecureStorageHarness>(m_stores);
        registry().put<SecureStorageService>(SecureStorageService::sharedInstance());
    }
    [[nodiscard]] SecureStorageService& service() { return m_harness->service(); }
    // What the secure store holds on disk (written in the background after the mirror).
    [[nodiscard]] const QMap<QString, QString>& persisted() const { return m_stores.secure; }
    // What the plain preferences hold on disk under key.
    [[nodiscard]] std::optional<PlainPreferences::Value> plain(const QString& key) const {
        return m_harness->plain(key);
    }
    // Runs as the secure store receives a write, before that write completes.
    void onWrite(std::function<void(const QString&, const QString&)> hook) {
        m_stores.onWrite = std::move(hook);
    }
    // The store's file cannot be written from now on (see PersistedStores::diskFull).
    void setDiskFull(bool full) { m_stores.diskFull = full; }

private:
    QTemporaryDir m_dir;
    PersistedStores m_stores;
    std::unique_ptr<SecureStorageHarness> m_harness;
};

}  // namespace pazuno::test
