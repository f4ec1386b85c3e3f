/*
 * Small shared pieces of the local API: random ids, the JSON forms of text, money and time,
 * checked reading of request bodies, and paging of lists. The reading helpers do not return
 * errors; they throw through fail, and guardedRoute, which wraps a handler at registration, turns
 * the throw into an error answer. A list endpoint first calls pageOf to read the query, then
 * pageAnswer to cut the list and describe the page.
 */
#include <QByteArray>
#include <QRandomGenerator>
#include <cmath>

#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex());
}

// newId("txn") gives "txn_" and 16 hex digits, two for each of the 8 random bytes.
QString newId(const char* prefix) { return QLatin1String(prefix) + u'_' + randomHex(8); }

QString newRecordId() {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // sizeof counts the closing zero byte, so one is taken off; otherwise an id could contain a
    // NUL.
    constexpr int letters = int(sizeof alphabet) - 1;
    QString id;
    id.reserve(20);
    for (int i = 0; i < 20; ++i)
        id += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(letters)]);
    return id;
}

std::string s(const QString& text) { return text.toStdString(); }

Json nullable(const QString& text) { return text.isEmpty() ? Json(nullptr) : Json(s(text)); }

FakeResponse okAnswer(const Json& data, const QString& message, int status) {
    FakeResponse response = FakeResponse::ok(data, s(message));
    response.status = status;
    return response;
}

// Does not return: callers write a bare "if (...) invalid(...)" and go on to use the checked
// value, so this has to keep throwing.
void fail(int status, const char* code, const QString& message) {
    throw ApiError(status, code, message.toStdString());
}

void invalid(const QString& message) { fail(400, "VALIDATION_ERROR", message); }

void notFound(const QString& what) { fail(404, "NOT_FOUND", what + QStringLiteral(" not found")); }

// The pointer leads into this account's own list; null means the account does not belong to the
// business.
const LocalApi::Membership* Account::membership(const QString& businessId) const {
    for (const auto& m : memberships) {
        if (m.businessId == businessId) return &m;
    }
    return nullptr;
}

// An empty unit means the base unit, factor 1. An unknown unit gives no value rather than 1, so a
// caller can tell it from the base unit.
std::optional<qint64> Product::factorOf(const QString& unit) const {
    const QString wanted = unit.trimmed();
    if (wanted.isEmpty() || wanted.compare(baseUnit, Qt::CaseInsensitive) == 0) return 1;
    for (const auto& u : units) {
        if (u.name.compare(wanted, Qt::CaseInsensitive) == 0) return u.conversionFactor;
    }
    return std::nullopt;
}

// The threshold itself counts as low: with threshold 5, a quantity of 5 is low. Without a
// threshold the product is low once nothing is left.
bool Product::isLowStock() const {
    return lowStockThreshold ? quantity <= *lowStockThreshold : quantity <= 0;
}

// Stops at 0 when overpaid: 120 paid on 100 leaves 0, not -20.
double Debt::outstanding() const { return std::max(0.0, totalAmount - paidAmount); }

QString Debt::status() const {
    // The tolerance is under half a cent, so a rounding remainder such as 0.003 counts as paid.
    if (outstanding() <= 0.004) return QStringLiteral("paid");
    return paidAmount > 0 ? QStringLiteral("partial") : QStringLiteral("pending");
}

// Rounds to cents and writes whole values as JSON integers: 12.0 becomes 12, 12.346 becomes 12.35.
// Below 9e15 a double holds whole numbers exactly, so the cast loses nothing.
Json amount(double value) {
    const double rounded = std::round(value * 100.0) / 100.0;
    if (std::floor(rounded) == rounded && std::fabs(rounded) < 9e15)
        return Json(static_cast<qint64>(rounded));
    return Json(rounded);
}

QString isoText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

// 1500 ms becomes 1 second and 500000000 nanoseconds.
Json timestampObject(const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    return Json{{"_seconds", ms / 1000}, {"_nanoseconds", (ms % 1000) * 1'000'000}};
}

Json bodyObject(const RecordedRequest& request) {
    if (request.body.trimmed().isEmpty()) invalid(QStringLiteral("The request body is empty"));
    Json body;
    try {
        body = request.json();
    } catch (...) {
        fail(400, "BAD_REQUEST", QStringLiteral("The request body is not valid JSON"));
    }
    if (!body.is_object()) invalid(QStringLiteral("The request body must be a JSON object"));
    return body;
}

