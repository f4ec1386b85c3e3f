/*
 * Keeps a map of texts in memory and seals the whole of it into one file at each change. Calls
 * enter a queue; the first one starts the load, which asks the keyring, settles on a key, opens
 * the file with it and ends as ready or failed. Either end drains the queue in order, and later
 * calls are answered at once. Changes reach the file before memory takes them over, so the two
 * agree after a failed write. A failed load is final for the object: its calls all get the same
 * error.
 */
#include "pazuno/plugins/secure_store.h"

#include <sodium.h>

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cstring>

#include "pazuno/files/atomic_file.h"

namespace pazuno::plugins::secure_storage {

namespace {

// File layout: magic and format version (also the AEAD's associated data), the
// nonce, then the sealed entries.
constexpr char fileMagic[] = {'P', 'Z', 'S', 'S', '\x01'};
// Five bytes: a list of characters has no closing zero. With the 24-byte nonce and the 16-byte
// tag, the shortest file that can be opened is 45 bytes.
constexpr qsizetype headerBytes = sizeof(fileMagic);
constexpr qsizetype nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The entries are small settings and session values; anything far larger is not our file.
constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
// Version of the layout inside the seal, separate from the version byte at the end of fileMagic.
constexpr quint8 entriesFormat = 1;

// Key lengths are checked against keyBytes, but libsodium reads its own constant's worth of bytes
// from the bare pointer; a difference would make it read past the key.
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == keyBytes);

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes one format byte, a four-byte count, then the pairs in key order. Each text takes four
// bytes of length plus two per UTF-16 unit, so a single entry "a" = "b" gives 1 + 4 + 6 + 6 = 17
// bytes.
QByteArray serialize(const QMap<QString, QString>& entries) {
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    // Pins the encoding so that a newer Qt still reads old files; deserialize must name the same
    // version.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << entriesFormat << quint32(entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) stream << it.key() << it.value();
    return out;
}

// All or nothing: one bad entry refuses the whole map. A count larger than the data ends at the
// first read past the end, as the status is checked on each turn.
std::optional<QMap<QString, QString>> deserialize(const QByteArray& bytes) {
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_4);
    quint8 format = 0;
    quint32 count = 0;
    stream >> format >> count;
    if (stream.status() != QDataStream::Ok || format != entriesFormat) return std::nullopt;
    QMap<QString, QString> entries;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QString value;
        stream >> key >> value;
        // Channel calls refuse an empty key too, so one found here means the bytes are not what
        // serialize wrote.
        if (stream.status() != QDataStream::Ok || key.isEmpty()) return std::nullopt;
        entries.insert(key, value);
    }
    // Bytes left over after the last counted entry mean that the count and the content disagree.
    if (!stream.atEnd()) return std::nullopt;
    return entries;
}

// Uses sodium_memzero because a compiler may drop a plain memset on a buffer that is not read
// again.
void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void logLine(const QString& line) { qWarning().noquote() << "[SecureStore]" << line; }

}  // namespace

// The key in locked, guarded memory, wiped when released.
class SecureStore::Key {
public:
    // Null when the size is wrong or locked memory cannot be had; useKey turns that into
    // "unavailable". sodium_init must have run before, which startLoad sees to.
    static std::unique_ptr<Key> from(const QByteArray& raw) {
        if (raw.size() != keyBytes) return nullptr;
        auto* memory = static_cast<unsigned char*>(sodium_malloc(keyBytes));
        if (!memory) return nullptr;
        std::memcpy(memory, raw.constData(), keyBytes);
        return std::unique_ptr<Key>(new Key(memory));
    }
    ~Key() { sodium_free(m_bytes); }
    // A copy would free the same memory twice.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    [[nodiscard]] const unsigned char* bytes() const { return m_bytes; }

private:
    explicit Key(unsigned char* bytes) : m_bytes(bytes) {}
    unsigned char* m_bytes;
};

