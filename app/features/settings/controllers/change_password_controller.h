#pragma once
// The change-password page's state: the three fields (current, new, confirmation), their
// hidden flags, the live rules of the new password and the submission. What is checked
// is what is sent: the validators, the live checklist and the request all read the
// trimmed texts, and the session controller refreshes this device's offline verifier
// from that same new password. A successful change signs the user out without the
// question about unsynced work. The page deletes the controller when it closes, which
// clears the three texts.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/submit_gate.h"

namespace pazuno {

class AuthController;

class ChangePasswordController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY
                   textsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY textsChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY
                   textsChanged)
    Q_PROPERTY(bool currentHidden READ currentHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool newHidden READ newHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool confirmHidden READ confirmHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool hasMinLength READ hasMinLength NOTIFY textsChanged)
    Q_PROPERTY(bool hasUppercase READ hasUppercase NOTIFY textsChanged)
    Q_PROPERTY(bool hasNumber READ hasNumber NOTIFY textsChanged)
    Q_PROPERTY(bool isMatching READ isMatching NOTIFY textsChanged)
    // The message under each field once the user tried to submit (empty: none).
    Q_PROPERTY(QString currentError READ currentError NOTIFY errorsChanged)
    Q_PROPERTY(QString newError READ newError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmError READ confirmError NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ChangePasswordController(QObject* parent = nullptr);
    ~ChangePasswordController() override;

    [[nodiscard]] QString currentPassword() const { return m_current; }
    [[nodiscard]] QString newPassword() const { return m_new; }
    [[nodiscard]] QString confirmPassword() const { return m_confirm; }
    void setCurrentPassword(const QString& text);
    void setNewPassword(const QString& text);
    void setConfirmPassword(const QString& text);

    [[nodiscard]] bool currentHidden() const { return m_currentHidden; }
    [[nodiscard]] bool newHidden() const { return m_newHidden; }
    [[nodiscard]] bool confirmHidden() const { return m_confirmHidden; }
    Q_INVOKABLE bool toggleCurrentSecure();
    Q_INVOKABLE bool toggleNewSecure();
    Q_INVOKABLE bool toggleConfirmSecure();

    // The rules of the trimmed new password (ASCII capitals and digits only).
    [[nodiscard]] bool hasMinLength() const;
    [[nodiscard]] bool hasUppercase() const;
    [[nodiscard]] bool hasNumber() const;
    // The trimmed new password is not empty and equals the trimmed confirmation.
    [[nodiscard]] bool isMatching() const;

    [[nodiscard]] QString currentError() const { return m_currentError; }
    [[nodiscard]] QString newError() const { return m_newError; }
    [[nodiscard]] QString confirmError() const { return m_confirmError; }
    [[nodiscard]] bool busy() const { return m_submit.busy(); }

    // Validates the three fields (the wide form checks the current password's length, the
    // narrow one only that it is not blank); true when all pass.
    bool validate(bool wide);
    // Validates and sends the change; true when the server accepted it (the sign-out has
    // then started, and the form takes no further change). False at once, sending
    // nothing, while a change is under way.
    QCoro::Task<bool> updatePassword(bool wide);
    Q_INVOKABLE void submit(bool wide);
    // Empties the three texts and hides them again (the page closes).
    Q_INVOKABLE void clear();

signals:
    void textsChanged();
    void hiddenChanged();
    void errorsChanged();
    void busyChanged();

private:
    AuthController* m_auth = nullptr;
    QString m_current;
    QString m_new;
    QString m_confirm;
    bool m_currentHidden = true;
    bool m_newHidden = true;
    bool m_confirmHidden = true;
    QString m_currentError;
    QString m_newError;
    QString m_confirmError;
    // Shut while a change is under way: one change per press of Enter or Save; shut for
    // good once a change was accepted (it ends the session).
    SubmitGate m_submit{[this] { emit busyChanged(); }};
};

}  // namespace pazuno
