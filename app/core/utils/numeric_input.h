#pragma once
// How every money field accepts, reads and validates an amount typed in naira:
// plain decimals with at most 12 integer digits and 2 decimals, no sign, grouping
// or exponent; above 0 and at most 1,000,000,000,000.

#include <QRegularExpression>
#include <QString>
#include <optional>
#include <vector>

namespace pazuno {

// A text field's value: its text and selection (cursor = start == end).
struct TextEditingValue {
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    friend bool operator==(const TextEditingValue&, const TextEditingValue&) = default;
};

// An input filter: turns each edit into the value the field keeps. An edit that does
// not fit is retried with "," and blanks removed (a pasted "12,500.75"), else refused.
class DecimalTextInputFormatter {
public:
    explicit DecimalTextInputFormatter(QRegularExpression pattern);
    [[nodiscard]] TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                                    const TextEditingValue& newValue) const;
    [[nodiscard]] const QRegularExpression& pattern() const { return m_pattern; }

private:
    QRegularExpression m_pattern;
};

class NumericInput {
public:
    NumericInput() = delete;

    static constexpr double maxAmount = 1e12;
    // Up to 12 digits, optionally "." and up to 2 digits (ASCII digits only); accepts the
    // empty text and a lone "." so an amount can be typed from its first character.
    static const QString& moneyPattern();

    static std::vector<DecimalTextInputFormatter> moneyFormatters();
    // The number a trimmed plain decimal ("12.5", ".5", "5.") denotes; nothing otherwise.
    static std::optional<double> parse(const std::optional<QString>& text);
    // parse, accepted only above 0 and at most maxAmount.
    static std::optional<double> parseAmount(const std::optional<QString>& text);
    // Nothing when valid, else the message to show under the field.
    static std::optional<QString> validateAmount(const std::optional<QString>& text);
};

}  // namespace pazuno
