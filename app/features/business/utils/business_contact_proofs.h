#pragma once
// The contact-proof step every save of the business profile passes through: a changed
// phone number or e-mail address is proven with a one-time code before it is sent, an
// unchanged one is not sent at all. The phone is settled before the e-mail; cancelling
// either check abandons the whole save.

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <optional>

#include "core/utils/json.h"

namespace pazuno {

// On a copy of body: a new "phone" (isNewPhone) is proven over WhatsApp under "Verify the
// business number" and replaced by the number as proven, with "phoneVerificationToken";
// an unchanged one is removed. A new "email" (trimmed, lower-cased, compared with the
// current one treated alike) is proven with verifyEmailAddress and replaced by the proven
// address with "emailVerificationToken"; an empty or unchanged one is removed (an empty
// entry never clears the stored address). Nothing when a check was cancelled, or when
// the screen is no longer shown (stillShown) before the e-mail check.
QCoro::Task<std::optional<Json>> withBusinessContactProofs(Json body,
                                                           std::optional<QString> currentEmail,
                                                           std::optional<QString> currentPhone,
                                                           std::function<bool()> stillShown = {});

}  // namespace pazuno
