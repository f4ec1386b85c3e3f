#pragma once
// How outcomes and failures reach the user. errorToast, successToast and infoToast
// clean the message, show it once while the same toast is on screen, and turn an
// error about the network shown while the server is unreachable into one calm
// "You're offline." toast (an error of another kind keeps its own text). friendlyError turns any
// failure into the sentence a user should read and records it in the error log. Raw exception text
// is never shown as an error.
//
// The toasts appear through the registered ToastCenter (core/widgets/toast_center.h),
// which the ToastHost of the application's root page displays.

#include <QString>
#include <chrono>
#include <exception>
#include <optional>

#include "core/network/failure.h"

namespace pazuno {

class Clock;

// The standard copies, in the UI language at the moment they are read.
QString kOfflineErrorCopy();
QString kGenericErrorCopy();
QString kNoAccessCopy();
QString kSessionEndedCopy();

// The cleaned message: "Exception:" and emoji removed, white space collapsed and trimmed,
// first letter upper case, a final "." unless it ends in ".", "!", "?" or "…". fallback
// (default kGenericErrorCopy) when nothing usable is left, and, with rejectRaw, for any
// message that looks like raw exception text.
QString toastCopy(const std::optional<QString>& message,
                  const std::optional<QString>& fallback = std::nullopt, bool rejectRaw = true);

// True when a toast with this key may be shown now; the key is then reserved for the
// duration. False while it is reserved. Time is the toast clock's wall clock.
bool shouldShowToast(const QString& key, std::chrono::milliseconds duration);
// The clock of shouldShowToast (null: the system clock). For the toast center and tests.
void setToastClock(Clock* clock);
// The clock set with setToastClock, or null.
Clock* toastClock();
// Forgets every reservation (tests).
void resetVisibleToasts();

// Whether a cleaned text speaks of a connectivity problem.
bool mentionsNetwork(const QString& text);

void errorToast(const QString& message);
void successToast(const QString& message);
void infoToast(const QString& message);
// The plain outcome toast of the signed-out forms: a flat one-second information toast
// of the text with "Exception: Exception:" removed (no other cleaning, no deduplication).
void showToast(const QString& message);

// The user-facing sentence for a failure (see the table in ui_utils.cpp); the fallback
// is returned exactly as given. The error is recorded: a breadcrumb when expected
// (network, or an answer with a status), a non-fatal error otherwise.
QString friendlyError(const Failure& failure, const QString& fallback, const QString& stack = {});
QString friendlyError(std::exception_ptr error, const QString& fallback, const QString& stack = {});

}  // namespace pazuno
