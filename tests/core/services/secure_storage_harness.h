#pragma once
// A SecureStorageService over a map-backed secure store answered on a local
// channel and plain preferences in a real INI file, published as the process's
// instance. A "restart" is a new harness over the same map and file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <memory>

#include "core/services/storage/plain_preferences.h"
#include "core/services/storage/secure_storage_service.h"
#include "pazuno/engine/channels.h"
#include "support/fake_channel.h"
#include "support/test_environment.h"

namespace pazuno::test {

struct PersistedStores {
    QMap<QString, QString> secure;
    QString preferencesPath;
    // Runs as the secure store receives a write (key, value), before the write completes.
    std::function<void(const QString&, const QString&)> onWrite;
    // Writes are refused as the secure store refuses them when its file cannot be written
    // (a full disk): nothing is stored.
    bool diskFull = false;
    // When set, reading the whole store fails with this code (as the plug-in answers when the
    // keyring does not answer, "unavailable", or when the store's key was lost, "damaged");
    // writes still reach the map.
    QString readAllFailure;
};

// Stores holding `secure`, with preferences in a file of their own below the private root
// ("<folder><n>/preferences.ini", n counted by the caller so each call gets a fresh file).
inline std::unique_ptr<PersistedStores> storesWith(const QMap<QString, QString>& secure,
                                                   const QString& folder, int& count) {
    auto result = std::make_unique<PersistedStores>();
    result->secure = secure;
    result->preferencesPath =
        privateRoot() + QStringLiteral("/config/%1%2/preferences.ini").arg(folder).arg(++count);
    return result;
}

class SecureStorageHarness {
public:
    explicit SecureStorageHarness(PersistedStores& stores)
        : m_stores(stores),
          m_channel(m_messenger, QString::fromLatin1(engine::channel::secureStorage)) {
        m_channel.answer("readAll", [this](const QVariant&) {
            if (!m_stores.readAllFailure.isEmpty())
                return engine::ChannelReply::failure(m_stores.readAllFailure,
                                                     QStringLiteral("the store cannot be read"));
            QVariantMap all;
            for (auto it = m_stores.secure.cbegin(); it != m_stores.secure.cend(); ++it) {
                all.insert(it.key(), it.value());
            }
            return engine::ChannelReply::success(all);
        });
        m_channel.answer("write", [this](const QVariant& args) {
            if (m_stores.onWrite)
                m_stores.onWrite(args.toMap().value("key").toString(),
                                 args.toMap().value("value").toString());
            if (m_stores.diskFull)
                return engine::ChannelReply::failure(
                    QStringLiteral("io"),
                    QStringLiteral("the store's file cannot be written: File too large"));
            m_stores.secure.insert(args.toMap().value("key").toString(),
                                   args.toMap().value("value").toString());
            return engine::ChannelReply::success();
        });
        m_channel.answer("delete", [this](const QVariant& args) {
            m_stores.secure.remove(args.toMap().value("key").toString());
            return engine::ChannelReply::success();
        });
        const QString path = m_stores.preferencesPath;
        m_service = std::make_shared<SecureStorageService>(
            SecureStorageClient(&m_messenger),
            [path](QString* error) { return PlainPreferences::open(path, error); },
            path.isEmpty() ? QString() : QFileInfo(path).absolutePath());
        await(m_service->init());
        SecureStorageService::setInstance(m_service);
    }
    ~SecureStorageHarness() {
        if (SecureStorageService::instance() == m_service.get())
            SecureStorageService::setInstance(nullptr);
    }
    SecureStorageHarness(const SecureStorageHarness&) = delete;
    SecureStorageHarness& operator=(const SecureStorageHarness&) = delete;

    [[nodiscard]] SecureStorageService& service() { return *m_service; }
    // What the plain preferences hold on disk under key; for a key kept in a file of its
    // own, that file's text.
    [[nodiscard]] std::optional<PlainPreferences::Value> plain(const QString& key) const {
        return plainOnDisk(m_stores.preferencesPath, key);
    }
    static std::optional<PlainPreferences::Value> plainOnDisk(const QString& preferencesPath,
                                                              const QString& key) {
        if (SecureStorageService::isOwnFile(key)) {
            QFile file(QFileInfo(preferencesPath).absoluteDir().filePath(key));
            if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
            return QString::fromUtf8(file.readAll());
        }
        QString error;
        auto preferences = PlainPreferences::open(preferencesPath, &error);
        return preferences ? preferences->value(key) : std::nullopt;
    }
    // Puts a plain value on disk as an earlier run left it: in the plain preferences, or in
    // its own file for a key kept so.
    static void putPlainOnDisk(const QString& preferencesPath, const QString& key,
                               const QString& value) {
        if (SecureStorageService::isOwnFile(key)) {
            QDir().mkpath(QFileInfo(preferencesPath).absolutePath());
            QFile file(QFileInfo(preferencesPath).absoluteDir().filePath(key));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(value.toUtf8());
            return;
        }
        QString error;
        auto preferences = PlainPreferences::open(preferencesPath, &error);
        if (preferences) (void)preferences->set(key, value);
    }

private:
    PersistedStores& m_stores;
    engine::LocalMessenger m_messenger;
    FakeChannel m_channel;
    std::shared_ptr<SecureStorageService> m_service;
};

}  // namespace pazuno::test