// Touches neither the disk nor the keyring; loading waits for the first call to handle.
SecureStore::SecureStore(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

// Calls still waiting for the store to open when it goes (the application closed while
// the keyring was being asked) cannot be carried out without the key: each is answered
// with an error, and changes that are lost this way are said in the log.
SecureStore::~SecureStore() {
    // Once loading has ended, drain empties the queue, so calls are left here only when the load
    // did not finish. With a read, a write and a delete waiting, three errors go out and the log
    // counts two changes.
    if (m_pending.empty()) return;
    int changes = 0;
    for (Pending& pending : m_pending) {
        const QString& method = pending.call.method;
        if (method != QLatin1String("read") && method != QLatin1String("readAll") &&
            method != QLatin1String("containsKey"))
            ++changes;
        pending.responder.error(QStringLiteral("unavailable"),
                                QStringLiteral("the store closed before it was opened"));
    }
    m_pending.clear();
    if (changes > 0)
        logLine(QStringLiteral("closed before it was opened: %1 change(s) not saved").arg(changes));
}

QString SecureStore::dataFilePath() const {
    return QDir(m_options.folder).filePath(QString::fromLatin1(dataFileName));
}

QString SecureStore::keyFilePath() const {
    return QDir(m_options.folder).filePath(QString::fromLatin1(keyFileName));
}

QString SecureStore::keyPlaceFilePath() const {
    return QDir(m_options.folder).filePath(QString::fromLatin1(keyPlaceFileName));
}

// Queues the call even when the store is ready, so that it cannot overtake one still waiting.
// During a load it only queues, since the end of the load drains.
void SecureStore::handle(const engine::MethodCall& call, engine::MethodResponder responder) {
    m_pending.push_back(Pending{call, std::move(responder)});
    if (m_state == State::unloaded)
        startLoad();
    else if (m_state != State::loading)
        drain();
}

// Does nothing until the state is ready or failed, so the load sets its state before calling this.
// A call leaves the queue before its responder runs; a responder that calls handle again then
// cannot have it answered twice.
void SecureStore::drain() {
    while (!m_pending.empty() && (m_state == State::ready || m_state == State::failed)) {
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        if (m_state == State::failed) {
            next.responder.error(m_failure->code, m_failure->message);
        } else if (m_loadNotice) {
            // Emptied before it is sent, so exactly one call receives it. That call is not carried
            // out: a write that gets "damaged" has saved nothing and must be repeated, while the
            // next call works on the empty store.
            const Error notice = *std::exchange(m_loadNotice, std::nullopt);
            next.responder.error(notice.code, notice.message);
        } else {
            next.responder.reply(answer(next.call));
        }
    }
}

// The state changes first, so that calls arriving while the keyring is being asked are queued
// instead of starting a second load.
void SecureStore::startLoad() {
    m_state = State::loading;
    // Returns 1 when the library was already started, so only a negative value is a failure. It
    // has to come before sodium_malloc and randombytes_buf.
    if (sodium_init() < 0) {
        loadFailed({QStringLiteral("unavailable"),
                    QStringLiteral("the cryptography library could not start")});
        return;
    }
    if (m_options.folder.isEmpty() || !QDir().mkpath(m_options.folder)) {
        loadFailed({QStringLiteral("unavailable"),
                    QStringLiteral("the store's folder cannot be created")});
        return;
    }
    // The per-user data folder is for this user only, whoever created it first.
    if (!QFile::setPermissions(m_options.folder, ownerOnly | QFileDevice::ExeOwner))
        logLine(QStringLiteral("its folder could not be made private"));
    // Having no keyring is treated like one without an entry, which leads straight to the key file
    // without waiting.
    if (!m_options.keyring) {
        onKeyringAnswer({KeyVault::Status::notFound, {}, {}});
        return;
    }
    // The keyring may answer after the store is gone. The timer below needs no such guard, as it
    // is bound to this object and dropped with it.
    QPointer<SecureStore> self(this);
    QTimer::singleShot(m_options.keyringTimeout, this, [this] {
        onKeyringAnswer({KeyVault::Status::failed, {}, QStringLiteral("no answer in time")});
    });
    m_options.keyring->read([self](KeyVault::ReadResult result) {
        if (self) self->onKeyringAnswer(std::move(result));
    });
}

// Chooses the key: the keyring's, else the key file's, else a new one when no
// sealed file would be orphaned by it.
void SecureStore::onKeyringAnswer(KeyVault::ReadResult result) {
    // The timer and the keyring both end here and the first one wins. With a limit of 20 seconds,
    // a key that arrives after 25 is ignored and the run stays with what the timeout decided.
    if (m_state != State::loading || m_keyringAnswered) return;
    m_keyringAnswered = true;

    if (result.status == KeyVault::Status::found) {
        if (result.key.size() == keyBytes) {
            // Replaces a note that still says "file"; otherwise a later run with a silent keyring
            // and no key file would take the key for lost and set the data aside.
            noteKeyPlace(KeyPlace::keyring);
            useKey(result.key);
            wipe(result.key);
            return;
        }
        wipe(result.key);
        // Counted as a failure, not as a missing entry, so that no new key is written over
        // whatever the keyring holds there.
        result = {KeyVault::Status::failed, {}, QStringLiteral("its entry is not a key")};
    }
    // Besides the log line, this decides below whether a sealed file is left alone and whether a
    // new key skips the keyring.
    const bool keyringDown = result.status == KeyVault::Status::failed && m_options.keyring;
    if (keyringDown)
        logLine(QStringLiteral("keyring unavailable (%1); using the key file").arg(result.error));

    QString keyFileError;
    bool keyFileDamaged = false;
    // A usable key file also wins when the keyring works but has no entry, as after an earlier run
    // that fell back to the file. The key stays there and is not moved to the keyring.
    if (QFile::exists(keyFilePath())) {
        if (auto raw = readKeyFile(&keyFileError)) {
            noteKeyPlace(KeyPlace::file);
            useKey(*raw);
            wipe(*raw);
            return;
        }
        keyFileDamaged = true;
    }

    const QString keyFileName = QString::fromLatin1(secure_storage::keyFileName);
    // Set only when a sealed file exists that the new key will not open; it holds the reason
    // passed to setAside.
    std::optional<QString> keyLost;
    // The key was in the key file, and the file is gone: the keyring has nothing to give.
    const bool keyFileLost = !keyFileDamaged && notedKeyPlace() == KeyPlace::file;
    // Without a sealed file a new key can orphan nothing, so even a silent keyring does not stop
    // the store from starting.
    if (QFile::exists(dataFilePath())) {
        // For example, a timeout with the note "keyring" and no key file ends here as
        // "unavailable". The same timeout with the note "file" goes on to a new key, because
        // waiting for the keyring would not bring the old one back.
        if (keyringDown && !keyFileLost) {
            // The key may well be in the keyring: leave everything as it is for this run.
            // A key file that is there but cannot be used is named, as it is the likelier
            // cause and the one the user can look at.
            loadFailed({QStringLiteral("unavailable"),
                        keyFileDamaged
                            ? QStringLiteral("the key file %1 cannot be used (%2) and the "
                                             "keyring did not answer: %3")
                                  .arg(keyFileName, keyFileError, result.error)
                            : QStringLiteral("the keyring did not answer: %1").arg(result.error)});
            return;
        }
        keyLost = keyFileDamaged ? QStringLiteral("the store's key file %1 cannot be used (%2)")
                                       .arg(keyFileName, keyFileError)
                  : keyFileLost ? QStringLiteral("the store's key file %1 is gone").arg(keyFileName)
                                : QStringLiteral("the store's key is no longer available");
    }

    QByteArray fresh(keyBytes, Qt::Uninitialized);
    randombytes_buf(fresh.data(), size_t(fresh.size()));

    // Runs only after the new key has been stored, so a key that cannot be stored leaves the
    // sealed file in its place. Once that file is set aside, useKey finds none and starts empty.
    auto finish = [this, keyLost](QByteArray raw) {
        if (keyLost) {
            if (auto error = setAside(*keyLost)) {
                wipe(raw);
                loadFailed(*error);
                return;
            }
        }
        useKey(raw);
        wipe(raw);
    };
    // Taken when there is no keyring, when it is down and when it refuses the key. The note
    // follows the key file, since a note "file" without that file would be read as a lost key.
    auto keepInFile = [this, finish](QByteArray raw) {
        QString error;
        if (!writeKeyFile(raw, &error)) {
            wipe(raw);
            loadFailed({QStringLiteral("io"),
                        QStringLiteral("the key file cannot be written: %1").arg(error)});
            return;
        }
        noteKeyPlace(KeyPlace::file);
        finish(std::move(raw));
    };

    if (m_options.keyring && !keyringDown) {
        QPointer<SecureStore> self(this);
        // The state stays loading until the keyring replies, so calls keep queuing meanwhile.
        m_options.keyring->write(
            fresh, [self, fresh, finish, keepInFile](bool ok, QString error) mutable {
                // finish and keepInFile hold a plain this, so neither may be called once the store
                // is gone.
                if (!self) {
                    wipe(fresh);
                    return;
                }
                if (ok) {
                    self->noteKeyPlace(KeyPlace::keyring);
                    finish(std::move(fresh));
                } else {
                    logLine(QStringLiteral("the keyring refused the key (%1); using the key file")
                                .arg(error));
                    keepInFile(std::move(fresh));
                }
            });
        return;
    }
    keepInFile(std::move(fresh));
}

// Takes its own copy of the key, so callers wipe theirs afterwards. Each way out leaves the state
// ready or failed and drains the queue.
void SecureStore::useKey(const QByteArray& rawKey) {
    m_key = Key::from(rawKey);
    if (!m_key) {
        loadFailed(
            {QStringLiteral("unavailable"), QStringLiteral("the key cannot be held in memory")});
        return;
    }
    QFile file(dataFilePath());
    // The normal case on a first run, and right after finish has set the old file aside.
    if (!file.exists()) {
        m_entries.clear();
        m_state = State::ready;
        drain();
        return;
    }
    // Not set aside: a file that cannot be read now, for instance for lack of permission, may
    // still be intact.
    if (!file.open(QIODevice::ReadOnly)) {
        loadFailed({QStringLiteral("unavailable"),
                    QStringLiteral("the store's file cannot be read: %1").arg(file.errorString())});
        return;
    }
    // Checked before readAll, so that a huge file is not pulled into memory.
    if (file.size() > maxFileBytes) {
        file.close();
        if (auto error = setAside(QStringLiteral("the store's file is far too large"))) {
            loadFailed(*error);
            return;
        }
        m_state = State::ready;
        drain();
        return;
    }
    const QByteArray sealed = file.readAll();
    file.close();

    std::optional<QMap<QString, QString>> entries;
    // The length test comes first because memcmp and the sizes below rely on it: at 45 bytes
    // cipherBytes is 16 and plain is empty, while anything shorter would give plain a negative
    // size.
    if (sealed.size() >= headerBytes + nonceBytes + tagBytes &&
        std::memcmp(sealed.constData(), fileMagic, headerBytes) == 0) {
        const auto* header = reinterpret_cast<const unsigned char*>(sealed.constData());
        const auto* nonce = header + headerBytes;
        const auto* cipher = nonce + nonceBytes;
        const auto cipherBytes = size_t(sealed.size() - headerBytes - nonceBytes);
        QByteArray plain(qsizetype(cipherBytes - tagBytes), Qt::Uninitialized);
        unsigned long long plainBytes = 0;
        // The header goes in as associated data, so a changed magic or version byte fails
        // authentication just like changed content. Only a result of 0 lets the plain bytes be
        // decoded.
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(
                reinterpret_cast<unsigned char*>(plain.data()), &plainBytes, nullptr, cipher,
                cipherBytes, header, headerBytes, nonce, m_key->bytes()) == 0) {
            entries = deserialize(plain);
        }
        wipe(plain);
    }
    // Reached for a short file, a foreign header, a failed seal and an unreadable layout alike.
    // The key is kept, so the next write seals a new file with it.
    if (!entries) {
        if (auto error =
                setAside(QStringLiteral("the store's file cannot be opened with its key"))) {
            loadFailed(*error);
            return;
        }
        m_state = State::ready;
        drain();
        return;
    }
    m_entries = std::move(*entries);
    m_state = State::ready;
    drain();
}

