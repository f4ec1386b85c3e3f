/*
 * Turns debts, ledger entries and summaries into maps of display texts and figures for QML, and
 * connects the debt screens to their controllers, rows and routes. The free functions build the
 * maps; the bridge reads a controller and passes its data through them. A list row carries its
 * debt as a JSON map, which openDebt hands to the detail route and openDetail parses back into a
 * Debt for a new controller. Controllers given to QML stay owned by C++. DebtRows listens to a
 * DebtsController and chooses between updating its model and resetting it. registerTypes has to
 * run before QML imports the module.
 */
#include "features/debt/views/debt_screens_module.h"

#include <QCoreApplication>
#include <QJSValue>
#include <QJsonDocument>
#include <QLocale>
#include <QQmlEngine>

#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/record_controllers.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/help/views/help_screens_module.h"
#include "core/widgets/pazuno_money.h"
#include "features/debt/bindings/debt_binding.h"
#include "features/debt/widgets/common/debt_status.h"
#include "features/settings/views/settings_screens_module.h"
#include "core/services/user_settings/locale_service.h"
#include "l10n/app_localizations.h"

// Stays outside the namespace because Q_INIT_RESOURCE declares an external function, which inside
// pazuno would get the wrong name and fail to link.
static void initDebtScreenResources() { Q_INIT_RESOURCE(pazuno_debt_screens); }

