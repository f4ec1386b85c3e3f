/*
 * Formats an amount with NairaFormat::withKobo, or returns the fixed mask, which shows neither
 * size nor sign.
 */
#include "core/widgets/pazuno_money.h"

#include "core/utils/extensions.h"

namespace pazuno::PazunoMoney {

QString format(double amount) { return NairaFormat::withKobo(amount); }

QString formatMaybeHidden(double amount, bool hidden) { return hidden ? mask : format(amount); }

}  // namespace pazuno::PazunoMoney
