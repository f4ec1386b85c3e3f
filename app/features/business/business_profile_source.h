#pragma once
// What readers outside the profile screens need of the business profile controller:
// the profile it holds now, if any. The controller implements it and registers itself
// under this type as well as its own; a reader that finds none registered falls back
// to the remembered logo address or asks the server itself.

#include <optional>

#include "features/business/models/business.h"

namespace pazuno {

class BusinessProfileSource {
public:
    virtual ~BusinessProfileSource() = default;
    // The last profile fetched or saved, or none.
    [[nodiscard]] virtual std::optional<business::BusinessProfile> currentProfile() const = 0;
};

}  // namespace pazuno