// Leaves the files as they are and releases the key. m_failure has to be set before drain, which
// reads it without a check.
void SecureStore::loadFailed(Error error) {
    logLine(QStringLiteral("cannot be opened (%1): %2").arg(error.code, error.message));
    m_key.reset();
    m_state = State::failed;
    m_failure = std::move(error);
    drain();
}

// Moves an unreadable sealed file out of the way, keeping it for recovery, and
// leaves a notice for the first call.
std::optional<SecureStore::Error> SecureStore::setAside(const QString& why) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = dataFilePath() + QStringLiteral(".damaged-") + stamp;
    // Files set aside within the same second share a stamp, so the second one ends in "-1" and the
    // third in "-2", and no earlier one is replaced.
    for (int n = 1; QFile::exists(target); ++n)
        target = dataFilePath() + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    // Nothing in memory has changed yet at this point; the callers pass the error to loadFailed.
    if (!QFile::rename(dataFilePath(), target)) {
        return Error{QStringLiteral("damaged"),
                     QStringLiteral("%1; the file cannot be set aside").arg(why)};
    }
    const QString message =
        QStringLiteral("%1; the file was set aside as %2").arg(why, QFileInfo(target).fileName());
    logLine(message);
    m_entries.clear();
    m_loadNotice = Error{QStringLiteral("damaged"), message};
    return std::nullopt;
}

