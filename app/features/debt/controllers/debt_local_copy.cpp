/*
 * Brings one debt's server figures into this device's debts table, either from a debt the caller
 * already holds or by reading it by id first. Both ways end in the same checked write. The sales
 * side comes in through a registered hook, which starts the read in a task of its own.
 */
#include "features/debt/controllers/debt_local_copy.h"

#include <QDebug>
#include <cmath>

#include "core/database/app_database.h"
#include "core/network/failure_rules.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/spawn.h"
#include "features/debt/repo/debt_repo.h"

namespace pazuno {

// The finite check is needed beside the sign check: NaN < 0 is false, so NaN would otherwise pass.
// Zero is allowed; an empty id is not.
bool hasSoundFigures(const Debt& debt) {
    for (const double figure : {debt.totalAmount, debt.outstandingAmount, debt.paidAmount}) {
        if (!std::isfinite(figure) || figure < 0) return false;
    }
    return !debt.id.isEmpty();
}

QCoro::Task<void> keepServerDebt(Debt debt) {
    // Called in the session the debt was read in, before any wait: the one write below is
    // the last step, so nothing follows it that another session could see.
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return;
    if (!hasSoundFigures(debt)) {
        qWarning().noquote() << "[DebtLocalCopy] a debt with unsound figures was not kept";
        co_return;
    }
    try {
        QCoro::Task<std::vector<db::LocalDebt>> write =
            database->upsertServerDebts({debtToCompanion(debt)});
        static_cast<void>(co_await write);
    } catch (const std::exception& e) {
        // The exception ends here, so a repayment or sale that succeeded is not failed by its
        // local copy.
        qWarning().noquote() << "[DebtLocalCopy] the debt was not kept:" << e.what();
    }
}

QCoro::Task<void> readAndKeepDebt(QString debtId) {
    // Taken before the request: a guard made after the wait would belong to whichever session is
    // current by then.
    const LivenessGuard guard = LivenessGuard::ofSession();
    DebtRepo repo;
    QCoro::Task<Result<Debt>> request = repo.getDebtById(debtId);
    const Result<Debt> result = co_await request;
    // Another session's debt never reaches this session's table.
    if (!guard) co_return;
    if (const Failure* failure = result.failureOrNull()) {
        if (!failure_rules::wasCancelled(*failure))
            qWarning().noquote() << "[DebtLocalCopy] the changed debt was not read:"
                                 << failure->message();
        co_return;
    }
    // The failure branch has returned, so the value can be dereferenced.
    QCoro::Task<void> keep = keepServerDebt(*result.valueOrNull());
    co_await keep;
}

void DebtCopyHooks::debtChangedOnServer(const QString& debtId) {
    spawn(readAndKeepDebt(debtId), QStringLiteral("[DebtLocalCopy] a changed debt"));
}

void registerDebtCopyHooks() {
    registry().put<SaleDebtHooks>(std::make_shared<DebtCopyHooks>(), {.permanent = true});
}

}  // namespace pazuno
