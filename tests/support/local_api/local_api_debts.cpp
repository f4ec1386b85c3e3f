/*
 * Keeps the debts customers owe a business and serves them over the API. A debt's total and paid
 * amount change through addEntry, which also logs the change, so balance and history move
 * together. A repayment is read and checked whole by recordPayment, entered on the debt, and then
 * spread by settleSales over the sales the debt came from. Sales, the clock, the caller and the
 * sync records belong to the host and are reached through its callbacks. For answers, debtJson
 * puts the debt together with the current state of its linked sales.
 */
#include "support/local_api/local_api_debts.h"

#include <algorithm>
#include <cmath>

namespace pazuno::test::local_api {

namespace {

// Balances up to this count as settled. It is less than half a cent, so it absorbs the rounding
// error of doubles without hiding a real cent, and it equals the limit in Debt::status.
constexpr double cent = 0.004;

const QStringList& paymentMethods() {
    static const QStringList methods{QStringLiteral("cash"), QStringLiteral("transfer"),
                                     QStringLiteral("pos"), QStringLiteral("card"),
                                     QStringLiteral("other")};
    return methods;
}

// A null account gives an empty name; trimming removes the joining space when the first or last
// name is empty.
QString fullName(const Account* a) {
    return a ? (a->firstName + u' ' + a->lastName).trimmed() : QString();
}

// A repayment as the request or the queued operation gives it, read whole.
struct Repayment {
    // Above 0 and at most 1e12 once readRepayment has returned.
    double amount = 0;
    // One of paymentMethods(), in lower case.
    QString method;
    QString notes;
    // Lets the amount exceed what is still owed; the excess then shows as the debt's overpayment.
    bool allowOverpayment = false;
};

// Touches no debt, so a refusal at any field leaves the book as it was. The comparison with the
// balance is left to recordPayment, which knows the debt.
Repayment readRepayment(const Json& body) {
    const QString type = optionalText(body, "type");
    // The type may be left out, but if given it must be "payment": a client cannot raise a debt
    // with a "credit" entry by this way.
    if (!type.isEmpty() && type != QLatin1String("payment"))
        invalid(QStringLiteral("type must be \"payment\""));
    Repayment r;
    r.amount = requiredNumber(body, "amount");
    if (r.amount <= 0) invalid(QStringLiteral("amount must be above 0"));
    if (r.amount > 1e12) invalid(QStringLiteral("amount is too large"));
    if (const auto it = body.find("allowOverpayment"); it != body.end() && !it->is_null()) {
        if (!it->is_boolean()) invalid(QStringLiteral("allowOverpayment must be true or false"));
        r.allowOverpayment = it->get<bool>();
    }
    // Lower-cased before the lookup, so "Cash" is accepted and stored as "cash"; a missing or
    // blank method also becomes cash.
    r.method = optionalText(body, "paymentMethod").trimmed().toLower();
    if (r.method.isEmpty()) r.method = QStringLiteral("cash");
    if (!paymentMethods().contains(r.method))
        invalid(QStringLiteral("paymentMethod must be one of cash, transfer, pos, card, other"));
    r.notes = optionalText(body, "notes").trimmed();
    return r;
}

}  // namespace

DebtBook::DebtBook(Host host) : m_host(std::move(host)) {}

// Both ids must match, so a debt of another business looks the same as one that does not exist.
// The pointer stays good while other debts are added, since each debt has its own allocation, but
// not after the debt is erased.
Debt* DebtBook::find(const QString& businessId, const QString& id) {
    for (auto& d : debts)
        if (d->id == id && d->businessId == businessId) return d.get();
    return nullptr;
}

// A debt without a due date, or one that is settled, is not overdue. It depends on the host's
// clock, so the answer can change without any write to the debt.
bool DebtBook::isOverdue(const Debt& d) const {
    return d.outstanding() > cent && d.dueDate && *d.dueDate < m_host.now();
}

// Overdue replaces "partial" and "pending": a half-paid debt past its date reads "overdue", and a
// list filtered by "partial" leaves it out.
QString DebtBook::statusOf(const Debt& d) const {
    return isOverdue(d) ? QStringLiteral("overdue") : d.status();
}

// Applies one change to the balance and logs it. A payment raises paidAmount; any other type
// raises totalAmount. Nothing is checked here, so callers validate first. With total 100 and 30
// paid, a payment of 20 logs previousBalance 70 and newBalance 50. The returned reference points
// into the debt's own list and should not be kept across another insertion.
Json& DebtBook::addEntry(Debt& d, const QString& id, const QString& type, double value,
                         const QString& method, const QString& reference, const QString& notes,
                         const QString& byUid, const QString& byName, const QString& byRole,
                         const QDateTime& at) {
    // Taken before the amounts change, or previousBalance would equal the new one.
    const double before = d.outstanding();
    if (type == QLatin1String("payment"))
        d.paidAmount += value;
    else
        d.totalAmount += value;
    Json entry = Json::object();
    // A caller that must know the entry's id beforehand passes it in; an empty one gets a fresh
    // id.
    entry["id"] = s(id.isEmpty() ? newId("txn") : id);
    entry["debtId"] = s(d.id);
    entry["type"] = s(type);
    entry["amount"] = amount(value);
    entry["previousBalance"] = amount(before);
    entry["newBalance"] = amount(d.outstanding());
    entry["paymentMethod"] = nullable(method);
    entry["reference"] = nullable(reference);
    entry["notes"] = nullable(notes);
    entry["processedBy"] = s(byUid);
    entry["processedByName"] = s(byName);
    entry["processedByRole"] = s(byRole);
    entry["createdAt"] = s(isoText(at));
    // Takes the entry's time, not the clock's, so a seeded debt with old payments sorts by those
    // old dates in the list.
    d.updatedAt = at;
    // Newest first.
    d.transactions.insert(d.transactions.begin(), entry);
    return d.transactions.front();
}

// Turns the unpaid part of a sale into a debt: for a sale of 100 with 40 paid, the caller passes
// 60, and that becomes the debt's total. The sale id is kept in saleIds, which is what later lets
// repayments reach the sale.
QString DebtBook::openForSale(const Caller& c, const QString& saleId, const QString& customerName,
                              const QString& customerPhone, const QString& customerEmail,
                              double outstanding, const QDateTime& at) {
    auto d = std::make_unique<Debt>();
    d->id = newId("debt");
    d->businessId = c.business->id;
    d->customerName = customerName;
    d->customerPhone = customerPhone;
    d->customerEmail = customerEmail;
    d->description = QStringLiteral("Balance of sale %1").arg(saleId);
    d->source = QStringLiteral("sale");
    d->saleIds << saleId;
    d->dueDate = at.addDays(creditDays);
    d->createdAt = at;
    // The total is not set directly; this first credit entry brings it, so the history explains
    // the whole balance from the start.
    addEntry(*d, {}, QStringLiteral("credit"), outstanding, {}, saleId, {}, c.account->uid,
             fullName(c.account), c.role, at);
    debts.push_back(std::move(d));
    // d was moved from on the line before and is now null, so the id is read from the stored debt.
    return debts.back()->id;
}

// Checks the debt, then the body, then the balance, and changes something only when all three
// hold. The entry id comes from the caller, which can then store it beside its own record of the
// request. Answers with the debt as it stands after the payment.
Json DebtBook::recordPayment(const Caller& c, const QString& debtId, const Json& body,
                             const QString& entryId) {
    Debt* d = find(c.business->id, debtId);
    if (!d) notFound(QStringLiteral("Debt"));
    const Repayment r = readRepayment(body);
    // The tolerance accepts a payment of the displayed balance when the stored one is a fraction
    // of a cent lower. With 50 owed, 60 is refused; with allowOverpayment it is taken, and 10
    // shows as overpaid.
    if (!r.allowOverpayment && r.amount > d->outstanding() + cent)
        invalid(QStringLiteral("The amount is more than the outstanding balance"));
    // Everything is checked: now the repayment takes effect.
    addEntry(*d, entryId, QStringLiteral("payment"), r.amount, r.method, {}, r.notes,
             c.account->uid, fullName(c.account), c.role, m_host.now());
    // The sales keep their own paid and owed figures, so without this step they would still read
    // as unpaid after the debt is settled.
    settleSales(*d, r.amount);
    return debtJson(*d);
}

// Hands the payment to the linked sales in the order of saleIds, filling each before going on.
// With sales owing 30 and 50, a payment of 60 settles the first and puts 30 on the second, which
// then owes 20 and reads "partial". What is left after the last sale changes no sale; it stays on
// the debt alone.
void DebtBook::settleSales(const Debt& d, double paid) {
    double left = paid;
    for (const QString& saleId : d.saleIds) {
        if (left <= cent) return;
        // A pointer to the host's own sale, so the assignments below change the sale itself and
        // not a copy.
        Json* sale = m_host.sale(d.businessId, saleId);
        if (!sale) continue;  // deleted since
        const double total = sale->value("totalAmount", 0.0);
        const double owed = sale->value("outstandingBalance", 0.0);
        // A settled sale takes no share, and its updatedAt stays as it was.
        if (owed <= cent) continue;
        const double part = std::min(left, owed);
        // The cap keeps rounding from showing more paid than the sale's total.
        const double nowPaid = std::min(total, sale->value("amountPaid", 0.0) + part);
        const double stillOwed = std::max(0.0, owed - part);
        (*sale)["amountPaid"] = amount(nowPaid);
        (*sale)["outstandingBalance"] = amount(stillOwed);
        (*sale)["paymentStatus"] = stillOwed <= cent ? "paid" : "partial";
        (*sale)["updatedAt"] = timestampObject(m_host.now());
        left -= part;
    }
}

// Creates a debt that comes from no sale. Every field is read and checked before the debt is
// built, so a refused body leaves nothing behind. The id is the caller's and is used as given.
Json DebtBook::createDebt(const Caller& c, const Json& body, const QString& debtId) {
    const QString customerName = requiredText(body, "customerName");
    const double total = requiredNumber(body, "totalAmount");
    if (total <= 0) invalid(QStringLiteral("totalAmount must be above 0"));
    const QString phone = optionalText(body, "customerPhone").trimmed();
    const QString email = optionalText(body, "customerEmail").trimmed();
    const QString description = optionalText(body, "description");
    std::optional<QDateTime> due;
    // Without a dueDate the debt has none and so cannot become overdue; text that does not parse
    // is refused instead of being dropped.
    if (const QString text = optionalText(body, "dueDate"); !text.isEmpty()) {
        due = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!due->isValid()) invalid(QStringLiteral("dueDate must be an ISO-8601 date"));
    }
    auto d = std::make_unique<Debt>();
    d->id = debtId;
    d->businessId = c.business->id;
    d->customerName = customerName;
    d->customerPhone = phone;
    d->customerEmail = email;
    d->description = description;
    d->source = QStringLiteral("manual");
    d->dueDate = due;
    d->createdAt = m_host.now();
    // The entry shares the debt's createdAt, so creation time and first change agree exactly.
    addEntry(*d, {}, QStringLiteral("credit"), total, {}, {}, description, c.account->uid,
             fullName(c.account), c.role, d->createdAt);
    debts.push_back(std::move(d));
    return debtJson(*debts.back());
}

