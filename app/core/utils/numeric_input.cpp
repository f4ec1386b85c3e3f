/*
 * Filters and reads amounts of money typed as text. Each edit passes through a pattern that
 * accepts it as typed, accepts it with commas and blanks removed, or puts the previous value back.
 * A finished text goes through one parser, and the two amount checks set the same bounds on its
 * number, one giving the number and the other the message to show. The edit pattern is looser than
 * the parser: it lets an empty text and a lone "." stand, and the parser reads both as nothing.
 */
#include "core/utils/numeric_input.h"

#include <cmath>

#include "core/services/user_settings/locale_service.h"

namespace pazuno {

namespace {
QString localized(const char* english, const char* hausa) {
    return appStrings()->text(QString::fromUtf8(english), QString::fromUtf8(hausa));
}
}  // namespace

DecimalTextInputFormatter::DecimalTextInputFormatter(QRegularExpression pattern)
    : m_pattern(std::move(pattern)) {}

TextEditingValue DecimalTextInputFormatter::formatEditUpdate(
    const TextEditingValue& oldValue, const TextEditingValue& newValue) const {
    if (m_pattern.match(newValue.text).hasMatch()) return newValue;
    QString stripped;
    stripped.reserve(newValue.text.size());
    for (const QChar c : newValue.text)
        if (c != QLatin1Char(',') && !c.isSpace()) stripped += c;
    // Equal sizes mean nothing was removed, so a second match would fail like the first.
    if (stripped.size() == newValue.text.size()) return oldValue;
    if (!m_pattern.match(stripped).hasMatch()) return oldValue;
    // Offsets into the text with commas no longer fit, so the cursor goes to the end: "12,500.75"
    // has 9 characters, the result 8.
    const int end = static_cast<int>(stripped.size());
    return TextEditingValue{stripped, end, end};
}

const QString& NumericInput::moneyPattern() {
    static const QString pattern = QStringLiteral("^[0-9]{0,12}(\\.[0-9]{0,2})?$");
    return pattern;
}

std::vector<DecimalTextInputFormatter> NumericInput::moneyFormatters() {
    return {DecimalTextInputFormatter(QRegularExpression(moneyPattern()))};
}

std::optional<double> NumericInput::parse(const std::optional<QString>& text) {
    static const QRegularExpression plainDecimal(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty() || !plainDecimal.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    // "5." and ".5" are plain decimals; QString::toDouble reads both.
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> NumericInput::parseAmount(const std::optional<QString>& text) {
    const auto value = parse(text);
    if (!value || *value <= 0 || *value > maxAmount) return std::nullopt;
    return value;
}

std::optional<QString> NumericInput::validateAmount(const std::optional<QString>& text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    // Tested before parse, which gives nothing for empty and malformed text alike, so that each
    // gets its own message.
    if (trimmed.isEmpty())
        return localized("Enter the amount paid.", "Shigar da adadin da aka biya.");
    const auto value = parse(trimmed);
    if (!value) return localized("Enter a valid amount.", "Shigar da adadi mai kyau.");
    if (*value <= 0)
        return localized("Enter an amount above \u20A60.", "Shigar da adadi sama da \u20A60.");
    if (*value > maxAmount)
        return localized("That amount is too large.", "Wannan adadin ya yi yawa.");
    return std::nullopt;
}

}  // namespace pazuno
