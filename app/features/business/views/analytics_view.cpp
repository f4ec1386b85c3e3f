/*
 * Presents the controller's analytics and date range as values that QML can bind to. It stores no
 * figures of its own: each getter reads the controller when called, and the single changed signal,
 * fed by the controller and the session, makes the bindings read again. User actions travel the
 * other way, as calls on the controller. The controller is held by a weak pointer, so the getters
 * that use it fall back to empty or zero values once it is gone.
 */
#include "features/business/views/analytics_view.h"

#include <cmath>

#include "core/utils/clock.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/business/bindings/business_binding.h"
#include "features/dashboard/views/refresh_binding.h"
#include "features/dashboard/widgets/chart_math.h"

namespace pazuno {

AnalyticsView::AnalyticsView(QObject* parent)
    : QObject(parent), m_controller(&BusinessBinding::controller()) {
    connect(m_controller, &BusinessController::analyticsChanged, this, &AnalyticsView::changed);
    connect(m_controller, &BusinessController::dateRangeChanged, this, &AnalyticsView::changed);
    // The session is looked up once, here; without a registered AuthController, user changes do
    // not trigger changed.
    if (auto* auth = registry().maybeFind<AuthController>())
        connect(auth, &SessionWatch::currentUserChanged, this, &AnalyticsView::changed);
}

AnalyticsView::~AnalyticsView() = default;

bool AnalyticsView::isAdmin() const { return BusinessController::canViewAnalytics(); }

QString AnalyticsView::state() const {
    if (!m_controller) return QStringLiteral("empty");
    // The order of these checks matters: loading wins even while earlier figures are still held.
    if (m_controller->isAnalyticsLoading()) return QStringLiteral("loading");
    // An error counts only when there is nothing to show. After a failed refetch with older
    // figures still held, the state is "ready".
    if (m_controller->analyticsErrorMessage() && !m_controller->analytics())
        return QStringLiteral("error");
    if (!m_controller->analytics()) return QStringLiteral("empty");
    return QStringLiteral("ready");
}

double AnalyticsView::totalRevenue() const {
    return m_controller && m_controller->analytics() ? m_controller->analytics()->totalRevenue : 0;
}

double AnalyticsView::totalProfit() const {
    return m_controller && m_controller->analytics() ? m_controller->analytics()->totalProfit : 0;
}

QString AnalyticsView::salesCountText() const {
    const double count =
        m_controller && m_controller->analytics() ? m_controller->analytics()->totalSales : 0;
    // NaN and infinity have no integer value and are shown as 0; a fraction is cut off, so 12.9
    // gives "12".
    return QString::number(std::isfinite(count) ? static_cast<qint64>(std::trunc(count)) : 0);
}

QString AnalyticsView::salesText(double count) {
    // The wording follows the truncated number: 1.7 becomes "1 sale" and 0.4 becomes "0 sales".
    const qint64 whole = std::isfinite(count) ? static_cast<qint64>(std::trunc(count)) : 0;
    return whole == 1 ? QStringLiteral("1 sale") : QStringLiteral("%1 sales").arg(whole);
}

QString AnalyticsView::slashDate(const QDate& day) {
    // Day and month are not padded with zeros. An invalid date has 0 for all three parts and gives
    // "0/0/0".
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

QVariantList AnalyticsView::days() const {
    QVariantList out;
    if (!m_controller || !m_controller->analytics()) return out;
    const QString none = QStringLiteral("—");
    for (const business::SalesByDate& day : m_controller->analytics()->salesByDate) {
        // A day without a date stays in the list with its amounts; only its date texts become
        // placeholders.
        const std::optional<QDate> date =
            day.date ? std::optional<QDate>(day.date->date()) : std::nullopt;
        out << QVariantMap{
            {"date", date ? business::shortDate(*date) : none},
            {"shortDate", date ? slashDate(*date) : none},
            {"label", date ? charts::dayMonth(*date) : QString()},
            {"countText", salesText(day.count)},
            {"count",
             QString::number(std::isfinite(day.count) ? static_cast<qint64>(std::trunc(day.count))
                                                      : 0)},
            {"revenue", day.revenue},
            {"profit", day.profit}};
    }
    return out;
}

QDate AnalyticsView::startDate() const {
    return m_controller ? m_controller->startDate().date() : QDate();
}
QDate AnalyticsView::endDate() const {
    return m_controller ? m_controller->endDate().date() : QDate();
}
QString AnalyticsView::startText() const { return slashDate(startDate()); }
QString AnalyticsView::endText() const { return slashDate(endDate()); }

QString AnalyticsView::lastSelectableDay() const {
    // Worked out on each call in local time, so a page left open past midnight gets the new day
    // when it asks again.
    return Clock::system().now().toLocalTime().date().toString(Qt::ISODate);
}

void AnalyticsView::refresh() {
    if (m_controller) m_controller->reloadAnalytics();
}

void AnalyticsView::chooseStart(const QString& day) {
    // Text that is no real calendar day, such as "2024-02-30", gives an invalid QDate and is
    // ignored, which leaves the range as it was.
    const QDate picked = QDate::fromString(day, Qt::ISODate);
    if (m_controller && picked.isValid()) m_controller->chooseDates(picked, endDate());
}

void AnalyticsView::chooseEnd(const QString& day) {
    const QDate picked = QDate::fromString(day, Qt::ISODate);
    if (m_controller && picked.isValid()) m_controller->chooseDates(startDate(), picked);
}

void AnalyticsView::bindRefreshScope(QObject* scope) {
    // The namespace is spelled out because the plain name would find this member function instead
    // of the free one.
    pazuno::bindRefreshScope(scope, m_controller,
                             [](BusinessController& c) { return c.fetchAnalytics(); });
}

}  // namespace pazuno
