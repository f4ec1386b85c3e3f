#pragma once
// The ContactVerifier of the application: opens the one-time-code dialog
// (ContactVerificationDialog.qml) in the window of the DialogCenter's host and
// resumes when it closes. Registered at start-up, so the registration's phone
// step and a new business's phone proof have a screen.
//
// Without a host (no window yet, or the window is going) no code can be asked
// for: the routines answer nothing at once, as if the user had closed the dialog.

#include <QUrl>
#include <functional>

#include "features/auth/utils/contact_verification.h"

namespace pazuno {

class ContactVerificationController;

class DialogContactVerifier final : public ContactVerifier {
public:
    QCoro::Task<std::optional<VerifiedContact>> verifyPhoneNumber(
        QString number, QString title, bool askForNumber, std::optional<QString> installId,
        std::optional<QString> intro) override;
    QCoro::Task<std::optional<QString>> showContactVerification(
        ContactVerificationRequest request) override;

    // The dialog's QML file.
    static QUrl dialogUrl();

private:
    // Creates the dialog over the host, lets `configure` set up its controller, opens it
    // and resumes with the contact and the kept token of a successful check.
    static QCoro::Task<std::optional<VerifiedContact>> openDialog(
        std::function<void(ContactVerificationController&)> configure);
};

}  // namespace pazuno
