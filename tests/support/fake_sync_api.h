#pragma once
// The server side of offline sync on the FakeApiServer: POST "/auth/offline-session"
// issues offline session tokens, and POST "/sync/batch" applies operations against a
// ledger keyed by operation id. An operation id seen before is answered "duplicate"
// with the server id it got the first time, never applied again, so tests can prove
// that every queued operation was applied exactly once whatever was lost on the way.
// Each application is counted where it happens (a batch that applies a new operation,
// an online request recorded with recordApplied), and changes the server's stock of the
// products a test seeded in `stock`.
// On its own it accepts any bearer token; the LocalApi binds the offline tokens to a
// session and applies operations to its shop through the hooks.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

#include "support/fake_api_server.h"

namespace pazuno::test {

class FakeSyncApi {
public:
    struct Verdict {
        QString status;  // "applied", "duplicate", "conflict", "error" or anything else
        std::optional<QString> serverId;
        std::optional<QString> message;
        // False: the answer leaves "serverId" out (the server still keeps its own id).
        bool sendServerId = true;
    };
    struct Applied {
        QString operationId;
        QString type;
        Json payload;
        QString serverId;
        // How many times the server carried it out (a resend answered "duplicate" is not
        // an application): anything but 1 means a change counted twice.
        int applications = 0;
        int receipts = 0;  // how many times it arrived
    };

    explicit FakeSyncApi(FakeApiServer& server);

    // Answers for an operation the ledger does not hold yet; none = "applied".
    // Operations answered otherwise are not recorded as applied.
    std::function<std::optional<Verdict>(const Json& operation)> decide;
    // The server id given to an applied operation; default "srv-" + operation id.
    std::function<QString(const Json& operation)> serverIdFor;
    // Operation ids left out of the answer (applied all the same).
    QSet<QString> omitFromResults;
    // "expiresIn" of the offline session answer; none leaves the key out.
    std::optional<QString> expiresIn = QStringLiteral("10d");
    // Status of the offline session answer (200 or 201 give a token).
    int offlineSessionStatus = 200;

    // Who asks for an offline session: the owner the new token is bound to, or the
    // refusal to answer. By default any request with an "Authorization" header is
    // granted with an empty owner.
    std::function<std::variant<QString, FakeResponse>(const RecordedRequest&)> sessionOwner;
    // Applies a new operation for the token's owner under the server id it will get;
    // none = applied. A verdict other than "applied" leaves the ledger untouched.
    std::function<std::optional<Verdict>(const QString& owner, const Json& operation,
                                         const QString& serverId)>
        apply;
    // Who sends a batch, against the owner of its offline token: none admits the batch, an
    // answer refuses it whole before anything is applied. By default every batch that
    // carries a known offline token is admitted.
    std::function<std::optional<FakeResponse>(const RecordedRequest&, const QString& owner)>
        admitBatch;
    // An operation id the ledger already holds, against what it was first used for: none
    // answers "duplicate"; a verdict answers in its place and nothing is applied.
    std::function<std::optional<Verdict>(const Applied& first, const Json& operation)>
        checkReplay;
    // Offline tokens are random instead of "offline-<n>".
    bool randomTokens = false;
    // The server's stock by product id, in base units. An application changes the products
    // listed here: "inventory.adjustStock" adds its "quantity" for "add" and removes it
    // otherwise (not below 0), "sale.create" removes each item's "quantity". Products not
    // listed are not followed.
    QHash<QString, double> stock;

    // An operation applied outside the batch (an online request carrying the same
    // id as its idempotency key): a later batch answers it "duplicate". Counts as an
    // application (so recording one id twice shows as two).
    void recordApplied(const QString& operationId, const QString& type, const Json& payload,
                       const QString& serverId);
    [[nodiscard]] const Applied* find(const QString& operationId) const;
    // Counts one more arrival of an operation already applied.
    void noteReceipt(const QString& operationId);

    // Every token issued so far stops being accepted (the batch answers 401).
    void revokeOfflineTokens();
    [[nodiscard]] QStringList issuedTokens() const { return m_issued; }

    [[nodiscard]] const QHash<QString, Applied>& ledger() const { return m_ledger; }
    [[nodiscard]] QStringList appliedOrder() const { return m_order; }
    // The operation ids of each batch received, in order.
    [[nodiscard]] const QList<QStringList>& batches() const { return m_batches; }
    [[nodiscard]] QList<int> batchSizes() const;
    [[nodiscard]] int offlineSessionCount() const { return m_sessions; }
    void clearBatches() { m_batches.clear(); }
    // Time spent inside the batch handler so far (benchmarks subtract it).
    [[nodiscard]] qint64 batchHandlerNanos() const { return m_batchNanos; }

    // What an application of this operation does to `stock` (0 for products not listed).
    [[nodiscard]] static QHash<QString, double> stockChange(const QString& type,
                                                            const Json& payload);

private:
    FakeResponse offlineSession(const RecordedRequest& request);
    FakeResponse batch(const RecordedRequest& request);
    // Carries out an operation once more: ledger entry, count, order and stock.
    void applyOnce(const QString& operationId, const QString& type, const Json& payload,
                   const QString& serverId);

    QStringList m_issued;
    QHash<QString, QString> m_valid;  // token -> owner
    QHash<QString, Applied> m_ledger;
    QStringList m_order;
    QList<QStringList> m_batches;
    int m_sessions = 0;
    qint64 m_batchNanos = 0;
};

}  // namespace pazuno::test
