/*
 * Adapts the C++ formatting, money, input, role, status and validation helpers to types that QML
 * can pass and read. Where an argument may be missing it arrives as a QVariant, and a missing
 * result goes back as null from the parsers or as an empty string from the validators. The bridges
 * forward their calls without state of their own, except MoneyBridge, which holds a pointer to the
 * visibility service and relays its change signal.
 */
#include "core/widgets/design_bridges.h"

#include <QJSValue>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/amount_visibility_service.h"
#include "core/utils/app_helper.h"
#include "core/utils/extensions.h"
#include "core/utils/numeric_input.h"
#include "core/utils/role_helper.h"
#include "core/widgets/pazuno_money.h"
#include "core/utils/auth_validator.h"

namespace pazuno {

namespace {
// JavaScript undefined arrives as an invalid variant and null as a null one; both become nullopt,
// so the helpers can tell a missing value from a text.
std::optional<QString> optionalText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString();
}
QVariantMap pair(const TonePair& p) {
    return {{QStringLiteral("background"), p.background},
            {QStringLiteral("foreground"), p.foreground}};
}
const PazunoColors& colorsFor(bool dark) {
    return dark ? PazunoColors::dark() : PazunoColors::light();
}
}  // namespace

QString FormatBridge::phone(const QString& t) const {
    return StringExtensions::formatPhoneNumber(t);
}
QString FormatBridge::currency(const QString& n) const { return StringExtensions::toCurrency(n); }
QString FormatBridge::cleanQuantity(double q) const { return NumExtensions::toCleanQuantity(q); }
QString FormatBridge::date(const QDateTime& d) const { return DateTimeExtentions::toDate(d); }
QString FormatBridge::time(const QDateTime& d) const { return DateTimeExtentions::toTime(d); }
QVariant FormatBridge::parseDateTime(const QVariant& value) const {
    QVariant plain = value;
    // Values from JavaScript can arrive wrapped in a QJSValue; unwrapping hands the parser the
    // plain value inside.
    if (plain.canConvert<QJSValue>()) plain = plain.value<QJSValue>().toVariant();
    const auto parsed = Helper::parseDateTime(plain);
    // A nullptr variant reaches QML as null, whereas an empty QVariant would arrive as undefined.
    return parsed ? QVariant(*parsed) : QVariant::fromValue(nullptr);
}

// A service passed in wins over the registry. The lookup happens only here, so a service
// registered after construction is not picked up by this bridge.
MoneyBridge::MoneyBridge(AmountVisibilityService* amounts, QObject* parent)
    : QObject(parent),
      m_amounts(amounts ? amounts : registry().maybeFind<AmountVisibilityService>()) {
    if (m_amounts)
        connect(m_amounts, &AmountVisibilityService::hiddenChanged, this,
                &MoneyBridge::hiddenChanged);
}
bool MoneyBridge::hidden() const { return m_amounts && m_amounts->hidden(); }
QString MoneyBridge::mask() const { return PazunoMoney::mask; }
QString MoneyBridge::format(double amount) const { return PazunoMoney::format(amount); }
// The flag is the caller's; the service is not consulted, so a binding that should follow the
// switch has to pass the hidden property itself.
QString MoneyBridge::formatMaybeHidden(double amount, bool hidden) const {
    return PazunoMoney::formatMaybeHidden(amount, hidden);
}
void MoneyBridge::toggle() {
    if (m_amounts) m_amounts->toggleHidden();
}

QVariantMap NumericInputBridge::filterEdit(const QString& oldText, int oldCursor,
                                           const QString& newText, int newCursor) const {
    // Only the first formatter is applied, so the list must not be empty and its order matters.
    const auto formatter = NumericInput::moneyFormatters().front();
    // The cursor is passed as both ends of an empty selection, so cursor 3 goes in as 3 and 3. The
    // end of the resulting selection comes back as the new cursor.
    const TextEditingValue kept = formatter.formatEditUpdate({oldText, oldCursor, oldCursor},
                                                             {newText, newCursor, newCursor});
    return {{QStringLiteral("text"), kept.text}, {QStringLiteral("cursor"), kept.selectionEnd}};
}
QVariant NumericInputBridge::parseAmount(const QString& text) const {
    const auto amount = NumericInput::parseAmount(text);
    // The test is for a parsed value, not for its size, so an amount of 0 is returned as 0 and not
    // as null.
    return amount ? QVariant(*amount) : QVariant::fromValue(nullptr);
}
QString NumericInputBridge::validateAmount(const QString& text) const {
    return NumericInput::validateAmount(text).value_or(QString());
}

bool RolesBridge::isAdmin(const QVariant& r) const { return RoleHelper::isAdmin(optionalText(r)); }
bool RolesBridge::isManager(const QVariant& r) const {
    return RoleHelper::isManager(optionalText(r));
}
bool RolesBridge::isManagerOrAdmin(const QVariant& r) const {
    return RoleHelper::isManagerOrAdmin(optionalText(r));
}

PazunoStatusBadge StatusBridge::fromString(const QString& word) const {
    return PazunoStatusBadge::fromString(word);
}
// The cast does no range check: tone must be one of the numbers the tone properties of this bridge
// return.
QVariantMap StatusBridge::toneColors(int tone, bool dark) const {
    return pair(pazuno::toneColors(static_cast<PazunoStatus>(tone), colorsFor(dark)));
}
QString StatusBridge::syncLabel(int state) const {
    return PazunoSyncChip::defaultLabel(static_cast<PazunoSyncState>(state));
}

// A missing value is handed on as nullopt instead of empty text, which leaves the validator to
// decide what absence means. The other validators here work the same way.
QString AuthValidatorBridge::validateEmail(const QVariant& v) const {
    return AuthValidator::validateEmail(optionalText(v)).value_or(QString());
}
QString AuthValidatorBridge::validatePhoneRequired(const QVariant& v) const {
    return AuthValidator::validatePhoneRequired(optionalText(v)).value_or(QString());
}
QString AuthValidatorBridge::validatePhone(const QVariant& v) const {
    return AuthValidator::validatePhone(optionalText(v)).value_or(QString());
}
QString AuthValidatorBridge::validateFullName(const QVariant& v) const {
    return AuthValidator::validateFullName(optionalText(v)).value_or(QString());
}
QString AuthValidatorBridge::validatePassword(const QVariant& v) const {
    return AuthValidator::validatePassword(optionalText(v)).value_or(QString());
}
QString AuthValidatorBridge::validateSimplePassword(const QVariant& v) const {
    return AuthValidator::validateSimplePassword(optionalText(v)).value_or(QString());
}

}  // namespace pazuno
