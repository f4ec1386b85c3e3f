#include "core/services/session/queue_ownership.h"

#include "core/services/session/session_identity.h"
#include "core/services/session/session_store_keys.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/utils/json.h"
#include "core/utils/record_json.h"

namespace pazuno::queue_ownership {

namespace {

// The owner key of the stored user and business records; nothing when one is unreadable.
std::optional<QString> keyOfStoredRecords(const QString& user,
                                          const std::optional<QString>& business) {
    const Json userJson = json::parse(user.toUtf8());
    if (!userJson.is_object()) return std::nullopt;
    std::optional<QString> businessId;
    if (business && !business->isEmpty()) {
        const Json businessJson = json::parse(business->toUtf8());
        if (!businessJson.is_object()) return std::nullopt;
        businessId = record_json::lenientText(businessJson, "id");
    }
    if (!businessId) businessId = record_json::lenientText(userJson, "businessId");
    const auto userId = record_json::lenientText(userJson, "uid");
    if (!userId) return std::nullopt;
    return SessionIdentity::ownerKey(*userId, businessId);
}

// The plain copy of the owner, when one names an owner.
std::optional<QString> plainCopy(const SecureStorageService& store) {
    auto copy = store.getString(session_key::offlineQueueOwnerCopy);
    if (!copy || copy->isEmpty()) return std::nullopt;
    return copy;
}

}  // namespace

std::optional<QString> recordedOwner(const SecureStorageService& store) {
    return store.getString(session_key::offlineQueueOwner);
}

bool ownerUnknown(const SecureStorageService* store) {
    if (!store) return true;
    const auto owner = recordedOwner(*store);
    return owner ? owner->isEmpty() : !store->secureStoreRead();
}

QCoro::Task<> keepOwnerUnknown(SecureStorageService& store) {
    if (store.secureStoreRead() || recordedOwner(store)) co_return;
    QCoro::Task<> recording = recordOwner(store, QString());
    co_await recording;
}

QCoro::Task<> recordOwner(SecureStorageService& store, QString ownerKey) {
    // The copy first: a secure store that refuses the owner still leaves it readable there.
    if (!ownerKey.isEmpty()) {
        QCoro::Task<> copying = store.setString(session_key::offlineQueueOwnerCopy, ownerKey);
        co_await copying;
    }
    QCoro::Task<> recording = store.setString(session_key::offlineQueueOwner, std::move(ownerKey));
    co_await recording;
}

OwnerReading readOwner(const SecureStorageService* store) {
    if (!store) return {std::nullopt, true};
    const auto copy = plainCopy(*store);
    if (ownerUnknown(store)) {
        if (copy) return {copy, false};
        return {std::nullopt, true};
    }
    if (const auto recorded = recordedOwner(*store)) return {recorded, false};
    // A store read whole that records no owner, beside a copy that names one: the store was
    // begun anew (its file lost) after that owner was recorded, so the copy tells.
    if (copy) return {copy, false, true};
    return {std::nullopt, false};
}

bool storedSessionOwnsQueue(const SecureStorageService& store) {
    try {
        const auto token = store.getString(session_key::token);
        const auto user = store.getString(session_key::currentUser);
        if (!token || token->isEmpty() || !user || user->isEmpty()) return false;
        // A signed-in session owns a queue that has no recorded owner, but not one whose
        // owner could not be read, nor one the plain copy gives to another owner.
        auto owner = recordedOwner(store);
        if (!owner) {
            if (ownerUnknown(&store)) return false;
            owner = plainCopy(store);
            if (!owner) return true;
        }
        const auto key = keyOfStoredRecords(*user, store.getString(session_key::currentBusiness));
        return key && *owner == *key;
    } catch (...) {
        return false;
    }
}

}  // namespace pazuno::queue_ownership
