#pragma once
// The customer debts of the local API: the debts of every business, the endpoints that
// read and change them (the list with search, status and paging, the summary, one debt,
// its ledger, a repayment under its idempotency key, the deletion), and the operations
// the sales and the sync batch share with them (a credit sale opens a debt; a queued
// repayment or manual debt arrives in a batch).
//
// A debt is answered in the shape the client reads: figures from its ledger, "overdue"
// once its due date has passed with something owed, the sales that made it with their
// items, and every ledger entry with its balances before and after and who recorded it.
// Every request is read and checked whole before anything changes.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

class DebtBook {
public:
    // What the debt endpoints need of the rest of the model.
    struct Host {
        std::function<Caller(const RecordedRequest&)> caller;
        std::function<QDateTime()> now;
        std::function<FakeSyncApi&()> sync;
        // The recorded sale with that id in that business, or null. A repayment changes
        // what the sales that made the debt say was paid.
        std::function<Json*(const QString& businessId, const QString& saleId)> sale;
        // Registers a handler whose refusals become the error envelope.
        std::function<void(const QByteArray& method, const QString& pattern,
                           std::function<FakeResponse(const RecordedRequest&)> handler)>
            on;
    };

    // A debt's terms: the days from the sale to its due date.
    static constexpr int creditDays = 30;

    explicit DebtBook(Host host);

    void install();

    // The debt a credit sale opens (the sale is checked whole by then: this never fails):
    // the customer, the amount left to pay, due creditDays after the sale, its opening
    // ledger entry recorded by the cashier. Gives its id.
    QString openForSale(const Caller& c, const QString& saleId, const QString& customerName,
                        const QString& customerPhone, const QString& customerEmail,
                        double outstanding, const QDateTime& at);
    // A repayment, online or from the batch; the ledger entry gets entryId (a new id when
    // empty). Gives the debt as answered.
    Json recordPayment(const Caller& c, const QString& debtId, const Json& body,
                       const QString& entryId = {});
    // A debt recorded by hand (the batch's "debt.create").
    Json createDebt(const Caller& c, const Json& body, const QString& debtId);
    // A debt added by the demo or a test.
    QString addDebt(const LocalApi::DebtSeed& seed, const Account* recordedBy);

    [[nodiscard]] Debt* find(const QString& businessId, const QString& id);
    // The debt as the client reads it.
    [[nodiscard]] Json debtJson(const Debt& d) const;

    // In the order opened.
    std::vector<std::unique_ptr<Debt>> debts;

private:
    [[nodiscard]] QString statusOf(const Debt& d) const;
    [[nodiscard]] bool isOverdue(const Debt& d) const;
    [[nodiscard]] Json linkedSales(const Debt& d) const;
    [[nodiscard]] Json itemsOf(const Debt& d) const;
    // A repayment settles the debt's sales, oldest first, each up to what it still owes:
    // its amount paid, balance and payment status follow, as the sale's own record.
    void settleSales(const Debt& d, double paid);
    Json& addEntry(Debt& d, const QString& id, const QString& type, double value,
                   const QString& method, const QString& reference, const QString& notes,
                   const QString& byUid, const QString& byName, const QString& byRole,
                   const QDateTime& at);

    Host m_host;
};

}  // namespace pazuno::test::local_api
