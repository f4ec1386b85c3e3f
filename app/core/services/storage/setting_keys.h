#pragma once
// The secure-store keys of the small settings whose writes are copied to the plain
// preferences as well, spelled once for their owners and for the store's list of
// mirrored keys. Each stays readable from the plain preferences (the install
// attribution asks them whether the introduction was seen).

#include <QString>

namespace pazuno::setting_key {

// The introduction was completed (the introduction writes it; the splash, the route
// guard and the install attribution read it).
inline const QString onboardingSeen = QStringLiteral("has_seen_onboarding");
// Reserved for the store-rating prompt; nothing writes them on this platform.
inline const QString appRated = QStringLiteral("pazuno_app_rated");
inline const QString rateLastPrompted = QStringLiteral("pazuno_rate_last_prompted");
// The number of sales recorded on this device.
inline const QString completedTransactions = QStringLiteral("pazuno_completed_tx_count");
// The installation's device id.
inline const QString deviceId = QStringLiteral("app_device_id");
inline const QString hideAmounts = QStringLiteral("pazuno_hide_amounts");
// The chosen UI language, and whether the language prompt was answered.
inline const QString locale = QStringLiteral("appLocale");
inline const QString languagePromptAnswered = QStringLiteral("languagePromptAnswered");

}  // namespace pazuno::setting_key
