#pragma once
// The field rules of the account screens (sign-in, registration, recovery,
// contact verification, profile, password, add-member). Each takes the field's
// text (or none) and gives the message to show under it in the UI language, or
// none when the text is acceptable. The first failing rule gives the message.

#include <QString>
#include <optional>

namespace pazuno {

class AuthValidator {
public:
    AuthValidator() = delete;
    using Text = std::optional<QString>;
    using Message = std::optional<QString>;

    // Trimmed; ASCII letters, digits, "_", "-" and "." before "@"; one or more labels of
    // letters, digits, "_" or "-" each followed by "."; a last label of 2 to 4 of them.
    static Message validateEmail(const Text& value);
    // Required; after formatPhoneNumber, "0" and ten more digits.
    static Message validatePhoneRequired(const Text& value);
    // As above, but an empty field is acceptable.
    static Message validatePhone(const Text& value);
    // Required; at least two words.
    static Message validateFullName(const Text& value);
    // Not trimmed: 8 UTF-16 units or more, a capital A-Z and a digit 0-9.
    static Message validatePassword(const Text& value);
    // Not trimmed: 8 UTF-16 units or more.
    static Message validateSimplePassword(const Text& value);
};

}  // namespace pazuno
