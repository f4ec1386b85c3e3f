/*
 * Feeds the sales history screen: it turns the controller's sales, paging, filters and analytics
 * into rows, texts and cards, and the user's actions into controller calls or navigation. An
 * action changes SalesController, whose signals come back to SalesHistoryState; it updates m_model
 * where rows are concerned and emits changed, so the screen reads the getters again. The selection
 * is kept in SalesHistoryController, not here. Either controller can be absent: the getters then
 * give fixed fallback values, and the actions that need it do nothing. Loads run as spawned
 * coroutines, so an action returns before its result is there.
 */
#include "features/sales/screens/sales_history_state.h"

#include <QDebug>
#include <QJsonDocument>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/extensions.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "core/widgets/pazuno_money.h"
#include "core/widgets/pazuno_status.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/sales/controllers/sale_detail_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/screens/sale_display.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace {

QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

// The earliest day setDateRange accepts. The screen gets the same day through firstSelectableDay,
// so what is offered and what is checked share one bound.
const QDate kFirstSelectableDay(2020, 1, 1);

QString customerOf(const Sale& sale) {
    return sale.customerName && !sale.customerName->isEmpty()
               ? *sale.customerName
               : text(QStringLiteral("Walk-in customer"),
                      QStringLiteral("Abokin ciniki na wucewa"));
}

// Makes the map of one row, for m_model and rows() alike. A further field of Sale reaches the rows
// only once it is added here.
QVariantMap rowOf(const Sale& sale) {
    using namespace sales_history;
    const int lines = int(sale.items.size());
    QVariantMap row;
    row[QStringLiteral("id")] = sale.id.value_or(QString());
    row[QStringLiteral("name")] = customerOf(sale);
    row[QStringLiteral("subtitle")] =
        saleTimeText(sale) +
        QStringLiteral(" · ") + itemCount(lines);
    // Left as a number, unlike the texts above, so formatting it is up to the view.
    row[QStringLiteral("amount")] = sale_json::toDouble(sale.totalAmount);
    // The facts the row's payment badge and sync chip read (SalePaymentBadge, SaleSyncChip).
    row[QStringLiteral("paymentStatus")] =
        sale.paymentStatus ? QVariant(*sale.paymentStatus) : QVariant();
    row[QStringLiteral("isSynced")] = sale.isSynced;
    row[QStringLiteral("syncStatus")] = sale.syncStatus;
    return row;
}

std::optional<QString> sessionRole() {
    auto* auth = registry().maybeFind<AuthController>();
    if (!auth || !auth->currentUser()) return std::nullopt;
    return auth->currentUser()->role;
}

// The lookup can throw when there is no controller. Catching that here lets the state be
// constructed all the same; the null then makes wideContent answer "error".
SalesController* salesOrNull() {
    try {
        return &SalesHistoryController::salesController();
    } catch (const std::exception& error) {
        qWarning().noquote() << "[SalesHistory] no sales controller:" << error.what();
        return nullptr;
    }
}

void push(const QString& name, const QVariantMap& params = {}, const QVariant& extra = {}) {
    AppRouter* router = AppRouter::current();
    // current() can be null, hence the fallback to router(); back() picks its router in the same
    // way.
    if (!router) router = &AppRouter::router();
    router->pushNamed(name, params, {}, extra);
}

// Starts getSales without waiting for it: refresh is true after a change of the date filter and
// false when further sales are wanted. The QPointer reads null if the controller is destroyed
// before the task starts, and the load is then dropped.
void runLoad(QPointer<SalesController> c, bool refresh) {
    spawn(
        [c, refresh]() -> QCoro::Task<> {
            if (c) co_await c->getSales(refresh);
        },
        QStringLiteral("[SalesHistory]"));
}

}  // namespace

// ---------------------------------------------------------------- texts and rules

