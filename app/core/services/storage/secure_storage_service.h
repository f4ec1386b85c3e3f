#pragma once
// The one place where the application keeps small named values across runs:
// the session (tokens, the signed-in user and business), the offline sign-in
// material and small settings.
//
// Every value is held as text in an in-memory mirror that answers every read at
// once. Writes change the mirror at once and then, in the background, the
// secure store (the encrypted plug-in store) and, for a fixed set of harmless
// keys, the plain preferences too. Store writes run one after another in the
// order they were made, so two writes of one key are persisted in that order.
//
// A few plain keys (ownFileKeys) are kept apart instead: each in a file of its own in the
// plain preferences' folder, named as the key, owner-only, written whole, and never in the
// secure store. Such a value must never outlive a write that failed: when its file cannot
// be replaced (a full disk), the file is removed (a removal needs no free space) and the
// key is absent from then on, in the mirror too.
// No operation fails towards its caller (setStringOrFail aside, which tells a
// disk that could not take the value): store failures are printed on the
// console, naming the key and never the value, and the mirror keeps the value
// for the rest of the run.
//
// One instance per process, published through setInstance() before any other
// service is created and readable (instance()) before its registration.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/plugins/secure_storage_client.h"
#include "core/services/storage/plain_preferences.h"

namespace pazuno {

class SecureStorageService {
public:
    using PreferencesOpener = std::function<std::unique_ptr<PlainPreferences>(QString* error)>;

    // ownFilesFolder: where the ownFileKeys are kept (by default the plain preferences'
    // folder); empty: nowhere, so they are always absent.
    explicit SecureStorageService(
        SecureStorageClient secureStore = SecureStorageClient(),
        PreferencesOpener openPreferences = &PlainPreferences::openDefault,
        QString ownFilesFolder = PlainPreferences::defaultFolder());
    ~SecureStorageService();
    SecureStorageService(const SecureStorageService&) = delete;
    SecureStorageService& operator=(const SecureStorageService&) = delete;

    // The process's one instance, or null before start-up has published it.
    static SecureStorageService* instance();
    static std::shared_ptr<SecureStorageService> sharedInstance();
    static void setInstance(std::shared_ptr<SecureStorageService> service);

    // Keys whose writes are copied to the plain preferences as well.
    static const QStringList& mirroredKeys();
    // Keys, and key beginnings, moved out of the plain preferences into the secure store at start.
    static const QStringList& migratedKeys();
    static const QStringList& migratedKeyPrefixes();
    static bool isMirrored(const QString& key);
    static bool isMigrated(const QString& key);
    // Keys kept each in a file of their own (see above), and where that file is.
    static const QStringList& ownFileKeys();
    static bool isOwnFile(const QString& key);
    [[nodiscard]] QString ownFilePath(const QString& key) const;

    // Fills the mirror: the plain preferences' mirrored keys, then the whole
    // secure store over them, then moves legacy secrets found in the plain
    // preferences into the secure store. Completes when that is done.
    QCoro::Task<> init();

    [[nodiscard]] std::optional<QString> getString(const QString& key) const;
    // Nothing when absent; otherwise true exactly when the text is "true".
    [[nodiscard]] std::optional<bool> getBool(const QString& key) const;
    // Nothing when absent or not a decimal number.
    [[nodiscard]] std::optional<qint64> getInt(const QString& key) const;

    // Each completes once the stores have been written (or have failed).
    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> setBool(QString key, bool value);
    QCoro::Task<> setInt(QString key, qint64 value);
    QCoro::Task<> remove(QString key);
    // Like setString, but tells when the value could not be written to the device: the
    // store's file could not be replaced (a full disk), which keeps its previous contents.
    // Nothing when it was written, or when there is no secure store to write to at all (no
    // keyring, no key): that value lives in memory for the run as with setString.
    QCoro::Task<std::optional<QString>> setStringOrFail(QString key, QString value);
    // The same for a flag (kept as setBool keeps it).
    QCoro::Task<std::optional<QString>> setBoolOrFail(QString key, bool value);

    [[nodiscard]] qint64 completedTransactionsCount() const;
    QCoro::Task<> incrementCompletedTransactionsCount();

    // Whether a write or removal is under way or waiting for its turn.
    [[nodiscard]] bool writing() const;

    // Whether the plain preferences opened at init (they stay closed for the run otherwise).
    [[nodiscard]] bool hasPlainPreferences() const;

    // Whether init read the whole secure store. False before init and when the store could
    // not be read (the keyring did not answer, the store's key was lost): the mirror then
    // lacks every secure entry, so a key absent from it may still be recorded in the store.
    [[nodiscard]] bool secureStoreRead() const;

    struct State;

private:
    std::shared_ptr<State> d;
};

}  // namespace pazuno
