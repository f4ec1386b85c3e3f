#pragma once
// The form of the add and edit member dialog. Four modes: a new staff login, access for
// an existing account (both without a member), the edit of a home member, and the role
// change of a shared member (their home shop manages the rest). The dialog's controller
// lives exactly as long as the dialog: found or registered when it opens, deleted when
// it closes, and the typed initial password is wiped then, whether the save succeeded,
// failed or never happened.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/submit_gate.h"
#include "features/team/models/team_member.h"

namespace pazuno {

class TeamController;

class AddMemberDialogController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool existingAccount READ existingAccount WRITE setExistingAccount NOTIFY changed)
    // "newLogin", "existingAccount", "edit" or "membership".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(QString roleDescription READ roleDescription NOTIFY changed)
    // [{value, label}] of the role drop-down; its index of the current role (-1: none).
    Q_PROPERTY(QVariantList roleChoices READ roleChoices NOTIFY changed)
    Q_PROPERTY(int roleIndex READ roleIndex NOTIFY changed)
    Q_PROPERTY(bool roleLocked READ roleLocked NOTIFY changed)
    Q_PROPERTY(bool showActiveSwitch READ showActiveSwitch NOTIFY changed)
    Q_PROPERTY(QString activeSubtitle READ activeSubtitle NOTIFY changed)
    Q_PROPERTY(QString sharedNote READ sharedNote NOTIFY changed)
    // The fields the mode shows (see shows).
    Q_PROPERTY(QStringList visibleFields READ visibleFields NOTIFY changed)
    // The team controller is busy: the save button shows it and does nothing.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit AddMemberDialogController(QObject* parent = nullptr);
    ~AddMemberDialogController() override;

    // Wipes the typed password (the dialog closed).
    void onClose() override;

    // Starts the form for the member (none: adding): "New login", the member's texts,
    // an empty password, the member's role ("salesperson" when none) and active flag.
    void init(const std::optional<TeamMember>& member);
    Q_INVOKABLE void initFromMap(const QVariantMap& member);

    [[nodiscard]] const QString& firstName() const { return m_firstName; }
    void setFirstName(const QString& value);
    [[nodiscard]] const QString& lastName() const { return m_lastName; }
    void setLastName(const QString& value);
    [[nodiscard]] const QString& email() const { return m_email; }
    void setEmail(const QString& value);
    [[nodiscard]] const QString& phone() const { return m_phone; }
    void setPhone(const QString& value);
    [[nodiscard]] const QString& password() const { return m_password; }
    void setPassword(const QString& value);
    [[nodiscard]] const QString& role() const { return m_role; }
    void setRole(const QString& value);
    [[nodiscard]] bool isActive() const { return m_isActive; }
    void setActive(bool active);
    [[nodiscard]] bool existingAccount() const { return m_existingAccount; }
    void setExistingAccount(bool existing);

    [[nodiscard]] const std::optional<TeamMember>& member() const { return m_member; }
    [[nodiscard]] QString mode() const;
    [[nodiscard]] bool isEdit() const { return m_member.has_value(); }
    [[nodiscard]] bool isMembershipOnlyEdit() const { return m_member && !m_member->isHomeBusiness; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] QString roleDescription() const;
    [[nodiscard]] QVariantList roleChoices() const;
    [[nodiscard]] int roleIndex() const;
    [[nodiscard]] bool roleLocked() const;
    [[nodiscard]] bool showActiveSwitch() const;
    [[nodiscard]] QString activeSubtitle() const;
    [[nodiscard]] QString sharedNote() const;
    [[nodiscard]] bool busy() const;

    // Which fields the mode shows: "names", "email", "phone", "password", "accountNote".
    Q_INVOKABLE bool shows(const QString& field) const;
    [[nodiscard]] QStringList visibleFields() const;
    // The check of a field ("firstName", "lastName", "email", "phone", "password") on a
    // value; "" when it passes.
    Q_INVOKABLE static QString fieldError(const QString& field, const QString& value);
    // Every shown field passes its check.
    [[nodiscard]] bool validate() const;

    // Validates, then saves through the team controller in the mode's way; true when it
    // saved. Nothing is sent while the team controller is busy or a field fails.
    QCoro::Task<bool> submit(TeamController& team);
    // For QML: submit against the registered team controller; saved() follows a save.
    Q_INVOKABLE void save();

signals:
    void fieldsChanged();
    void changed();
    void busyChanged();
    void saved();

private:
    void wipePassword();

    std::optional<TeamMember> m_member;
    QString m_firstName;
    QString m_lastName;
    QString m_email;
    QString m_phone;
    QString m_password;
    QString m_role = QStringLiteral("salesperson");
    bool m_isActive = true;
    bool m_existingAccount = false;
    // Shut while a save is under way: one save per press of Enter or Save.
    SubmitGate m_submit{[this] { emit busyChanged(); }};
};

}  // namespace pazuno