std::optional<QByteArray> SecureStore::readKeyFile(QString* error) const {
    QFile file(keyFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // Asks for one byte more than a key: a longer file then yields 33 bytes and is refused, where
    // reading 32 would accept its beginning as the key.
    QByteArray raw = file.read(keyBytes + 1);
    if (raw.size() != keyBytes) {
        wipe(raw);
        *error = QStringLiteral("wrong size");
        return std::nullopt;
    }
    return raw;
}

// writeFileAtomically returns a reason on failure and nothing on success, so a set value means the
// key was not stored.
bool SecureStore::writeKeyFile(const QByteArray& rawKey, QString* error) const {
    // Owner-only before the first byte goes in; a failed write keeps the previous file.
    if (auto reason = files::writeFileAtomically(keyFilePath(), rawKey, ownerOnly)) {
        *error = *reason;
        return false;
    }
    return true;
}

// A missing or unreadable note and any other text all count as unknown.
SecureStore::KeyPlace SecureStore::notedKeyPlace() const {
    QFile file(keyPlaceFilePath());
    if (!file.open(QIODevice::ReadOnly)) return KeyPlace::unknown;
    // Trimmed because the note is written with a line end: "file\n" has to compare equal to
    // "file".
    const QByteArray text = file.read(32).trimmed();
    if (text == "file") return KeyPlace::file;
    if (text == "keyring") return KeyPlace::keyring;
    return KeyPlace::unknown;
}

// Written only when it changes. A note that cannot be written is removed: no note means
// "unknown", which never sets the store aside, whereas a stale "file" would.
void SecureStore::noteKeyPlace(KeyPlace place) const {
    if (place == KeyPlace::unknown || notedKeyPlace() == place) return;
    const QByteArray text = place == KeyPlace::file ? "file\n" : "keyring\n";
    const auto failure = files::writeFileAtomically(keyPlaceFilePath(), text, ownerOnly);
    if (!failure) return;
    if (QFile::exists(keyPlaceFilePath()) && !QFile::remove(keyPlaceFilePath())) {
        logLine(QStringLiteral("the note of where its key is kept cannot be written (%1) or "
                               "removed")
                    .arg(*failure));
        return;
    }
    logLine(
        QStringLiteral("the note of where its key is kept cannot be written: %1").arg(*failure));
}

// Seals the whole map again on each change and leaves m_entries alone; the caller takes the new
// map over once this succeeds.
std::optional<SecureStore::Error> SecureStore::persist(const QMap<QString, QString>& entries) {
    if (!m_key) return Error{QStringLiteral("unavailable"), QStringLiteral("no key")};
    QByteArray plain = serialize(entries);
    // For the 17-byte map with "a" = "b" this is 5 + 24 + 17 + 16 = 62 bytes, which the encryption
    // fills exactly.
    QByteArray sealed(headerBytes + nonceBytes + plain.size() + tagBytes, Qt::Uninitialized);
    auto* header = reinterpret_cast<unsigned char*>(sealed.data());
    auto* nonce = header + headerBytes;
    auto* cipher = nonce + nonceBytes;
    std::memcpy(header, fileMagic, headerBytes);
    // The same key seals every version of the file, and a nonce used twice under one key would
    // break the secrecy of both. At 24 bytes, random ones practically never repeat.
    randombytes_buf(nonce, nonceBytes);
    unsigned long long cipherBytes = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        cipher, &cipherBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
        size_t(plain.size()), header, headerBytes, nullptr, nonce, m_key->bytes());
    wipe(plain);

    // A write that fails (a full disk) keeps the previous file, and the entries in memory
    // stay those of that file.
    if (const auto reason = files::writeFileAtomically(dataFilePath(), sealed, ownerOnly))
        return Error{QStringLiteral("io"),
                     QStringLiteral("the store's file cannot be written: %1").arg(*reason)};
    return std::nullopt;
}

