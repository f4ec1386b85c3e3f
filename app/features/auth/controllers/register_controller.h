#pragma once
// The two-step registration form: "Your details" (full name, e-mail, WhatsApp
// number, password), then "Your shop". Before the account is created the
// WhatsApp number is proven with a one-time code (ContactVerifier); a proof is
// reused for the same number for 25 minutes, dropped after any successful answer
// and proven once more when the server asks for a new proof. When the e-mail
// belongs to an account that can be restored, the server e-mails a code and the
// same request is repeated with it.
//
// Nothing of the form is stored: the password lives in this controller's memory
// only and is cleared when the controller closes or the registration succeeds.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/clock.h"
#include "core/utils/submit_gate.h"
#include "features/auth/repo/auth_repo.h"
#include "features/auth/utils/contact_verification.h"

namespace pazuno {

class AuthController;

class RegisterController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(QString fullName MEMBER m_fullName NOTIFY fieldsChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY fieldsChanged)
    Q_PROPERTY(QString whatsappNumber MEMBER m_whatsappNumber NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY fieldsChanged)
    Q_PROPERTY(QString city MEMBER m_city NOTIFY fieldsChanged)
    Q_PROPERTY(QString businessName MEMBER m_businessName NOTIFY fieldsChanged)
    Q_PROPERTY(QString businessType READ businessType NOTIFY fieldsChanged)
    Q_PROPERTY(QString stateOfOperation READ stateOfOperation NOTIFY fieldsChanged)
    Q_PROPERTY(QString referralCode MEMBER m_referralCode NOTIFY fieldsChanged)
    // The chosen source's wire text; "" for "Prefer not to say".
    Q_PROPERTY(QString acquisitionSource READ acquisitionSourceText NOTIFY fieldsChanged)
    // Each: {value (wire text), label}.
    Q_PROPERTY(QVariantList acquisitionSourceOptions READ acquisitionSourceOptions CONSTANT)
    // The 37 states offered by the state picker, in the picker's order.
    Q_PROPERTY(QStringList stateNames READ stateNames CONSTANT)
    // The rule messages of the last validated step, by field name.
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY fieldErrorsChanged)
    // Whether the screen is still shown; the screen clears it when it goes, which also
    // forgets the typed password.
    Q_PROPERTY(bool mounted READ mounted WRITE setMounted NOTIFY mountedChanged)

public:
    static constexpr qint64 phoneProofLifetimeSeconds = 1500;  // 25 minutes

    explicit RegisterController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~RegisterController() override;

    // Records "signup_view" and starts the clipboard's referral check.
    void onInit() override;
    // Forgets every typed value (the password included) and the phone proof.
    void onClose() override;

    // ---- state
    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] bool mounted() const { return m_mounted; }
    void setMounted(bool mounted);
    [[nodiscard]] bool passwordHidden() const { return m_passwordHidden; }
    [[nodiscard]] const QString& businessType() const { return m_businessType; }
    [[nodiscard]] const QString& stateOfOperation() const { return m_state; }
    [[nodiscard]] const QString& referralCode() const { return m_referralCode; }
    [[nodiscard]] std::optional<AcquisitionSource> acquisitionSource() const { return m_source; }
    [[nodiscard]] QString acquisitionSourceText() const;
    [[nodiscard]] static QVariantList acquisitionSourceOptions();
    [[nodiscard]] QVariantMap fieldErrors() const { return m_fieldErrors; }
    [[nodiscard]] const std::optional<VerifiedContact>& cachedPhoneProof() const {
        return m_phoneProof;
    }
    void setField(const char* name, const QString& value);

    // ---- actions
    // Validates the step and moves on; on the last step proves the phone and registers.
    QCoro::Task<> handleNextStep();
    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void previousStep();
    Q_INVOKABLE void togglePasswordObscure();
    Q_INVOKABLE void setBusinessType(const QString& type);
    Q_INVOKABLE void setStateOfOperation(const QString& state);
    // A wire text of a source, or "" for none.
    Q_INVOKABLE void setAcquisitionSource(const QString& wireText);
    void setAcquisitionSource(std::optional<AcquisitionSource> source);
    // A route's code fills the field when it is not empty after trimming.
    Q_INVOKABLE void setInitialReferralCode(const QString& code);

    [[nodiscard]] static QStringList stateNames();
    // The rule message of one text field of the form ("" when the value passes): fullName,
    // email, whatsappNumber, password, businessName, address or city; "" for any other.
    Q_INVOKABLE static QString fieldRule(const QString& field, const QString& value);

    // The rule messages of each step (empty when valid).
    [[nodiscard]] QVariantMap detailsErrors() const;
    [[nodiscard]] QVariantMap shopErrors() const;

    // The full name split at runs of white space: the first word, and the others joined
    // by single blanks.
    static std::pair<QString, QString> splitFullName(const QString& fullName);

    static QString chooseStateMessage();
    static QString acceptTermsMessage();
    static QString restoredMessage();
    static QString welcomeMessage();
    static QString wrongCodeMessage();

signals:
    void stepChanged();
    void passwordHiddenChanged();
    void fieldsChanged();
    void fieldErrorsChanged();
    void mountedChanged();
    // The registration has signed the user in (the screen is left by navigation).
    void registered(bool restored);

private:
    QCoro::Task<> checkDeferredReferralCode();
    QCoro::Task<std::optional<VerifiedContact>> phoneProof(QString number);
    QCoro::Task<Result<AuthResponse>> submit(QString phoneVerificationToken,
                                             std::optional<QString> emailOtp);
    QCoro::Task<> restoreAccount(QString phoneVerificationToken);
    void finishSignUp(const AuthResponse& answer);
    void setStep(int step);
    void setFieldErrors(QVariantMap errors);
    [[nodiscard]] static AuthController* auth();
    [[nodiscard]] static ContactVerifier* verifier();

    Clock& m_clock;
    int m_step = 0;
    bool m_passwordHidden = true;
    bool m_mounted = true;
    QString m_fullName;
    QString m_email;
    QString m_whatsappNumber;
    QString m_password;
    QString m_address;
    QString m_city;
    QString m_businessName;
    QString m_businessType;
    QString m_state;
    QString m_referralCode;
    std::optional<AcquisitionSource> m_source;
    QVariantMap m_fieldErrors;
    std::optional<VerifiedContact> m_phoneProof;
    std::optional<QDateTime> m_proofTime;
    // Shut while a step is under way (the phone check and the registration included): a
    // second Enter neither opens a second code dialog nor registers twice.
    SubmitGate m_submit;
};

}  // namespace pazuno
