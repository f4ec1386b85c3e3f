#pragma once
// Amounts inside texts and chart labels: naira with kobo ("₦1,250.00",
// "-₦200.00"), or the mask "₦*****" while amounts are hidden.

#include <QString>

namespace pazuno::PazunoMoney {

inline const QString mask = QStringLiteral("\u20A6*****");

QString format(double amount);
QString formatMaybeHidden(double amount, bool hidden);

}  // namespace pazuno::PazunoMoney