// Called by drain only in the ready state, when m_entries mirrors the file. Methods that need no
// key come first, and an unknown name is reported as such before its arguments are looked at.
engine::ChannelReply SecureStore::answer(const engine::MethodCall& call) {
    using engine::ChannelReply;
    const QVariantMap args = call.arguments.toMap();
    auto keyArgument = [&]() -> std::optional<QString> {
        const QVariant key = args.value(QStringLiteral("key"));
        // The type is tested because QVariant would turn the number 5 into "5". The empty key is
        // refused since deserialize rejects it: once saved, it would make the whole file
        // unreadable at the next load.
        if (key.typeId() != QMetaType::QString || key.toString().isEmpty()) return std::nullopt;
        return key.toString();
    };
    auto badArguments = [&](const QString& what) {
        return ChannelReply::failure(QStringLiteral("bad_arguments"),
                                     call.method + QStringLiteral(": ") + what);
    };
    // File first, memory second: when persist fails, later reads still return what the file holds.
    auto store = [&](const QMap<QString, QString>& next) {
        if (auto error = persist(next)) return ChannelReply::failure(error->code, error->message);
        m_entries = next;
        return ChannelReply::success();
    };

    const QString& method = call.method;
    if (method == QLatin1String("readAll")) {
        QVariantMap all;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            all.insert(it.key(), it.value());
        return ChannelReply::success(all);
    }
    if (method == QLatin1String("deleteAll")) {
        // With nothing stored and no file there is nothing to do. Otherwise an empty map is
        // sealed, so the file stays, at 50 bytes, and is not deleted.
        if (m_entries.isEmpty() && !QFile::exists(dataFilePath())) return ChannelReply::success();
        return store({});
    }
    const bool known = method == QLatin1String("read") || method == QLatin1String("write") ||
                       method == QLatin1String("delete") || method == QLatin1String("containsKey");
    if (!known) return ChannelReply::notImplemented();

    const auto key = keyArgument();
    if (!key) return badArguments(QStringLiteral("a non-empty text \"key\" is required"));

    if (method == QLatin1String("read")) {
        // An absent key gives an invalid QVariant, which differs from a stored empty text.
        const auto it = m_entries.constFind(*key);
        return ChannelReply::success(it == m_entries.cend() ? QVariant() : QVariant(*it));
    }
    if (method == QLatin1String("containsKey"))
        return ChannelReply::success(m_entries.contains(*key));
    if (method == QLatin1String("delete")) {
        // Deleting an absent key succeeds without touching the file.
        if (!m_entries.contains(*key)) return ChannelReply::success();
        auto next = m_entries;
        next.remove(*key);
        return store(next);
    }
    // write
    const QVariant value = args.value(QStringLiteral("value"));
    if (value.typeId() != QMetaType::QString)
        return badArguments(QStringLiteral("a text \"value\" is required"));
    const auto it = m_entries.constFind(*key);
    // Writing the value that is already there skips the disk: setting "a" to "b" twice seals the
    // file once.
    if (it != m_entries.cend() && *it == value.toString()) return ChannelReply::success();
    // Works on a copy, so m_entries is unchanged if the file cannot be written.
    auto next = m_entries;
    next.insert(*key, value.toString());
    return store(next);
}

