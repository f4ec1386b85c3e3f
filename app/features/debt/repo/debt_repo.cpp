/*
 * Sends the debt requests and turns their answers into records. Each DebtRepo method passes two
 * lambdas to repo::request or repo::write: the first builds the path and parameters and makes the
 * call, the second reads the answer. List answers go through the Paginated readers, which find the
 * page inside the answer, check its paging keys and then read the entries one by one. A repayment
 * is made in two steps: repaymentBody builds the JSON, and recordTransaction posts it.
 */
#include "features/debt/repo/debt_repo.h"

#include <QUrl>
#include <stdexcept>

#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

namespace {

// The page inside an answer: "data" when that is an object, else the answer itself.
const Json& pageSource(const Json& answer) {
    // Called only for its check; the result is not used.
    objectAt(answer, "$");
    const Json* data = field(answer, "data");
    // A list under "data" does not count: {"data": {"debts": []}} gives the inner object, {"data":
    // []} the whole answer. The reference points into answer, which must outlive it.
    return data && data->is_object() ? *data : answer;
}

// Checks the paging keys a page may carry without storing them.
void checkPagingKeys(const Json& page) {
    // The values are dropped, but the kinds still matter: a "total" sent as text fails the page.
    for (const char* key : {"total", "page", "limit", "totalPages"}) static_cast<void>(optionalNumber(page, key));
    static_cast<void>(optionalFlag(page, "hasPrev"));
    for (const char* key : {"cursor", "paginationMode"}) static_cast<void>(optionalText(page, key));
}

// "hasNext" when true or false, else "hasMore", else false.
bool hasMoreOf(const Json& page) {
    // Both keys are read before the choice, so a "hasMore" of the wrong kind throws even when
    // "hasNext" decides. A "hasNext" of false wins over a "hasMore" of true.
    const auto next = optionalFlag(page, "hasNext");
    const auto more = optionalFlag(page, "hasMore");
    return next.value_or(more.value_or(false));
}

// The entries: "items" when present and not null, else the fallback key.
std::vector<const Json*> pageEntries(const Json& page, const char* fallbackKey) {
    // An empty "items" list still counts as present, so the fallback key is not tried and the page
    // has no entries.
    return objectElements(page, present(page, "items") ? "items" : fallbackKey,
                          /*skipOthers=*/true);
}

void addPaging(QueryParameters& params, const std::optional<QString>& cursor,
               const std::optional<int>& page) {
    params.append(qMakePair(QStringLiteral("limit"), QString::number(DebtRepo::pageSize)));
    // A cursor takes precedence and the page number is then left out. A blank cursor counts as
    // none: "  " with page 3 sends page=3. Page 1 or lower is not sent.
    const QString trimmed = cursor.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        params.append(qMakePair(QStringLiteral("cursor"), trimmed));
    else if (page && *page > 1)
        params.append(qMakePair(QStringLiteral("page"), QString::number(*page)));
}

}  // namespace

DebtInfo DebtInfo::fromJson(const Json& object) {
    requireObject(object, "debt header");
    // These two keys are not stored; they are read only so that a wrong kind is refused.
    static_cast<void>(optionalText(object, "id"));
    static_cast<void>(optionalFlag(object, "hasOverpayment"));
    DebtInfo info;
    info.customerName = optionalText(object, "customerName").value_or(QString());
    info.totalAmount = optionalNumber(object, "totalAmount").value_or(0.0);
    info.paidAmount = optionalNumber(object, "paidAmount").value_or(0.0);
    info.outstandingAmount = optionalNumber(object, "outstandingAmount").value_or(0.0);
    info.overpaymentAmount = optionalNumber(object, "overpaymentAmount").value_or(0.0);
    info.status = optionalText(object, "status").value_or(QStringLiteral("pending"));
    return info;
}

PaginatedDebts PaginatedDebts::fromJson(const Json& answer) {
    const Json& page = pageSource(answer);
    checkPagingKeys(page);
    PaginatedDebts out;
    // Entries that are not objects were already skipped, but an object that Debt::fromJson refuses
    // throws and the whole page is lost.
    for (const Json* entry : pageEntries(page, "debts")) out.debts.push_back(Debt::fromJson(*entry));
    out.hasMore = hasMoreOf(page);
    out.nextCursor = optionalText(page, "nextCursor");
    return out;
}

PaginatedDebtTransactions PaginatedDebtTransactions::fromJson(const Json& answer) {
    const Json& page = pageSource(answer);
    checkPagingKeys(page);
    PaginatedDebtTransactions out;
    for (const Json* entry : pageEntries(page, "transactions"))
        out.transactions.push_back(DebtTransaction::fromJson(*entry));
    out.hasMore = hasMoreOf(page);
    out.nextCursor = optionalText(page, "nextCursor");
    if (const Json* info = optionalObject(page, "debtInfo"))
        out.debtInfo = DebtInfo::fromJson(*info);
    return out;
}

