#pragma once
// This device's copy of a debt the user's own online writes changed. The debts table is
// otherwise written only when the list loads; a repayment recorded online, a credit or
// part-paid sale and a deleted sale also bring that debt's new figures into it, so an
// offline view and an offline repayment that follow start from the server's last figures.
// A debt whose repayment or credit sale is still queued on this device keeps its local
// figures (AppDatabase::upsertServerDebts), and the offline summary counts the table as it
// always does.

#include <qcoro/qcorotask.h>

#include <QString>

#include "features/debt/models/debts_model.h"
#include "features/sales/controllers/sales_hooks.h"

namespace pazuno {

// Whether a debt from the server has figures a shop can hold: none negative, none beyond
// what a number holds. Another is never written here.
[[nodiscard]] bool hasSoundFigures(const Debt& debt);

// Writes the server's debt into this device's table as the list stores it; nothing when
// its figures are not sound or the session changes meanwhile. Errors are logged.
QCoro::Task<void> keepServerDebt(Debt debt);
// GET "/debts/{id}", then keepServerDebt; nothing when it cannot be read.
QCoro::Task<void> readAndKeepDebt(QString debtId);

// The sales side's way to it (SaleDebtHooks), registered at start-up.
class DebtCopyHooks final : public SaleDebtHooks {
public:
    void debtChangedOnServer(const QString& debtId) override;
};
void registerDebtCopyHooks();

}  // namespace pazuno
