#pragma once
// Install attribution: every installation gets a stable random install id, and
// its first open is reported to the REST API once. The report is retried after
// 2, 10 and 30 seconds while the failure is transient (network, no status, 408,
// 429, 5xx); it is marked done when accepted or definitively refused (another
// 4xx except 401 and 403). A report that stops unmarked is tried again at the
// next start. An installation that completed the introduction before it had an
// install id was in use before attribution existed and is never reported.
//
// The id and the flags live in the plain preferences; without them the id
// holds for this run only and every start reports again.

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/session/liveness_guard.h"
#include "core/services/storage/plain_preferences.h"
#include "core/services/telemetry/attribution_repository.h"
#include "core/utils/clock.h"
#include "core/utils/single_flight.h"

namespace pazuno {

// The store's install-referrer record; every part optional.
struct InstallReferrer {
    std::optional<qint64> installBeginTs;
    std::optional<qint64> referrerClickTs;
    std::optional<QString> referrer;
};

class AttributionService : public WorkOwner {
public:
    using ReferrerReader = std::function<std::optional<InstallReferrer>()>;
    using PreferencesOpener = std::function<std::unique_ptr<PlainPreferences>(QString* error)>;

    static constexpr auto installIdKey = "attribution_install_id";
    static constexpr auto reportedKey = "attribution_reported";
    static constexpr auto referrerReadKey = "attribution_referrer_read";
    static constexpr auto referrerKey = "attribution_referrer";
    static constexpr auto referrerClickTsKey = "attribution_referrer_click_ts";
    static constexpr auto installBeginTsKey = "attribution_install_begin_ts";
    // Waits before the second, third and fourth attempt.
    static constexpr std::chrono::milliseconds retryDelays[] = {
        std::chrono::seconds(2), std::chrono::seconds(10), std::chrono::seconds(30)};

    struct Options {
        ReferrerReader referrerReader = &AttributionService::readPlayInstallReferrer;
        PreferencesOpener openPreferences = &PlainPreferences::openDefault;
        Clock* clock = nullptr;  // null: the system clock
    };

    explicit AttributionService(std::optional<QString> appVersion);
    AttributionService(std::optional<QString> appVersion, Options options);
    ~AttributionService();
    AttributionService(const AttributionService&) = delete;
    AttributionService& operator=(const AttributionService&) = delete;

    // Reads or creates the install id. Completes with the service; start-up registers it.
    QCoro::Task<AttributionService*> init();

    static AttributionService& to();
    // The registered service's install id; nothing before it is registered.
    static std::optional<QString> currentInstallId();
    [[nodiscard]] const QString& installId() const { return m_installId; }

    // Reports the first open unless it is already done; callers arriving meanwhile share
    // the report under way. Never throws.
    QCoro::Task<> reportFirstOpen();

    // No store install referrer exists on this platform.
    static std::optional<InstallReferrer> readPlayInstallReferrer() { return std::nullopt; }

private:
    QCoro::Task<> report();
    QCoro::Task<std::optional<InstallReferrer>> referrerOnce();
    std::optional<InstallReferrer> loadReferrer();
    void setString(const char* key, const QString& value);
    void setBool(const char* key, bool value);
    [[nodiscard]] bool storedFlag(const char* key) const;

    AttributionRepository m_repository;
    Options m_options;
    Clock& m_clock;
    std::optional<QString> m_appVersion;
    std::unique_ptr<PlainPreferences> m_preferences;
    QString m_installId;
    SingleFlight<void> m_report;
    SingleFlight<std::optional<InstallReferrer>> m_referrer;
};

}  // namespace pazuno