// A missing key and an explicit null both read as empty text; another type is refused. The text is
// not trimmed here.
QString optionalText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) invalid(QStringLiteral("%1 must be text").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

QString requiredText(const Json& object, const char* key) {
    const QString value = optionalText(object, key).trimmed();
    if (value.isEmpty()) invalid(QStringLiteral("%1 is required").arg(QLatin1String(key)));
    return value;
}

std::optional<double> optionalNumber(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_number()) invalid(QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
    const double value = it->get<double>();
    // NaN would slip through range checks such as "amount <= 0", since its comparisons are false.
    if (!std::isfinite(value))
        invalid(QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
    return value;
}

double requiredNumber(const Json& object, const char* key) {
    const auto value = optionalNumber(object, key);
    if (!value) invalid(QStringLiteral("%1 is required").arg(QLatin1String(key)));
    return *value;
}

void guardedRoute(FakeApiServer& server, const QByteArray& method, const QString& pattern,
                  std::function<FakeResponse(const RecordedRequest&)> handler) {
    // Nothing thrown by a handler leaves this wrapper. A refusal keeps its own status and code, a
    // JSON read error is the client's fault (400), and the rest becomes a 500.
    server.route(method, pattern, [handler = std::move(handler)](const RecordedRequest& request) {
        try {
            return handler(request);
        } catch (const ApiError& e) {
            return FakeResponse::error(e.status, e.what(), e.code);
        } catch (const JsonReadError&) {
            return FakeResponse::error(400, "The request is not valid", "VALIDATION_ERROR");
        } catch (...) {
            return FakeResponse::error(500, "Internal server error", "INTERNAL_ERROR");
        }
    });
}

namespace {

// A missing key gives the fallback, but a present one must parse: "limit=" or "limit=0" is
// refused.
int positiveQuery(const RecordedRequest& request, const char* key, int fallback) {
    const auto it = request.query.constFind(QLatin1String(key));
    if (it == request.query.constEnd()) return fallback;
    bool ok = false;
    const int value = it->trimmed().toInt(&ok);
    if (!ok || value < 1)
        invalid(QStringLiteral("%1 must be a whole number from 1").arg(QLatin1String(key)));
    return value;
}

// Cursors are opaque to clients: the offset of the next item, base64url-encoded.
QString cursorFor(int offset) {
    return QString::fromLatin1(
        QByteArray("o:" + QByteArray::number(offset)).toBase64(QByteArray::Base64UrlEncoding));
}

}  // namespace

Page pageOf(const RecordedRequest& request, int defaultLimit) {
    Page page;
    // A limit above 100 is lowered, not refused.
    page.limit = std::min(positiveQuery(request, "limit", defaultLimit), 100);
    const QString cursor = request.query.value(QStringLiteral("cursor")).trimmed();
    // A cursor takes precedence over "page", which is then not even read.
    if (!cursor.isEmpty()) {
        const QByteArray raw =
            QByteArray::fromBase64(cursor.toLatin1(), QByteArray::Base64UrlEncoding |
                                                          QByteArray::AbortOnBase64DecodingErrors);
        bool ok = false;
        const int offset = raw.startsWith("o:") ? raw.mid(2).toInt(&ok) : -1;
        if (!ok || offset < 0) invalid(QStringLiteral("The cursor is not valid"));
        page.offset = offset;
        // The page number is derived from the offset: offset 45 with limit 20 is page 3.
        page.page = offset / page.limit + 1;
        page.byCursor = true;
        return page;
    }
    page.page = positiveQuery(request, "page", 1);
    // Keeps the product below within int: at most 999,999 * 100.
    if (page.page > 1'000'000) invalid(QStringLiteral("page is out of range"));
    page.offset = (page.page - 1) * page.limit;
    return page;
}

Json pageAnswer(const Page& page, const QList<Json>& all) {
    return pageAnswer(page, static_cast<int>(all.size()), [&all](int i) { return all[i]; });
}

// Calls item just for the rows of the page, so costly rows outside it are not built. With 45 rows
// and limit 20, offset 40 gives 5 items and 3 pages; an offset past the end gives an empty list,
// not an error.
Json pageAnswer(const Page& page, int total, const std::function<Json(int)>& item) {
    Json items = Json::array();
    // Counted in 64 bits, because a cursor's offset can lie near the int limit and adding the
    // limit would overflow.
    for (qint64 i = page.offset; i < total && i < qint64(page.offset) + page.limit; ++i)
        items.push_back(item(int(i)));
    const bool hasNext = qint64(page.offset) + page.limit < total;
    Json data = Json::object();
    data["items"] = items;
    data["total"] = total;
    data["page"] = page.page;
    data["limit"] = page.limit;
    data["totalPages"] = (total + page.limit - 1) / page.limit;
    data["hasNext"] = hasNext;
    data["hasPrev"] = page.offset > 0;
    data["hasMore"] = hasNext;
    // hasNext means the sum is below total, so it fits an int here. Page-numbered answers carry a
    // cursor too, so a client can change over.
    if (hasNext) data["nextCursor"] = cursorFor(page.offset + page.limit).toStdString();
    data["paginationMode"] = page.byCursor ? "cursor" : "offset";
    return data;
}

}  // namespace pazuno::test::local_api
