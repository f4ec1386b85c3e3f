#include "features/notification/controllers/notification_controller.h"

#include <QDebug>
#include <QLocale>

#include "core/network/api_client.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/utils/console_log.h"
#include "core/utils/record_json.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/notification/controllers/notification_badge.h"
#include "features/notification/models/notification_kind.h"

namespace pazuno {

namespace {

const QString kUnreadCountTask = QStringLiteral("[NotificationController] unread count");

QString keyOf(const QVariant& row) { return row.toMap().value(QStringLiteral("key")).toString(); }

// "Sale id" of sale_id, "Amount paid" of amountPaid; a key that leaves nothing stays.
QString payloadLabel(const QString& key) {
    QString spaced;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        spaced += c;
        if (c >= u'a' && c <= u'z' && i + 1 < key.size()) {
            const QChar next = key.at(i + 1);
            if (next >= u'A' && next <= u'Z') {
                spaced += u' ';
                spaced += next;
                ++i;
            }
        }
    }
    spaced.replace(u'_', u' ');
    QString label = spaced.toLower().trimmed();
    if (label.isEmpty()) return key;
    label[0] = label.at(0).toUpper();
    return label;
}

QString payloadText(const Json& value) { return record_json::jsonText(value); }

QVariantList payloadRows(const NotificationData& notification) {
    QVariantList rows;
    if (!notification.data || !notification.data->is_object()) return rows;
    for (const auto& [key, value] : notification.data->items()) {
        if (key == "type" || key == "click_action") continue;
        const QString name = QString::fromStdString(key);
        QVariantMap row{{QStringLiteral("label"), payloadLabel(name)},
                        {QStringLiteral("text"), payloadText(value)},
                        {QStringLiteral("money"), false},
                        {QStringLiteral("amount"), 0.0}};
        if (notificationAmountKeys().contains(name)) {
            if (const auto amount = moneyValue(value)) {
                row[QStringLiteral("money")] = true;
                row[QStringLiteral("amount")] = *amount;
            }
        }
        rows << row;
    }
    return rows;
}

// "Saturday, 07 Mar 2026 · 02:05 PM"; "Unknown date" without a time.
QString fullDate(const std::optional<QDateTime>& time) {
    if (!time) return QStringLiteral("Unknown date");
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(*time, QStringLiteral("dddd, dd MMM yyyy \u00B7 hh:mm AP"));
}

}  // namespace

// ---------------------------------------------------------------- rows

int NotificationRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NotificationRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::UserRole) return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> NotificationRowsModel::roleNames() const {
    return {{Qt::UserRole, "row"}};
}

void NotificationRowsModel::setRows(const QVariantList& rows) {
    // The old rows must appear in the new list in the same order (only insertions and
    // in-place changes); anything else is a reset.
    qsizetype at = 0;
    bool onlyInserts = true;
    for (const QVariant& row : std::as_const(m_rows)) {
        const QString key = keyOf(row);
        while (at < rows.size() && keyOf(rows.at(at)) != key) ++at;
        if (at == rows.size()) {
            onlyInserts = false;
            break;
        }
        ++at;
    }
    if (!onlyInserts) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit countChanged();
        return;
    }
    const bool grows = rows.size() != m_rows.size();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const bool existing = i < m_rows.size() && keyOf(m_rows.at(i)) == keyOf(rows.at(i));
        if (existing) {
            if (m_rows.at(i) != rows.at(i)) {
                m_rows[i] = rows.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        beginInsertRows({}, int(i), int(i));
        m_rows.insert(i, rows.at(i));
        endInsertRows();
    }
    if (grows) emit countChanged();
}

// ---------------------------------------------------------------- controller

