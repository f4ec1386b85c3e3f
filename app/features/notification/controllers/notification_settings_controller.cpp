/*
 * Loads the notification topics with the user's subscriptions and turns them into rows that a view
 * can bind to. onInit and reload start the load coroutine, toggle starts the one that changes a
 * single subscription, and both report back by writing the members and emitting changed, on which
 * the view reads optionalTopics and alwaysOnTopics again. After waiting for the network, each
 * coroutine first checks that the controller still exists, and only then touches a member. An
 * answer that belongs to an earlier session is not stored.
 */
#include "features/notification/controllers/notification_settings_controller.h"

#include <QDebug>

#include "core/network/api_client.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/utils/console_log.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"

namespace pazuno {

NotificationSettingsController::NotificationSettingsController(QObject* parent)
    : QObject(parent), m_repo(registry().find<ApiClient>()) {}

void NotificationSettingsController::onInit() { reload(); }

void NotificationSettingsController::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

// An unknown slug ends at "bell", and so does a missing one, which rowsOf passes as an empty text.
QString NotificationSettingsController::iconForSlug(const QString& slug) {
    const QString key = slug.toLower();
    if (key == QLatin1String("general")) return QStringLiteral("globe");
    if (key == QLatin1String("sales")) return QStringLiteral("point_of_sale");
    if (key == QLatin1String("inventory")) return QStringLiteral("inventory");
    if (key == QLatin1String("team")) return QStringLiteral("group");
    if (key == QLatin1String("system")) return QStringLiteral("settings");
    if (key == QLatin1String("promotions")) return QStringLiteral("tag");
    return QStringLiteral("bell");
}

// Both lists come from this one filter, so a topic lands in exactly one of them. An always-on
// topic is reported as on without looking at m_subscribed, and never as pending.
QVariantList NotificationSettingsController::rowsOf(bool alwaysOn) const {
    QVariantList rows;
    for (const NotificationTopic& topic : m_topics) {
        if (topic.isDefault != alwaysOn) continue;
        const QString id = topic.id.value_or(QString());
        rows << QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), topic.name.value_or(QStringLiteral("Notifications"))},
            {QStringLiteral("description"), topic.description.value_or(QString())},
            {QStringLiteral("icon"), iconForSlug(topic.slug.value_or(QString()))},
            {QStringLiteral("on"), alwaysOn || m_subscribed.contains(id)},
            {QStringLiteral("pending"), !alwaysOn && m_pending.contains(id)},
            {QStringLiteral("locked"), alwaysOn},
        };
    }
    return rows;
}

QCoro::Task<> NotificationSettingsController::loadTopicsAndSubscriptions() {
    LivenessGuard guard(this);
    guard.session();
    setLoading(true);
    // A QCoro task starts running when it is created, so both requests are under way before the
    // first co_await, and the wait is about as long as the slower one.
    QCoro::Task<Result<std::vector<NotificationTopic>>> topicsCall = m_repo.getTopics();
    QCoro::Task<Result<std::vector<TopicSubscription>>> subscriptionsCall =
        m_repo.getMySubscriptions();
    const auto topics = co_await topicsCall;
    const auto subscriptions = co_await subscriptionsCall;
    if (!guard.ownerAlive()) co_return;
    // A changed session does not end the coroutine here, because isLoading still has to return to
    // false. It only keeps the fetched lists from being stored.
    const bool sameSession = guard.alive();

    if (const Failure* failure = topics.failureOrNull()) {
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("loadTopics failed: ") + failure->message());
        errorToast(
            QStringLiteral("Couldn't load your notification settings. Pull down to try again."));
    } else if (sameSession) {
        m_topics = *topics.valueOrNull();
    }
    if (const Failure* failure = subscriptions.failureOrNull()) {
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("loadSubscriptions failed: ") + failure->message());
    } else if (sameSession) {
        const std::vector<TopicSubscription> read = *subscriptions.valueOrNull();
        QSet<QString> ids;
        for (const TopicSubscription& subscription : read) {
            if (subscription.topicId) ids.insert(*subscription.topicId);
        }
        m_subscribed = ids;
    }
    setLoading(false);
    emit changed();
}

bool NotificationSettingsController::isSubscribed(const QString& topicId) const {
    return m_subscribed.contains(topicId);
}

// topicId is taken by value because the coroutine uses it after co_await, when a caller's
// reference may no longer be valid.
QCoro::Task<> NotificationSettingsController::toggleSubscription(QString topicId) {
    // The id enters m_pending before the first wait, so a second tap on the same switch ends here
    // and sends no second request.
    if (m_pending.contains(topicId)) co_return;
    LivenessGuard guard(this);
    guard.session();
    m_pending.insert(topicId);
    // Remembered before the switch moves: it selects the request, the direction of the rollback
    // and the toast, and m_subscribed already holds the new state by then.
    const bool wasSubscribed = isSubscribed(topicId);
    if (wasSubscribed) {
        m_subscribed.remove(topicId);
    } else {
        m_subscribed.insert(topicId);
    }
    emit changed();

    QCoro::Task<Result<QString>> call = wasSubscribed ? m_repo.unsubscribeFromTopic(topicId)
                                                      : m_repo.subscribeToTopic(topicId);
    const Result<QString> result = co_await call;
    if (!guard.ownerAlive()) co_return;
    if (!guard) {
        // Another session's answer: no toast for it, and the row is free again.
        m_pending.remove(topicId);
        emit changed();
        co_return;
    }

    // The fallback keeps the toast readable for a topic that has no name or is no longer listed:
    // "You'll get these notifications."
    QString name = QStringLiteral("these");
    for (const NotificationTopic& topic : m_topics) {
        if (topic.id.value_or(QString()) != topicId) continue;
        if (topic.name) name = *topic.name;
        break;
    }
    if (const Failure* failure = result.failureOrNull()) {
        // Only this id is put back, not a saved copy of the whole set, so a switch for another
        // topic moved during the wait keeps its state.
        if (wasSubscribed) {
            m_subscribed.insert(topicId);
        } else {
            m_subscribed.remove(topicId);
        }
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("toggleSubscription failed: ") + failure->message());
        errorToast(
            QStringLiteral("Couldn't update this setting. Check your connection and try again."));
    } else if (wasSubscribed) {
        successToast(QStringLiteral("You won't get ") + name + QStringLiteral(" notifications."));
    } else {
        successToast(QStringLiteral("You'll get ") + name + QStringLiteral(" notifications."));
    }
    m_pending.remove(topicId);
    emit changed();
}

void NotificationSettingsController::reload() {
    spawn(loadTopicsAndSubscriptions(), QStringLiteral("[NotificationSettingsController] load"));
}

void NotificationSettingsController::toggle(const QString& topicId) {
    spawn(toggleSubscription(topicId), QStringLiteral("[NotificationSettingsController] toggle"));
}

}  // namespace pazuno