namespace sales_history {

QString saleCount(int n) {
    // Only 1 takes the singular; 0 gives "0 sales".
    if (n == 1) return text(QStringLiteral("1 sale"), QStringLiteral("ciniki 1"));
    return text(QString::number(n) + QStringLiteral(" sales"),
                QStringLiteral("cinikai ") + QString::number(n));
}

QString itemCount(int n) {
    if (n == 1) return text(QStringLiteral("1 item"), QStringLiteral("kaya 1"));
    return text(QString::number(n) + QStringLiteral(" items"),
                QStringLiteral("kaya ") + QString::number(n));
}

bool shouldFetchMore(bool fetchingMore, bool hasMore, double offset, double maxExtent,
                     double threshold) {
    // True within threshold of the end. With maxExtent 2000 and threshold 300, offset 1700 asks
    // for more and 1699 does not. A list too short to scroll has maxExtent 0 and passes at offset
    // 0, so it goes on filling while there is more.
    return !fetchingMore && hasMore && offset >= maxExtent - threshold;
}

// Rows plus the separators between them: 5 rows have 4 separators, so 9 children. No rows would
// give -1, which max raises to 0.
int separatedChildCount(int items) { return std::max(0, 2 * items - 1); }

}  // namespace sales_history

// ---------------------------------------------------------------- the rows model

int SaleRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a view asks for the children of a row; a flat list has to answer 0
    // there.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SaleRowsModel::data(const QModelIndex& index, int role) const {
    // A row is handed out whole, as one map under the single role "row"; other roles,
    // Qt::DisplayRole among them, give nothing.
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::UserRole) return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> SaleRowsModel::roleNames() const { return {{Qt::UserRole, "row"}}; }

