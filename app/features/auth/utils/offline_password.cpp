/*
 * Derives and checks password verifiers for offline sign-in, and counts wrong passwords per
 * address in the secure store. The slow PBKDF2 work runs in plain static functions on a worker
 * thread, with coroutines awaiting the result. The two halves share only the store: the throttle
 * removes the verifier under the key that storageKey builds. A caller is expected to ask lockedFor
 * before a check, since neither verify nor recordFailure looks at the lock.
 */
#include "features/auth/utils/offline_password.h"

#include <qcoro/qcorofuture.h>

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include "core/services/session/session_store_keys.h"
#include "core/services/storage/secure_storage_service.h"
#include "features/auth/models/session_records.h"

namespace pazuno {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");

// Strict decoding: a bad character gives nothing instead of being skipped. Empty text would decode
// without an error to zero bytes, so it is refused separately.
std::optional<QByteArray> decodeBase64(const QString& text) {
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.isEmpty()) return std::nullopt;
    return *decoded;
}

// The text carries no zone, and _read parses it back as local time, so the conversion to local
// time here must stay.
QString localIsoText(const QDateTime& at) {
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

}  // namespace

QByteArray OfflinePasswordVerifier::_pbkdf2(const QString& password, const QByteArray& salt,
                                            int rounds) {
    // The password enters as UTF-8 bytes. Another encoding would stop stored verifiers of
    // passwords with non-ASCII characters from matching.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              rounds, keyLength);
}

QString OfflinePasswordVerifier::_create(const QString& password, const QByteArray& salt,
                                         int rounds) {
    const QByteArray key = _pbkdf2(password, salt, rounds);
    // The base64 alphabet has no "$", so splitting the text at "$" gives back exactly these four
    // parts.
    return QStringList{kScheme, QString::number(rounds), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(u'$');
}

// Uses the rounds and salt of the stored text, not the class constants, so a verifier made with
// fewer rounds still matches after the constant is raised.
bool OfflinePasswordVerifier::_verify(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    const int storedRounds = parts[1].toInt(&ok);
    if (!ok || storedRounds <= 0) return false;
    const auto salt = decodeBase64(parts[2]);
    const auto expected = decodeBase64(parts[3]);
    if (!salt || !expected) return false;
    const QByteArray derived = _pbkdf2(password, *salt, storedRounds);
    // The loop below indexes both keys by this size, so a stored key that is not 32 bytes long has
    // to end here.
    if (derived.size() != expected->size()) return false;
    // Every byte pair is looked at, whatever the first difference: the time taken says
    // nothing about how much of the key matched.
    unsigned char accumulator = 0;
    // Equal bytes give 0 under XOR, and one differing pair, such as 0x41 and 0x43 giving 0x02,
    // leaves a bit set to the end.
    for (qsizetype i = 0; i < derived.size(); ++i)
        accumulator |= static_cast<unsigned char>(derived[i] ^ expected->at(i));
    return accumulator == 0;
}

QCoro::Task<QString> OfflinePasswordVerifier::create(QString password) {
    QByteArray salt(saltLength, Qt::Uninitialized);
    // Fills the uninitialised salt as whole 32-bit words, two for 8 bytes, so saltLength must stay
    // a multiple of four.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + saltLength));
    // The worker gets its own copies of password and salt, so it does not depend on this
    // coroutine's frame.
    QFuture<QString> job = QtConcurrent::run(
        [password, salt] { return OfflinePasswordVerifier::_create(password, salt, rounds); });
    QString text = co_await job;
    co_return text;
}

QCoro::Task<bool> OfflinePasswordVerifier::verify(QString password, QString stored) {
    QFuture<bool> job = QtConcurrent::run(
        [password, stored] { return OfflinePasswordVerifier::_verify(password, stored); });
    const bool matches = co_await job;
    co_return matches;
}

// Looks at the rounds part alone, not at the scheme or the key: "50000" there gives true, "100000"
// gives false, and a text without "$" gives true.
bool OfflinePasswordVerifier::needsUpgrade(const QString& stored) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() < 2) return true;
    bool ok = false;
    const int storedRounds = parts[1].toInt(&ok);
    return !ok || storedRounds < rounds;
}

