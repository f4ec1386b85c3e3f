#pragma once
// Whether an entered phone number must be proven before it is sent: used by the profile
// editor and by the business profile editor.

#include <QString>
#include <optional>

namespace pazuno {

// False when the entered number is empty after trimming; true when there is no current
// number (absent or blank); otherwise true exactly when the two differ after
// StringExtensions::formatPhoneNumber (so "+234 803 123 4567" and "08031234567" are
// the same number).
[[nodiscard]] bool isNewPhone(const std::optional<QString>& current, const QString& entered);

}  // namespace pazuno
