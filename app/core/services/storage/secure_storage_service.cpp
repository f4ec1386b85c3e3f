/*
 * Serves settings and session values from an in-memory mirror and carries each change on to disk
 * in the background. init() fills the mirror from the plain preferences, the secure store and the
 * keys' own files, in that order, and moves legacy plain values into the secure store. Getters
 * read the mirror alone, so they find nothing before init() unless a setter ran. Setters and
 * remove() change the mirror first, then wait for a turn in one queue shared with init(), so disk
 * work runs one operation at a time in call order. The key lists decide which places a key is kept
 * in.
 */
#include "core/services/storage/secure_storage_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <coroutine>
#include <deque>
#include <exception>

#include "core/services/session/session_store_keys.h"
#include "core/services/storage/setting_keys.h"
#include "core/utils/console_log.h"
#include "core/utils/private_files.h"
#include "pazuno/files/atomic_file.h"

namespace pazuno {

namespace {

// Hands out turns one at a time, in the order they were asked for. A released
// turn passes to the next waiter from the event loop, so the releasing
// coroutine finishes its step before the next one starts.
class SerialQueue {
    // Held through a shared pointer by the queue, its waiters and its turns, so a turn can still
    // be released after the queue itself is gone.
    struct Shared {
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiting;
    };

public:
    // Ownership of the queue's single slot, released by the destructor. A moved-from turn has no
    // shared state and releases nothing, so each turn is given back once.
    class Turn {
    public:
        explicit Turn(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        Turn(Turn&& other) noexcept : m_shared(std::move(other.m_shared)) {}
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        ~Turn() {
            if (!m_shared) return;
            if (m_shared->waiting.empty()) {
                m_shared->busy = false;
                return;
            }
            // busy stays true while the slot changes hands. If A finishes while B and C wait, B is
            // taken out and resumed later; a D that asks in between still sees busy and lines up
            // behind C.
            const auto next = m_shared->waiting.front();
            m_shared->waiting.pop_front();
            if (auto* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [next] { next.resume(); }, Qt::QueuedConnection);
            else
                next.resume();
        }

    private:
        std::shared_ptr<Shared> m_shared;
    };

    // The awaiter behind co_await. A free slot is taken in await_ready() without suspending;
    // otherwise the coroutine is queued, and when it resumes the slot is already its own, so
    // await_resume() only wraps it in a Turn.
    class Acquire {
    public:
        explicit Acquire(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        bool await_ready() const noexcept {
            if (m_shared->busy) return false;
            m_shared->busy = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> handle) { m_shared->waiting.push_back(handle); }
        Turn await_resume() { return Turn(m_shared); }

    private:
        std::shared_ptr<Shared> m_shared;
    };

