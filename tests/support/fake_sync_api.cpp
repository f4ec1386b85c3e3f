/*
 * Answers two POST routes from state kept in memory. The session route stores each new token with
 * its owner; the batch route looks that token up, then takes the operations one by one against the
 * ledger and replies with a verdict for each. Batches and operations recorded from outside both
 * end in applyOnce, so count, order and stock change together. The optional hooks run inside the
 * handlers and can refuse a session, a batch, a replay or a single operation before anything is
 * recorded.
 */
#include "support/fake_sync_api.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>

namespace pazuno::test {

namespace {
// A missing key gives an empty string, but a value that is not a string comes back as its JSON
// text: 42 becomes "42" and null becomes "null", so an explicit null does not count as absent.
QString textOf(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return {};
    const Json& v = object.at(key);
    return v.is_string() ? QString::fromStdString(v.get<std::string>())
                         : QString::fromStdString(v.dump());
}
}  // namespace

// Both routes capture this, so the object must stay alive for as long as the server can still
// receive requests.
FakeSyncApi::FakeSyncApi(FakeApiServer& server) {
    server.route("POST", QStringLiteral("/auth/offline-session"),
                 [this](const RecordedRequest& r) { return offlineSession(r); });
    server.route("POST", QStringLiteral("/sync/batch"), [this](const RecordedRequest& r) {
        QElapsedTimer timer;
        timer.start();
        FakeResponse response = batch(r);
        // Refused batches add their time too, since the clock wraps every return path of batch().
        m_batchNanos += timer.nsecsElapsed();
        return response;
    });
}

// The ledger and the list of issued tokens stay, so an operation resent under a new token is still
// recognised.
void FakeSyncApi::revokeOfflineTokens() { m_valid.clear(); }

QList<int> FakeSyncApi::batchSizes() const {
    QList<int> sizes;
    for (const auto& b : m_batches) sizes << static_cast<int>(b.size());
    return sizes;
}

void FakeSyncApi::recordApplied(const QString& operationId, const QString& type,
                                const Json& payload, const QString& serverId) {
    applyOnce(operationId, type, payload, serverId);
}

void FakeSyncApi::applyOnce(const QString& operationId, const QString& type, const Json& payload,
                            const QString& serverId) {
    // The first use of an id creates a blank entry. A second call overwrites type, payload and
    // server id but goes on counting, and the id appears twice in m_order.
    Applied& applied = m_ledger[operationId];
    applied.operationId = operationId;
    applied.type = type;
    applied.payload = payload;
    applied.serverId = serverId;
    ++applied.applications;
    ++applied.receipts;
    m_order << operationId;
    // With 3 held, an adjustment that removes 5 leaves 0, while a sale of 5 leaves -2.
    const QHash<QString, double> change = stockChange(type, payload);
    for (auto it = change.cbegin(); it != change.cend(); ++it) {
        const auto held = stock.find(it.key());
        if (held == stock.end()) continue;
        // A removal of stock never takes it below 0; a sale may (it was made already).
        *held = type == QLatin1String("inventory.adjustStock") ? std::max(0.0, *held + *it)
                                                               : *held + *it;
    }
}

// Amounts are summed per product, so a sale with lines of 2 and 3 for one product gives a single
// change of -5. A quantity that is missing or not a number counts as 0.
QHash<QString, double> FakeSyncApi::stockChange(const QString& type, const Json& payload) {
    QHash<QString, double> change;
    if (!payload.is_object()) return change;
    const auto quantityOf = [](const Json& object) {
        const auto q = object.find("quantity");
        return q != object.end() && q->is_number() ? q->get<double>() : 0.0;
    };
    if (type == QLatin1String("inventory.adjustStock")) {
        const QString kind = textOf(payload, "adjustmentType").isEmpty()
                                 ? textOf(payload, "type")
                                 : textOf(payload, "adjustmentType");
        const double amount = quantityOf(payload);
        change[textOf(payload, "productId")] +=
            kind.isEmpty() || kind == QLatin1String("add") ? amount : -amount;
    } else if (type == QLatin1String("sale.create")) {
        const auto items = payload.find("items");
        if (items == payload.end() || !items->is_array()) return change;
        for (const Json& item : *items) {
            if (item.is_object()) change[textOf(item, "productId")] -= quantityOf(item);
        }
    }
    return change;
}

// The pointer leads into the ledger's hash, where a later insertion may move entries, so use it
// before another operation is applied.
const FakeSyncApi::Applied* FakeSyncApi::find(const QString& operationId) const {
    const auto it = m_ledger.constFind(operationId);
    return it == m_ledger.constEnd() ? nullptr : &*it;
}

// An unknown id is ignored: creating an entry here would make a later batch answer "duplicate" for
// something never applied.
void FakeSyncApi::noteReceipt(const QString& operationId) {
    const auto it = m_ledger.find(operationId);
    if (it != m_ledger.end()) ++it->receipts;
}

FakeResponse FakeSyncApi::offlineSession(const RecordedRequest& request) {
    QString owner;
    if (sessionOwner) {
        auto decided = sessionOwner(request);
        if (auto* refusal = std::get_if<FakeResponse>(&decided)) return *refusal;
        owner = std::get<QString>(decided);
    } else if (!request.hasHeader("Authorization")) {
        return FakeResponse::error(401, "Unauthorized", "UNAUTHORIZED");
    }
    // Counted after the refusals but before the status check. If the first request is answered
    // 500, it still takes number 1 and the next token is "offline-2".
    ++m_sessions;
    if (offlineSessionStatus != 200 && offlineSessionStatus != 201)
        return FakeResponse::json(offlineSessionStatus, Json::object());
    QString token = QStringLiteral("offline-%1").arg(m_sessions);
    if (randomTokens) {
        // 24 bytes make 48 hex digits after the prefix; generate() fills the whole array, so it
        // needs no initial value.
        QByteArray bytes(24, Qt::Uninitialized);
        QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
        token = QStringLiteral("offline_") + QString::fromLatin1(bytes.toHex());
    }
    m_issued << token;
    m_valid.insert(token, owner);
    Json data = Json::object();
    data["offlineToken"] = token.toStdString();
    if (expiresIn) data["expiresIn"] = expiresIn->toStdString();
    FakeResponse response = FakeResponse::ok(data);
    response.status = offlineSessionStatus;
    return response;
}

// Every early return comes before the ledger and m_batches are touched, so a batch refused as a
// whole leaves no trace in either.
FakeResponse FakeSyncApi::batch(const RecordedRequest& request) {
    Json body;
    try {
        body = request.json();
    } catch (...) {
        return FakeResponse::error(400, "Invalid JSON", "BAD_REQUEST");
    }
    if (!body.is_object())
        return FakeResponse::error(400, "The request body must be a JSON object", "BAD_REQUEST");
    // This iterator is read again for each new operation passed to apply, so no hook may revoke
    // tokens while a batch is running.
    const auto owner = m_valid.constFind(textOf(body, "offlineToken"));
    if (owner == m_valid.constEnd())
        return FakeResponse::error(401, "Offline session expired", "OFFLINE_SESSION_EXPIRED");
    if (admitBatch) {
        if (auto refusal = admitBatch(request, *owner)) return *refusal;
    }
    if (!body.contains("operations") || !body.at("operations").is_array())
        return FakeResponse::error(400, "operations must be a list", "BAD_REQUEST");

    QStringList ids;
    Json results = Json::array();
    // Each application reaches the ledger before the next operation is read, so an id listed twice
    // in one batch is applied once and then answered "duplicate".
    for (const Json& operation : body.at("operations")) {
        const QString id = textOf(operation, "operationId");
        ids << id;
        Json verdict = Json::object();
        verdict["operationId"] = id.toStdString();
        auto known = m_ledger.find(id);
        const std::optional<Verdict> replayRefused =
            known != m_ledger.end() && checkReplay ? checkReplay(*known, operation) : std::nullopt;
        if (replayRefused) {
            verdict["status"] = replayRefused->status.toStdString();
            if (replayRefused->message) verdict["message"] = replayRefused->message->toStdString();
        } else if (known != m_ledger.end()) {
            ++known->receipts;
            verdict["status"] = "duplicate";
            verdict["serverId"] = known->serverId.toStdString();
        } else {
            std::optional<Verdict> decided = decide ? decide(operation) : std::nullopt;
            QString serverId;
            if (!decided || decided->status == QLatin1String("applied")) {
                // The id is settled before apply runs, because apply receives it. A verdict's own
                // id wins, then serverIdFor, then the default: "op-1" becomes "srv-op-1".
                serverId = decided && decided->serverId ? *decided->serverId
                           : serverIdFor                ? serverIdFor(operation)
                                                        : QStringLiteral("srv-") + id;
                if (apply) {
                    // The hook's verdict replaces the earlier one, which is why the status is
                    // tested again below before the ledger is written.
                    if (auto refused = apply(*owner, operation, serverId)) decided = refused;
                }
            }
            if (!decided || decided->status == QLatin1String("applied")) {
                const auto payload =
                    operation.is_object() ? operation.find("payload") : operation.end();
                applyOnce(id, textOf(operation, "type"),
                          payload != operation.end() ? *payload : Json(Json::object()), serverId);
                verdict["status"] = "applied";
                if (!decided || decided->sendServerId) verdict["serverId"] = serverId.toStdString();
            } else {
                // Nothing is recorded here, so a resend of this operation is decided afresh.
                verdict["status"] = decided->status.toStdString();
                if (decided->serverId) verdict["serverId"] = decided->serverId->toStdString();
            }
            if (decided && decided->message) verdict["message"] = decided->message->toStdString();
        }
        // Dropped only after the ledger has changed, so the client sees no result now and
        // "duplicate" when it resends.
        if (!omitFromResults.contains(id)) results.push_back(verdict);
    }
    m_batches << ids;
    Json data = Json::object();
    data["results"] = results;
    return FakeResponse::ok(data);
}

}  // namespace pazuno::test
