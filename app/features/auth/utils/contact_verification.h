#pragma once
// Proving that the user controls a WhatsApp number or an e-mail address with a
// one-time code. The dialog that asks for the code belongs to the signed-out
// screens, which register a ContactVerifier; flows that need a proof (the
// registration, a new business) find it in the registry. Without one no proof
// can be obtained and the flow stops as if the dialog had been closed.

#include <qcoro/qcorotask.h>

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "core/network/failure.h"

namespace pazuno {

enum class VerificationChannel { email, whatsapp };

struct VerifiedContact {
    // The contact exactly as verified: a WhatsApp number normalised by
    // formatPhoneNumber, or an e-mail address trimmed and lower-cased.
    QString contact;
    // The verification token the server returned.
    QString token;
    friend bool operator==(const VerifiedContact&, const VerifiedContact&) = default;
};

// What the code dialog is opened with: its texts and the two operations it runs.
// Each operation completes with a Failure to show, or nothing on success.
struct ContactVerificationRequest {
    using Send = std::function<QCoro::Task<std::optional<Failure>>(QString contact)>;
    using Verify =
        std::function<QCoro::Task<std::optional<Failure>>(QString contact, QString code)>;

    QString title;
    VerificationChannel channel = VerificationChannel::whatsapp;
    QString initialContact;
    bool askForContact = false;
    bool codeAlreadySent = false;
    std::chrono::seconds resendCooldown{30};
    std::optional<QString> intro;
    // Tapping outside the dialog does not close it.
    bool dismissibleByTapOutside = false;
    Send onSend;
    Verify onVerify;
};

class ContactVerifier {
public:
    virtual ~ContactVerifier() = default;
    // Sends a code to the number over WhatsApp and returns the proof once the user
    // entered an accepted code; nothing when the dialog was closed.
    virtual QCoro::Task<std::optional<VerifiedContact>> verifyPhoneNumber(
        QString number, QString title, bool askForNumber, std::optional<QString> installId,
        std::optional<QString> intro) = 0;
    // Opens the code dialog with the caller's operations; the contact it closed with after
    // a successful verify, or nothing when the user closed it.
    virtual QCoro::Task<std::optional<QString>> showContactVerification(
        ContactVerificationRequest request) = 0;
};

}  // namespace pazuno
