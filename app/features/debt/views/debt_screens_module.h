#pragma once
// The debt screens' QML module, `import Pazuno.Debt`. The `DebtScreens` singleton hands
// the screens their controllers (running the route's binding first when nothing did),
// everything they show as ready texts and figures (the rows of the list, the summary
// plate, a debt's plate, totals and linked sales, the ledger, the status pills), and
// navigation (a debt, a sale, a new credit sale). `DebtRows` keeps the list's rows as a
// model whose row maps are built only for the rows a view shows: a further page is
// inserted, a reload changes rows in place, so the list keeps its place and its rows.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "features/debt/controllers/debt_detail_controller.h"
#include "features/debt/controllers/debt_payment_dialog_controller.h"
#include "core/utils/record_rows_model.h"
#include "features/debt/controllers/debts_controller.h"

namespace pazuno {

// A list row: id, customerName, phoneText, paidText ("" when nothing is paid), total,
// paid, outstanding, dueText, tone, icon, and the debt itself as
// `debt` (its JSON, the detail route's argument).
QVariantMap debtListRow(const Debt& debt);
// The detail: the plate (customerName, subtitle, status, outstanding, sourceText, dueText,
// dueOverdue), the totals (total, paid, overpayment, showOverpaid), the status's tone,
// whether a repayment can be recorded, and the linked sales (saleId, title, dateText,
// dateTimeText, salesperson, itemsText, figures, paymentStatus).
QVariantMap debtDetailView(const Debt& debt, const QDateTime& now);
// A ledger entry: isPayment, typeLabel, title, badgeTone, amountText, balanceText,
// methodLabel ("—" without one), methodChip ("" without one), recordedBy, reference,
// dateText, dateTimeText.
QVariantMap ledgerRow(const DebtTransaction& entry);
// The summary plate: totalOutstanding, debtorCount, debtorLabel, overdueCount,
// overdueHighlighted.
QVariantMap debtSummaryView(const DebtSummary& summary);
// The empty list's title, message and icon for the search and filter in force.
QVariantMap debtsEmptyView(const QString& searchQuery, const QString& statusFilter);

class DebtScreensBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The registered list controller, built at this look-up when none lives.
    Q_INVOKABLE pazuno::DebtsController* debtsController() const;
    // The debt's detail controller for a page that opens (RecordControllers: registered
    // under the debt's id and shared by every page of that debt). A new one shows the
    // route's debt (a Debt's JSON map whose "id" is the path id) until the fresh copy
    // arrives.
    Q_INVOKABLE pazuno::DebtDetailController* openDetail(const QString& debtId,
                                                         const QVariant& extra) const;
    // A page of the debt closed: the controller goes with the last of them.
    Q_INVOKABLE void closeDetail(pazuno::DebtDetailController* detail) const;
    // A fresh repayment form for this detail, one per dialog: a dialog opened while the
    // one before is still going gets its own (the earlier one's form goes), and a
    // dialog's going deletes its form only while that form is still the registered one.
    Q_INVOKABLE pazuno::DebtPaymentDialogController* paymentForm(
        pazuno::DebtDetailController* detail) const;
    Q_INVOKABLE void releasePaymentForm(pazuno::DebtPaymentDialogController* form) const;

    Q_INVOKABLE QVariantMap summary(pazuno::DebtsController* controller) const;
    Q_INVOKABLE QVariantMap emptyView(pazuno::DebtsController* controller) const;
    // {value, label} of the status pills: "" All, pending, partial, overdue, paid.
    Q_INVOKABLE QVariantList statusPills() const;
    // {label, tone} of a debt's status word, and of a linked sale's payment status.
    Q_INVOKABLE QVariantMap statusBadge(const QString& status) const;
    Q_INVOKABLE QVariantMap saleStatusBadge(const QString& status) const;
    Q_INVOKABLE QVariantMap detailView(pazuno::DebtDetailController* detail) const;
    Q_INVOKABLE QVariantList ledgerRows(pazuno::DebtDetailController* detail) const;

    // Pushes the debt's detail with the row's debt as the route's argument.
    Q_INVOKABLE void openDebt(const QVariantMap& row) const;
    Q_INVOKABLE void openSale(const QString& saleId) const;
    Q_INVOKABLE void newCreditSale() const;
};

// The list's rows of a DebtsController, following its debts, search and filter (role
// "rowData", a debtListRow built when a view asks for it). A change of the debts is
// reconciled (a page appended, a row changed, moved, added or gone: the view keeps its
// place and its delegates); a new search or filter starts the list from its top.
class DebtRows : public QObject {
    Q_OBJECT
    Q_PROPERTY(pazuno::DebtsController* controller READ controller WRITE setController NOTIFY
                   controllerChanged)
    Q_PROPERTY(QObject* model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit DebtRows(QObject* parent = nullptr);
    ~DebtRows() override;

    [[nodiscard]] DebtsController* controller() const { return m_controller; }
    void setController(DebtsController* controller);
    [[nodiscard]] QObject* model() const;
    [[nodiscard]] int count() const { return m_count; }

signals:
    void controllerChanged();
    void countChanged();

private:
    void follow();
    void restart();

    QPointer<DebtsController> m_controller;
    RecordRowsModel<Debt>* m_model;
    QList<QMetaObject::Connection> m_connections;
    int m_count = 0;
};

namespace DebtScreensModule {
inline constexpr auto uri = "Pazuno.Debt";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Debt";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace DebtScreensModule

}  // namespace pazuno
