#pragma once
// A typed record carried inside a theme and found there by its type. Themes
// animate by interpolating their add-ons: lerp gives the value at fraction t
// between this add-on and another of the same type.

#include <memory>

namespace pazuno {

class ThemeAddOn {
public:
    virtual ~ThemeAddOn() = default;
    // This add-on unchanged when other is null or of another type.
    [[nodiscard]] virtual std::shared_ptr<const ThemeAddOn> lerpAddOn(const ThemeAddOn* other,
                                                                      double t) const = 0;

protected:
    ThemeAddOn() = default;
    ThemeAddOn(const ThemeAddOn&) = default;
    ThemeAddOn& operator=(const ThemeAddOn&) = default;
};

}  // namespace pazuno
