#pragma once
// The notification settings page: the topics the server offers, the ones the user is
// subscribed to, and one switch per optional topic. A switch moves at once and moves back
// when the server refuses; a topic never has two changes under way. The page's route
// creates the controller (which starts the first read) and deletes it when it leaves.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "features/notification/models/notification_topic_model.h"
#include "features/notification/repo/notification_repo.h"

namespace pazuno {

class NotificationSettingsController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    // [{id, name, description, icon, on, pending, locked}] of the optional topics and of
    // the always-on ones, in the server's order.
    Q_PROPERTY(QVariantList optionalTopics READ optionalTopics NOTIFY changed)
    Q_PROPERTY(QVariantList alwaysOnTopics READ alwaysOnTopics NOTIFY changed)

public:
    explicit NotificationSettingsController(QObject* parent = nullptr);

    // Starts the first read without waiting for it.
    void onInit() override;

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isEmpty() const { return m_topics.empty(); }
    [[nodiscard]] const std::vector<NotificationTopic>& topics() const { return m_topics; }
    [[nodiscard]] const QSet<QString>& pendingIds() const { return m_pending; }
    [[nodiscard]] QVariantList optionalTopics() const { return rowsOf(false); }
    [[nodiscard]] QVariantList alwaysOnTopics() const { return rowsOf(true); }

    // Reads the topics and the subscriptions side by side; each replaces what the page
    // holds only when it succeeds.
    QCoro::Task<> loadTopicsAndSubscriptions();
    Q_INVOKABLE bool isSubscribed(const QString& topicId) const;
    QCoro::Task<> toggleSubscription(QString topicId);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void toggle(const QString& topicId);

    // The row's icon for a topic's slug (lower-cased, compared whole).
    static QString iconForSlug(const QString& slug);

signals:
    void isLoadingChanged();
    void changed();

private:
    [[nodiscard]] QVariantList rowsOf(bool alwaysOn) const;
    void setLoading(bool loading);

    NotificationRepo m_repo;
    std::vector<NotificationTopic> m_topics;
    QSet<QString> m_subscribed;
    QSet<QString> m_pending;
    bool m_isLoading = false;
};

}  // namespace pazuno