// Replaces the rows under the narrowest notification of the cases below, so a view need not
// rebuild everything on each update. The begin and end calls must enclose the assignment, because
// views read the model when the signals arrive.
void SaleRowsModel::setRows(const QVariantList& rows) {
    const qsizetype old = m_rows.size();
    // Length of the common start of both lists, comparing whole row maps: A B C against A X C
    // gives 1.
    qsizetype same = 0;
    while (same < old && same < rows.size() && m_rows.at(same) == rows.at(same)) ++same;
    if (same == old && rows.size() == old) return;
    // The old rows are all still in front and the lists differ, so the new one has only grown.
    // Going from 20 rows to 40 announces rows 20 to 39 as inserted.
    if (same == old) {
        beginInsertRows({}, int(old), int(rows.size() - 1));
        m_rows = rows;
        endInsertRows();
        return;
    }
    // Same length, so rows from the first difference to the end are reported as changed. With 10
    // rows and the first difference at 3 that means 3 to 9, including rows in between that stayed
    // equal.
    if (rows.size() == old) {
        m_rows = rows;
        emit dataChanged(index(int(same)), index(int(old - 1)));
        return;
    }
    // Left for lists that shrank, or that grew with a change among the old rows. These are not
    // told apart any further, and the view starts over.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// ---------------------------------------------------------------- the state

SalesHistoryState::SalesHistoryState(QObject* parent)
    : QObject(parent),
      m_controller(salesOrNull()),
      m_history(registry().maybeFind<SalesHistoryController>()),
      m_model(rowOf, [](const Sale& sale) { return sale.id.value_or(QString()); }),
      m_isAdmin(RoleHelper::isAdmin(sessionRole())) {
    // The selection does not depend on the sales controller, so this is connected before the early
    // return below.
    if (m_history)
        connect(m_history, &SalesHistoryController::selectedSaleChanged, this,
                &SalesHistoryState::selectionChanged);
    if (!m_controller) return;
    // Rows are updated in three ways: changed sales are reconciled with the model, further sales
    // are appended, and a new search or sync filter refills it, since that can change the whole
    // set of shown rows.
    connect(m_controller, &SalesController::salesChanged, this, &SalesHistoryState::followSales);
    connect(m_controller, &SalesController::salesAppended, this,
            &SalesHistoryState::appendSales);
    connect(m_controller, &SalesController::searchQueryChanged, this,
            &SalesHistoryState::resetRows);
    connect(m_controller, &SalesController::syncFilterChanged, this,
            &SalesHistoryState::resetRows);
    // These signals change no rows here; they only make the screen read the getters again. The
    // date filter is among them because setDateRange and clearDates start a load, whose sales
    // arrive through the signals above.
    for (auto signal : {&SalesController::isLoadingChanged, &SalesController::errorMessageChanged,
                        &SalesController::pagingChanged, &SalesController::isSyncRunningChanged,
                        &SalesController::analyticsChanged, &SalesController::dateFilterChanged,
                        &SalesController::fetchingChanged})
        connect(m_controller, signal, this, &SalesHistoryState::changed);
    // The signals tell of later changes only, so the sales the controller already holds have to be
    // filled in here.
    m_model.reset(m_controller->filteredSales());
}

void SalesHistoryState::followSales() {
    if (m_controller) m_model.reconcile(m_controller->filteredSales());
    emit changed();
}

void SalesHistoryState::appendSales(int first) {
    if (!m_controller) return;
    // first is an index into the controller's full list, not into the shown rows, so each further
    // sale must pass isShown before it joins the model. With 40 sales and first 20, sales 20 to 39
    // are tested.
    const std::vector<Sale>& all = m_controller->sales();
    std::vector<Sale> more;
    // A negative first would become a huge unsigned index and skip every sale; max turns it into
    // 0.
    for (std::size_t i = std::size_t(std::max(first, 0)); i < all.size(); ++i)
        if (m_controller->isShown(all[i])) more.push_back(all[i]);
    m_model.append(std::move(more));
    emit changed();
}

void SalesHistoryState::resetRows() {
    m_model.reset(m_controller ? m_controller->filteredSales() : std::vector<Sale>{});
    emit changed();
}

QVariantList SalesHistoryState::rows() const {
    QVariantList out;
    for (const Sale& sale : m_model.records()) out << rowOf(sale);
    return out;
}

// Finds the amount whose formatted text has the most characters, which need not be the largest
// amount. Of equally long ones the first stays, and an empty list gives 0.
double SalesHistoryState::widestAmount() const {
    double widest = 0;
    qsizetype length = 0;
    for (const Sale& sale : m_model.records()) {
        const double amount = sale_json::toDouble(sale.totalAmount);
        const qsizetype shown = PazunoMoney::format(amount).size();
        if (shown > length) {
            length = shown;
            widest = amount;
        }
    }
    return widest;
}

QString SalesHistoryState::errorMessage() const {
    return m_controller ? m_controller->errorMessageText() : QString();
}

QString SalesHistoryState::wideContent() const {
    if (!m_controller) return QStringLiteral("error");
    // Loading takes over only while no sale is held at all, so a refresh leaves the present list
    // on screen. The test uses the unfiltered sales: a filter that hides them all leads on to the
    // choice between "empty" and "error" below.
    if (m_controller->isLoading() && m_controller->sales().empty())
        return QStringLiteral("loading");
    if (!m_model.empty()) return QStringLiteral("list");
    // An empty list after a failed load is a failure, never "No sales yet".
    return errorMessage().isEmpty() ? QStringLiteral("empty") : QStringLiteral("error");
}

QString SalesHistoryState::narrowContent() const {
    // Here any load replaces the list, even one with rows in it; otherwise the rules of
    // wideContent apply.
    if (m_controller && m_controller->isLoading()) return QStringLiteral("loading");
    return wideContent();
}

// Chooses the wording of the empty state. Title, message and icon all ask here, so they cannot
// contradict each other.
bool SalesHistoryState::anyFilter() const { return hasDateFilter() || !searchText().isEmpty(); }

QString SalesHistoryState::emptyTitle() const {
    return anyFilter() ? text(QStringLiteral("No matching sales"),
                              QStringLiteral("Babu cinikin da ya dace"))
                       : text(QStringLiteral("No sales yet"), QStringLiteral("Babu ciniki tukuna"));
}

QString SalesHistoryState::emptyMessage() const {
    return anyFilter()
               ? text(QStringLiteral("Try a different name, phone number or date range."),
                      QStringLiteral("Gwada wani suna, lambar waya ko kwanakin wata daban."))
               : text(QStringLiteral("Sales you record will show here."),
                      QStringLiteral("Cinikan da kuka rubuta za su bayyana a nan."));
}

QString SalesHistoryState::emptyIcon() const {
    return anyFilter() ? QStringLiteral("search_off") : QStringLiteral("receipt");
}

int SalesHistoryState::loadedCount() const {
    // Counts the sales held before search and filters, so showingText can name more sales than
    // there are rows.
    return m_controller ? int(m_controller->sales().size()) : 0;
}

QString SalesHistoryState::countText() const {
    // The first load has not answered: how many there are is not known yet.
    if (wideContent() == QLatin1String("loading")) return QStringLiteral("\u2014");
    return sales_history::saleCount(filteredCount());
}

QString SalesHistoryState::showingText() const {
    const int n = loadedCount();
    if (n == 1) return text(QStringLiteral("Showing 1 sale"), QStringLiteral("Ana nuna ciniki 1"));
    return text(QStringLiteral("Showing ") + QString::number(n) + QStringLiteral(" sales"),
                QStringLiteral("Ana nuna cinikai ") + QString::number(n));
}

QString SalesHistoryState::allLoadedText() const {
    const QString n = QString::number(loadedCount());
    return text(QStringLiteral("All ") + n + QStringLiteral(" sales loaded."),
                QStringLiteral("An loda duk cinikai ") + n + QLatin1Char('.'));
}

bool SalesHistoryState::isLoading() const { return m_controller && m_controller->isLoading(); }

bool SalesHistoryState::isFetchingMore() const {
    // A first-page load is never "more".
    return m_controller && m_controller->isFetchingMore() && !m_controller->isLoading();
}

bool SalesHistoryState::hasMore() const { return m_controller && m_controller->hasMore(); }

QString SalesHistoryState::searchText() const {
    return m_controller ? m_controller->searchQuery() : QString();
}

void SalesHistoryState::setSearchText(const QString& value) {
    if (m_controller) m_controller->setSearchQuery(value);
}

bool SalesHistoryState::hasDateFilter() const {
    // The start date stands for the whole range, because setDateRange and clearDates set or clear
    // both ends together.
    return m_controller && m_controller->startDate().has_value();
}

QString SalesHistoryState::startDateText() const {
    return m_controller && m_controller->startDate()
               ? DateTimeExtentions::toDateOnly(*m_controller->startDate())
               : QString();
}

QString SalesHistoryState::endDateText() const {
    return m_controller && m_controller->endDate()
               ? DateTimeExtentions::toDateOnly(*m_controller->endDate())
               : QString();
}

QString SalesHistoryState::dateChipText() const {
    if (!hasDateFilter()) return {};
    return startDateText() + QStringLiteral(" – ") + endDateText();
}

QString SalesHistoryState::syncFilter() const {
    return m_controller ? m_controller->syncFilter() : QStringLiteral("All");
}

void SalesHistoryState::setSyncFilter(const QString& filter) {
    // Names outside this list are ignored and the present filter stays. The comparison is exact,
    // so "synced" is refused.
    static const QStringList allowed{QStringLiteral("All"), QStringLiteral("Synced"),
                                     QStringLiteral("Unsynced")};
    if (m_controller && allowed.contains(filter)) m_controller->setSyncFilter(filter);
}

int SalesHistoryState::unsyncedCount() const {
    if (!m_controller) return 0;
    const auto& all = m_controller->sales();
    // Covers the loaded sales, shown or not, and includes those whose sync failed. The overview
    // cards use unsyncedTotals() instead, which leaves refused sales out.
    return int(std::count_if(all.begin(), all.end(), [](const Sale& s) { return !s.isSynced; }));
}

bool SalesHistoryState::isSyncRunning() const {
    return m_controller && m_controller->isSyncRunning();
}

// Covers a missing history controller as well as an empty selection. The getters below rely on it
// before they dereference selectedSale().
bool SalesHistoryState::hasSelection() const { return m_history && m_history->selectedSale(); }

QString SalesHistoryState::selectedId() const {
    return hasSelection() ? m_history->selectedSale()->id.value_or(QString()) : QString();
}

QVariantMap SalesHistoryState::selectedSale() const {
    return hasSelection() ? saleToVariant(*m_history->selectedSale()) : QVariantMap();
}

bool SalesHistoryState::hasSummary() const {
    // Tests controller, analytics and data in this order, as each is reached through the one
    // before. overviewCards dereferences all three on the strength of this check.
    return m_controller && m_controller->analytics() && m_controller->analytics()->data;
}

QVariantList SalesHistoryState::overviewCards() const {
    if (!hasSummary()) return {};
    const SalesAnalyticsData& d = *m_controller->analytics()->data;
    // A card given an amount is marked as money and carries the number; one given nullopt carries
    // its ready text in value, and its amount of 0 means nothing.
    auto card = [](const QString& key, const QString& label, const QString& icon,
                   std::optional<double> amount, const QString& value = {}) {
        QVariantMap c;
        c[QStringLiteral("key")] = key;
        c[QStringLiteral("label")] = label;
        c[QStringLiteral("icon")] = icon;
        c[QStringLiteral("isMoney")] = amount.has_value();
        c[QStringLiteral("amount")] = amount.value_or(0);
        c[QStringLiteral("value")] = value;
        return c;
    };
    // The server's summary does not know the sales still waiting in this device's queue:
    // they count in the number, the revenue and the average, which so describe one set
    // (their cost, and so their profit, is the server's to work out once they arrive; the
    // note under the cards says so). A sale the server refused counts nowhere.
    const SalesController::UnsyncedTotals& local = m_controller->unsyncedTotals();
    const double serverSales = sale_json::toDouble(d.totalSales);
    const double sales = serverSales + local.count;
    double average = sale_json::toDouble(d.averageOrderValue);
    // Weights the server's average by its own count before adding the local revenue. With 8 server
    // sales averaging 500 and 2 local ones worth 3000, it is (4000 + 3000) / 10 = 700. Without
    // local sales the server's figure stays as it came.
    if (local.count > 0 && sales > 0) average = (average * serverSales + local.revenue) / sales;
    QVariantList cards;
    // The count is a double at this point, so it is rounded to a whole number first; the English
    // locale then groups it, as in "1,234".
    cards << card(QStringLiteral("sales"), text(QStringLiteral("Sales"), QStringLiteral("Cinikai")),
                  QStringLiteral("receipt"), std::nullopt,
                  QLocale(QLocale::English).toString(qint64(std::llround(sales))));
    // Revenue and profit are for admins: they see four cards, others two. m_isAdmin comes from the
    // role found when this state was constructed.
    if (m_isAdmin) {
        cards << card(QStringLiteral("revenue"),
                      text(QStringLiteral("Revenue"), QStringLiteral("Kuɗin shiga")),
                      QStringLiteral("payments"),
                      sale_json::toDouble(d.totalRevenue) + local.revenue);
        cards << card(QStringLiteral("profit"),
                      text(QStringLiteral("Profit"), QStringLiteral("Riba")),
                      QStringLiteral("chart"), sale_json::toDouble(d.totalProfit));
    }
    cards << card(QStringLiteral("average"),
                  text(QStringLiteral("Average sale"), QStringLiteral("Matsakaicin ciniki")),
                  QStringLiteral("shopping_bag"), average);
    return cards;
}

QString SalesHistoryState::overviewNote() const {
    if (!hasSummary()) return {};
    const int waiting = m_controller->unsyncedTotals().count;
    if (waiting <= 0) return {};
    const QString count = QLocale(QLocale::English).toString(waiting);
    QString note = waiting == 1
                       ? text(QStringLiteral("Includes 1 sale not yet synced."),
                              QStringLiteral("Ya haɗa da ciniki 1 da bai daidaita ba tukuna."))
                       : text(QStringLiteral("Includes %1 sales not yet synced.").arg(count),
                              QStringLiteral("Ya haɗa da cinikai %1 da ba su daidaita ba tukuna.")
                                  .arg(count));
    // Only admins have the profit card, so only they get the sentence about it.
    if (m_isAdmin)
        note += QLatin1Char(' ') +
                text(QStringLiteral("Profit counts them once they sync."),
                     QStringLiteral("Riba za ta ƙidaya su idan sun daidaita."));
    return note;
}

// ---------------------------------------------------------------- actions

void SalesHistoryState::refresh() {
    if (m_controller) m_controller->reload();
}

// Asks for further sales at once, without the distance test that scrolled makes.
void SalesHistoryState::loadMore() { runLoad(m_controller, false); }

void SalesHistoryState::scrolled(double offset, double maxExtent, double threshold) {
    if (!m_controller ||
        !sales_history::shouldFetchMore(isFetchingMore(), hasMore(), offset, maxExtent, threshold))
        return;
    // Counts accepted requests, not loads. Several scroll events can pass the test above before
    // the timer fires and the controller reports that it is fetching, so one load may raise this
    // more than once.
    ++m_pagingRequests;
    emit changed();
    // After the current frame, never inside the scroll notification; the controller
    // refuses a second next-page load while one runs.
    QPointer<SalesController> c = m_controller;
    // With this as the context the timer is dropped if the state is destroyed first; the QPointer
    // covers the controller in the same way.
    QTimer::singleShot(0, this, [c] { runLoad(c, false); });
}

void SalesHistoryState::clearDates() {
    if (!m_controller) return;
    // The dates are cleared before the load starts, so the load does not begin under the old
    // range. setDateRange keeps the same order.
    m_controller->setDateFilter(std::nullopt, std::nullopt);
    runLoad(m_controller, true);
}

QString SalesHistoryState::firstSelectableDay() const {
    return kFirstSelectableDay.toString(Qt::ISODate);
}

QString SalesHistoryState::lastSelectableDay() const {
    // Now plus 24 hours, which makes tomorrow the last day: at 14:00 on 10 March it is 11 March.
    return QDateTime::currentDateTime().addSecs(24 * 3600).date().toString(Qt::ISODate);
}

bool SalesHistoryState::setDateRange(const QString& start, const QString& end) {
    if (!m_controller) return false;
    const QDate from = QDate::fromString(start, Qt::ISODate);
    const QDate to = QDate::fromString(end, Qt::ISODate);
    // Read back from the text the screen gets, so the check uses the same last day the screen is
    // offered.
    const QDate last = QDate::fromString(lastSelectableDay(), Qt::ISODate);
    // Text that is not an ISO date parses to an invalid QDate and is refused here. Both bounds
    // count as inside, and start may equal end for a single day. On refusal the old filter stays
    // and nothing is loaded.
    if (!from.isValid() || !to.isValid() || to < from || from < kFirstSelectableDay || to > last)
        return false;
    // Both ends are passed as the start of their day, in local time. For 1 to 5 March the end is 5
    // March at the day's start, so it names the last day and is not a closing time.
    m_controller->setDateFilter(from.startOfDay(), to.startOfDay());
    runLoad(m_controller, true);
    return true;
}

void SalesHistoryState::syncNow() {
    // A sync already running is left alone; a second tap does not start another.
    if (m_controller && !m_controller->isSyncRunning()) m_controller->syncAllPending();
}

void SalesHistoryState::selectRow(int row) {
    const Sale* sale = shownAt(row);
    // A row number that no longer matches a shown sale gives null, and the present selection
    // stays.
    if (!sale || !m_history) return;
    m_history->selectSale(*sale);
}

int SalesHistoryState::selectedRowIndex() const {
    if (!hasSelection()) return -1;
    const auto& id = m_history->selectedSale()->id;
    // Two missing ids compare equal, so without this test a selected sale without an id would
    // match the first row that has none.
    if (!id) return -1;
    // Searches by id because positions shift as sales arrive or filters change. A selected sale
    // that is not among the shown rows gives -1, although it stays selected.
    const std::vector<Sale>& shown = m_model.records();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].id == id) return int(i);
    return -1;
}

void SalesHistoryState::clearSelection() {
    if (m_history) m_history->clearSelectedSale();
}

void SalesHistoryState::selectedSaleDeleted() { clearSelection(); }

void SalesHistoryState::openRow(int row) {
    const Sale* found = shownAt(row);
    if (!found) return;
    const Sale& sale = *found;
    // The whole sale travels along as the extra value, in the JSON form saleFromVariant reads,
    // next to the id in the route.
    push(QString::fromLatin1(AppRoutes::saleDetail),
         {{QStringLiteral("id"), sale.id.value_or(QString())}}, saleToVariant(sale));
}

void SalesHistoryState::shareRow(int row) {
    if (const Sale* sale = shownAt(row)) SaleDetailController::share(*sale);
}

void SalesHistoryState::recordSale() { push(QString::fromLatin1(AppRoutes::checkout)); }

void SalesHistoryState::back() {
    AppRouter* router = AppRouter::current();
    if (!router) router = &AppRouter::router();
    // When there is no earlier screen to return to, the sales screen is opened instead, so the
    // back button still leads somewhere.
    if (router->canPop())
        router->pop();
    else
        router->go(QString::fromLatin1(AppRoutes::sales));
}

}  // namespace pazuno
