/*
 * Keeps an install id in the preferences and uses it to report the first open. init() has to
 * finish first: it opens the preferences and sets the id that the report carries.
 * reportFirstOpen() then runs report() through a single flight, which fetches the referrer, sends
 * the report with retries and stores the outcome as a flag. That flag makes later runs stop at
 * once. Without preferences the flags read as false and writes do nothing, so the same path still
 * works from memory.
 */
#include "core/services/telemetry/attribution_service.h"

#include <QDebug>

#include "core/network/api_types.h"
#include "core/network/failure_rules.h"
#include "core/services/diagnostics/web_error_reporter.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/storage/setting_keys.h"

namespace pazuno {

namespace {
// Console lines may carry a server's wording: redacted like every other console line.
void say(const QString& line) {
    qInfo().noquote() << QStringLiteral("[Attribution] ") + sanitizeErrorText(line);
}
}  // namespace

AttributionService::AttributionService(std::optional<QString> appVersion)
    : AttributionService(std::move(appVersion), Options{}) {}

// m_clock is bound from m_options, so m_options must stay declared before it in the class. A clock
// passed in must outlive the service.
AttributionService::AttributionService(std::optional<QString> appVersion, Options options)
    : m_options(std::move(options)),
      m_clock(m_options.clock ? *m_options.clock : Clock::system()),
      m_appVersion(std::move(appVersion)) {}

// Runs in the destructor body, while the members that running work uses still exist.
AttributionService::~AttributionService() { endWork(); }

AttributionService& AttributionService::to() { return registry().find<AttributionService>(); }

std::optional<QString> AttributionService::currentInstallId() {
    if (auto* service = registry().maybeFind<AttributionService>()) return service->installId();
    return std::nullopt;
}

// Missing preferences, a missing key and a value of another type all read as false. The type is
// checked first because std::get throws on a mismatch.
bool AttributionService::storedFlag(const char* key) const {
    if (!m_preferences) return false;
    const auto value = m_preferences->value(QString::fromLatin1(key));
    return value && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
}

void AttributionService::setString(const char* key, const QString& value) {
    if (!m_preferences) return;
    if (auto error = m_preferences->set(QString::fromLatin1(key), value)) {
        say(QStringLiteral("Could not save ") + QLatin1String(key) + QStringLiteral(": ") + *error);
    }
}

// A failed write is only logged. For the reported flag this means the next start finds it unset
// and reports again.
void AttributionService::setBool(const char* key, bool value) {
    if (!m_preferences) return;
    if (auto error = m_preferences->set(QString::fromLatin1(key), value)) {
        say(QStringLiteral("Could not save ") + QLatin1String(key) + QStringLiteral(": ") + *error);
    }
}

QCoro::Task<AttributionService*> AttributionService::init() {
    QString storedId;
    bool onboardingSeen = false;
    try {
        QString error;
        m_preferences = m_options.openPreferences ? m_options.openPreferences(&error) : nullptr;
        if (!m_preferences) {
            say(QStringLiteral("Plain preferences are unavailable: ") + error);
        } else {
            if (const auto id = m_preferences->value(QString::fromLatin1(installIdKey))) {
                storedId = PlainPreferences::textForm(*id);
            }
            // Presence alone counts, whatever value is stored under the key.
            onboardingSeen = m_preferences->contains(setting_key::onboardingSeen);
        }
    } catch (const std::exception& e) {
        say(QStringLiteral("Plain preferences are unavailable: ") + QString::fromUtf8(e.what()));
        // From here on a null m_preferences makes the storage helpers return early, so a store
        // that threw is not used again in this run.
        m_preferences.reset();
    }

    // An empty stored id counts as none and is replaced.
    if (!storedId.isEmpty()) {
        m_installId = storedId;
    } else {
        m_installId = generateUuidV4();
        setString(installIdKey, m_installId);
        // In use before attribution existed: never report it as a first open.
        if (onboardingSeen) setBool(reportedKey, true);
    }
    co_return this;
}

QCoro::Task<> AttributionService::reportFirstOpen() {
    const LivenessGuard alive(this);
    // The work holds its own copy of the guard and checks it before using this, as the service may
    // be gone by the time the work starts.
    SingleFlight<void>::Work work = [this, alive]() -> QCoro::Task<> {
        if (!alive) co_return;
        QCoro::Task<> running = report();
        co_await running;
    };
    QCoro::Task<> flight = m_report.run(std::move(work));
    co_await flight;
}

QCoro::Task<> AttributionService::report() {
    const LivenessGuard alive(this);
    try {
        if (storedFlag(reportedKey)) co_return;
        QCoro::Task<std::optional<InstallReferrer>> loading = referrerOnce();
        const std::optional<InstallReferrer> referrer = co_await loading;
        // The service can be destroyed during any co_await, so the guard is checked after each one
        // before a member is touched.
        if (!alive) co_return;

        InstallReport installReport;
        installReport.installId = m_installId;
        if (referrer) {
            installReport.installReferrer = referrer->referrer;
            installReport.referrerClickTs = referrer->referrerClickTs;
            installReport.installBeginTs = referrer->installBeginTs;
        }
        installReport.appVersion = m_appVersion;

        // One first try plus three retries makes 4 attempts.
        constexpr int attempts = 1 + int(std::size(retryDelays));
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0) {
                // Attempt 1 waits retryDelays[0], 2 s, then attempts 2 and 3 wait 10 s and 30 s:
                // 42 s of waiting at most.
                co_await m_clock.delay(retryDelays[attempt - 1]);
                if (!alive) co_return;
            }
            QCoro::Task<Result<>> sending = m_repository.recordInstall(installReport);
            const Result<> result = co_await sending;
            if (!alive) co_return;
            const Failure* failure = result.failureOrNull();
            if (!failure) {
                setBool(reportedKey, true);
                co_return;
            }
            // A refusal is final, so it sets the same flag as a success and ends the reports for
            // this installation.
            if (failure_rules::attributionRejected(*failure)) {
                say(QStringLiteral("First open rejected: ") + failure->message());
                setBool(reportedKey, true);
                co_return;
            }
            // On the last attempt, 3 + 1 < 4 is false, so even a retryable failure falls through
            // to the log line and leaves the flag unset for the next start.
            if (failure_rules::attributionRetryable(*failure) && attempt + 1 < attempts) continue;
            say(QStringLiteral("First open not recorded: ") + failure->message());
            co_return;
        }
    } catch (const std::exception& e) {
        // say() uses no member, so the handlers need no guard check.
        say(QStringLiteral("First open report failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        say(QStringLiteral("First open report failed: unknown error"));
    }
}

QCoro::Task<std::optional<InstallReferrer>> AttributionService::referrerOnce() {
    SingleFlight<std::optional<InstallReferrer>>::Work work =
        [this]() -> QCoro::Task<std::optional<InstallReferrer>> { co_return loadReferrer(); };
    QCoro::Task<std::optional<InstallReferrer>> flight = m_referrer.run(std::move(work));
    std::optional<InstallReferrer> referrer = co_await flight;
    co_return referrer;
}

std::optional<InstallReferrer> AttributionService::loadReferrer() {
    // A true flag implies that m_preferences is set, since storedFlag() returns false without it;
    // the reads below rely on this.
    if (storedFlag(referrerReadKey)) {
        InstallReferrer stored;
        if (const auto text = m_preferences->value(QString::fromLatin1(referrerKey))) {
            stored.referrer = PlainPreferences::textForm(*text);
        }
        // Pairs each key with the field it fills. A value that is missing or not a qint64 leaves
        // its field empty.
        for (const auto& [key, target] : {std::pair{referrerClickTsKey, &stored.referrerClickTs},
                                          std::pair{installBeginTsKey, &stored.installBeginTs}}) {
            const auto value = m_preferences->value(QString::fromLatin1(key));
            if (value && std::holds_alternative<qint64>(*value)) *target = std::get<qint64>(*value);
        }
        // May have every field empty if the earlier read found nothing; report() then sends the
        // same body as for no referrer.
        return stored;
    }
    std::optional<InstallReferrer> referrer;
    try {
        referrer = m_options.referrerReader ? m_options.referrerReader() : std::nullopt;
    } catch (const std::exception& e) {
        // Nothing is stored: the next start reads again.
        say(QStringLiteral("Install referrer unavailable: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (m_preferences) {
        std::optional<QString> error;
        if (referrer) {
            // After the first failed write the remaining ones are skipped.
            if (referrer->referrer && !error)
                error = m_preferences->set(QString::fromLatin1(referrerKey), *referrer->referrer);
            if (referrer->referrerClickTs && !error)
                error = m_preferences->set(QString::fromLatin1(referrerClickTsKey),
                                           *referrer->referrerClickTs);
            if (referrer->installBeginTs && !error)
                error = m_preferences->set(QString::fromLatin1(installBeginTsKey),
                                           *referrer->installBeginTs);
        }
        // Written last, and only if every write before it succeeded, so the flag never vouches for
        // a partly stored referrer. It is also set when the reader found nothing, which keeps
        // later starts from asking again.
        if (!error) error = m_preferences->set(QString::fromLatin1(referrerReadKey), true);
        if (error) say(QStringLiteral("Could not keep the install referrer: ") + *error);
    }
    // Returned even if storing failed, so this run's report still carries it.
    return referrer;
}

}  // namespace pazuno
