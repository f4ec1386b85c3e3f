#pragma once
// Saving the signed-in user's profile, proving a new phone number first. A number that
// differs from the one on file is verified before anything is sent; when the server still
// asks for a (new) proof, the number is verified once more and the update sent once more,
// never a third time. The phone sent is always the one entered.

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <optional>

#include "core/network/result.h"
#include "features/auth/utils/contact_verification.h"

namespace pazuno {

class AuthController;

struct ProfileSaveSteps {
    // Opens the verification dialog: the proof, or nothing when it was closed.
    std::function<QCoro::Task<std::optional<VerifiedContact>>(QString phone, QString title)> verify;
    // Whether the page that saves is still on screen.
    std::function<bool()> stillShown;
};

// The update's result, or nothing when a verification dialog was closed unfinished.
QCoro::Task<std::optional<Result<QString>>> saveProfileWithPhoneCheck(
    AuthController& auth, ProfileSaveSteps steps, QString firstName, QString lastName,
    QString phone);

// The name rules of the profile form: the message to show, or empty when valid.
QString firstNameError(const QString& text);
QString lastNameError(const QString& text);

}  // namespace pazuno
