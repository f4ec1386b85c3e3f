#pragma once
// Remote configuration as observable values: the maintenance switch with the
// maintenance page's title and message, the tutorial catalogue (JSON text) and
// whether the language prompt may offer Hausa. The values start at their defaults
// and stay there while the service cannot be reached. At start the set-up is
// bounded (2 seconds), a fetch runs in the background, and live updates are
// applied as the service pushes them; after the background fetch and after each
// live update the whole application is moved to "/maintenance" when the switch is
// on, and back to "/splash" from there when it is off.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/plugins/remote_config_client.h"

namespace pazuno {

class Clock;
class MaintenanceNavigator;

class RemoteConfigService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMaintenanceMode READ isMaintenanceMode NOTIFY isMaintenanceModeChanged)
    Q_PROPERTY(QString maintenanceTitle READ maintenanceTitle NOTIFY maintenanceTitleChanged)
    Q_PROPERTY(QString maintenanceMessage READ maintenanceMessage NOTIFY maintenanceMessageChanged)
    Q_PROPERTY(
        QString tutorialsCatalogJson READ tutorialsCatalogJson NOTIFY tutorialsCatalogJsonChanged)
    Q_PROPERTY(bool hausaPromptEnabled READ hausaPromptEnabled NOTIFY hausaPromptEnabledChanged)
    Q_PROPERTY(int configVersion READ configVersion NOTIFY configVersionChanged)

public:
    // The remote keys.
    static constexpr auto keyMaintenanceMode = "is_maintenance_mode";
    static constexpr auto keyMaintenanceTitle = "maintenance_title";
    static constexpr auto keyTutorialsCatalog = "tutorials_catalog";
    static constexpr auto keyMaintenanceMessage = "maintenance_message";
    static constexpr auto keyHausaPromptEnabled = "hausa_prompt_enabled";
    // Their defaults.
    static constexpr auto defaultMaintenanceTitle = "We're doing some maintenance";
    static constexpr auto defaultMaintenanceMessage = "We're making a few improvements to Pazuno.";

    static constexpr std::chrono::seconds fetchTimeout{10};
    static constexpr std::chrono::seconds minimumFetchInterval{3600};
    static constexpr std::chrono::seconds setupBound{2};

    struct Options {
        engine::ChannelMessenger* messenger = nullptr;  // null: the default messenger
        Clock* clock = nullptr;                         // null: the system clock
        // Where the maintenance switch moves the application; null: the
        // MaintenanceNavigator registered in the service registry, if any.
        std::function<MaintenanceNavigator*()> navigator;
        // The client settings; none: the time-out and interval above with the endpoints
        // of the settings REMOTE_CONFIG_ENDPOINT and REMOTE_CONFIG_REALTIME_ENDPOINT.
        std::optional<RemoteConfigSettings> settings;
    };

    RemoteConfigService();
    explicit RemoteConfigService(Options options);
    ~RemoteConfigService() override;

    // Sets the client up (bounded by setupBound), refreshes the values when that worked,
    // starts the background fetch and subscribes to live updates. Never fails.
    QCoro::Task<RemoteConfigService*> init();
    // Fetches and activates, then refreshes the values; never fails (failures are
    // printed and the values kept). Moves no page: the maintenance page's refresh
    // navigates by itself.
    QCoro::Task<> fetchAndActivate();

    [[nodiscard]] bool isMaintenanceMode() const { return m_isMaintenanceMode; }
    [[nodiscard]] QString maintenanceTitle() const { return m_maintenanceTitle; }
    [[nodiscard]] QString maintenanceMessage() const { return m_maintenanceMessage; }
    [[nodiscard]] QString tutorialsCatalogJson() const { return m_tutorialsCatalogJson; }
    [[nodiscard]] bool hausaPromptEnabled() const { return m_hausaPromptEnabled; }
    [[nodiscard]] int configVersion() const { return m_configVersion; }

    // Whether the shop's server is in maintenance (for the splash screen).
    [[nodiscard]] bool maintenanceOn() const { return m_isMaintenanceMode; }

    // The registered service.
    static RemoteConfigService& to();

signals:
    void isMaintenanceModeChanged();
    void maintenanceTitleChanged();
    void maintenanceMessageChanged();
    void tutorialsCatalogJsonChanged();
    void hausaPromptEnabledChanged();
    // Raised on every refresh, after the five values, even when none changed.
    void configVersionChanged();
    // The background fetch of init has ended (with or without new values).
    void backgroundFetchFinished();

private:
    QCoro::Task<> fetchInBackground();
    QCoro::Task<> onLiveUpdate(QStringList changedKeys);
    QCoro::Task<> subscribe();
    // Reads the activated values and writes the observables; throws what the client throws.
    QCoro::Task<> updateValues();
    void applyValues(const RemoteConfigValues& values);
    void checkMaintenanceRedirect();
    [[nodiscard]] MaintenanceNavigator* navigator() const;
    [[nodiscard]] RemoteConfigSettings clientSettings() const;

    Options m_options;
    Clock& m_clock;
    std::shared_ptr<RemoteConfigClient> m_client;
    int m_subscription = 0;

    bool m_isMaintenanceMode = false;
    QString m_maintenanceTitle = QString::fromLatin1(defaultMaintenanceTitle);
    QString m_maintenanceMessage = QString::fromLatin1(defaultMaintenanceMessage);
    QString m_tutorialsCatalogJson;
    bool m_hausaPromptEnabled = false;
    int m_configVersion = 0;
};

}  // namespace pazuno
