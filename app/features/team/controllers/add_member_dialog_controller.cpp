/*
 * Holds the state behind a form that adds or edits a team member and sends it through the team
 * controller. init fills the fields and picks the situation; mode() then derives one of four names
 * from m_member and m_existingAccount, and the shown fields, the checks and the request sent all
 * follow from that name. Setters signal real changes only, fieldsChanged for the typed texts and
 * changed for what depends on mode, role or the active flag. save wraps submit, which validates,
 * awaits the team controller and wipes the password after a success. init has to run before a new
 * use of the form, as it resets what the last one left.
 */
#include "features/team/controllers/add_member_dialog_controller.h"

#include "core/services/session/liveness_guard.h"
#include "core/utils/auth_validator.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/team/controllers/team_controller.h"
#include "features/team/widgets/common/team_brand.h"

namespace pazuno {

namespace {

// Compared exactly, case included, with the form's role and the member's stored role.
const QString kAdmin = QStringLiteral("admin");

// The registered team controller (built at this look-up), or null.
TeamController* teamController() {
    return registry().isRegistered<TeamController>() ? &registry().find<TeamController>()
                                                     : nullptr;
}

// Without an auth controller the answer is false; without a signed-in user, RoleHelper gets a null
// user and decides.
bool viewerIsAdmin() {
    auto* auth = registry().maybeFind<AuthController>();
    return auth && RoleHelper::isAdmin(auth->currentUser() ? &*auth->currentUser() : nullptr);
}

}  // namespace

AddMemberDialogController::AddMemberDialogController(QObject* parent) : QObject(parent) {}

// A second wipe for the case that onClose did not run. After onClose the password is already
// empty, so this returns at once and emits nothing.
AddMemberDialogController::~AddMemberDialogController() { wipePassword(); }

void AddMemberDialogController::onClose() { wipePassword(); }

// The overwrite has to come before clear(): fill keeps the current length, so on an already
// cleared string it would have nothing to write. The early return keeps repeated calls from
// signalling a change that did not happen.
void AddMemberDialogController::wipePassword() {
    if (m_password.isEmpty()) return;
    m_password.fill(QChar(u'\0'));
    m_password.clear();
    emit fieldsChanged();
}

// Resets the whole form, including what a previous use left behind. Optional texts become empty
// strings. The "salesperson" default covers a missing role only: a role that is present but
// unknown is kept as it is, and roleIndex then gives -1.
void AddMemberDialogController::init(const std::optional<TeamMember>& member) {
    m_member = member;
    m_existingAccount = false;
    m_firstName = member ? member->firstName.value_or(QString()) : QString();
    m_lastName = member ? member->lastName.value_or(QString()) : QString();
    m_email = member ? member->email.value_or(QString()) : QString();
    m_phone = member ? member->phone.value_or(QString()) : QString();
    wipePassword();
    m_role = member ? member->role.value_or(QStringLiteral("salesperson"))
                    : QStringLiteral("salesperson");
    m_isActive = member ? member->isActive : true;
    if (auto* team = teamController()) {
        // Forwards the team controller's loading state as this form's busy state. init may run
        // more than once on the same object; the unique connection keeps one change from being
        // forwarded several times.
        connect(team, &TeamController::isLoadingChanged, this,
                &AddMemberDialogController::busyChanged, Qt::UniqueConnection);
    }
    // Sent without comparing old and new values, since a new member can change the mode and with
    // it every derived property.
    emit fieldsChanged();
    emit changed();
    emit busyChanged();
}

void AddMemberDialogController::initFromMap(const QVariantMap& member) {
    // An empty map means adding. A map with any entry at all makes a member, and so an edit, even
    // when it carries no uid.
    init(member.isEmpty() ? std::nullopt : std::optional<TeamMember>(TeamMember::fromMap(member)));
}

void AddMemberDialogController::setFirstName(const QString& value) {
    if (m_firstName == value) return;
    m_firstName = value;
    emit fieldsChanged();
}

void AddMemberDialogController::setLastName(const QString& value) {
    if (m_lastName == value) return;
    m_lastName = value;
    emit fieldsChanged();
}

void AddMemberDialogController::setEmail(const QString& value) {
    if (m_email == value) return;
    m_email = value;
    emit fieldsChanged();
}

void AddMemberDialogController::setPhone(const QString& value) {
    if (m_phone == value) return;
    m_phone = value;
    emit fieldsChanged();
}

void AddMemberDialogController::setPassword(const QString& value) {
    if (m_password == value) return;
    m_password = value;
    emit fieldsChanged();
}

void AddMemberDialogController::setRole(const QString& value) {
    // The value is not checked against roleChoices; a role outside the list is stored and shows up
    // as index -1.
    if (m_role == value) return;
    m_role = value;
    emit changed();
}

void AddMemberDialogController::setActive(bool active) {
    if (m_isActive == active) return;
    m_isActive = active;
    emit changed();
}

void AddMemberDialogController::setExistingAccount(bool existing) {
    // With a member the form is an edit, where the choice between new login and existing account
    // has no meaning, so the call is ignored.
    if (m_member || m_existingAccount == existing) return;
    m_existingAccount = existing;
    emit changed();
}

// The order matters: a shared member also has m_member set, so testing for "edit" first would hide
// "membership". With a member, isHomeBusiness false gives "membership" and true gives "edit";
// without one, m_existingAccount decides.
QString AddMemberDialogController::mode() const {
    if (isMembershipOnlyEdit()) return QStringLiteral("membership");
    if (m_member) return QStringLiteral("edit");
    return m_existingAccount ? QStringLiteral("existingAccount") : QStringLiteral("newLogin");
}

QString AddMemberDialogController::title() const {
    if (isMembershipOnlyEdit()) return QStringLiteral("Change role in this shop");
    return m_member ? QStringLiteral("Edit team member") : QStringLiteral("Add team member");
}

QString AddMemberDialogController::saveLabel() const {
    if (m_member) return QStringLiteral("Save changes");
    return m_existingAccount ? QStringLiteral("Grant access") : QStringLiteral("Add team member");
}

QString AddMemberDialogController::roleDescription() const {
    if (m_role == kAdmin)
        return QStringLiteral("Shop owners can do everything, including reports and the team.");
    if (m_role == QLatin1String("manager"))
        return QStringLiteral(
            "Managers can manage inventory, see sales history, record debts and view reports.");
    // Also the text for a role that is neither "admin" nor "manager".
    return QStringLiteral("Salespeople can sell at the till and see the sales they record.");
}

bool AddMemberDialogController::roleLocked() const {
    // Looks at the role the member came with, not at m_role, so a later setRole cannot unlock the
    // list. A member without a role is not locked.
    return m_member && m_member->role == kAdmin;
}

QVariantList AddMemberDialogController::roleChoices() const {
    const auto choice = [](const QString& value) {
        return QVariantMap{{QStringLiteral("value"), value},
                           {QStringLiteral("label"), teamRoleLabel(value)}};
    };
    // An owner's role is never changed here.
    if (roleLocked()) return {choice(kAdmin)};
    return {choice(QStringLiteral("manager")), choice(QStringLiteral("salesperson"))};
}

// For an unlocked list "manager" gives 0 and "salesperson" gives 1; a locked list has the single
// entry "admin" at 0. An older or unknown value such as "sales" gives -1.
int AddMemberDialogController::roleIndex() const {
    const QVariantList choices = roleChoices();
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (choices.at(i).toMap().value(QStringLiteral("value")).toString() == m_role)
            return int(i);
    return -1;
}

// Four conditions together: an edit, of a home member, who is not an owner, seen by an admin.
// While the switch is hidden, an "edit" save still sends m_isActive, which init took from the
// member.
bool AddMemberDialogController::showActiveSwitch() const {
    return m_member && m_member->isHomeBusiness && m_member->role != kAdmin && viewerIsAdmin();
}

QString AddMemberDialogController::activeSubtitle() const {
    return m_isActive ? QStringLiteral("They can sign in and work.")
                      : QStringLiteral("Access turned off. They cannot sign in.");
}

QString AddMemberDialogController::sharedNote() const {
    // Past this return m_member is certain to hold a value, which the dereference below relies on.
    if (!isMembershipOnlyEdit()) return {};
    return m_member->fullName() +
           QStringLiteral(" works here through a shared account. Their home shop manages their "
                          "name, phone and access. You can change their role in this shop.");
}

// Busy has two sources: this form's own save and whatever the team controller is loading, a list
// reload included.
bool AddMemberDialogController::busy() const {
    if (m_submit.busy()) return true;
    // isPrepared is asked first because teamController() can build the controller, and reading a
    // property should not set that off.
    auto* team = registry().isPrepared<TeamController>() ? teamController() : nullptr;
    return team && team->isLoading();
}

// By mode: "newLogin" has names, email, phone and password; "edit" has names, email and phone;
// "existingAccount" has email and accountNote; "membership" has none of them. An unknown field
// name gives false.
bool AddMemberDialogController::shows(const QString& field) const {
    const QString current = mode();
    const bool newLogin = current == QLatin1String("newLogin");
    const bool edit = current == QLatin1String("edit");
    if (field == QLatin1String("names") || field == QLatin1String("phone")) return newLogin || edit;
    if (field == QLatin1String("email"))
        return newLogin || edit || current == QLatin1String("existingAccount");
    if (field == QLatin1String("password")) return newLogin;
    if (field == QLatin1String("accountNote")) return current == QLatin1String("existingAccount");
    return false;
}

QStringList AddMemberDialogController::visibleFields() const {
    QStringList fields;
    // The order of this list is the order of the result. In "existingAccount" mode it gives
    // "email", "accountNote".
    for (const char* field : {"names", "email", "phone", "password", "accountNote"})
        if (shows(QString::fromLatin1(field))) fields << QString::fromLatin1(field);
    return fields;
}

// Static and free of form state, so a field can be checked while it is being typed. Names fail
// when they hold nothing but spaces; the other values go to AuthValidator untrimmed, and its empty
// optional becomes "".
QString AddMemberDialogController::fieldError(const QString& field, const QString& value) {
    if (field == QLatin1String("firstName"))
        return value.trimmed().isEmpty() ? QStringLiteral("Enter a first name") : QString();
    if (field == QLatin1String("lastName"))
        return value.trimmed().isEmpty() ? QStringLiteral("Enter a last name") : QString();
    if (field == QLatin1String("email")) return AuthValidator::validateEmail(value).value_or(QString());
    if (field == QLatin1String("phone")) return AuthValidator::validatePhone(value).value_or(QString());
    if (field == QLatin1String("password"))
        return AuthValidator::validatePassword(value).value_or(QString());
    // An unknown field name counts as passed, so a misspelt name in a caller turns its check off
    // without notice.
    return {};
}

// Checks only what the mode shows, so hidden leftovers, such as a password typed before switching
// to an existing account, cannot block a save. A "membership" edit shows no checked field and
// passes at once.
bool AddMemberDialogController::validate() const {
    const auto passes = [](const char* field, const QString& value) {
        return fieldError(QString::fromLatin1(field), value).isEmpty();
    };
    if (shows(QStringLiteral("names")) &&
        !(passes("firstName", m_firstName) && passes("lastName", m_lastName)))
        return false;
    // When editing, the e-mail is shown but cannot be changed and is not sent: a member
    // the server keeps without an address can still be edited.
    if (shows(QStringLiteral("email")) && !m_member && !passes("email", m_email)) return false;
    if (shows(QStringLiteral("phone")) && !passes("phone", m_phone)) return false;
    if (shows(QStringLiteral("password")) && !passes("password", m_password)) return false;
    return true;
}

QCoro::Task<bool> AddMemberDialogController::submit(TeamController& team) {
    // The pass is a local of the coroutine and so lives across the co_await below, which keeps the
    // gate shut until the save has ended. A second press meanwhile gets no pass and returns false.
    auto pass = m_submit.enter();
    if (!pass || !validate() || team.isLoading()) co_return false;
    const LivenessGuard guard(this);
    const QString current = mode();
    // This lambda is not a coroutine itself: it picks the request and hands its task back. Its
    // reference captures are used up before it returns. With a co_await or co_return inside, they
    // would outlive the lambda object.
    QCoro::Task<bool> saving = [&]() -> QCoro::Task<bool> {
        if (current == QLatin1String("membership"))
            return team.updateMembershipRole(m_member->uid.value_or(QString()), m_role);
        if (current == QLatin1String("existingAccount"))
            return team.addExistingMember(m_email.trimmed(), m_role);
        if (current == QLatin1String("newLogin"))
            return team.addTeamMember(m_email.trimmed(), m_firstName.trimmed(),
                                      m_lastName.trimmed(), m_phone.trimmed(), m_role, m_password);
        // Left for "edit". The e-mail is not passed on, in line with validate, which skips it for
        // a member.
        return team.updateTeamMember(m_member->uid.value_or(QString()), m_firstName.trimmed(),
                                     m_lastName.trimmed(), m_phone.trimmed(), m_role, m_isActive);
    }();
    const bool succeeded = co_await saving;
    // The dialog may have closed and deleted this object during the request, so the guard comes
    // before any member is touched. After a failure the password stays, so that the user can try
    // again without retyping it.
    if (guard && succeeded) wipePassword();
    co_return succeeded;
}

void AddMemberDialogController::save() {
    TeamController* team = teamController();
    if (!team) return;
    spawn(
        [this, team]() -> QCoro::Task<> {
            // A guard of its own, since submit's guard ends with submit. Without it, saved() could
            // be emitted on a deleted object when the dialog closes during the request.
            const LivenessGuard guard(this);
            QCoro::Task<bool> saving = submit(*team);
            const bool succeeded = co_await saving;
            // A refused or failed save emits nothing here, so the dialog stays as it is.
            if (guard && succeeded) emit saved();
        },
        QStringLiteral("[AddMemberDialog] save"));
}

}  // namespace pazuno
