#pragma once
// The encrypted per-user key-value store behind the channel "pazuno/secure_storage".
//
// All entries live in one file, <folder>/secure_store.bin, sealed with
// XChaCha20-Poly1305 under a fresh random nonce at every write and replaced
// atomically, so a crash mid-write leaves the previous file. The 32-byte key
// comes from the desktop keyring when one answers; otherwise it is kept in
// <folder>/secure_store.key with mode 0600. Where the key was put is noted in
// <folder>/secure_store.keyplace ("file" or "keyring", mode 0600), since a key
// the keyring holds has no file and a missing key file alone proves nothing.
// Nothing is ever written in the clear, and a file that cannot be opened is
// reported, never silently emptied:
//   - a keyring that does not answer while the file exists: every call fails
//     with "unavailable" for this run and both files stay untouched, unless the
//     note says the key was in the key file and that file is gone;
//   - a file that fails authentication, or whose key is gone for good (the
//     keyring answers "no such entry" and there is no key file, or the note says
//     the key file and it is gone): it is moved aside as
//     secure_store.bin.damaged-<UTC time>, the first call of the run fails with
//     "damaged", and the store goes on empty.
//
// Channel methods (arguments are a map):
//   read {key}           -> the text, or null when absent
//   write {key, value}   -> null
//   delete {key}         -> null
//   containsKey {key}    -> bool
//   readAll              -> map of key to text
//   deleteAll            -> null
// Error codes: "bad_arguments", "unavailable", "damaged", "io".
// Calls are answered strictly in the order they arrive. Error messages never
// carry a value.

#include <QMap>
#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "pazuno/engine/channels.h"

namespace pazuno::plugins::secure_storage {

inline constexpr auto dataFileName = "secure_store.bin";
inline constexpr auto keyFileName = "secure_store.key";
inline constexpr auto keyPlaceFileName = "secure_store.keyplace";
inline constexpr int keyBytes = 32;

// Where the store's key may be kept besides the key file: the desktop keyring.
class KeyVault {
public:
    enum class Status { found, notFound, failed };
    struct ReadResult {
        Status status = Status::failed;
        QByteArray key;  // set when found
        QString error;   // set when failed
    };
    virtual ~KeyVault() = default;
    // Each callback runs exactly once, from the event loop.
    virtual void read(std::function<void(ReadResult)> done) = 0;
    virtual void write(const QByteArray& key, std::function<void(bool ok, QString error)> done) = 0;
};

// The desktop keyring through Qt Keychain (Secret Service or KWallet), never
// with Qt Keychain's plain-text fallback.
std::unique_ptr<KeyVault> makeDesktopKeyring(QObject* parent);

class SecureStore : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString folder;                     // created when missing
        std::unique_ptr<KeyVault> keyring;  // null: the key file alone
        std::chrono::milliseconds keyringTimeout{std::chrono::seconds(20)};
    };

    explicit SecureStore(Options options, QObject* parent = nullptr);
    ~SecureStore() override;

    // Answers one channel call, after every call that arrived before it.
    void handle(const engine::MethodCall& call, engine::MethodResponder responder);

    [[nodiscard]] QString dataFilePath() const;
    [[nodiscard]] QString keyFilePath() const;
    [[nodiscard]] QString keyPlaceFilePath() const;

private:
    struct Error {
        QString code;
        QString message;
    };
    struct Pending {
        engine::MethodCall call;
        engine::MethodResponder responder;
    };
    enum class State { unloaded, loading, ready, failed };
    enum class KeyPlace { unknown, file, keyring };
    class Key;

    void startLoad();
    void onKeyringAnswer(KeyVault::ReadResult result);
    void useKey(const QByteArray& rawKey);
    void loadFailed(Error error);
    void drain();
    engine::ChannelReply answer(const engine::MethodCall& call);
    std::optional<Error> persist(const QMap<QString, QString>& entries);
    std::optional<Error> setAside(const QString& why);
    std::optional<QByteArray> readKeyFile(QString* error) const;
    bool writeKeyFile(const QByteArray& rawKey, QString* error) const;
    [[nodiscard]] KeyPlace notedKeyPlace() const;
    void noteKeyPlace(KeyPlace place) const;

    Options m_options;
    State m_state = State::unloaded;
    bool m_keyringAnswered = false;
    std::unique_ptr<Key> m_key;
    QMap<QString, QString> m_entries;
    std::optional<Error> m_failure;  // the run's failure while failed
    std::optional<Error>
        m_loadNotice;  // handed to the first call after a load that set a file aside
    std::deque<Pending> m_pending;
};

// Puts the store behind its channel on messenger; the handler is removed when
// the returned object (a child of parent) is destroyed.
QObject* attachSecureStore(engine::ChannelMessenger& messenger, SecureStore* store,
                           QObject* parent);

}  // namespace pazuno::plugins::secure_storage