// Puts a prepared debt in the book without the checks of the request path: amounts are taken as
// given, and payments may exceed the total. recordedBy may be null; the entries then carry an
// empty uid and name, and the role "admin".
QString DebtBook::addDebt(const LocalApi::DebtSeed& seed, const Account* recordedBy) {
    const QString role = recordedBy && recordedBy->membership(seed.businessId)
                             ? recordedBy->membership(seed.businessId)->role
                             : QStringLiteral("admin");
    const QString uid = recordedBy ? recordedBy->uid : QString();
    auto d = std::make_unique<Debt>();
    d->id = newId("debt");
    d->businessId = seed.businessId;
    d->customerName = seed.customerName;
    d->customerPhone = seed.customerPhone;
    d->customerEmail = seed.customerEmail;
    d->description = seed.description;
    d->source = QStringLiteral("manual");
    d->dueDate = seed.dueDate;
    // A seed without a valid time is dated now.
    d->createdAt = seed.createdAt.isValid() ? seed.createdAt : m_host.now();
    for (const auto& item : seed.items) {
        d->items.push_back(Json{{"name", s(item.name)},
                                {"quantity", amount(item.quantity)},
                                {"price", amount(item.price)}});
    }
    addEntry(*d, {}, QStringLiteral("credit"), seed.totalAmount, {}, {}, seed.description, uid,
             fullName(recordedBy), role, d->createdAt);
    // Applied in the seed's order, each on the balance left by the one before. Since entries go in
    // at the front, the last payment listed comes first in the history, whatever its date. No sale
    // needs settling, because a seeded debt links to none.
    for (const auto& payment : seed.payments) {
        addEntry(*d, {}, QStringLiteral("payment"), payment.amount, payment.method, {}, {}, uid,
                 fullName(recordedBy), role, payment.at.isValid() ? payment.at : m_host.now());
    }
    debts.push_back(std::move(d));
    return debts.back()->id;
}

