#pragma once
// The debt feature's only client of the server: one request per debt endpoint, each
// answering a Result and never throwing, never touching the local database. A failure's
// message is ready to show; its network flag tells the controllers whether to fall back
// to this device.
//
// A debt id goes into the path as one percent-encoded segment, and "", "." and ".." are
// refused before any request: an id taken from a link ("x/../../sales/7") can never
// address another resource, least of all for a DELETE.

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "core/network/api_client.h"
#include "core/network/result.h"
#include "features/debt/models/debts_model.h"

namespace pazuno {

// The debt header a ledger page may carry (read only).
struct DebtInfo {
    QString customerName;
    double totalAmount = 0;
    double paidAmount = 0;
    double outstandingAmount = 0;
    double overpaymentAmount = 0;
    QString status = QStringLiteral("pending");

    static DebtInfo fromJson(const Json& object);
};

struct PaginatedDebts {
    std::vector<Debt> debts;
    bool hasMore = false;
    std::optional<QString> nextCursor;

    // The page in "data" when that is an object, else the answer itself; entries under
    // "items", else "debts" (elements that are not objects are skipped, a bad debt fails
    // the page); "hasNext", else "hasMore".
    static PaginatedDebts fromJson(const Json& answer);
};

struct PaginatedDebtTransactions {
    std::vector<DebtTransaction> transactions;
    bool hasMore = false;
    std::optional<QString> nextCursor;
    std::optional<DebtInfo> debtInfo;

    static PaginatedDebtTransactions fromJson(const Json& answer);
};

// The body of a repayment, keys in this order: "type" "payment", "amount" (a real:
// 500 goes out as 500.0), "paymentMethod", "notes" (trimmed; left out when empty),
// "allowOverpayment".
Json repaymentBody(double amount, const QString& paymentMethod, const QString& notes,
                   bool allowOverpayment);

class DebtRepo {
public:
    static constexpr int pageSize = 20;

    // The registered REST client.
    DebtRepo();
    explicit DebtRepo(ApiClient& api) : m_api(api) {}

    // GET "/debts": "limit" 20; "cursor" (trimmed, when not blank) or else "page" (above
    // 1 only); "status" unchanged when not empty; "search" and "q" (trimmed) when not blank.
    QCoro::Task<Result<PaginatedDebts>> getDebts(std::optional<QString> cursor,
                                                  std::optional<int> page, QString search,
                                                  QString status);
    // GET "/debts/summary": the summary in "data" (an answer without it is a failure).
    QCoro::Task<Result<DebtSummary>> getDebtSummary();
    // GET "/debts/{id}": the debt in "data".
    QCoro::Task<Result<Debt>> getDebtById(QString debtId);
    // GET "/debts/{id}/transactions": "limit" 20, then "cursor" or "page" as getDebts.
    QCoro::Task<Result<PaginatedDebtTransactions>> getTransactionHistory(
        QString debtId, std::optional<QString> cursor, std::optional<int> page);
    // POST "/debts/{id}/transactions" with the body unchanged and "X-Idempotency-Key"
    // when the key is not empty: the debt after the payment, in "data". An answer with a
    // success status that cannot be read fails with that status kept
    // (failure_rules::writeApplied): the payment was recorded.
    QCoro::Task<Result<Debt>> recordTransaction(QString debtId, Json body,
                                                QString idempotencyKey);
    // DELETE "/debts/{id}": any success status is a success, whatever the body says.
    QCoro::Task<Result<>> deleteDebt(QString debtId);

    // "/debts/" and the id as one percent-encoded segment; std::invalid_argument for "",
    // "." and "..".
    static QString debtPath(const QString& debtId);

private:
    ApiClient& m_api;
};

}  // namespace pazuno
