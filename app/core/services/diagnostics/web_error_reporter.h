#pragma once
// Redaction of free text before it reaches the error log or the console:
// bearer tokens, JSON web tokens, e-mail addresses and long digit runs
// (phone numbers, card-like numbers, epoch milliseconds) are masked.

#include <QString>

namespace pazuno {

// Applies, in this order and to every match: "Bearer <token>" -> "Bearer ***REDACTED***",
// a three-segment token starting "eyJ" -> "<jwt>", an e-mail address -> "<email>",
// a run of at least ten digits and blanks that begins and ends with a digit (optional
// leading "+") -> "<number>". The bearer rule runs first, so a bearer JWT reads
// "Bearer ***REDACTED***".
[[nodiscard]] QString sanitizeErrorText(const QString& text);

}  // namespace pazuno