Json repaymentBody(double amount, const QString& paymentMethod, const QString& notes,
                   bool allowOverpayment) {
    Json body = Json::object();
    body["type"] = "payment";
    body["amount"] = amount;  // a real: 500 is written 500.0
    body["paymentMethod"] = paymentMethod.toStdString();
    // Notes that are only spaces leave the key out, whereas allowOverpayment is written even when
    // false.
    const QString note = notes.trimmed();
    if (!note.isEmpty()) body["notes"] = note.toStdString();
    body["allowOverpayment"] = allowOverpayment;
    return body;
}

// The client is looked up once, here, so the registry must be able to supply it before a DebtRepo
// is made.
DebtRepo::DebtRepo() : m_api(registry().find<ApiClient>()) {}

QString DebtRepo::debtPath(const QString& debtId) {
    // An empty id would address the list, and "." or ".." a path step (URLs decode
    // "%2E" back to "."): none of them names a debt.
    if (debtId.isEmpty() || debtId == QLatin1String(".") || debtId == QLatin1String(".."))
        throw std::invalid_argument("not a debt id");
    // Encoding keeps the id within one path step: "a/b" becomes "a%2Fb". Dots are not encoded,
    // hence the explicit check above.
    return QStringLiteral("/debts/") + QString::fromLatin1(QUrl::toPercentEncoding(debtId));
}

QCoro::Task<Result<PaginatedDebts>> DebtRepo::getDebts(std::optional<QString> cursor,
                                                        std::optional<int> page, QString search,
                                                        QString status) {
    // The lambda holds its own copies of the arguments, so it does not depend on parameters of a
    // call that has returned. The client is held by pointer and must still exist when the lambda
    // runs.
    ApiClient* client = &m_api;
    return repo::request<PaginatedDebts>(
        [client, cursor, page, search, status] {
            // Built inside the lambda, so each run starts with an empty list and may move it into
            // the call.
            QueryParameters params;
            addPaging(params, cursor, page);
            if (!status.isEmpty()) params.append(qMakePair(QStringLiteral("status"), status));
            const QString term = search.trimmed();
            if (!term.isEmpty()) {
                // The same trimmed term goes out under both keys.
                params.append(qMakePair(QStringLiteral("search"), term));
                params.append(qMakePair(QStringLiteral("q"), term));
            }
            return client->get(QStringLiteral("/debts"), std::move(params));
        },
        [](const ApiResponse& response) { return PaginatedDebts::fromJson(response.data); });
}

QCoro::Task<Result<DebtSummary>> DebtRepo::getDebtSummary() {
    ApiClient* client = &m_api;
    return repo::request<DebtSummary>(
        [client] { return client->get(QStringLiteral("/debts/summary")); },
        [](const ApiResponse& response) {
            return DebtSummary::fromJson(dataObject(response.data));
        });
}

QCoro::Task<Result<Debt>> DebtRepo::getDebtById(QString debtId) {
    ApiClient* client = &m_api;
    // debtPath runs inside the lambda, so its exception for an unusable id arises when the request
    // is run, not in the body of this method.
    return repo::request<Debt>(
        [client, debtId] { return client->get(debtPath(debtId)); },
        [](const ApiResponse& response) { return Debt::fromJson(dataObject(response.data)); });
}

QCoro::Task<Result<PaginatedDebtTransactions>> DebtRepo::getTransactionHistory(
    QString debtId, std::optional<QString> cursor, std::optional<int> page) {
    ApiClient* client = &m_api;
    return repo::request<PaginatedDebtTransactions>(
        [client, debtId, cursor, page] {
            const QString path = debtPath(debtId) + QStringLiteral("/transactions");
            QueryParameters params;
            addPaging(params, cursor, page);
            return client->get(path, std::move(params));
        },
        [](const ApiResponse& response) {
            return PaginatedDebtTransactions::fromJson(response.data);
        });
}

QCoro::Task<Result<Debt>> DebtRepo::recordTransaction(QString debtId, Json body,
                                                      QString idempotencyKey) {
    ApiClient* client = &m_api;
    // The answer is read as the whole debt after the write, not as the new ledger entry.
    return repo::write<Debt>(
        [client, debtId, body = std::move(body), idempotencyKey]() mutable {
            const QString path = debtPath(debtId) + QStringLiteral("/transactions");
            CallOptions options;
            // Such a key lets a server recognise a resend of the same write, so a retry should
            // carry the key of the first attempt and a new repayment a new one.
            if (!idempotencyKey.isEmpty())
                options.headers.set("X-Idempotency-Key", idempotencyKey.toUtf8());
            // The body is moved out of the lambda, so this one is good for a single run, unlike
            // the read requests.
            return client->post(path, std::move(body), std::move(options));
        },
        [](const ApiResponse& response) { return Debt::fromJson(dataObject(response.data)); });
}

QCoro::Task<Result<>> DebtRepo::deleteDebt(QString debtId) {
    ApiClient* client = &m_api;
    // The answer's content is ignored, so its shape does not matter.
    return repo::request<void>([client, debtId] { return client->deleteRequest(debtPath(debtId)); },
                               [](const ApiResponse&) {});
}

}  // namespace pazuno
