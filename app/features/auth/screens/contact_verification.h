#pragma once
// Proving that the user controls an e-mail address or a WhatsApp number with a 6-digit
// code the server sends there. The dialog's state and rules live in
// ContactVerificationController; it knows nothing of the server: it is given an
// operation that sends a code to a contact and one that checks a code, each answering
// a failure or nothing. The routines below configure it for e-mail or WhatsApp.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/network/failure.h"
#include "core/network/failure_rules.h"
#include "core/utils/submit_gate.h"
#include "features/auth/utils/contact_verification.h"

namespace pazuno {

class ClockTimer;

// The server wants a (new) phone proof before it repeats the request (failure_rules reads
// the code).
using failure_rules::needsPhoneVerification;

// The text to show for a failed send or check.
QString verificationErrorCopy(const Failure& failure);
// The code can no longer be used: expired, or too many wrong tries.
bool codeIsSpent(const Failure& failure);

class ContactVerificationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY configured)
    Q_PROPERTY(bool whatsapp READ whatsapp NOTIFY configured)
    Q_PROPERTY(QString intro READ intro NOTIFY configured)
    Q_PROPERTY(bool askForContact READ askForContact NOTIFY configured)
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY contactChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool enteringCode READ enteringCode NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY stateChanged)
    Q_PROPERTY(QString codeStageText READ codeStageText NOTIFY stateChanged)
    Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY stateChanged)
    Q_PROPERTY(bool resendEnabled READ resendEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool verifyEnabled READ verifyEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString changeLabel READ changeLabel NOTIFY configured)
    Q_PROPERTY(QString contactLabel READ contactLabel NOTIFY configured)
public:
    using Send = std::function<QCoro::Task<std::optional<Failure>>(QString contact)>;
    using Verify =
        std::function<QCoro::Task<std::optional<Failure>>(QString contact, QString code)>;

    explicit ContactVerificationController(QObject* parent = nullptr);
    ~ContactVerificationController() override;

    void configure(QString title, VerificationChannel channel, Send onSend, Verify onVerify,
                   QString intro = {}, QString initialContact = {}, bool askForContact = false,
                   bool codeAlreadySent = false, int resendCooldownSeconds = 30);
    // The standard e-mail and WhatsApp set-ups over the "/auth" one-time-code requests;
    // the token of a successful check is kept in verifiedToken().
    Q_INVOKABLE void configureEmail(const QString& email, const QString& title = {});
    Q_INVOKABLE void configurePhone(const QString& phone, const QString& title,
                                    bool askForNumber = false, const QString& installId = {},
                                    const QString& intro = {});
    // A code went out before the dialog opened (the account restore): start() then only
    // starts the resend wait.
    Q_INVOKABLE void markCodeAlreadySent() { m_codeAlreadySent = true; }
    // Opens the dialog: sends a code at once in the code stage unless one went out already
    // (then the cool-down starts). The dialog calls this after its first frame.
    Q_INVOKABLE void start();

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] bool whatsapp() const { return m_channel == VerificationChannel::whatsapp; }
    [[nodiscard]] QString intro() const { return m_intro; }
    [[nodiscard]] bool askForContact() const { return m_askForContact; }
    [[nodiscard]] QString contact() const { return m_contact; }
    void setContact(const QString& contact);
    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString& code);
    [[nodiscard]] bool enteringCode() const { return m_enteringCode; }
    [[nodiscard]] bool busy() const { return m_submit.busy(); }
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] int secondsLeft() const { return m_secondsLeft; }
    [[nodiscard]] QString codeStageText() const;
    [[nodiscard]] QString resendLabel() const;
    [[nodiscard]] bool resendEnabled() const;
    [[nodiscard]] bool verifyEnabled() const;
    [[nodiscard]] QString changeLabel() const;
    [[nodiscard]] QString contactLabel() const;
    // The contact as sent: trimmed, then national phone form or lower-cased e-mail.
    [[nodiscard]] QString contactValue() const;
    [[nodiscard]] const QString& verifiedToken() const { return m_token; }
    // The field rule of the contact stage.
    Q_INVOKABLE QString contactError(const QString& value) const;

    Q_INVOKABLE void send();
    Q_INVOKABLE void verify();
    Q_INVOKABLE void changeContact();
    // The close button: no result.
    Q_INVOKABLE void close();

signals:
    void configured();
    void contactChanged();
    void codeChanged();
    void stateChanged();
    // A successful check: the dialog closes with the contact; the kept token stays in C++
    // (verifiedToken()).
    void verified(const QString& contact);
    void dismissed();

private:
    QCoro::Task<> runSend();
    QCoro::Task<> runVerify();
    void startCooldown();
    void tick();

    QString m_title;
    VerificationChannel m_channel = VerificationChannel::email;
    Send m_onSend;
    Verify m_onVerify;
    QString m_intro;
    bool m_askForContact = false;
    bool m_codeAlreadySent = false;
    int m_cooldown = 30;
    QString m_contact;
    QString m_code;
    bool m_enteringCode = true;
    bool m_sending = false;
    QString m_error;
    int m_secondsLeft = 0;
    QString m_token;
    bool m_closed = false;
    std::unique_ptr<ClockTimer> m_timer;
    // Shut while a code is being sent or checked (and for good once it checked out).
    SubmitGate m_submit{[this] { emit stateChanged(); }};
};

}  // namespace pazuno