// ---- the debt as the client reads it

Json DebtBook::linkedSales(const Debt& d) const {
    // Builds the sales from their current state at each call, so repayments and later edits show
    // up without being copied into the debt. A sale that is gone is left out, though its id stays
    // in saleIds.
    Json out = Json::array();
    for (const QString& saleId : d.saleIds) {
        const Json* sale = m_host.sale(d.businessId, saleId);
        if (!sale) continue;  // deleted since
        Json items = Json::array();
        for (const Json& item : sale->value("items", Json::array())) {
            const double unitPrice = item.value("unitPrice", 0.0);
            // The price is per sold unit, so unitQuantity goes first and the plain quantity serves
            // when it is absent. For 2 cartons of 12 at 500 each, unitQuantity 2 gives 1000, where
            // quantity 24 would give 12000.
            const double count = item.value("unitQuantity", item.value("quantity", 1.0));
            items.push_back(Json{{"productId", item.value("productId", Json(nullptr))},
                                 {"name", item.value("productName", std::string())},
                                 {"quantity", item.value("quantity", Json(1))},
                                 {"unitPrice", item.value("unitPrice", Json(0))},
                                 {"totalPrice", amount(unitPrice * count)},
                                 {"unit", item.value("unit", Json(nullptr))},
                                 {"unitQuantity", item.value("unitQuantity", Json(nullptr))}});
        }
        const Json& by = sale->value("createdByDetails", Json::object());
        Json linked = Json::object();
        linked["saleId"] = s(saleId);
        linked["items"] = std::move(items);
        linked["totalAmount"] = sale->value("totalAmount", Json(0));
        linked["amountPaid"] = sale->value("amountPaid", Json(0));
        linked["outstandingAmount"] = sale->value("outstandingBalance", Json(0));
        linked["paymentStatus"] = sale->value("paymentStatus", Json("pending"));
        linked["paymentMethod"] = sale->value("paymentMethod", Json(nullptr));
        linked["saleDate"] = sale->value("createdAt", Json(nullptr));
        // The time the debt was opened, while saleDate above is the sale's own.
        linked["linkedAt"] = s(isoText(d.createdAt));
        linked["createdBy"] = sale->value("createdBy", Json(""));
        // createdByDetails may hold something other than an object, and reading a name from that
        // would throw.
        linked["createdByName"] = by.is_object() ? by.value("name", Json("")) : Json("");
        out.push_back(std::move(linked));
    }
    return out;
}

