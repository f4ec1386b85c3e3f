#include "core/services/diagnostics/web_error_reporter.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace pazuno {

namespace {
struct Rule {
    QRegularExpression pattern;
    QString replacement;
};

// \w and \d are ASCII (letters, digits, underscore); \s in the bearer rule takes any
// Unicode white space, so a token after a non-breaking space is still caught.
const std::array<Rule, 4>& rules() {
    static const std::array<Rule, 4> table{{
        {QRegularExpression(QStringLiteral(R"(Bearer\s+[A-Za-z0-9\-\._~\+\/]+=*)"),
                            QRegularExpression::UseUnicodePropertiesOption),
         QStringLiteral("Bearer ***REDACTED***")},
        {QRegularExpression(QStringLiteral(R"(eyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+)")),
         QStringLiteral("<jwt>")},
        {QRegularExpression(QStringLiteral(R"([\w.+-]+@[\w-]+\.[\w.-]+)")),
         QStringLiteral("<email>")},
        {QRegularExpression(QStringLiteral(R"(\+?\d[\d ]{8,}\d)")), QStringLiteral("<number>")},
    }};
    return table;
}
}  // namespace

QString sanitizeErrorText(const QString& text) {
    QString out = text;
    for (const auto& rule : rules()) out.replace(rule.pattern, rule.replacement);
    return out;
}

}  // namespace pazuno
