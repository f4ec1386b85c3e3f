#pragma once
// The signed-in user's notification inbox: the loaded pages, the server's unread count,
// the next-page cursor, the unread-only filter and the notification selected in the
// wide layout; and the inbox operations (first page, next page on scroll, marking one
// or all read, switching the filter). A feature controller: the "/notifications" page
// creates it (its creation starts the first page and the unread count side by side) and
// deletes it when it leaves; sign-out deletes it too. Nothing polls.
//
// A refresh keeps the list, the cursor and hasMore until its answer arrives and keeps
// them when it fails, so a later scroll never appends the first page again. Every
// refresh carries a generation: an answer of an older one (or a next page asked for
// before it) changes nothing.

#include <qcoro/qcorotask.h>

#include <QAbstractListModel>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/clock.h"
#include "features/notification/models/notification_data.h"
#include "features/notification/repo/notification_repo.h"

namespace pazuno {

class ApiClient;

// The inbox's rows for a list view: day headers and notifications, each a map under the
// role "row". A change that only inserts rows (a next page) or changes rows in place (a
// notification marked read) reaches the view as exactly that, so the list keeps its place.
class NotificationRowsModel final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    // Every row carries a "key"; rows are matched by it.
    void setRows(const QVariantList& rows);
    [[nodiscard]] const QVariantList& rows() const { return m_rows; }

signals:
    void countChanged();

private:
    QVariantList m_rows;
};

struct NotificationGroup {
    QString label;
    std::vector<NotificationData> notifications;
};

class NotificationController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(bool unreadOnly READ unreadOnly NOTIFY unreadOnlyChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    // The last refresh of the list failed: with nothing loaded the screens say so instead
    // of an empty inbox.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY notificationsChanged)
    Q_PROPERTY(QObject* rows READ rowsModel CONSTANT)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedChanged)
    // The selected notification as the detail view shows it (see rowOf).
    Q_PROPERTY(QVariantMap selectedView READ selectedView NOTIFY selectedChanged)

public:
    static constexpr qreal scrollThreshold = 200;

    // The repository uses the registered REST client.
    explicit NotificationController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~NotificationController() override;

    // Starts the first page and the unread count together, waiting for neither.
    void onInit() override;

    [[nodiscard]] int unreadCount() const { return m_unreadCount; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isLoadingMore() const { return m_isLoadingMore; }
    [[nodiscard]] bool unreadOnly() const { return m_unreadOnly; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    [[nodiscard]] bool isEmpty() const { return m_notifications.empty(); }
    [[nodiscard]] const std::vector<NotificationData>& notifications() const {
        return m_notifications;
    }
    [[nodiscard]] const std::optional<NotificationData>& selected() const { return m_selected; }
    [[nodiscard]] const std::optional<QString>& nextCursor() const { return m_nextCursor; }
    [[nodiscard]] QString selectedId() const;
    [[nodiscard]] bool hasSelection() const { return m_selected.has_value(); }
    [[nodiscard]] QVariantMap selectedView() const;
    [[nodiscard]] NotificationRowsModel* rowsModel() { return &m_rows; }

    // The first page (refresh) or the next one. A next page is not asked for while one
    // loads, while a refresh runs or once hasMore is false.
    QCoro::Task<> fetchNotifications(bool refresh = false);
    QCoro::Task<> fetchUnreadCount();
    // Both, side by side; completes when both have.
    QCoro::Task<> refreshAll();
    // The loaded notifications by day label, labels in the order of their first
    // notification (one without a sending time counts as sent now).
    [[nodiscard]] std::vector<NotificationGroup> groupedNotifications() const;
    // Marks read locally at once (the count lowered once), then on the server; a failure
    // is only logged. A count answer that may not know of the mark is not taken: the count
    // is asked again after the mark reached the server.
    QCoro::Task<> markAsRead(QString id);
    // Nothing at all when the count is 0; else every loaded one read, the count 0, and one
    // request.
    QCoro::Task<> markAllAsRead();

    // ---- for the screens
    // Loads the next page when offset is within 200 of the end of the scrollable extent.
    Q_INVOKABLE void onScroll(qreal offset, qreal maxExtent);
    // Selects the loaded notification at index (of the notifications, not the rows) and
    // starts marking it read when it is unread.
    Q_INVOKABLE void selectNotification(int index);
    // The wide layout's rule: nothing selected and a notification loaded selects the first.
    Q_INVOKABLE void selectFirstIfNone();
    Q_INVOKABLE void markRead(const QString& id);
    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void toggleUnreadFilter();
    // refreshAll, then calls done (when it is a function).
    Q_INVOKABLE void refresh(const QJSValue& done = QJSValue());

    // The map a row (and the detail view) shows of a notification at now.
    static QVariantMap rowOf(const NotificationData& notification, int index, const QDateTime& now);

signals:
    void unreadCountChanged();
    void isLoadingChanged();
    void isLoadingMoreChanged();
    void unreadOnlyChanged();
    void hasMoreChanged();
    void loadFailedChanged();
    void notificationsChanged();
    void selectedChanged();

private:
    void setUnreadCount(int count);
    // Bookkeeping of a read mark sent to the server, around its request.
    void markSent();
    void markLanded(bool reachedServer);
    void setLoading(bool loading);
    void setLoadingMore(bool loading);
    void setHasMore(bool hasMore);
    void setLoadFailed(bool failed);
    void setSelected(std::optional<NotificationData> selected);
    void notificationsUpdated();
    void rebuildRows();
    // The day groups as places in the loaded list.
    [[nodiscard]] std::vector<std::pair<QString, std::vector<int>>> groupIndexes() const;

    Clock& m_clock;
    NotificationRepo m_repo;
    std::vector<NotificationData> m_notifications;
    int m_unreadCount = 0;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_unreadOnly = false;
    std::optional<NotificationData> m_selected;
    std::optional<QString> m_nextCursor;
    bool m_hasMore = true;
    bool m_loadFailed = false;
    quint64 m_generation = 0;
    // A count the server gave while a read mark of ours was on its way may predate that
    // mark: such an answer is dropped and the count asked again once the marks landed.
    quint64 m_markGeneration = 0;
    int m_marksInFlight = 0;
    bool m_countOutdated = false;
    NotificationRowsModel m_rows;
};

}  // namespace pazuno
