#pragma once
// The controllers of the sign-in, second-factor and password-recovery screens. The
// screens are logic-free QML over them: every rule, message, request and navigation
// lives here. Passwords typed into these forms are cleared once used (a finished
// sign-in or reset), when the screen closes and when the session ends.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/submit_gate.h"
#include "features/auth/screens/screen_support.h"

namespace pazuno {

class AuthController;

// The sign-in form: lives in the registry, so the typed e-mail survives rebuilds and the
// switch between the wide and the narrow form.
class LoginController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool obscurePassword READ obscurePassword NOTIFY obscurePasswordChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    LoginController();
    ~LoginController() override;

    // The one instance, registered (re-creatably) on first use.
    static LoginController& to();

    void onInit() override;
    void onClose() override;

    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString& email);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString& password);
    [[nodiscard]] bool obscurePassword() const { return m_obscurePassword; }
    [[nodiscard]] bool busy() const;

    Q_INVOKABLE void togglePasswordObscure();
    // The password rule: a blank value is refused.
    Q_INVOKABLE static QString passwordError(const QString& value);
    Q_INVOKABLE static QString emailError(const QString& value);
    // Validates, signs in and moves on: to the second-factor screen when the server asks
    // for one, else to the home of the user's role. A failure shows as a toast.
    Q_INVOKABLE void login();

    // The sign-in screen opened or closed (closing clears the password).
    Q_INVOKABLE void screenOpened();
    Q_INVOKABLE void screenClosed();

    QCoro::Task<> runLogin();

signals:
    void emailChanged();
    void passwordChanged();
    void obscurePasswordChanged();
    void busyChanged();

private:
    AuthController* m_auth = nullptr;
    QString m_email;
    QString m_password;
    bool m_obscurePassword = true;
    ScreenPresence m_presence;
    // Shut while a sign-in is under way: one request per press of Enter or the button.
    SubmitGate m_submit{[this] { emit busyChanged(); }};
};

// One per open second-factor screen.
class MfaVerificationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString email READ email NOTIFY paramsChanged)
    Q_PROPERTY(QString factor READ factor NOTIFY factorChanged)
    Q_PROPERTY(QStringList factors READ factors NOTIFY paramsChanged)
    Q_PROPERTY(QString message READ message NOTIFY paramsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString title READ title NOTIFY factorChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY factorChanged)
    Q_PROPERTY(QString iconName READ iconName NOTIFY factorChanged)
    Q_PROPERTY(bool usesCells READ usesCells NOTIFY factorChanged)
    // Each: {label, icon, factor}, in the order the screen shows them.
    Q_PROPERTY(QVariantList options READ options NOTIFY factorChanged)
public:
    explicit MfaVerificationController(QObject* parent = nullptr);
    // Closing the screen forgets the credentials that waited for its challenge.
    ~MfaVerificationController() override;

    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString& code);
    [[nodiscard]] QString email() const { return m_email; }
    [[nodiscard]] QString factor() const { return m_factor; }
    [[nodiscard]] QStringList factors() const { return m_factors; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool loading() const { return m_submit.busy(); }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString explanation() const;
    [[nodiscard]] QString iconName() const;
    [[nodiscard]] bool usesCells() const;
    [[nodiscard]] QVariantList options() const;

    // From the route argument: challengeToken, email, factor, factors, message.
    Q_INVOKABLE void initFromRoute(const QVariantMap& extra);
    void initParams(const QString& challengeToken, const QString& email, const QString& factor,
                    const QStringList& factors, const QString& message);
    Q_INVOKABLE void switchFactor(const QString& factor);
    Q_INVOKABLE void verify();
    QCoro::Task<> runVerify();

signals:
    void codeChanged();
    void paramsChanged();
    void factorChanged();
    void loadingChanged();
    void errorChanged();

private:
    void setError(const QString& error);

    QString m_code;
    QString m_challengeToken;
    QString m_email;
    QString m_factor = QStringLiteral("email_otp");
    QStringList m_factors;
    QString m_message;
    QString m_error;
    // Shut while a code is being checked: one check per code typed or Enter pressed.
    SubmitGate m_submit{[this] { emit loadingChanged(); }};
};

// One per open forgot-password screen.
class ForgotPasswordController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ForgotPasswordController(QObject* parent = nullptr);
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString& email);
    [[nodiscard]] bool busy() const;
    // Blank: "Enter your email address"; no "x@y.z" shape: "Enter a valid email address".
    Q_INVOKABLE static QString emailError(const QString& value);
    // Has the code sent and opens the reset screen with the trimmed e-mail.
    Q_INVOKABLE void sendCode();
    QCoro::Task<> runSendCode();

signals:
    void emailChanged();
    void busyChanged();

private:
    QString m_email;
    SubmitGate m_submit{[this] { emit busyChanged(); }};
};

// The reset form: lives in the registry, so the code and the visibility flags outlast
// a rebuild; only the e-mail is replaced when the route brings one.
class ResetPasswordController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY
                   confirmPasswordChanged)
    Q_PROPERTY(bool obscurePassword READ obscurePassword NOTIFY obscureChanged)
    Q_PROPERTY(bool obscureConfirmPassword READ obscureConfirmPassword NOTIFY obscureChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    ResetPasswordController();
    ~ResetPasswordController() override;
    static ResetPasswordController& to();
    void onClose() override;

    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString& email);
    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString& code);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString& password);
    [[nodiscard]] QString confirmPassword() const { return m_confirm; }
    void setConfirmPassword(const QString& confirm);
    [[nodiscard]] bool obscurePassword() const { return m_obscurePassword; }
    [[nodiscard]] bool obscureConfirmPassword() const { return m_obscureConfirm; }
    [[nodiscard]] bool busy() const;

    Q_INVOKABLE void togglePasswordObscure();
    Q_INVOKABLE void toggleConfirmPasswordObscure();
    Q_INVOKABLE static QString codeError(const QString& value);
    Q_INVOKABLE static QString passwordError(const QString& value);
    Q_INVOKABLE QString confirmError(const QString& value) const;
    // "Enter the 6-digit code sent to <e-mail> and choose a new password."
    Q_INVOKABLE static QString subtitleFor(const QString& email);
    // Validates, resets, and on success returns to the sign-in screen.
    Q_INVOKABLE void resetPassword();
    Q_INVOKABLE void screenOpened(const QString& routeEmail);
    Q_INVOKABLE void screenClosed();
    QCoro::Task<> runReset();

signals:
    void emailChanged();
    void codeChanged();
    void passwordChanged();
    void confirmPasswordChanged();
    void obscureChanged();
    void busyChanged();

private:
    void clearPasswords();

    QString m_email;
    QString m_code;
    QString m_password;
    QString m_confirm;
    bool m_obscurePassword = true;
    bool m_obscureConfirm = true;
    ScreenPresence m_presence;
    SubmitGate m_submit{[this] { emit busyChanged(); }};
};

}  // namespace pazuno
