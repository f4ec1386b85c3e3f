// The sync batch of the local API: who may send it and how each queued operation applies.

#include <variant>

#include "support/local_api/local_api_model.h"

namespace pazuno::test {

// ---------------------------------------------------------------- sync

std::optional<FakeSyncApi::Verdict> LocalApi::State::applyOperation(const QString& owner,
                                                                    const Json& op,
                                                                    const QString& serverId) {
    // A verdict from this function always means refusal: its middle field stays empty and the
    // message says why. An operation that was applied returns nullopt instead.
    auto refuse = [](const char* status, const QString& message) {
        return FakeSyncApi::Verdict{QString::fromLatin1(status), std::nullopt, message};
    };
    try {
        // The code below relies on invalid() and requiredText() leaving by exception, because
        // payload is dereferenced later without another check.
        if (!op.is_object()) invalid(QStringLiteral("An operation must be an object"));
        requiredText(op, "operationId");
        const QString type = requiredText(op, "type");
        const auto payload = op.find("payload");
        if (payload == op.end() || !payload->is_object())
            invalid(QStringLiteral("payload must be an object"));
        Caller c;
        // owner is the "uid|businessId" text that sessionOwner builds in installSync. For "u1|b7"
        // the first section gives "u1", and everything after the first bar gives "b7".
        c.account = accountById(owner.section(u'|', 0, 0));
        c.business = business(owner.section(u'|', 1));
        // Membership is looked up afresh for every operation, so access lost since the operation
        // was queued refuses it. An unknown account or business ends in the same refusal.
        const auto* m = c.account && c.business ? c.account->membership(c.business->id) : nullptr;
        if (!m)
            return refuse("conflict", QStringLiteral("You no longer have access to this business"));
        // The role is the one held now, not the one held when the operation was queued.
        c.role = m->role;
        QDateTime at =
            QDateTime::fromString(optionalText(op, "clientTimestamp"), Qt::ISODateWithMs);
        // A timestamp that does not parse, or one from a device clock running ahead, becomes the
        // current time. A valid past time is kept, so a sale made offline keeps its own moment.
        if (!at.isValid() || at > now()) at = now();
        if (type == QLatin1String("sale.create")) {
            recordSale(c, *payload, serverId, at);
        } else if (type == QLatin1String("inventory.adjustStock")) {
            // The result is not used, so a refusal can only arrive as an exception. It comes
            // before productId is read and before any stock changes.
            requireStockAdjuster(c);
            adjustStock(c, requiredText(*payload, "productId"), *payload);
        } else if (type == QLatin1String("debt.recordPayment")) {
            debtBook->recordPayment(c, requiredText(*payload, "debtId"), *payload, serverId);
        } else if (type == QLatin1String("debt.create")) {
            debtBook->createDebt(c, *payload, serverId);
        } else {
            return refuse("error", QStringLiteral("Unsupported operation type %1").arg(type));
        }
        return std::nullopt;
    } catch (const ApiError& e) {
        // What review can settle (stock, unknown records) is a conflict; malformed
        // operations are errors.
        return refuse(e.status == 400 ? "error" : "conflict", QString::fromUtf8(e.what()));
    } catch (const std::exception&) {
        // Exceptions other than ApiError carry no status, so they count as a malformed operation
        // and their text is not passed on.
        return refuse("error", QStringLiteral("The operation could not be read"));
    }
}

// Creates the sync API on the shared server and hangs the local API's rules on it. The hooks that
// capture this need the State to stay alive and in place for as long as sync may call them.
void LocalApi::State::installSync() {
    sync = std::make_unique<FakeSyncApi>(server);
    sync->randomTokens = true;
    // The text returned here is the owner that admitBatch and applyOperation later split at the
    // first bar, so the three must agree on its form.
    sync->sessionOwner = [this](const RecordedRequest& r) -> std::variant<QString, FakeResponse> {
        try {
            const Caller c = caller(r);
            return c.account->uid + u'|' + c.business->id;
        } catch (const ApiError& e) {
            return FakeResponse::error(e.status, e.what(), e.code);
        }
    };
    // Called on whatever the operation holds, before it is read: it must not throw.
    sync->serverIdFor = [](const Json& op) {
        const QString type = textOr(op, "type");
        if (type == QLatin1String("sale.create")) return newRecordId();
        // An unknown or missing type falls through to "txn", the prefix debt payments use. Such an
        // operation still gets an id before applyOperation refuses it.
        return newId(type == QLatin1String("inventory.adjustStock") ? "adj"
                     : type == QLatin1String("debt.create")         ? "debt"
                                                                    : "txn");
    };
    // A batch comes from the offline token's own user, signed in: an offline token alone
    // (kept after sign-out, or copied) applies nothing.
    sync->admitBatch = [this](const RecordedRequest& r,
                              const QString& owner) -> std::optional<FakeResponse> {
        try {
            const Caller c = caller(r);
            // Only the uid is compared. A user whose offline session is "u1|b1" but who is now
            // signed in to b2 is admitted, and applyOperation then works on b1 and checks the
            // membership there.
            if (c.account->uid != owner.section(u'|', 0, 0))
                fail(401, "OFFLINE_SESSION_MISMATCH",
                     QStringLiteral("This offline session belongs to another account"));
            return std::nullopt;
        } catch (const ApiError& e) {
            return FakeResponse::error(e.status, e.what(), e.code);
        }
    };
    sync->checkReplay = [](const FakeSyncApi::Applied& first,
                           const Json& op) -> std::optional<FakeSyncApi::Verdict> {
        const QString type = textOr(op, "type");
        // value() throws on anything but an object, so other JSON is given a null payload first.
        const Json payload = op.is_object() ? op.value("payload", Json()) : Json();
        // A repeat with the same type and target counts as the same change and gets no verdict
        // here. Reusing the id for something else is a conflict.
        if (sameUse(first, type, targetOf(type, payload))) return std::nullopt;
        return FakeSyncApi::Verdict{
            QStringLiteral("conflict"), std::nullopt,
            QStringLiteral("This operation id was already used for another change")};
    };
    sync->apply = [this](const QString& owner, const Json& op, const QString& serverId) {
        return applyOperation(owner, op, serverId);
    };
}

}  // namespace pazuno::test