NotificationController::NotificationController(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_repo(registry().find<ApiClient>()) {
    NotificationBadge::instance().follow(this);
}

NotificationController::~NotificationController() = default;

void NotificationController::onInit() {
    spawn(fetchNotifications(true), QStringLiteral("[NotificationController] load"));
    spawn(fetchUnreadCount(), kUnreadCountTask);
}

QString NotificationController::selectedId() const {
    return m_selected ? m_selected->id.value_or(QString()) : QString();
}

QVariantMap NotificationController::selectedView() const {
    if (!m_selected) return {};
    return rowOf(*m_selected, -1, m_clock.now());
}

void NotificationController::setUnreadCount(int count) {
    if (m_unreadCount == count) return;
    m_unreadCount = count;
    emit unreadCountChanged();
}

void NotificationController::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void NotificationController::setLoadingMore(bool loading) {
    if (m_isLoadingMore == loading) return;
    m_isLoadingMore = loading;
    emit isLoadingMoreChanged();
}

void NotificationController::setLoadFailed(bool failed) {
    if (m_loadFailed == failed) return;
    m_loadFailed = failed;
    emit loadFailedChanged();
}

void NotificationController::setHasMore(bool hasMore) {
    if (m_hasMore == hasMore) return;
    m_hasMore = hasMore;
    emit hasMoreChanged();
}

void NotificationController::setSelected(std::optional<NotificationData> selected) {
    if (m_selected == selected) return;
    m_selected = std::move(selected);
    emit selectedChanged();
}

void NotificationController::notificationsUpdated() {
    rebuildRows();
    emit notificationsChanged();
}

void NotificationController::rebuildRows() {
    const QDateTime now = m_clock.now();
    QVariantList rows;
    for (const auto& [label, indexes] : groupIndexes()) {
        rows << QVariantMap{{QStringLiteral("type"), QStringLiteral("header")},
                            {QStringLiteral("key"), QStringLiteral("h:") + label},
                            {QStringLiteral("label"), label}};
        for (const int index : indexes) rows << rowOf(m_notifications[std::size_t(index)], index, now);
    }
    m_rows.setRows(rows);
}

QVariantMap NotificationController::rowOf(const NotificationData& n, int index,
                                          const QDateTime& now) {
    const NotificationKind& kind = NotificationKind::of(n);
    const QString title = n.title.value_or(QStringLiteral("Notification"));
    const QString age = n.relativeTime(now);
    const auto amount = notificationAmount(n);
    const QVariantList details = payloadRows(n);
    QString accessible = n.isRead() ? QString() : QStringLiteral("Unread. ");
    accessible += kind.label + QStringLiteral(". ") + title + QStringLiteral(". ") + age;
    const QString id = n.id.value_or(QString());
    return QVariantMap{
        {QStringLiteral("type"), QStringLiteral("notification")},
        {QStringLiteral("key"), id.isEmpty() ? QStringLiteral("n#%1").arg(index)
                                             : QStringLiteral("n:") + id},
        {QStringLiteral("index"), index},
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("body"), n.body.value_or(QString())},
        {QStringLiteral("detailBody"), n.body.value_or(QStringLiteral("No message."))},
        {QStringLiteral("read"), n.isRead()},
        {QStringLiteral("age"), age},
        {QStringLiteral("fullDate"), fullDate(n.sentAtDateTime())},
        {QStringLiteral("kindLabel"), kind.label},
        {QStringLiteral("kindTone"), kind.status},
        {QStringLiteral("kindIcon"), kind.icon},
        {QStringLiteral("hasAmount"), amount.has_value()},
        {QStringLiteral("amount"), amount.value_or(0.0)},
        {QStringLiteral("accessibleLabel"), accessible},
        {QStringLiteral("hasPayload"), n.data && n.data->is_object() && !n.data->empty()},
        {QStringLiteral("details"), details},
        {QStringLiteral("eventId"), n.eventId.value_or(QString())},
    };
}

QCoro::Task<> NotificationController::fetchNotifications(bool refresh) {
    if (!refresh && (!m_hasMore || m_isLoadingMore || m_isLoading)) co_return;
    // The newest refresh's load (a next page belongs to the refresh it extends); the guard
    // also follows the session.
    const quint64 generation = refresh ? ++m_generation : m_generation;
    const LivenessGuard newest = LivenessGuard(this).load(m_generation, generation);
    const LivenessGuard guard = LivenessGuard(newest).session();
    if (refresh) {
        setLoading(true);
    } else {
        setLoadingMore(true);
    }
    const std::optional<QString> cursor = refresh ? std::nullopt : m_nextCursor;
    const std::optional<bool> filter = m_unreadOnly ? std::optional<bool>(false) : std::nullopt;

    QCoro::Task<Result<UserNotificationListResponse>> call =
        m_repo.getUserNotifications(cursor, filter);
    const Result<UserNotificationListResponse> result = co_await call;
    if (!newest.ownerAlive()) co_return;
    if (!refresh) setLoadingMore(false);
    // A newer refresh owns the list now: this answer (its older refresh, or a next page
    // of the list it replaces) changes nothing.
    if (!newest) co_return;
    if (refresh) setLoading(false);
    if (!guard) co_return;

    if (const Failure* failure = result.failureOrNull()) {
        if (failure_rules::wasCancelled(*failure)) co_return;
        console_log::line(QStringLiteral("NotificationController.fetchNotifications: ") +
                          failure->message());
        errorToast(QStringLiteral("Couldn't load your notifications. Pull down to try again."));
        if (refresh) setLoadFailed(true);
        co_return;
    }
    if (refresh) setLoadFailed(false);
    UserNotificationListResponse page = *result.valueOrNull();
    if (refresh) {
        m_notifications = std::move(page.data);
    } else {
        m_notifications.insert(m_notifications.end(), std::make_move_iterator(page.data.begin()),
                               std::make_move_iterator(page.data.end()));
    }
    m_nextCursor = page.meta.nextCursor;
    setHasMore(page.meta.hasMore);
    notificationsUpdated();
}

QCoro::Task<> NotificationController::fetchUnreadCount() {
    const LivenessGuard guard = LivenessGuard(this).session();
    // No mark was sent since the count was asked for.
    const LivenessGuard unmarked = LivenessGuard(guard).load(m_markGeneration, m_markGeneration);
    QCoro::Task<Result<qint64>> call = m_repo.getUnreadCount();
    const Result<qint64> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("fetchUnreadCount failed: ") + failure->message());
        co_return;
    }
    if (!guard) co_return;
    if (!unmarked) {
        // The server may have counted before it applied a mark made since: ask again once
        // no mark is on its way.
        if (m_marksInFlight > 0) {
            m_countOutdated = true;
        } else {
            spawn(fetchUnreadCount(), kUnreadCountTask);
        }
        co_return;
    }
    const qint64 count = *result.valueOrNull();
    setUnreadCount(int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max())));
}

