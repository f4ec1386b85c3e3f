/*
 * Checks account form fields and returns the message to show, or nullopt when the text passes.
 * Rules run in order and stop at the first failure, so a missing required field is reported before
 * its shape is tested. Both phone checks share one shape test and differ only on blank input, and
 * the full password check runs the simple one first. Messages are looked up through appStrings()
 * on each failure, while the patterns are function-local statics built once, on first use.
 */
#include "core/utils/auth_validator.h"

#include <QRegularExpression>

#include "core/services/user_settings/locale_service.h"
#include "core/utils/extensions.h"

namespace pazuno {

namespace {

QString localized(const char* english, const char* hausa) {
    return appStrings()->text(QString::fromUtf8(english), QString::fromUtf8(hausa));
}

// Absent, empty and whitespace-only text all count as blank. Callers test this first, which makes
// their later dereference of the optional valid.
bool blank(const AuthValidator::Text& value) { return !value || value->trimmed().isEmpty(); }

AuthValidator::Message phoneShape(const QString& value) {
    static const QRegularExpression local(QStringLiteral("^0[0-9]{10}$"));
    // The pattern is matched against the output of formatPhoneNumber, not the typed text.
    if (local.match(StringExtensions::formatPhoneNumber(value.trimmed())).hasMatch())
        return std::nullopt;
    return localized("Enter an 11-digit Nigerian number, like 08012345678",
                     "Shigar da lamba mai lambobi 11 ta Najeriya, kamar 08012345678");
}

}  // namespace

AuthValidator::Message AuthValidator::validateEmail(const Text& value) {
    if (blank(value)) return localized("Email is required", "Ana bukatar imel");
    // \w spelled out: PCRE2 with Unicode properties would let letters of any script in,
    // and "[\w-\.]" is not a valid class there.
    static const QRegularExpression email(
        QStringLiteral("^[A-Za-z0-9_.\\-]+@([A-Za-z0-9_\\-]+\\.)+[A-Za-z0-9_\\-]{2,4}$"));
    // After the "@", "a.bc" passes as the label "a." plus "bc", while "a.b" fails because the last
    // label needs at least 2 characters.
    if (email.match(value->trimmed()).hasMatch()) return std::nullopt;
    return localized("Enter a valid email address", "Shigar da adireshin imel mai kyau");
}

AuthValidator::Message AuthValidator::validatePhoneRequired(const Text& value) {
    if (blank(value)) return localized("Phone number is required", "Ana bukatar lambar waya");
    return phoneShape(*value);
}

AuthValidator::Message AuthValidator::validatePhone(const Text& value) {
    if (blank(value)) return std::nullopt;
    return phoneShape(*value);
}

AuthValidator::Message AuthValidator::validateFullName(const Text& value) {
    if (blank(value)) return localized("Full name is required", "Ana bukatar cikakken suna");
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Trimming first keeps an outer space from adding an empty part: "Ada " gives 1 part and
    // fails, "Ada  Bello" gives 2.
    if (value->trimmed().split(spaces).size() < 2)
        return localized("Enter both your first and last name",
                         "Shigar da sunanka na farko da na karshe");
    return std::nullopt;
}

AuthValidator::Message AuthValidator::validatePassword(const Text& value) {
    // Has to come first: it rejects an absent value, so *value below is valid.
    if (const auto simple = validateSimplePassword(value)) return simple;
    static const QRegularExpression capital(QStringLiteral("[A-Z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (!capital.match(*value).hasMatch())
        return localized("Password must contain at least one uppercase letter",
                         "Kalmar sirri dole ta kunshi babban harafi akalla daya");
    if (!digit.match(*value).hasMatch())
        return localized("Password must contain at least one number",
                         "Kalmar sirri dole ta kunshi lamba akalla daya");
    return std::nullopt;
}

AuthValidator::Message AuthValidator::validateSimplePassword(const Text& value) {
    if (!value || value->isEmpty())
        return localized("Password is required", "Ana bukatar kalmar sirri");
    if (value->size() < 8)
        return localized("Password must be at least 8 characters",
                         "Kalmar sirri dole ta kai haruffa 8 akalla");
    return std::nullopt;
}

}  // namespace pazuno
