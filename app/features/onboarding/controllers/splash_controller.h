#pragma once
// Where the application goes when it starts over without a known destination (after
// maintenance ends, a connection error's retry, the error page's way out): the
// maintenance page while maintenance is on, else the home of the signed-in user,
// else the introduction until it was seen, else sign-in. The splash stays up for at
// least 900 ms and waits at most 4 s for a session restore; a second splash during
// the same restore joins it instead of starting another.
//
// One controller for the run (nothing deletes it), so a later splash starts with the
// status text it last held.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

class Clock;
class NotificationSetup;

class SplashController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    static constexpr std::chrono::milliseconds minimumDisplay{900};
    static constexpr std::chrono::milliseconds authTimeout{4000};
    // The longest the topic subscription after the notification set-up is waited for.
    static constexpr std::chrono::milliseconds topicSubscriptionLimit{3000};
    static constexpr auto initialStatus = "Getting your shop ready...";
    static constexpr auto checkingStatus = "Checking your business account...";

    // What the splash reads of the session; the defaults read the registered session
    // controller.
    struct Session {
        std::function<bool()> hasUser;
        // The session restore (shared by its callers).
        std::function<QCoro::Task<>()> restore;
        std::function<std::optional<QString>()> role;
        // Which session the restore belongs to: splashes of one session share its
        // restore. null: the registered session controller.
        const void* key = nullptr;
    };
    struct Options {
        Clock* clock = nullptr;  // null: the system clock
        Session session;
        // "has_seen_onboarding" stored as true; null: the secure store's value.
        std::function<bool()> introductionSeen;
        // null: the registered MaintenanceState (none: no maintenance).
        std::function<bool()> inMaintenance;
        // Goes to a location; null: the registered AppNavigator.
        std::function<void(const QString&)> navigate;
        // The topic subscription run once the notification set-up has ended; null:
        // subscribeToTopicOnce.
        std::function<QCoro::Task<>()> subscribeToTopic;
    };

    SplashController() : SplashController(Options()) {}
    explicit SplashController(Options options, QObject* parent = nullptr);
    ~SplashController() override;

    [[nodiscard]] const QString& status() const { return m_status; }

    // Resolves the start route, keeps the splash up for at least minimumDisplay, then,
    // after the next frame and only while page still exists, goes there ("/maintenance"
    // instead when maintenance started meanwhile). Never fails.
    Q_INVOKABLE void initApp(QObject* page);
    QCoro::Task<> runInitApp(QObject* page);

    // "/maintenance", "/onboarding", "/auth/login", "/" or "/sales". Fails when the
    // session restore fails while the splash waits for it.
    QCoro::Task<QString> resolveInitialRoute();

    // Hook for a push-notification topic, run once the notification set-up has ended
    // (resolveInitialRoute starts both, and waits for neither): nothing to subscribe to
    // in this system.
    QCoro::Task<> subscribeToTopicOnce();

    [[nodiscard]] bool inMaintenance() const;

signals:
    void statusChanged();
    // Emitted once the destination is decided and the navigation done (tests).
    void navigated(const QString& location);

private:
    // Awaits the notification set-up, then the topic subscription for at most
    // topicSubscriptionLimit ("subscribeToTopicOnce timed out" past it).
    QCoro::Task<> subscribeAfterNotificationSetup(NotificationSetup& setup);
    void setStatus(const QString& status);
    [[nodiscard]] Clock& clock() const;
    [[nodiscard]] bool hasUser() const;
    [[nodiscard]] std::optional<QString> role() const;
    [[nodiscard]] bool introductionSeen() const;

    Options m_options;
    QString m_status;
};

}  // namespace pazuno
