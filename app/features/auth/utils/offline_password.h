#pragma once
// Offline sign-in material of one e-mail address: a salted PBKDF2 verifier of
// the password (never the password itself) and a lock-out throttle that slows
// down guessing and, at the tenth wrong password in a row, deletes the
// verifier so that only an online sign-in can restore offline sign-in.
//
// Verifier text: "pbkdf2-sha256$<rounds>$<salt base64>$<key base64>" with an
// 8-byte salt and a 32-byte key of PBKDF2-HMAC-SHA-256. Throttle text, under
// "offline_login_failures_" + address: the failure count, "|", and the local
// lock end in ISO-8601 without a zone (nothing after "|" without a lock).

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>

#include "core/utils/clock.h"

namespace pazuno {

class SecureStorageService;

class OfflinePasswordVerifier {
public:
    static constexpr int rounds = 100000;
    static constexpr int saltLength = 8;
    static constexpr int keyLength = 32;

    // A new verifier for the password; the derivation runs on a worker thread.
    static QCoro::Task<QString> create(QString password);
    // Whether the password matches the stored text (a damaged text never matches); the
    // derivation runs on a worker thread and the keys are compared in constant time.
    static QCoro::Task<bool> verify(QString password, QString stored);
    // True when the rounds part is missing, not a whole number or below the current count.
    static bool needsUpgrade(const QString& stored);
    // "offline_password_" followed by the normalised address.
    static QString storageKey(const QString& email);

    // The parts that run on the worker (by copy).
    static QString _create(const QString& password, const QByteArray& salt, int rounds);
    static bool _verify(const QString& password, const QString& stored);
    static QByteArray _pbkdf2(const QString& password, const QByteArray& salt, int rounds);
};

class OfflineLoginThrottle {
public:
    static constexpr int lockAfter = 5;
    static constexpr int deleteAfter = 10;

    explicit OfflineLoginThrottle(SecureStorageService& store, Clock& clock = Clock::system());

    // Counts one wrong password; true when this was the tenth and the verifier is deleted.
    QCoro::Task<bool> recordFailure(QString email);
    // The time left of a lock in force, or nothing.
    [[nodiscard]] std::optional<std::chrono::milliseconds> lockedFor(const QString& email) const;
    QCoro::Task<> reset(QString email);

    [[nodiscard]] static QString _key(const QString& email);
    // The stored count and lock end.
    [[nodiscard]] std::pair<int, std::optional<QDateTime>> _read(const QString& email) const;

    // "Too many wrong passwords. Try again in 2 minutes, or connect to the internet."
    static QString lockText(std::chrono::milliseconds remaining);

private:
    SecureStorageService& m_store;
    Clock& m_clock;
};

}  // namespace pazuno
