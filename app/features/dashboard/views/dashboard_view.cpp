/*
 * Works out what the dashboard screens bind to, at each read, from the controller's state, the
 * session and the clock. Signals of the controller, the session and amount hiding all end in
 * changed(), after which QML reads the properties again. The figure getters go through figures(),
 * an empty optional until a reply with data is held, and then fall back to zero or an empty list.
 * The only result kept here is the last figure reported to the console.
 */
#include "features/dashboard/views/dashboard_view.h"

#include <QDebug>
#include <cmath>

#include "core/network/session_hooks.h"
#include "core/routing/route_bindings.h"
#include "core/services/user_settings/amount_visibility_service.h"
#include "core/utils/clock.h"
#include "core/utils/extensions.h"
#include "core/utils/role_helper.h"
#include "core/widgets/pazuno_money.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/dashboard/bindings/dashboard_binding.h"
#include "features/dashboard/views/refresh_binding.h"
#include "features/dashboard/widgets/chart_math.h"
#include "features/dashboard/widgets/dashboard_display.h"
#include "l10n/l10n.h"
#include "core/utils/host_diagnostics.h"

namespace pazuno {

using namespace dashboard;

namespace {

// Looked up anew at each call and null when no controller is registered, so callers check it.
AuthController* session() { return registry().maybeFind<AuthController>(); }

std::optional<QString> role() {
    const auto* auth = session();
    if (!auth || !auth->currentUser()) return std::nullopt;
    return auth->currentUser()->role;
}

// figures() returns a reference, so its empty case needs an object that outlives the call.
const std::optional<Dashboard>& noFigures() {
    static const std::optional<Dashboard> none;
    return none;
}

}  // namespace

DashboardView::DashboardView(QObject* parent) : QObject(parent) {
    m_controller = &boundController<DashboardController>(&DashboardBinding::dependencies);
    connect(m_controller, &DashboardController::dashboardChanged, this, &DashboardView::changed);
    connect(m_controller, &DashboardController::isLoadingChanged, this, &DashboardView::changed);
    connect(m_controller, &DashboardController::errorMessageChanged, this, &DashboardView::changed);
    // Session changes are followed only if the AuthController is registered before the view is
    // made.
    if (auto* auth = session()) {
        connect(auth, &SessionWatch::currentUserChanged, this, &DashboardView::changed);
        connect(auth, &AuthController::currentBusinessChanged, this, &DashboardView::changed);
    }
    m_amounts = registry().maybeFind<AmountVisibilityService>();
    if (m_amounts)
        connect(m_amounts, &AmountVisibilityService::hiddenChanged, this, &DashboardView::changed);
    if (hostDiagnostics()) {
        connect(this, &DashboardView::changed, this, &DashboardView::reportToday);
        // The signal covers later changes; this call reports a figure the controller already
        // holds.
        reportToday();
    }
}

DashboardView::~DashboardView() = default;

// No reply yet and a reply without data both come out as an empty optional. The reference is for
// reading at once, not for keeping across a load.
const std::optional<Dashboard>& DashboardView::figures() const {
    if (!m_controller || !m_controller->dashboard()) return noFigures();
    return m_controller->dashboard()->data;
}

QString DashboardView::title() const {
    const auto* auth = session();
    // A business without a name gets the app's name as well.
    if (auth && auth->currentBusiness() && auth->currentBusiness()->name)
        return *auth->currentBusiness()->name;
    return QStringLiteral("Pazuno");
}

QString DashboardView::greeting() const {
    const auto* auth = session();
    const QString name = auth && auth->currentUser() ? auth->currentUser()->firstName : QString();
    return dashboardGreeting(*AppLocalizationsX::l10n(this), DashboardController::clock().now(),
                             name);
}

// Errors are split in two by isAdminRefusal: a refusal shows the lock, any other error the failure
// notice, so the two never show together.
bool DashboardView::showsAdminLock() const {
    return m_controller && isAdminRefusal(m_controller->errorMessage());
}

// A failed load is said so, never shown as an empty day: the figures held (cached or from
// an earlier load) stay under the notice, and with none held no zero figures are shown.
bool DashboardView::showsLoadFailure() const {
    // The notice goes away while a new load runs, even if the old error is still set.
    if (!m_controller || m_controller->isLoading()) return false;
    const auto& error = m_controller->errorMessage();
    return error && !isAdminRefusal(error);
}

QString DashboardView::loadFailureText() const {
    // showsLoadFailure() is true only with an error present, which the dereference relies on.
    return showsLoadFailure() ? *m_controller->errorMessage() : QString();
}

// With nothing held, this is true while a load runs and false once it has failed. With figures
// held it stays true either way.
bool DashboardView::showsFigures() const { return hasFigures() || !showsLoadFailure(); }

// Asks for the reply, not its figures: a held reply without data already ends the first-load
// state.
bool DashboardView::firstLoad() const {
    return m_controller && m_controller->isLoading() && !m_controller->dashboard();
}

bool DashboardView::hasFigures() const { return figures().has_value(); }

double DashboardView::todayAmount() const {
    return figures() ? valueOf(figures()->todayAmount()) : 0;
}

QString DashboardView::todayCountText() const {
    const double count = figures() ? valueOf(figures()->todayCount()) : 0;
    // Casting NaN or infinity to an integer is undefined, so such a count reads as 0. A count of
    // 3.7 is cut to 3.
    return saleCountText(*AppLocalizationsX::l10n(this),
                         std::isfinite(count) ? static_cast<qint64>(std::trunc(count)) : 0);
}

bool DashboardView::hasYesterday() const {
    return figures() &&
           yesterdayFigure(figures()->salesChart, DashboardController::clock().now()).has_value();
}

// Gives 0 both for a missing figure and for a day without takings; hasYesterday() tells them
// apart.
double DashboardView::yesterdayAmount() const {
    if (!figures()) return 0;
    return yesterdayFigure(figures()->salesChart, DashboardController::clock().now()).value_or(0);
}

QString DashboardView::updatedText() const {
    if (!m_controller || !m_controller->dashboard() || !m_controller->dashboard()->timestamp)
        return {};
    return DateTimeExtentions::toDate(*m_controller->dashboard()->timestamp);
}

QVariantList DashboardView::tiles() const {
    const auto user = role();
    QVariantList out;
    for (const StatTile& tile :
         summaryTiles(*AppLocalizationsX::l10n(this), figures(), RoleHelper::isAdmin(user),
                      RoleHelper::isManagerOrAdmin(user))) {
        // A tile without an amount carries 0 here, so isAmount has to be read to tell it from a
        // real zero.
        out << QVariantMap{{"id", tile.id},
                           {"label", tile.label},
                           {"icon", tile.icon},
                           {"tone", toneName(tile.tone)},
                           {"isAmount", tile.amount.has_value()},
                           {"amount", tile.amount.value_or(0)},
                           {"countText", tile.countText},
                           {"route", tile.route},
                           {"push", tile.push}};
    }
    return out;
}

// The number and the message below both come from lowStockCountOf, so they agree.
int DashboardView::lowStockCount() const { return static_cast<int>(lowStockCountOf(figures())); }

QString DashboardView::lowStockMessage() const {
    // The namespace is needed: the member of the same name hides the free function.
    return dashboard::lowStockMessage(*AppLocalizationsX::l10n(this), lowStockCountOf(figures()));
}

bool DashboardView::hasChartEntries() const { return figures() && !figures()->salesChart.empty(); }

QVariantList DashboardView::weekData() const {
    QVariantList out;
    // Const like the chart in figures(), so both arms of the conditional are the same kind of
    // lvalue and the chart is not copied.
    const std::vector<SalesChart> none;
    for (const double v : charts::normalizeWeekData(figures() ? figures()->salesChart : none))
        out << v;
    return out;
}

int DashboardView::todaySlot() const {
    // Qt counts Monday as 1, so Wednesday (3) gives 2, the same index as its slot in weekData().
    return DashboardController::clock().now().toLocalTime().date().dayOfWeek() - 1;
}

QVariantList DashboardView::recentSales() const {
    QVariantList out;
    if (!figures()) return out;
    // Read once, so every row is worded against the same moment.
    const QDateTime now = DashboardController::clock().now();
    for (const RecentSale& sale : figures()->recentSales) {
        const RecentSaleRow row = recentSaleRow(*AppLocalizationsX::l10n(this), sale, now);
        out << QVariantMap{
            {"customer", row.customer}, {"detail", row.detail}, {"amount", row.amount}};
    }
    return out;
}

void DashboardView::showAgain() {
    if (m_controller) m_controller->showAgain();
}

void DashboardView::refresh() {
    if (m_controller) m_controller->refresh();
}

void DashboardView::bindRefreshScope(QObject* scope) {
    // Qualified because the member hides the free template. The callback holds a guarded pointer
    // to the controller and nothing of this view.
    pazuno::bindRefreshScope(scope, m_controller,
                             [](DashboardController& c) { return c.getDashboard(true); });
}

void DashboardView::open(const QString& route, bool push) {
    auto* navigator = registry().maybeFind<AppNavigator>();
    if (!navigator) return;
    if (push)
        navigator->push(route);
    else
        navigator->go(route);
}

void DashboardView::reportToday() {
    const bool hidden = m_amounts && m_amounts->hidden();
    const QString shown = firstLoad() || showsAdminLock()
                              ? QString()
                              : PazunoMoney::formatMaybeHidden(todayAmount(), hidden);
    // changed() also fires for reasons that leave the figure alone, so a repeated text is dropped.
    // An empty text is not remembered: the same figure coming back after a lock is not reported
    // again.
    if (shown.isEmpty() || shown == m_reportedToday) return;
    m_reportedToday = shown;
    qInfo().noquote() << QStringLiteral("[App] dashboard today: ") + shown;
}

}  // namespace pazuno