namespace pazuno {

namespace {

// The language is chosen when this is called and the result is a plain string, so a map built
// earlier keeps its old language until it is built again.
QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

// One fixed locale for month names and day halves, so dates read the same whatever the system
// locale or the language text() picks. The static is built on first use and lives until the
// process ends, which keeps the returned reference valid.
const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

// "5 Mar 2026" of the date as stored (a UTC date stays a UTC date).
QString dayText(const QDateTime& at) { return english().toString(at, QStringLiteral("d MMM yyyy")); }
// For moments rather than calendar dates: the instant is moved to the device's time zone first,
// which can change the day. 23:30 UTC on 5 March reads "6 Mar" on a device one hour ahead of UTC.
QString localDayText(const QDateTime& at) { return dayText(at.toLocalTime()); }
QString localDayTimeText(const QDateTime& at) {
    return english().toString(at.toLocalTime(), QStringLiteral("d MMM yyyy · h:mm AP"));
}

// Crosses from the Json type to Qt's variants by way of serialized text. A value that is not a
// JSON object ends as an empty map, since toMap() cannot convert it.
QVariantMap toVariant(const Json& value) {
    return QJsonDocument::fromJson(json::dumpBytes(value)).toVariant().toMap();
}

// The tone decides the icon for settled and overdue debts. The pending tone leaves the switch and
// is split by the raw status word, compared without regard to case: "Partial" gets the pie chart,
// anything else the wallet.
QString toneIcon(const Debt& debt) {
    switch (debtToneOf(debt.status)) {
        case DebtTone::settled:
            return QStringLiteral("check_circle");
        case DebtTone::overdue:
            return QStringLiteral("event_busy");
        case DebtTone::pending:
            break;
    }
    return debt.status.toLower() == QLatin1String("partial") ? QStringLiteral("pie_chart")
                                                              : QStringLiteral("wallet");
}

// The first item's name, and " +N more" for the others.
QString itemsText(const std::vector<DebtSaleRecordItem>& items) {
    // Guards front(), which is undefined on an empty vector. With three items, the first named
    // Rice, the result is "Rice +2 more".
    if (items.empty()) return {};
    QString out = items.front().name;
    if (items.size() > 1)
        out += QStringLiteral(" +%1 ").arg(items.size() - 1) + text(QStringLiteral("more"),
                                                                   QStringLiteral("ƙari"));
    return out;
}

// Sale times are shown in local time, unlike due dates. The amounts stay numbers, so the screen
// does their formatting. A sale without a creator's name shows a dash as salesperson but adds
// nothing after the time.
QVariantMap linkedSaleRow(const DebtSaleRecord& sale) {
    QVariantMap row;
    row[QStringLiteral("saleId")] = sale.saleId;
    row[QStringLiteral("title")] = text(QStringLiteral("Sale #"), QStringLiteral("Ciniki #")) +
                                   sale.saleId;
    row[QStringLiteral("reference")] = QStringLiteral("#") + sale.saleId;
    row[QStringLiteral("dateText")] = localDayText(sale.saleDate);
    QString when = localDayTimeText(sale.saleDate);
    if (!sale.createdByName.isEmpty()) when += QStringLiteral(" · ") + sale.createdByName;
    row[QStringLiteral("dateTimeText")] = when;
    row[QStringLiteral("salesperson")] =
        sale.createdByName.isEmpty() ? QStringLiteral("—") : sale.createdByName;
    row[QStringLiteral("itemsText")] = itemsText(sale.items);
    row[QStringLiteral("total")] = sale.totalAmount;
    row[QStringLiteral("paid")] = sale.amountPaid;
    row[QStringLiteral("outstanding")] = sale.outstandingAmount;
    row[QStringLiteral("paymentStatus")] = sale.paymentStatus;
    return row;
}

}  // namespace

QVariantMap debtListRow(const Debt& debt) {
    QVariantMap row;
    row[QStringLiteral("id")] = debt.id;
    row[QStringLiteral("customerName")] = debt.customerName;
    // A missing phone and an empty one are treated alike from here on, so both show the "No phone
    // number" text.
    const QString phone = debt.customerPhone.value_or(QString());
    row[QStringLiteral("phoneText")] =
        phone.isEmpty() ? text(QStringLiteral("No phone number"), QStringLiteral("Babu lambar waya"))
                        : phone;
    row[QStringLiteral("paidText")] =
        debt.paidAmount > 0
            ? text(QStringLiteral("Paid "), QStringLiteral("An biya ")) +
                  PazunoMoney::format(debt.paidAmount)
            : QString();
    row[QStringLiteral("total")] = debt.totalAmount;
    row[QStringLiteral("paid")] = debt.paidAmount;
    row[QStringLiteral("outstanding")] = debt.outstandingAmount;
    // The due date is printed as stored, with no shift to local time, so a date kept as midnight
    // UTC does not slip to the day before on a device behind UTC.
    row[QStringLiteral("dueText")] = debt.dueDate ? dayText(*debt.dueDate) : QStringLiteral("—");
    row[QStringLiteral("tone")] = debtToneName(debtToneOf(debt.status));
    row[QStringLiteral("icon")] = toneIcon(debt);
    // The whole debt travels with the row so that the detail page can show it before its own load
    // finishes; openDebt reads this key.
    row[QStringLiteral("debt")] = toVariant(debt.toJson());
    return row;
}

// The current time comes in as an argument, so the overdue flag depends on the caller's clock
// reading and not on one taken here.
QVariantMap debtDetailView(const Debt& debt, const QDateTime& now) {
    QVariantMap view;
    view[QStringLiteral("customerName")] = debt.customerName;
    QStringList contacts;
    // Phone comes before email, and a missing or empty one is skipped before joining, so the
    // subtitle never starts or ends with a stray separator.
    for (const auto& contact : {debt.customerPhone, debt.customerEmail}) {
        if (contact && !contact->isEmpty()) contacts << *contact;
    }
    view[QStringLiteral("subtitle")] = contacts.join(QStringLiteral(" · "));
    view[QStringLiteral("status")] = debt.status;
    view[QStringLiteral("outstanding")] = debt.outstandingAmount;
    view[QStringLiteral("total")] = debt.totalAmount;
    view[QStringLiteral("paid")] = debt.paidAmount;
    view[QStringLiteral("overpayment")] = debt.overpaymentAmount;
    view[QStringLiteral("showOverpaid")] = debt.overpaymentAmount > 0;
    view[QStringLiteral("tone")] = debtToneName(debtToneOf(debt.status));
    // A debt entered by hand, or with no source recorded, gets an empty text; any other source is
    // shown as its raw word after the label.
    view[QStringLiteral("sourceText")] =
        debt.source.isEmpty() || debt.source == QLatin1String("manual")
            ? QString()
            : text(QStringLiteral("Source: "), QStringLiteral("Tushe: ")) + debt.source;
    view[QStringLiteral("dueText")] =
        debt.dueDate ? text(QStringLiteral("Due "), QStringLiteral("Zuwa ")) + dayText(*debt.dueDate)
                     : QString();
    // Worked out from the date and the balance, not from the status word. With a due date of 5
    // March and now at 6 March, 500 outstanding gives true and 0 outstanding gives false. A debt
    // without a due date is not flagged.
    view[QStringLiteral("dueOverdue")] =
        debt.dueDate && *debt.dueDate < now && debt.outstandingAmount > 0;
    view[QStringLiteral("canRecordPayment")] = debt.outstandingAmount > 0;
    QVariantList sales;
    for (const DebtSaleRecord& sale : debt.linkedSales) sales << linkedSaleRow(sale);
    view[QStringLiteral("linkedSales")] = sales;
    // The count is filled in after the language is chosen, so each translation places %1 where its
    // own grammar needs it.
    view[QStringLiteral("linkedTitle")] =
        text(QStringLiteral("Linked sales (%1)"), QStringLiteral("Cinikai masu alaƙa (%1)"))
            .arg(sales.size());
    return view;
}

QVariantMap ledgerRow(const DebtTransaction& entry) {
    const bool payment = entry.isPayment();
    QVariantMap row;
    row[QStringLiteral("isPayment")] = payment;
    row[QStringLiteral("typeLabel")] = payment
                                           ? text(QStringLiteral("Payment"), QStringLiteral("Biya"))
                                           : text(QStringLiteral("Credit added"),
                                                  QStringLiteral("An ƙara bashi"));
    row[QStringLiteral("title")] =
        payment ? text(QStringLiteral("Payment received"), QStringLiteral("An karɓi biya"))
                : text(QStringLiteral("Credit added"), QStringLiteral("An ƙara bashi"));
    row[QStringLiteral("badgeTone")] = payment ? QStringLiteral("success") : QStringLiteral("warning");
    // The sign comes from the kind of entry: a payment lowers the debt and gets the typographic
    // minus (U+2212), a credit gets a plus. A payment of 500 that takes the balance from 2,000 to
    // 1,500 shows a minus before the 500, and the two balances joined by an arrow below.
    row[QStringLiteral("amountText")] =
        (payment ? QStringLiteral("\u2212") : QStringLiteral("+")) + PazunoMoney::format(entry.amount);
    row[QStringLiteral("balanceText")] = PazunoMoney::format(entry.previousBalance) +
                                         QStringLiteral(" → ") +
                                         PazunoMoney::format(entry.newBalance);
    // An absent method and an empty one become the same empty string, so paymentMethodLabel is
    // asked only about a real value.
    const QString method = entry.paymentMethod.value_or(QString());
    row[QStringLiteral("methodChip")] = method.isEmpty() ? QString() : paymentMethodLabel(method);
    row[QStringLiteral("methodLabel")] =
        method.isEmpty() ? QStringLiteral("—") : paymentMethodLabel(method);
    row[QStringLiteral("recordedBy")] = entry.processedByName;
    row[QStringLiteral("reference")] = entry.reference.value_or(QString());
    row[QStringLiteral("dateText")] = localDayText(entry.createdAt);
    row[QStringLiteral("dateTimeText")] = localDayTimeText(entry.createdAt);
    return row;
}

// Counts go out as text ready to show, while the outstanding total stays a number. Only a count of
// exactly 1 takes the singular label, so 0 reads "Customers".
QVariantMap debtSummaryView(const DebtSummary& summary) {
    return {{QStringLiteral("totalOutstanding"), summary.totalOutstanding},
            {QStringLiteral("debtorCount"), QString::number(summary.debtorCount)},
            {QStringLiteral("debtorLabel"),
             summary.debtorCount == 1
                 ? text(QStringLiteral("Customer"), QStringLiteral("Abokin ciniki"))
                 : text(QStringLiteral("Customers"), QStringLiteral("Abokan ciniki"))},
            {QStringLiteral("overdueCount"), QString::number(summary.overdueCount)},
            {QStringLiteral("overdueHighlighted"), summary.overdueCount > 0}};
}

QVariantMap debtsEmptyView(const QString& searchQuery, const QString& statusFilter) {
    // A search of nothing but spaces counts as no search. The filter is compared untrimmed, with
    // "" being the value of the "All" pill. "All settled" is kept for the case where neither
    // narrows the list; otherwise an empty list only means that nothing matched.
    if (searchQuery.trimmed().isEmpty() && statusFilter.isEmpty()) {
        return {{QStringLiteral("title"), text(QStringLiteral("All settled"),
                                               QStringLiteral("An gama komai"))},
                {QStringLiteral("message"), text(QStringLiteral("No one owes you right now."),
                                                 QStringLiteral("Babu wanda yake bin ka bashi yanzu."))},
                {QStringLiteral("icon"), QStringLiteral("wallet")}};
    }
    return {{QStringLiteral("title"),
             text(QStringLiteral("No matching debts"), QStringLiteral("Babu basussuka masu dacewa"))},
            {QStringLiteral("message"),
             text(QStringLiteral("Try another name, phone number or status."),
                  QStringLiteral("Gwada wani suna, lambar waya ko matsayi."))},
            {QStringLiteral("icon"), QStringLiteral("search_off")}};
}

// ---- the singleton

DebtsController* DebtScreensBridge::debtsController() const {
    // The look-up runs the debt binding when the controller is not registered yet. Ownership is
    // then set explicitly, because QML takes over a parentless object returned from an invokable
    // method, and its garbage collector could delete a controller that C++ still holds.
    auto* found = &boundController<DebtsController>(&DebtBinding::dependencies);
    QQmlEngine::setObjectOwnership(found, QQmlEngine::CppOwnership);
    return found;
}

DebtDetailController* DebtScreensBridge::openDetail(const QString& debtId,
                                                    const QVariant& extra) const {
    // A debt already open on another page keeps its controller and what it has loaded; a
    // new one shows at once the debt the opener handed over, while its first load runs.
    auto& detail = RecordControllers<DebtDetailController>::open(
        debtId, [&debtId] { return std::make_shared<DebtDetailController>(debtId); },
        [&debtId, &extra](DebtDetailController& made) {
            QVariant given = extra;
            // A script object passed from QML can arrive wrapped in a QJSValue; it is unwrapped to
            // a plain variant first, so that the conversion below can see a map.
            if (given.typeId() == qMetaTypeId<QJSValue>()) given = given.value<QJSValue>().toVariant();
            const auto initial = AppRouter::extraAs<Debt>(
                given,
                AppRouter::forId<Debt>(debtId, [](const QVariantMap& map) -> std::optional<Debt> {
                    // The map goes back through JSON text because Debt::fromJson takes the Json
                    // type, the reverse of what toVariant did when the row was built.
                    return Debt::fromJson(json::parse(QJsonDocument::fromVariant(map).toJson()));
                }));
            // When the argument gives no matching debt, the controller simply starts without one
            // and waits for its load.
            if (initial) made.setInitialDebt(*initial);
        });
    QQmlEngine::setObjectOwnership(&detail, QQmlEngine::CppOwnership);
    return &detail;
}

// The counterpart of openDetail, to be called once for each page that opened the debt, because
// pages of the same debt share one controller.
void DebtScreensBridge::closeDetail(DebtDetailController* detail) const {
    RecordControllers<DebtDetailController>::close(detail);
}

DebtPaymentDialogController* DebtScreensBridge::paymentForm(DebtDetailController* detail) const {
    // Every opening starts with a new form.
    if (registry().isPrepared<DebtPaymentDialogController>())
        registry().remove<DebtPaymentDialogController>();
    auto* form = &boundController<DebtPaymentDialogController>(&DebtBinding::dependencies);
    QQmlEngine::setObjectOwnership(form, QQmlEngine::CppOwnership);
    form->init();
    form->setDetail(detail);
    return form;
}

void DebtScreensBridge::releasePaymentForm(DebtPaymentDialogController* form) const {
    // Suppose dialog A holds form 1 and dialog B opens: paymentForm removes form 1 and registers
    // form 2. When A then closes, its pointer no longer equals the registered form, so form 2
    // survives for B. The pointer passed in is only compared here, not followed.
    if (form && registry().isPrepared<DebtPaymentDialogController>() &&
        registry().maybeFind<DebtPaymentDialogController>() == form)
        registry().remove<DebtPaymentDialogController>();
}

QVariantMap DebtScreensBridge::summary(DebtsController* controller) const {
    // An empty map stands for both no controller and no summary loaded yet, so the screen must
    // allow for missing keys.
    if (!controller || !controller->summary()) return {};
    return debtSummaryView(*controller->summary());
}

QVariantMap DebtScreensBridge::emptyView(DebtsController* controller) const {
    // Without a controller there is no search or filter to report, so the texts for an unfiltered
    // list are used.
    if (!controller) return debtsEmptyView({}, {});
    return debtsEmptyView(controller->searchQuery(), controller->statusFilter());
}

QVariantList DebtScreensBridge::statusPills() const {
    const struct {
        const char* value;
        const char* english;
        const char* hausa;
    } pills[] = {{"", "All", "Duka"},
                 {"pending", "Pending", "Ana jira"},
                 {"partial", "Partial", "Wani ɓangare"},
                 {"overdue", "Overdue", "Ya wuce lokaci"},
                 {"paid", "Paid", "An biya"}};
    QVariantList out;
    for (const auto& pill : pills) {
        // The value is the plain status word used for filtering and does not change with the
        // language; only the label is translated. The labels are read as UTF-8 because the Hausa
        // ones contain letters outside Latin-1.
        out << QVariantMap{
            {QStringLiteral("value"), QString::fromLatin1(pill.value)},
            {QStringLiteral("label"),
             text(QString::fromUtf8(pill.english), QString::fromUtf8(pill.hausa))}};
    }
    return out;
}

QVariantMap DebtScreensBridge::statusBadge(const QString& status) const {
    const DebtBadge badge = debtStatusBadge(status);
    return {{QStringLiteral("label"), badge.label},
            {QStringLiteral("tone"), toneName(badge.tone)}};
}

QVariantMap DebtScreensBridge::saleStatusBadge(const QString& status) const {
    const DebtBadge badge = debtSaleStatusBadge(status);
    return {{QStringLiteral("label"), badge.label},
            {QStringLiteral("tone"), toneName(badge.tone)}};
}

QVariantMap DebtScreensBridge::detailView(DebtDetailController* detail) const {
    if (!detail || !detail->debt()) return {};
    // The clock is read at each call, so a debt that passes its due date while the page is open
    // turns overdue only when the view is built again.
    return debtDetailView(*detail->debt(), QDateTime::currentDateTime());
}

QVariantList DebtScreensBridge::ledgerRows(DebtDetailController* detail) const {
    QVariantList rows;
    if (!detail) return rows;
    // Rows keep the controller's order, and the whole list is rebuilt on each call, unlike
    // DebtRows, which updates a model.
    for (const DebtTransaction& entry : detail->transactions()) rows << ledgerRow(entry);
    return rows;
}

void DebtScreensBridge::openDebt(const QVariantMap& row) const {
    auto* router = AppRouter::current();
    const QString id = row.value(QStringLiteral("id")).toString();
    // Does nothing when no router is active or the row has no id, since the detail route needs the
    // id in its path.
    if (!router || id.isEmpty()) return;
    router->pushNamed(QString::fromLatin1(AppRoutes::debtDetail), {{QStringLiteral("id"), id}}, {},
                      row.value(QStringLiteral("debt")));
}

void DebtScreensBridge::openSale(const QString& saleId) const {
    auto* router = AppRouter::current();
    if (!router || saleId.isEmpty()) return;
    // Only the id is passed on; no sale data goes along as a route argument, as happens for a
    // debt.
    router->pushNamed(QString::fromLatin1(AppRoutes::saleDetail), {{QStringLiteral("id"), saleId}});
}

void DebtScreensBridge::newCreditSale() const {
    if (auto* router = AppRouter::current()) router->push(QString::fromLatin1(AppRoutes::checkout));
}

// ---- the list's rows

DebtRows::DebtRows(QObject* parent)
    : QObject(parent),
      m_model(new RecordRowsModel<Debt>(&debtListRow, [](const Debt& debt) { return debt.id; },
                                        this)) {}

DebtRows::~DebtRows() = default;

QObject* DebtRows::model() const { return m_model; }

void DebtRows::setController(DebtsController* controller) {
    // Setting the same controller again is ignored, which keeps the view's position and avoids
    // connecting the signals twice.
    if (m_controller == controller) return;
    // Dropping the stored connections keeps the former controller from driving the rows after a
    // switch.
    for (const auto& connection : m_connections) disconnect(connection);
    m_connections.clear();
    m_controller = controller;
    if (controller) {
        // The signal decides how the view behaves: changed debts are merged into the rows on show,
        // while a new search or filter is a different list and resets them.
        m_connections << connect(controller, &DebtsController::debtsChanged, this, &DebtRows::follow);
        for (auto signal : {&DebtsController::searchQueryChanged,
                            &DebtsController::statusFilterChanged}) {
            m_connections << connect(controller, signal, this, &DebtRows::restart);
        }
    }
    // Sent before the rows are refilled, so a handler of this signal still sees the former count
    // and model contents.
    emit controllerChanged();
    restart();
}

void DebtRows::follow() {
    // Rows are matched by the debt id given to the model in the constructor, so the same debt
    // keeps its row when its figures change. With no controller the list is reconciled to empty.
    m_model->reconcile(m_controller ? m_controller->filteredDebts() : std::vector<Debt>{});
    // The count is cached so that countChanged is sent only on a real change: going from 20 rows
    // to 40 announces it once, an edited row not at all.
    if (m_count != m_model->rowCount()) {
        m_count = m_model->rowCount();
        emit countChanged();
    }
}

void DebtRows::restart() {
    // A reset makes attached views drop their rows and read the model afresh. If the new result
    // has as many rows as the old one, countChanged stays silent although the contents differ.
    m_model->reset(m_controller ? m_controller->filteredDebts() : std::vector<Debt>{});
    if (m_count != m_model->rowCount()) {
        m_count = m_model->rowCount();
        emit countChanged();
    }
}

namespace DebtScreensModule {

QStringList registerTypes() {
    // The work sits in the initializer of a static, so it runs on the first call only; later calls
    // return the stored list of names.
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        // The screens keep the focused row in view with the settings pages' follower.
        SettingsScreensModule::registerTypes();
        HelpScreensModule::registerTypes();
        // Has to come before registerQmlFolder below, which reads the module's QML files from
        // these resources.
        initDebtScreenResources();
        const int major = 1;
        const int minor = 0;
        const QString fromSingleton = QStringLiteral("read from the DebtScreens singleton");
        // Registering the controllers as uncreatable lets QML name their types, while an attempt
        // to create one fails with this message. They must come from the singleton, which looks
        // them up properly bound.
        qmlRegisterUncreatableType<DebtsController>(uri, major, minor, "DebtsController",
                                                    fromSingleton);
        qmlRegisterUncreatableType<DebtDetailController>(uri, major, minor,
                                                         "DebtDetailController", fromSingleton);
        qmlRegisterUncreatableType<DebtPaymentDialogController>(
            uri, major, minor, "DebtPaymentDialogController", fromSingleton);
        // This one can be created in QML: each page declares its own DebtRows and assigns the
        // controller.
        qmlRegisterType<DebtRows>(uri, major, minor, "DebtRows");
        qmlRegisterSingletonType<DebtScreensBridge>(
            uri, major, minor, "DebtScreens",
            [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new DebtScreensBridge(engine); });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace DebtScreensModule

}  // namespace pazuno
