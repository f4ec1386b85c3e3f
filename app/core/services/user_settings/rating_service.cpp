/*
 * Builds the rating holder and replaces a null review object with NoStoreReview, so isAvailable()
 * can call through the pointer without a check.
 */
#include "core/services/user_settings/rating_service.h"

namespace pazuno {

RatingService::RatingService(SecureStorageService& storage,
                             std::unique_ptr<StoreReview> storeReview, bool prompted)
    : m_storage(storage),
      m_storeReview(storeReview ? std::move(storeReview) : std::make_unique<NoStoreReview>()),
      m_prompted(prompted) {}

RatingService& RatingService::to() { return registry().find<RatingService>(); }

}  // namespace pazuno
