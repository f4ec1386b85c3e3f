#pragma once
// The profile editor's form: first name, last name and phone (taken once from the
// signed-in user when the page opens), their messages, the save with its phone proof,
// and the picture upload. The page creates one and deletes it when it closes. A save or an
// upload answered after its session ended (a sign-out, a switch) shows nothing.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include "core/utils/submit_gate.h"

namespace pazuno {

class AuthController;
class UploadController;

class EditProfileController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName MEMBER m_lastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY avatarUrlChanged)
    Q_PROPERTY(QString firstNameError READ firstNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString lastNameError READ lastNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY errorsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    // Set by the page: false once it has left the screen.
    Q_PROPERTY(bool shown MEMBER m_shown)
public:
    explicit EditProfileController(QObject* parent = nullptr);

    [[nodiscard]] QString email() const;
    [[nodiscard]] QString avatarUrl() const;
    [[nodiscard]] QString firstNameError() const { return m_firstNameError; }
    [[nodiscard]] QString lastNameError() const { return m_lastNameError; }
    [[nodiscard]] QString phoneError() const { return m_phoneError; }
    [[nodiscard]] bool saving() const { return m_submit.busy(); }
    [[nodiscard]] bool uploading() const;

    // The message under a name field (first or last), or empty.
    Q_INVOKABLE static QString nameError(const QString& text, bool first);
    // The message under the phone field, or empty.
    Q_INVOKABLE static QString phoneMessage(const QString& text);
    // All three fields; true when they pass.
    Q_INVOKABLE bool validate();
    // Validates and saves; true on success (the page then closes). Nothing is sent when a
    // field is invalid or a verification dialog was closed.
    QCoro::Task<bool> save();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void uploadPhoto(const QString& path);

signals:
    void fieldsChanged();
    void errorsChanged();
    void savingChanged();
    void uploadingChanged();
    void avatarUrlChanged();
    void saved();

private:
    AuthController* m_auth = nullptr;
    UploadController* m_upload = nullptr;
    QString m_firstName;
    QString m_lastName;
    QString m_phone;
    QString m_firstNameError;
    QString m_lastNameError;
    QString m_phoneError;
    // Shut while a save is under way: one save per press of Enter or Save.
    SubmitGate m_submit{[this] { emit savingChanged(); }};
    bool m_shown = true;
};

}  // namespace pazuno