    Acquire acquire() { return Acquire(m_shared); }
    [[nodiscard]] bool idle() const { return !m_shared->busy && m_shared->waiting.empty(); }

private:
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

const QString prefix = QStringLiteral("[SecureStorage] ");
const QString plainName = QString::fromLatin1(PlainPreferences::storeName);

}  // namespace

struct SecureStorageService::State {
    SecureStorageClient secureStore;
    PreferencesOpener openPreferences;
    QString ownFilesFolder;
    // Key to text form, whatever type was written: true is held as "true", 5 as "5".
    QHash<QString, QString> mirror;
    // Null until init() has opened it, and still null when opening failed; each use has to check.
    std::unique_ptr<PlainPreferences> preferences;
    SerialQueue writes;
    bool secureRead = false;
};

namespace {

using State = SecureStorageService::State;

// The key itself is the file name. Without a folder the path is empty, which the read and remove
// helpers take as no file and writeOwnFile() reports as a failure.
QString ownFilePathIn(const State& d, const QString& key) {
    return d.ownFilesFolder.isEmpty() ? QString() : QDir(d.ownFilesFolder).filePath(key);
}

// The value of a key kept in a file of its own; nothing when there is no such file or it
// cannot be read.
std::optional<QString> readOwnFile(const State& d, const QString& key) {
    const QString path = ownFilePathIn(d, key);
    if (path.isEmpty() || !QFile::exists(path)) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        console_log::warning(prefix + QStringLiteral("read(") + key + QStringLiteral(") failed: ") +
                             file.errorString());
        return std::nullopt;
    }
    files::makePrivateFile(path);
    return QString::fromUtf8(file.readAll());
}

// Removes a key's own file; false when it is still there.
bool removeOwnFile(const State& d, const QString& key) {
    const QString path = ownFilePathIn(d, key);
    // Nothing to remove counts as success: the caller wants to know whether the file is gone.
    if (path.isEmpty() || !QFile::exists(path)) return true;
    QFile file(path);
    if (file.remove()) return true;
    console_log::warning(prefix + QStringLiteral("delete(") + key + QStringLiteral(") failed: ") +
                         file.errorString());
    return false;
}

// Writes a key's own file whole; nothing on success, else why. A file that could not be
// replaced is removed: it would name what was true before this write.
std::optional<QString> writeOwnFile(State& d, const QString& key, const QString& text) {
    const QString path = ownFilePathIn(d, key);
    std::optional<QString> failure;
    if (path.isEmpty()) {
        failure = QStringLiteral("there is no per-user config folder");
    } else {
        (void)files::makePrivateFolder(d.ownFilesFolder);
        failure = files::writeFileAtomically(path, text.toUtf8());
    }
    if (!failure) return std::nullopt;
    console_log::warning(prefix + QStringLiteral("write(") + key + QStringLiteral(") failed: ") +
                         *failure + QStringLiteral("; the earlier value is removed."));
    (void)removeOwnFile(d, key);
    // A later write of the key, already in the mirror, settles it itself.
    if (d.mirror.value(key) == text) d.mirror.remove(key);
    return failure;
}

QCoro::Task<> initialise(std::shared_ptr<State> d) {
    // Holds the turn to the end of the function, so a write or erase asked for during start-up
    // touches the disk only after loading and migration are done.
    auto acquire = d->writes.acquire();
    const auto turn = co_await acquire;
    try {
        QList<QPair<QString, QString>> toMigrate;

        QString openError;
        d->preferences = d->openPreferences ? d->openPreferences(&openError) : nullptr;
        if (!d->preferences) {
            console_log::warning(prefix + plainName + QStringLiteral(" init error: ") + openError);
        } else {
            // Mirrored keys go straight into the mirror. Migrated ones are only collected, because
            // whether the secure store already has a value for them is not known until readAll()
            // below. Keys in neither set are passed over.
            for (const QString& key : d->preferences->keys()) {
                const auto value = d->preferences->value(key);
                if (!value) continue;
                if (SecureStorageService::isMirrored(key))
                    d->mirror.insert(key, PlainPreferences::textForm(*value));
                else if (SecureStorageService::isMigrated(key))
                    toMigrate.append({key, PlainPreferences::textForm(*value)});
            }
        }

        const auto all = co_await d->secureStore.readAll();
        const bool secureUnreadable = !all.ok();
        if (secureUnreadable) {
            console_log::warning(prefix + QStringLiteral("Keychain readAll failed (") +
                                 all.failure->text() + QStringLiteral(")."));
        } else {
            // insert() replaces, so the secure store's value wins over the plain one for a key
            // found in both.
            for (auto it = all.value.cbegin(); it != all.value.cend(); ++it)
                d->mirror.insert(it.key(), it.value());
            d->secureRead = true;
        }

        // A key kept in a file of its own is read from that file only. A value of it found
        // in the plain preferences or the secure store (where an older version kept it)
        // may be one a failed write left behind: it is dropped, and removed from there.
        for (const QString& key : SecureStorageService::ownFileKeys()) {
            d->mirror.remove(key);
            if (d->preferences && d->preferences->contains(key)) (void)d->preferences->remove(key);
            if (!secureUnreadable && all.value.contains(key)) {
                if (const auto removed = co_await d->secureStore.remove(key))
                    console_log::warning(prefix + QStringLiteral("Keychain delete(") + key +
                                         QStringLiteral(") failed: ") + removed->text());
            }
            if (const auto text = readOwnFile(*d, key)) d->mirror.insert(key, *text);
        }

        for (const auto& [key, text] : toMigrate) {
            // A value already in the secure store wins over the legacy copy.
            if (!d->mirror.contains(key)) d->mirror.insert(key, text);
            // Unreadable secure store: the legacy value serves this run, and its
            // plain copy stays until a later start can move it.
            if (secureUnreadable) continue;
            std::optional<QString> failure;
            // Writes the mirror's value, not the legacy text. With "old" in the preferences and
            // "new" in the secure store, the mirror holds "new", which is written again; that
            // success is what allows the plain "old" to be removed.
            if (const auto written = co_await d->secureStore.write(key, d->mirror.value(key)))
                failure = written->text();
            // The plain copy goes only once the secure store holds the value.
            else if (d->preferences)
                failure = d->preferences->remove(key);
            if (failure)
                console_log::warning(
                    prefix + QStringLiteral("Keychain migration of a stored value failed (") +
                    *failure + QStringLiteral(")."));
        }
    } catch (const std::exception& e) {
        // A failed start is logged and init() still completes, with the mirror holding what was
        // gathered up to then.
        console_log::warning(prefix + QStringLiteral("init failed: ") +
                             QString::fromUtf8(e.what()));
    }
}

// The secure store's failure to write its file (its "io" answer), or nothing.
QCoro::Task<std::optional<QString>> writeChecked(std::shared_ptr<State> d, QString key,
                                                 PlainPreferences::Value value) {
    // The mirror and the secure store take the plain text form, while the preferences get the
    // typed value: setBool(key, true) on a mirrored key leaves "true" in the first two and
    // "bool:true" in the INI file. The mirror changes before the wait for a turn, so getters see
    // the new value at once.
    const QString text = PlainPreferences::textForm(value);
    d->mirror.insert(key, text);
    auto acquire = d->writes.acquire();
    const auto turn = co_await acquire;
    std::optional<QString> diskFailure;
    // Such a key lives in its file alone, so neither store is touched and every failure to write
    // it is returned.
    if (SecureStorageService::isOwnFile(key)) co_return writeOwnFile(*d, key, text);
    try {
        if (d->preferences && SecureStorageService::isMirrored(key)) {
            if (const auto failure = d->preferences->set(key, value))
                console_log::warning(prefix + plainName + QStringLiteral(" write(") + key +
                                     QStringLiteral(") failed: ") + *failure);
        }
        if (const auto failure = co_await d->secureStore.write(key, text)) {
            console_log::warning(prefix + QStringLiteral("Keychain write(") + key +
                                 QStringLiteral(") failed: ") + failure->text());
            // Other secure store failures, like those of the preferences, are logged but not
            // returned, so an empty result here does not prove that the value was stored.
            if (failure->code == QLatin1String("io")) diskFailure = failure->text();
        }
    } catch (const std::exception& e) {
        console_log::warning(prefix + QStringLiteral("write(") + key +
                             QStringLiteral(") failed: ") + QString::fromUtf8(e.what()));
    }
    co_return diskFailure;
}

// For callers that do not ask about the outcome: the failure text is dropped here, having been
// logged already.
QCoro::Task<> write(std::shared_ptr<State> d, QString key, PlainPreferences::Value value) {
    QCoro::Task<std::optional<QString>> writing =
        writeChecked(std::move(d), std::move(key), std::move(value));
    co_await writing;
}

// Leaves the mirror first, so getters stop finding the key before the disk copies go. Waiting for
// a turn keeps an earlier write of the same key from landing after the removal.
QCoro::Task<> erase(std::shared_ptr<State> d, QString key) {
    d->mirror.remove(key);
    auto acquire = d->writes.acquire();
    const auto turn = co_await acquire;
    if (SecureStorageService::isOwnFile(key)) {
        (void)removeOwnFile(*d, key);
        co_return;
    }
    try {
        // Whatever set the key belongs to: this also clears a plain copy of a
        // secret left by an older install. Failures here are not worth a line.
        if (d->preferences) (void)d->preferences->remove(key);
        if (const auto failure = co_await d->secureStore.remove(key))
            console_log::warning(prefix + QStringLiteral("Keychain delete(") + key +
                                 QStringLiteral(") failed: ") + failure->text());
    } catch (const std::exception& e) {
        console_log::warning(prefix + QStringLiteral("delete(") + key +
                             QStringLiteral(") failed: ") + QString::fromUtf8(e.what()));
    }
}

// A caller that keeps the service across a wait needs sharedInstance(); the bare pointer from
// instance() is good only while some owner remains, and setInstance() may drop the last one.
std::shared_ptr<SecureStorageService> g_instance;

}  // namespace

// Reads nothing yet; that is left to init(). The braces fill State by position, so a field added
// there must be added at the same place here.
SecureStorageService::SecureStorageService(SecureStorageClient secureStore,
                                           PreferencesOpener openPreferences,
                                           QString ownFilesFolder)
    : d(std::make_shared<State>(State{std::move(secureStore),
                                      std::move(openPreferences),
                                      std::move(ownFilesFolder),
                                      {},
                                      {},
                                      {},
                                      false})) {}

// A running write, erase or init holds its own reference to the state, so it can finish after the
// service has been destroyed.
SecureStorageService::~SecureStorageService() = default;

SecureStorageService* SecureStorageService::instance() { return g_instance.get(); }
std::shared_ptr<SecureStorageService> SecureStorageService::sharedInstance() { return g_instance; }
void SecureStorageService::setInstance(std::shared_ptr<SecureStorageService> service) {
    g_instance = std::move(service);
}

// Kept in the preferences file as readable text as well as in the secure store, so no secret may
// be added to this list.
const QStringList& SecureStorageService::mirroredKeys() {
    static const QStringList keys{
        setting_key::onboardingSeen,   setting_key::appRated,
        setting_key::rateLastPrompted, setting_key::completedTransactions,
        setting_key::deviceId,         setting_key::hideAmounts,
        setting_key::locale,           setting_key::languagePromptAnswered,
    };
    return keys;
}

// A key added here bypasses both stores: init() removes any copy it finds in them and reads the
// file only.
const QStringList& SecureStorageService::ownFileKeys() {
    static const QStringList keys{session_key::offlineQueueOwnerCopy};
    return keys;
}

bool SecureStorageService::isOwnFile(const QString& key) { return ownFileKeys().contains(key); }

QString SecureStorageService::ownFilePath(const QString& key) const {
    return ownFilePathIn(*d, key);
}

const QStringList& SecureStorageService::migratedKeys() {
    static const QStringList keys{
        session_key::token,
        session_key::refreshToken,
        session_key::offlineToken,
        session_key::offlineTokenExpires,
        session_key::currentUser,
        session_key::currentBusiness,
        session_key::lastLoggedInEmail,
        session_key::offlineQueueOwner,
    };
    return keys;
}

const QStringList& SecureStorageService::migratedKeyPrefixes() {
    static const QStringList prefixes{
        session_key::offlineUserPrefix,     session_key::offlineBusinessPrefix,
        session_key::offlineTokenPrefix,    session_key::offlineSessionTokenPrefix,
        session_key::offlinePasswordPrefix,
    };
    return prefixes;
}

bool SecureStorageService::isMirrored(const QString& key) { return mirroredKeys().contains(key); }

// Matches a listed key exactly or any key that begins with a listed prefix. init() asks
// isMirrored() first, so a key in both sets would stay in the plain preferences.
bool SecureStorageService::isMigrated(const QString& key) {
    if (migratedKeys().contains(key)) return true;
    for (const QString& beginning : migratedKeyPrefixes())
        if (key.startsWith(beginning)) return true;
    return false;
}

QCoro::Task<> SecureStorageService::init() { return initialise(d); }

std::optional<QString> SecureStorageService::getString(const QString& key) const {
    const auto it = d->mirror.constFind(key);
    if (it == d->mirror.cend()) return std::nullopt;
    return *it;
}

std::optional<bool> SecureStorageService::getBool(const QString& key) const {
    const auto text = getString(key);
    if (!text) return std::nullopt;
    // Any other stored text, "1" or "TRUE" included, reads as false, not as nothing.
    return *text == QLatin1String("true");
}

std::optional<qint64> SecureStorageService::getInt(const QString& key) const {
    const auto text = getString(key);
    if (!text) return std::nullopt;
    bool ok = false;
    const qint64 number = text->toLongLong(&ok, 10);
    // Text that is not wholly a decimal number in range, such as "12a", reads as nothing.
    if (!ok) return std::nullopt;
    return number;
}

QCoro::Task<> SecureStorageService::setString(QString key, QString value) {
    return write(d, std::move(key), std::move(value));
}

QCoro::Task<> SecureStorageService::setBool(QString key, bool value) {
    return write(d, std::move(key), value);
}

QCoro::Task<> SecureStorageService::setInt(QString key, qint64 value) {
    return write(d, std::move(key), value);
}

QCoro::Task<std::optional<QString>> SecureStorageService::setStringOrFail(QString key,
                                                                          QString value) {
    return writeChecked(d, std::move(key), std::move(value));
}

QCoro::Task<std::optional<QString>> SecureStorageService::setBoolOrFail(QString key, bool value) {
    return writeChecked(d, std::move(key), value);
}

QCoro::Task<> SecureStorageService::remove(QString key) { return erase(d, std::move(key)); }

qint64 SecureStorageService::completedTransactionsCount() const {
    return getInt(setting_key::completedTransactions).value_or(0);
}

// The count is read from the mirror, which setInt() updates before it first waits. Two calls in a
// row therefore take 4 to 5 and then 6, even when the first is not awaited; a missing count starts
// at 1.
QCoro::Task<> SecureStorageService::incrementCompletedTransactionsCount() {
    return setInt(setting_key::completedTransactions, completedTransactionsCount() + 1);
}

// Also true while init() runs, since it holds a turn of the same queue.
bool SecureStorageService::writing() const { return !d->writes.idle(); }

bool SecureStorageService::hasPlainPreferences() const { return d->preferences != nullptr; }

// False before init() and after a failed readAll(), which lets a caller tell a value that is
// absent from one that could not be read.
bool SecureStorageService::secureStoreRead() const { return d->secureRead; }

}  // namespace pazuno
