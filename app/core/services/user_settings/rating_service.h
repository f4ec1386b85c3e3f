#pragma once
// The holder of the store-rating prompt. There is no application store to rate
// in on this platform, so it offers nothing that acts: the sale screen looks it
// up after its first frame and does nothing more, and the preferences screen shows
// rating as unavailable. Its keys (setting_key::appRated and
// setting_key::rateLastPrompted, core/services/storage/setting_keys.h) are reserved
// and never written here.

#include <memory>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

class SecureStorageService;

// The platform's store-review interface.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    [[nodiscard]] virtual bool isAvailable() const = 0;
};

// This platform's: no store, nothing to review in.
class NoStoreReview final : public StoreReview {
public:
    [[nodiscard]] bool isAvailable() const override { return false; }
};

class RatingService {
public:
    RatingService(SecureStorageService& storage,
                  std::unique_ptr<StoreReview> storeReview = std::make_unique<NoStoreReview>(),
                  bool prompted = false);

    static RatingService& to();

    // Whether rating can be offered at all (never on this platform).
    [[nodiscard]] bool isAvailable() const { return m_storeReview->isAvailable(); }

private:
    SecureStorageService& m_storage;
    std::unique_ptr<StoreReview> m_storeReview;
    bool m_prompted;
};

}  // namespace pazuno
