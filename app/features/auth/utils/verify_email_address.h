#pragma once
// Proving an e-mail address with a one-time code: the code dialog (the registered
// ContactVerifier's) titled "Verify the new email", not closed by a tap outside, with a
// 30-second resend cool-down; the code is sent and checked by the account requests.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "features/auth/utils/contact_verification.h"

namespace pazuno {

// The lower-cased address and its verification token once a code was accepted; nothing
// when the dialog was closed without one, or when no dialog can be shown.
QCoro::Task<std::optional<VerifiedContact>> verifyEmailAddress(QString email);

}  // namespace pazuno