QCoro::Task<> NotificationController::refreshAll() {
    auto page = fetchNotifications(true);
    auto count = fetchUnreadCount();
    co_await page;
    co_await count;
}

std::vector<std::pair<QString, std::vector<int>>> NotificationController::groupIndexes() const {
    const QDateTime now = m_clock.now();
    std::vector<std::pair<QString, std::vector<int>>> groups;
    for (int i = 0; i < int(m_notifications.size()); ++i) {
        const auto sent = m_notifications[std::size_t(i)].sentAtDateTime();
        const QString label = notificationDayLabel(sent.value_or(now), now);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& group) { return group.first == label; });
        if (it == groups.end()) it = groups.insert(groups.end(), {label, {}});
        it->second.push_back(i);
    }
    return groups;
}

std::vector<NotificationGroup> NotificationController::groupedNotifications() const {
    std::vector<NotificationGroup> groups;
    for (const auto& [label, indexes] : groupIndexes()) {
        NotificationGroup group{label, {}};
        for (const int index : indexes) group.notifications.push_back(m_notifications[std::size_t(index)]);
        groups.push_back(std::move(group));
    }
    return groups;
}

QCoro::Task<> NotificationController::markAsRead(QString id) {
    for (NotificationData& n : m_notifications) {
        if (n.id != id) continue;
        if (!n.isRead()) {
            n = n.copyWith();
            if (m_unreadCount > 0) setUnreadCount(m_unreadCount - 1);
            notificationsUpdated();
        }
        break;
    }
    if (m_selected && m_selected->id == id) setSelected(m_selected->copyWith());

    const LivenessGuard guard(this);
    markSent();
    QCoro::Task<Result<QString>> call = m_repo.markNotificationRead(id);
    const Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull())
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("markAsRead(") + id + QStringLiteral(") failed: ") +
                              failure->message());
    if (guard) markLanded(result.failureOrNull() == nullptr);
}

QCoro::Task<> NotificationController::markAllAsRead() {
    if (m_unreadCount == 0) co_return;
    bool changed = false;
    for (NotificationData& n : m_notifications) {
        if (n.isRead()) continue;
        n = n.copyWith();
        changed = true;
    }
    setUnreadCount(0);
    if (m_selected && !m_selected->isRead()) setSelected(m_selected->copyWith());
    if (changed) notificationsUpdated();

    const LivenessGuard guard(this);
    markSent();
    QCoro::Task<Result<QString>> call = m_repo.markAllRead();
    const Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull())
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("markAllAsRead failed: ") + failure->message());
    if (guard) markLanded(result.failureOrNull() == nullptr);
}

void NotificationController::markSent() {
    ++m_markGeneration;
    ++m_marksInFlight;
}

void NotificationController::markLanded(bool reachedServer) {
    if (m_marksInFlight > 0) --m_marksInFlight;
    if (m_marksInFlight > 0 || !m_countOutdated) return;
    m_countOutdated = false;
    // A mark that never reached the server (refused, cancelled as the client goes) leaves
    // nothing to learn: the local figure stays until the next refresh.
    if (!reachedServer) return;
    spawn(fetchUnreadCount(), kUnreadCountTask);
}

void NotificationController::onScroll(qreal offset, qreal maxExtent) {
    if (offset < maxExtent - scrollThreshold) return;
    spawn(fetchNotifications(false), QStringLiteral("[NotificationController] next page"));
}

void NotificationController::selectNotification(int index) {
    if (index < 0 || index >= int(m_notifications.size())) return;
    const NotificationData chosen = m_notifications[std::size_t(index)];
    setSelected(chosen);
    if (!chosen.isRead() && chosen.id) markRead(*chosen.id);
}

void NotificationController::selectFirstIfNone() {
    if (m_selected || m_notifications.empty()) return;
    selectNotification(0);
}

void NotificationController::markRead(const QString& id) {
    spawn(markAsRead(id), QStringLiteral("[NotificationController] mark read"));
}

void NotificationController::markAllRead() {
    spawn(markAllAsRead(), QStringLiteral("[NotificationController] mark all read"));
}

void NotificationController::toggleUnreadFilter() {
    m_unreadOnly = !m_unreadOnly;
    emit unreadOnlyChanged();
    spawn(fetchNotifications(true), QStringLiteral("[NotificationController] filter"));
}

void NotificationController::refresh(const QJSValue& done) {
    spawn(
        [this, callback = done]() mutable -> QCoro::Task<> {
            QCoro::Task<> both = refreshAll();
            co_await both;
            if (callback.isCallable()) callback.call();
        },
        QStringLiteral("[NotificationController] refresh"));
}

}  // namespace pazuno