Json DebtBook::itemsOf(const Debt& d) const {
    // The debt's own items come first, then the lines of its sales, brought to the same shape: a
    // sale's unitPrice is called price here.
    Json out = d.items;
    for (const Json& sale : linkedSales(d)) {
        for (const Json& item : sale.at("items")) {
            Json line = Json{{"productId", item.at("productId")},
                             {"name", item.at("name")},
                             {"quantity", item.at("quantity")},
                             {"price", item.at("unitPrice")}};
            // The unit keys are left out when null, so a line sold without a unit looks like one
            // of the debt's own items.
            if (!item.at("unit").is_null()) line["unit"] = item.at("unit");
            if (!item.at("unitQuantity").is_null()) line["unitQuantity"] = item.at("unitQuantity");
            out.push_back(std::move(line));
        }
    }
    return out;
}

Json DebtBook::debtJson(const Debt& d) const {
    // A shorter view of the transactions: credits are skipped, and the newest-first order carries
    // over.
    Json payments = Json::array();
    for (const Json& entry : d.transactions) {
        if (entry.value("type", std::string()) != "payment") continue;
        payments.push_back(Json{{"amount", entry.at("amount")},
                                {"date", entry.at("createdAt")},
                                {"method", entry.at("paymentMethod")}});
    }
    Json out = Json::object();
    out["id"] = s(d.id);
    out["businessId"] = s(d.businessId);
    out["customerName"] = s(d.customerName);
    out["customerPhone"] = nullable(d.customerPhone);
    out["customerEmail"] = nullable(d.customerEmail);
    out["totalAmount"] = amount(d.totalAmount);
    out["outstandingAmount"] = amount(d.outstanding());
    out["paidAmount"] = amount(d.paidAmount);
    // The counterpart of outstandingAmount, and at most one of the two is above 0: 120 paid on 100
    // gives 0 outstanding and 20 overpaid.
    out["overpaymentAmount"] = amount(std::max(0.0, d.paidAmount - d.totalAmount));
    out["dueDate"] = d.dueDate ? Json(s(isoText(*d.dueDate))) : Json(nullptr);
    out["description"] = s(d.description);
    out["status"] = s(statusOf(d));
    out["source"] = s(d.source);
    Json saleIds = Json::array();
    for (const auto& id : d.saleIds) saleIds.push_back(s(id));
    out["saleIds"] = std::move(saleIds);
    out["linkedSales"] = linkedSales(d);
    out["payments"] = std::move(payments);
    out["transactions"] = d.transactions;
    out["items"] = itemsOf(d);
    out["createdAt"] = s(isoText(d.createdAt));
    out["updatedAt"] = s(isoText(d.updatedAt));
    return out;
}