QString OfflinePasswordVerifier::storageKey(const QString& email) {
    return session_key::offlinePasswordPrefix + normaliseEmail(email);
}

// ---- throttle

OfflineLoginThrottle::OfflineLoginThrottle(SecureStorageService& store, Clock& clock)
    : m_store(store), m_clock(clock) {}

QString OfflineLoginThrottle::_key(const QString& email) {
    return session_key::offlineLoginFailuresPrefix + normaliseEmail(email);
}

// A missing entry reads as an empty text, so a count of 0 and no lock. "3|" gives 3 and no lock,
// as its empty second part is no valid date.
std::pair<int, std::optional<QDateTime>> OfflineLoginThrottle::_read(const QString& email) const {
    const QStringList parts = m_store.getString(_key(email)).value_or(QString()).split(u'|');
    bool ok = false;
    int count = parts.value(0).toInt(&ok);
    if (!ok) count = 0;
    std::optional<QDateTime> lockEnd;
    if (parts.size() >= 2) {
        QDateTime at = QDateTime::fromString(parts[1], Qt::ISODateWithMs);
        if (at.isValid()) lockEnd = at;
    }
    return {count, lockEnd};
}

std::optional<std::chrono::milliseconds> OfflineLoginThrottle::lockedFor(
    const QString& email) const {
    const auto [count, lockEnd] = _read(email);
    Q_UNUSED(count);
    if (!lockEnd) return std::nullopt;
    const qint64 left = m_clock.now().msecsTo(*lockEnd);
    // A lock that has run out counts as none, but the stored count stays, so the next wrong
    // password continues from it.
    if (left <= 0) return std::nullopt;
    return std::chrono::milliseconds(left);
}

QCoro::Task<bool> OfflineLoginThrottle::recordFailure(QString email) {
    const int n = _read(email).first + 1;
    if (n >= deleteAfter) {
        // The verifier goes first: if the work stops between the two removals, the count still
        // stands at nine and the next failure comes here again.
        QCoro::Task<> dropVerifier = m_store.remove(OfflinePasswordVerifier::storageKey(email));
        co_await dropVerifier;
        QCoro::Task<> dropCount = m_store.remove(_key(email));
        co_await dropCount;
        co_return true;
    }
    QString value = QString::number(n) + u'|';
    if (n >= lockAfter) {
        // The lock doubles with each failure from the fifth: 1, 2, 4, 8 and 16 minutes for
        // failures five to nine. The tenth deletes the verifier, so the cap of 60 is not reached
        // with the present constants.
        const int minutes = std::min(1 << (n - lockAfter), 60);
        value += localIsoText(m_clock.now().addSecs(qint64(minutes) * 60));
    }
    QCoro::Task<> write = m_store.setString(_key(email), value);
    co_await write;
    co_return false;
}

QCoro::Task<> OfflineLoginThrottle::reset(QString email) {
    QCoro::Task<> removal = m_store.remove(_key(email));
    co_await removal;
}

QString OfflineLoginThrottle::lockText(std::chrono::milliseconds remaining) {
    // Rounds up to whole minutes: 60 seconds read as 1 minute, 61 seconds as (61 + 59) / 60 = 2.
    const qint64 seconds = remaining.count() / 1000;
    // A lock with less than a second left still reads as one minute, never "0 minutes".
    const qint64 minutes = std::max<qint64>(1, (seconds + 59) / 60);
    const QString span =
        minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
    return QStringLiteral("Too many wrong passwords. Try again in ") + span +
           QStringLiteral(", or connect to the internet.");
}

}  // namespace pazuno