namespace {
// Owns the channel handler: removing it when the store goes away means no call
// ever reaches a destroyed store.
class ChannelAttachment : public QObject {
public:
    ChannelAttachment(engine::ChannelMessenger& messenger, SecureStore* store, QObject* parent)
        : QObject(parent), m_messenger(messenger) {
        // The parent may be an object other than the store, in which case the handler can outlive
        // the store; calls are then answered with "unavailable".
        QPointer<SecureStore> guard(store);
        m_messenger.setMethodHandler(
            QString::fromLatin1(engine::channel::secureStorage),
            [guard](const engine::MethodCall& call, engine::MethodResponder responder) {
                if (!guard) {
                    responder.error(QStringLiteral("unavailable"),
                                    QStringLiteral("the store is closed"));
                    return;
                }
                guard->handle(call, std::move(responder));
            });
    }
    ~ChannelAttachment() override {
        m_messenger.setMethodHandler(QString::fromLatin1(engine::channel::secureStorage), nullptr);
    }

private:
    // Has to outlive this object, whose destructor still calls it.
    engine::ChannelMessenger& m_messenger;
};
}  // namespace

// The result belongs to parent; without one, the caller has to delete it.
QObject* attachSecureStore(engine::ChannelMessenger& messenger, SecureStore* store,
                           QObject* parent) {
    return new ChannelAttachment(messenger, store, parent);
}

}  // namespace pazuno::plugins::secure_storage