// ---- the endpoints

void DebtBook::install() {
    // The handlers registered here hold this object's address, so the book must stay in place and
    // outlive the routes. Each handler asks for the caller first and then works within that
    // caller's business.
    m_host.on("GET", QStringLiteral("/debts"), [this](const RecordedRequest& r) {
        const Caller c = m_host.caller(r);
        const Page page = pageOf(r);
        const QString status = r.query.value(QStringLiteral("status")).trimmed().toLower();
        QString search = r.query.value(QStringLiteral("search")).trimmed();
        if (search.isEmpty()) search = r.query.value(QStringLiteral("q")).trimmed();
        QList<const Debt*> matching;
        // Walked from the newest addition back; the stable sort below keeps that order among debts
        // changed at the same moment.
        for (auto it = debts.rbegin(); it != debts.rend(); ++it) {
            const Debt& d = **it;
            if (d.businessId != c.business->id) continue;
            // Compares the status the client sees, so "overdue" works as a filter although
            // Debt::status does not return it.
            if (!status.isEmpty() && status != QLatin1String("all") && statusOf(d) != status)
                continue;
            // One match among name, phone and email is enough.
            if (!search.isEmpty() && !d.customerName.contains(search, Qt::CaseInsensitive) &&
                !d.customerPhone.contains(search) &&
                !d.customerEmail.contains(search, Qt::CaseInsensitive))
                continue;
            matching << &d;
        }
        // Most recently changed first.
        std::stable_sort(matching.begin(), matching.end(),
                         [](const Debt* a, const Debt* b) { return a->updatedAt > b->updatedAt; });
        return okAnswer(pageAnswer(page, int(matching.size()),
                                   [&](int i) {
                                       // Runs for the rows of the requested page alone, so the
                                       // sales of other debts are not read.
                                       Json debt = debtJson(*matching[i]);
                                       // The list carries an empty history to stay small; the key
                                       // remains, and the entries come from the single-debt and
                                       // transactions endpoints.
                                       debt["transactions"] = Json::array();
                                       return debt;
                                   }),
                        QStringLiteral("Debts"));
    });

    m_host.on("GET", QStringLiteral("/debts/summary"), [this](const RecordedRequest& r) {
        const Caller c = m_host.caller(r);
        double total = 0;
        double outstanding = 0;
        double paid = 0;
        int open = 0;
        int count = 0;
        int overdue = 0;
        QStringList debtors;
        for (const auto& d : debts) {
            if (d->businessId != c.business->id) continue;
            ++count;
            total += d->totalAmount;
            // Summed debt by debt, so an overpaid debt does not reduce what others owe: 120 paid
            // on 100 beside an unpaid 50 gives 50 outstanding, not 30.
            outstanding += d->outstanding();
            paid += d->paidAmount;
            // Settled debts count in the sums above but not among the open ones, the overdue ones
            // or the debtors.
            if (d->outstanding() <= cent) continue;
            ++open;
            overdue += isOverdue(*d) ? 1 : 0;
            // Debts with the same phone belong to one debtor even under different names. Without a
            // phone the name decides, ignoring case and outer spaces.
            const QString who = d->customerPhone.isEmpty() ? d->customerName.trimmed().toLower()
                                                           : d->customerPhone;
            if (!debtors.contains(who)) debtors << who;
        }
        return okAnswer(Json{{"debtorCount", debtors.size()},
                             {"totalDebts", count},
                             {"openDebts", open},
                             {"overdueCount", overdue},
                             {"totalAmount", amount(total)},
                             {"totalOutstanding", amount(outstanding)},
                             {"totalPaid", amount(paid)}},
                        QStringLiteral("Debt summary"));
    });

    m_host.on("GET", QStringLiteral("/debts/{id}"), [this](const RecordedRequest& r) {
        const Caller c = m_host.caller(r);
        Debt* d = find(c.business->id, r.params.value(QStringLiteral("id")));
        if (!d) notFound(QStringLiteral("Debt"));
        return okAnswer(debtJson(*d), QStringLiteral("Debt"));
    });

    m_host.on("DELETE", QStringLiteral("/debts/{id}"), [this](const RecordedRequest& r) {
        const Caller c = m_host.caller(r);
        // Checked before the lookup, so a salesperson gets 403 whether or not the debt exists.
        if (c.role == QLatin1String("salesperson"))
            fail(403, "FORBIDDEN", QStringLiteral("You do not have permission to delete debts"));
        const QString id = r.params.value(QStringLiteral("id"));
        Debt* d = find(c.business->id, id);
        if (!d) notFound(QStringLiteral("Debt"));
        // This frees the debt and d dangles afterwards; the answer therefore uses the id from the
        // request. The linked sales are not changed.
        std::erase_if(debts, [d](const std::unique_ptr<Debt>& x) { return x.get() == d; });
        const QString message = QStringLiteral("Debt deleted successfully");
        return okAnswer(Json{{"id", s(id)}, {"message", s(message)}}, message);
    });

    m_host.on("GET", QStringLiteral("/debts/{id}/transactions"), [this](const RecordedRequest& r) {
        const Caller c = m_host.caller(r);
        Debt* d = find(c.business->id, r.params.value(QStringLiteral("id")));
        if (!d) notFound(QStringLiteral("Debt"));
        const Page page = pageOf(r);
        QList<Json> all;
        for (const Json& t : d->transactions) all << t;
        // The entries are already newest first, so they are paged as stored.
        Json data = pageAnswer(page, all);
        const double over = std::max(0.0, d->paidAmount - d->totalAmount);
        data["debtInfo"] = Json{{"id", s(d->id)},
                                {"customerName", s(d->customerName)},
                                {"totalAmount", amount(d->totalAmount)},
                                {"paidAmount", amount(d->paidAmount)},
                                {"outstandingAmount", amount(d->outstanding())},
                                {"overpaymentAmount", amount(over)},
                                {"hasOverpayment", over > cent},
                                {"status", s(statusOf(*d))}};
        return okAnswer(data, QStringLiteral("Transactions"));
    });

    m_host.on("POST", QStringLiteral("/debts/{id}/transactions"), [this](const RecordedRequest& r) {
        const Caller c = m_host.caller(r);
        const QString id = r.params.value(QStringLiteral("id"));
        const Json body = bodyObject(r);
        // Without this header each request is a new payment, and sending it twice pays twice.
        const QString key = QString::fromLatin1(r.header("X-Idempotency-Key"));
        FakeSyncApi& sync = m_host.sync();
        if (!key.isEmpty()) {
            if (const auto* done = sync.find(key)) {
                // The same request again: answered as the first time, applied once.
                if (done->type != QLatin1String("debt.recordPayment") ||
                    done->payload.value("debtId", std::string()) != s(id))
                    fail(409, "IDEMPOTENCY_CONFLICT",
                         QStringLiteral("This request was already used for another change"));
                // A repeat records no new payment. It answers with the debt as it stands now,
                // which may include later payments, and with 404 if the debt has been deleted
                // since.
                sync.noteReceipt(key);
                Debt* d = find(c.business->id, id);
                if (!d) notFound(QStringLiteral("Debt"));
                return okAnswer(debtJson(*d), QStringLiteral("Payment recorded"));
            }
        }
        // Made before the payment so that the debt's entry and the sync record carry the same id.
        const QString entryId = newId("txn");
        // A refusal throws here, before the key is recorded, so the client can correct the request
        // and send it again under the same key.
        Json answer = recordPayment(c, id, body, entryId);
        if (!key.isEmpty()) {
            Json payload = Json{{"debtId", s(id)}};
            payload.update(body);
            // Filed under the type that the check above compares, which is how a later request
            // with this key is recognised as the same kind of change.
            sync.recordApplied(key, QStringLiteral("debt.recordPayment"), payload, entryId);
        }
        return okAnswer(answer, QStringLiteral("Payment recorded"), 201);
    });
}

}  // namespace pazuno::test::local_api
