/*
 * Keeps the shop's team list, the selected member with their activity, and the requests that
 * change them. Reads replace the stored list and signal it; filtered lists, metrics and the
 * viewer's rights are worked out anew at each read. Most writes go through write(), which sends,
 * shows a toast and starts a reload, so the list follows the server's answer and not a local edit.
 * After an awaited request a LivenessGuard decides what may still be touched, as the controller
 * may be deleted or the session changed by then. Overlapping loads share one loading count, while
 * activity loads use a generation number so that the newest wins.
 */
#include "features/team/controllers/team_controller.h"

#include <algorithm>

#include "core/network/api_client.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/network/session_hooks.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/utils/extensions.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

namespace {

// The label handed to spawn with the tasks started here.
const QString kTask = QStringLiteral("[TeamController]");

// The request's value turned into the success toast's text.
template <class T>
QCoro::Task<Result<QString>> toastText(QCoro::Task<Result<T>> pending,
                                       std::function<QString(const T&)> text) {
    // The task is taken by value, so this coroutine's frame keeps it alive while it is awaited.
    const Result<T> result = co_await pending;
    // A failure passes through unchanged; write later chooses the words for it.
    if (const Failure* failure = result.failureOrNull()) co_return FailureResult{*failure};
    co_return Success<QString>{text(*result.valueOrNull())};
}

// Latin-1 is enough for the plain ASCII texts used here; a literal with other characters would
// come out garbled.
QString fixed(const char* text) { return QString::fromLatin1(text); }

// Null when there is no auth controller or nobody is signed in. The pointer is meant for immediate
// use: do not keep it across a co_await, as the signed-in user may change meanwhile.
const CurrentUser* viewer() {
    auto* auth = registry().maybeFind<AuthController>();
    return auth && auth->currentUser() ? &*auth->currentUser() : nullptr;
}

}  // namespace

TeamController::TeamController(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_repo(registry().find<ApiClient>()) {
    // The viewer's rights on each member follow the signed-in user.
    if (auto* auth = registry().maybeFind<AuthController>()) {
        // No data changes here: viewMap computes the rights when it is read, so it is enough to
        // signal the three views that contain them. With this as context, the connection ends with
        // the controller.
        connect(auth, &SessionWatch::currentUserChanged, this, [this] {
            emit membersChanged();
            emit filteredChanged();
            emit selectedMemberChanged();
        });
    }
}

TeamController::~TeamController() = default;

// The timer is made before the first load. Until then setSearchQuery has none and signals the
// filtered list at once.
void TeamController::onInit() {
    m_searchTimer = m_clock.createTimer();
    startReload();
}

// ---- state

void TeamController::setSearchQuery(const QString& query) {
    if (m_searchQuery == query) return;
    m_searchQuery = query;
    emit searchQueryChanged();
    // The filtered list follows 300 ms after the last keystroke.
    if (!m_searchTimer) {
        emit filteredChanged();
        return;
    }
    // Only the signal waits. The query is already stored, so a read of the filtered list in
    // between uses the new text.
    m_searchTimer->start(searchDebounce, [this] { emit filteredChanged(); });
}

void TeamController::setRoleFilter(const QString& filter) {
    if (m_roleFilter == filter) return;
    m_roleFilter = filter;
    emit roleFilterChanged();
    emit filteredChanged();
}

// Counts running loads, so each setLoading(true) needs exactly one setLoading(false). A write
// raises the count to 1, its reload to 2, the write's end lowers it to 1 and the reload's end to
// 0: listeners hear of the first and the last step only.
void TeamController::setLoading(bool loading) {
    const bool before = isLoading();
    // The floor of 0 keeps a surplus lowering from making the next load count as none.
    m_loadsRunning = loading ? m_loadsRunning + 1 : std::max(0, m_loadsRunning - 1);
    if (isLoading() != before) emit isLoadingChanged();
}

void TeamController::setErrorMessage(const QString& message) {
    if (m_errorMessage == message) return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

// Signals even when the new list equals the old one. The selection is a separate copy and is not
// refreshed here; getTeamMembers does that afterwards.
void TeamController::setMembers(std::vector<TeamMember> members) {
    m_members = std::move(members);
    emit membersChanged();
    emit filteredChanged();
}

// Compares the whole member, not just the uid: the same person with a new role is a change and is
// signalled.
void TeamController::setSelection(std::optional<TeamMember> member) {
    if (m_selected == member) return;
    m_selected = std::move(member);
    emit selectedMemberChanged();
}

// The four values change together under one signal, so a listener cannot see one member's activity
// beside another's uid or error.
void TeamController::setActivity(std::optional<TeamMemberActivity> activity, bool loading,
                                 const QString& error, const QString& uid) {
    m_activity = std::move(activity);
    m_activityLoading = loading;
    m_activityError = error;
    m_activityUid = uid;
    emit activityChanged();
}

// Query and filter must arrive in lower case, as filteredTeamMembers passes them; only the
// member's side is lowered here. The phone is compared as it stands.
bool TeamController::matches(const TeamMember& member, const QString& query,
                             const QString& filter) const {
    const QString role = member.role.value_or(QString()).toLower();
    // An empty query accepts everyone. Otherwise one hit in name, email, role or phone is enough,
    // so "man" finds managers as well as a Herman.
    const bool byText = query.isEmpty() || member.fullName().toLower().contains(query) ||
                        (member.email && member.email->toLower().contains(query)) ||
                        (member.role && role.contains(query)) ||
                        (member.phone && member.phone->contains(query));
    // "sales" and "salesperson" count as the same role in both directions: the filter
    // "salesperson" accepts a member stored as "Sales". A member without a role passes under "all"
    // only.
    const bool byRole = filter == QLatin1String("all") || (member.role && role == filter) ||
                        (filter == QLatin1String("salesperson") && role == QLatin1String("sales")) ||
                        (filter == QLatin1String("sales") && role == QLatin1String("salesperson"));
    return byText && byRole;
}

// Returns copies in the order of the full list. The query is not trimmed, so a trailing space
// takes part in the search.
std::vector<TeamMember> TeamController::filteredTeamMembers() const {
    const QString query = m_searchQuery.toLower();
    const QString filter = m_roleFilter.toLower();
    std::vector<TeamMember> out;
    for (const TeamMember& member : m_members)
        if (matches(member, query, filter)) out.push_back(member);
    return out;
}

// Gives a copy, which stays valid when a reload replaces the list. Members without a uid are
// skipped, so an empty uid does not match them.
std::optional<TeamMember> TeamController::memberByUid(const QString& uid) const {
    for (const TeamMember& member : m_members)
        if (member.uid && *member.uid == uid) return member;
    return std::nullopt;
}

std::optional<QString> TeamController::memberName(const QString& uid) const {
    const auto member = memberByUid(uid);
    if (!member) return std::nullopt;
    const QString name = member->fullName().trimmed();
    // A name of nothing but spaces counts as no name, so callers have one case to handle.
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// Adds the viewer's rights to the member's own map. For an admin looking at an active manager,
// canRemove, mayManage and mayReceiveOwnership are all true; if that manager is inactive, the last
// one turns false. On the admin's own row all three are false.
QVariantMap TeamController::viewMap(const TeamMember& member) const {
    QVariantMap map = member.toMap();
    const CurrentUser* user = viewer();
    const bool admin = RoleHelper::isAdmin(user);
    // Without a signed-in user or a member uid nobody counts as self.
    const bool self = user && member.uid && *member.uid == user->uid;
    const bool mayManage = admin && !self && !member.isOwner();
    map.insert(QStringLiteral("isSelf"), self);
    map.insert(QStringLiteral("canRemove"), admin && !self);
    map.insert(QStringLiteral("mayManage"), mayManage);
    map.insert(QStringLiteral("mayReceiveOwnership"), mayManage && member.isActive);
    return map;
}

QVariantList TeamController::memberMaps() const {
    QVariantList out;
    for (const TeamMember& member : m_members) out << viewMap(member);
    return out;
}

QVariantList TeamController::filteredMemberMaps() const {
    QVariantList out;
    for (const TeamMember& member : filteredTeamMembers()) out << viewMap(member);
    return out;
}

// Covers the full list, whatever the search or filter. The role counts include inactive members
// and leave out owners, so they need not add up to the total: one owner, two managers and three
// salespeople give 6, 2 and 3.
QVariantMap TeamController::metrics() const {
    int active = 0;
    int managers = 0;
    int salespeople = 0;
    for (const TeamMember& member : m_members) {
        const QString role = member.role.value_or(QString()).toLower();
        active += member.isActive ? 1 : 0;
        managers += role == QLatin1String("manager") ? 1 : 0;
        salespeople += role == QLatin1String("salesperson") ? 1 : 0;
    }
    return QVariantMap{{QStringLiteral("total"), int(m_members.size())},
                       {QStringLiteral("active"), active},
                       {QStringLiteral("managers"), managers},
                       {QStringLiteral("salespeople"), salespeople}};
}

QVariant TeamController::selectedMemberMap() const {
    // An empty QVariant reaches QML as undefined, which tells "nothing selected" apart from a
    // member with empty fields.
    return m_selected ? QVariant(viewMap(*m_selected)) : QVariant();
}

QVariant TeamController::selectedActivityMap() const {
    return m_activity ? QVariant(m_activity->toMap()) : QVariant();
}

QString TeamController::teamError(const Failure& failure, const QString& fallback) {
    // When the server refuses with a reason of its own, that reason is shown as it is; other
    // failures get the general wording or the caller's fallback.
    if (failure_rules::forbiddenWithServerReason(failure)) return failure.message();
    return friendlyError(failure, fallback);
}

// ---- loads

void TeamController::startReload() { spawn(getTeamMembers(), kTask); }

// Loads the list and then brings the selection in line with it. On a failure the old list stays on
// screen, with the error both stored and shown as a toast.
QCoro::Task<> TeamController::getTeamMembers() {
    LivenessGuard guard(this);
    guard.session();
    setLoading(true);
    setErrorMessage(QString());
    QCoro::Task<Result<std::vector<TeamMember>>> loading = m_repo.getTeamMembers();
    const Result<std::vector<TeamMember>> result = co_await loading;
    // The owner check comes first: with the controller gone, not even the loading count may be
    // touched.
    if (!guard.ownerAlive()) co_return;
    // The controller lives but the session changed: the answer belongs to someone else's sign-in
    // and is dropped. The count must still go down, or the controller would stay busy.
    if (!guard) {
        setLoading(false);
        co_return;
    }
    if (const Failure* failure = result.failureOrNull()) {
        const QString text = teamError(
            *failure, fixed("Could not load your team. Check your connection and try again."));
        setErrorMessage(text);
        errorToast(text);
    } else {
        // The list has to be in place before memberByUid below, which searches it.
        setMembers(*result.valueOrNull());
        // The selection is a copy from the old list. Found again by uid, it is replaced by the
        // fresh member and the activity is loaded anew; a member who has gone, or one without a
        // uid, is deselected.
        if (m_selected) {
            const auto fresh = m_selected->uid ? memberByUid(*m_selected->uid) : std::nullopt;
            if (fresh)
                selectMember(*fresh);
            else
                clearSelection();
        }
    }
    setLoading(false);
}

// Stores the member and starts their activity load without waiting for it. Selecting the same
// member again loads the activity again.
void TeamController::selectMember(const TeamMember& member) {
    setSelection(member);
    if (member.uid && !member.uid->isEmpty()) {
        spawn(getTeamMemberActivity(*member.uid), kTask);
    } else {
        // No activity can be asked for without a uid.
        ++m_activityGeneration;
        setActivity(std::nullopt, false, QString());
    }
}

void TeamController::clearSelection() {
    setSelection(std::nullopt);
    // An activity load still on its way belongs to the member no longer selected.
    ++m_activityGeneration;
    setActivity(std::nullopt, false, QString());
}

// Raising the generation makes earlier activity loads stale. The uid is taken by value because the
// coroutine outlives the caller's string. The shared loading count is left alone, so a slow
// activity load does not block saving.
QCoro::Task<> TeamController::getTeamMemberActivity(QString uid) {
    // The newest activity load of this controller; the guard also follows the session.
    const quint64 generation = ++m_activityGeneration;
    // Two guards for two questions: newest fails once the controller is gone or a later load has
    // begun, and guard fails in addition when the session changes.
    const LivenessGuard newest = LivenessGuard(this).load(m_activityGeneration, generation);
    const LivenessGuard guard = LivenessGuard(newest).session();
    // Removes the previous member's activity before the request, so it is not shown under the new
    // uid while waiting.
    setActivity(std::nullopt, true, QString(), uid);
    QCoro::Task<Result<TeamMemberActivity>> loading = m_repo.getTeamMemberActivity(uid);
    const Result<TeamMemberActivity> result = co_await loading;
    // Another member's load started meanwhile, or the session changed: not ours to show.
    if (!newest) co_return;
    // Still the newest load, but for an ended session. No later load will reset the state, so the
    // loading flag is cleared here.
    if (!guard) {
        setActivity(std::nullopt, false, QString());
        co_return;
    }
    if (const Failure* failure = result.failureOrNull()) {
        const QString text = teamError(*failure, fixed("Could not load their activity. Try again."));
        errorToast(text);
        // The uid is kept with the error, so the message can be matched to the member it concerns.
        setActivity(std::nullopt, false, text, uid);
    } else {
        setActivity(*result.valueOrNull(), false, QString(), uid);
    }
}

// Fetches one member and updates their row if the list has one. An empty result stands for a
// failure, a changed session or a deleted controller alike; only the failure shows a toast.
QCoro::Task<std::optional<TeamMember>> TeamController::getTeamMemberById(QString id) {
    LivenessGuard guard(this);
    guard.session();
    setLoading(true);
    QCoro::Task<Result<TeamMember>> loading = m_repo.getTeamMemberById(id);
    const Result<TeamMember> result = co_await loading;
    if (!guard.ownerAlive()) co_return std::nullopt;
    // Lowered before the session check, so that one call serves both outcomes. It must stay behind
    // the owner check.
    setLoading(false);
    if (!guard) co_return std::nullopt;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(teamError(*failure, fixed("Could not load this team member. Try again.")));
        co_return std::nullopt;
    }
    const TeamMember loaded = *result.valueOrNull();
    // Replaces the row in place, which keeps the list's order. A member not in the list is
    // returned but not added, and the selection is left as it is.
    for (TeamMember& member : m_members) {
        if (member.uid && loaded.uid && *member.uid == *loaded.uid) {
            member = loaded;
            emit membersChanged();
            emit filteredChanged();
            break;
        }
    }
    co_return loaded;
}

// ---- writes

QCoro::Task<bool> TeamController::write(std::function<QCoro::Task<Result<QString>>()> send,
                                        QString fallback, std::optional<QString> removedUid) {
    // The shared course of a write. send and its captures live in this coroutine's frame until the
    // end, so the request's data stays alive while it is awaited.
    LivenessGuard guard(this);
    guard.session();
    setLoading(true);
    // Called after the count was raised, so the controller already reports busy when the request
    // starts.
    QCoro::Task<Result<QString>> sending = send();
    const Result<QString> result = co_await sending;
    if (!guard.ownerAlive()) co_return false;
    // The false returned here does not mean the server refused: the write may have gone through,
    // but the new session gets neither toast nor reload.
    if (!guard) {
        setLoading(false);
        co_return false;
    }
    bool succeeded = false;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(teamError(*failure, fallback));
    } else {
        successToast(*result.valueOrNull());
        // Deselects a removed member at once and does not wait for the reload to miss them.
        // removedUid is tested first because two empty uids would compare as equal.
        if (removedUid && m_selected && m_selected->uid == removedUid) clearSelection();
        // Started but not awaited: the caller gets true while the fresh list may still be on its
        // way.
        startReload();
        succeeded = true;
    }
    // The reload started above raised the flag; it is lowered here and the reload's end
    // lowers it again.
    setLoading(false);
    co_return succeeded;
}

// Builds the request body and leaves the rest to write; like the other callers of write, it is a
// plain function that passes on the task. Names, email and phone are trimmed here too, so callers
// other than the dialog may pass raw text.
QCoro::Task<bool> TeamController::addTeamMember(QString email, QString firstName,
                                                QString lastName, QString phone, QString role,
                                                QString password) {
    Json body = Json::object();
    body["firstName"] = firstName.trimmed().toStdString();
    body["lastName"] = lastName.trimmed().toStdString();
    body["email"] = email.trimmed().toStdString();
    body["role"] = role.toStdString();
    body["phone"] = StringExtensions::formatPhoneNumber(phone.trimmed()).toStdString();
    // The initial password goes as the owner typed it (not trimmed).
    body["password"] = password.toStdString();
    // The lambda captures this pointer and the body by value, as the locals of this function are
    // gone while write is still awaiting.
    TeamRepo* repo = &m_repo;
    return write(
        [repo, body = std::move(body)] {
            return toastText<TeamMember>(repo->addTeamMember(body),
                                         [](const TeamMember&) { return fixed("Team member added."); });
        },
        fixed("Could not add this team member. Try again."));
}

// Email and role go out as given; the dialog trims the email before it calls. The toast takes the
// name from the server's answer, since only an email is known on this side.
QCoro::Task<bool> TeamController::addExistingMember(QString email, QString role) {
    TeamRepo* repo = &m_repo;
    return write(
        [repo, email, role] {
            return toastText<TeamMember>(repo->addExistingMember(email, role),
                                         [](const TeamMember& added) {
                                             return added.fullName() +
                                                    fixed(" can now work in this shop.");
                                         });
        },
        fixed("Could not give them access. Check the email and try again."));
}

// The body has no email: an edit cannot change it. The active flag is sent with every update, so a
// caller has to pass the current value when it is not meant to change.
QCoro::Task<bool> TeamController::updateTeamMember(QString uid, QString firstName,
                                                   QString lastName, QString phone, QString role,
                                                   bool isActive) {
    Json body = Json::object();
    body["firstName"] = firstName.trimmed().toStdString();
    body["lastName"] = lastName.trimmed().toStdString();
    body["role"] = role.toStdString();
    body["phone"] = StringExtensions::formatPhoneNumber(phone.trimmed()).toStdString();
    body["isActive"] = isActive;
    TeamRepo* repo = &m_repo;
    // The repository already answers with a text here, so toastText is not needed.
    return write([repo, body = std::move(body), uid] { return repo->updateTeamMember(body, uid); },
                 fixed("Could not save the changes. Try again."));
}

// Sends the role alone, for members whose name, phone and access are managed by their home shop.
QCoro::Task<bool> TeamController::updateMembershipRole(QString uid, QString role) {
    TeamRepo* repo = &m_repo;
    return write([repo, uid, role] { return repo->updateMembership(uid, role); },
                 fixed("Could not change their role. Try again."));
}

// The uid goes along a second time as removedUid, so that write deselects this member after a
// success.
QCoro::Task<bool> TeamController::deleteTeamMember(QString uid) {
    TeamRepo* repo = &m_repo;
    return write([repo, uid] { return repo->deleteTeamMember(uid); },
                 fixed("Could not remove this team member. Try again."), uid);
}

QCoro::Task<bool> TeamController::revokeMembership(QString uid) {
    TeamRepo* repo = &m_repo;
    return write(
        [repo, uid] {
            // The toast text comes from the server's answer, not from a fixed sentence.
            return toastText<MembershipRevokeResult>(
                repo->revokeMembership(uid),
                [](const MembershipRevokeResult& revoked) { return revoked.message; });
        },
        fixed("Could not remove their access. Try again."), uid);
}

// Does not use write, because a success ends in a sign-out and not in a reload. The member is
// taken by value, as the name is needed after the request.
QCoro::Task<bool> TeamController::transferOwnership(TeamMember member) {
    if (!member.uid || member.uid->isEmpty()) co_return false;
    LivenessGuard guard(this);
    guard.session();
    setLoading(true);
    QCoro::Task<Result<QString>> sending = m_repo.transferOwnership(*member.uid);
    const Result<QString> result = co_await sending;
    if (!guard.ownerAlive()) co_return false;
    if (!guard) {
        setLoading(false);
        co_return false;
    }
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(teamError(*failure, fixed("Could not transfer ownership. Try again.")));
        setLoading(false);
        co_return false;
    }
    // Shown before the sign-out, because the controller may be gone once that has finished.
    successToast(member.fullName() +
                 fixed(" is now the shop owner. Sign in again to continue as a manager."));
    // Both accounts sign in again: the sign-out asks nothing about unsynced work (it stays
    // queued for the next session) and deletes this controller with the others.
    if (auto* session = registry().maybeFind<SessionControl>()) {
        QCoro::Task<> signingOut = session->logout(false);
        co_await signingOut;
    }
    // Asks for the owner alone: the sign-out has ended the session, so the full guard would fail
    // even while the controller still exists and its count has to be lowered.
    if (guard.ownerAlive()) setLoading(false);
    co_return true;
}

// ---- QML

void TeamController::reload() { startReload(); }

void TeamController::select(const QString& uid) {
    // A uid that is not in the loaded list is ignored and the current selection stays.
    if (const auto member = memberByUid(uid)) selectMember(*member);
}

// Loads activity without changing the selection; it still replaces the activity shown and makes an
// earlier load stale.
void TeamController::loadActivity(const QString& uid) {
    if (!uid.isEmpty()) spawn(getTeamMemberActivity(uid), kTask);
}

// The returned member is dropped; the effect is the updated row in the list.
void TeamController::loadMember(const QString& uid) { spawn(getTeamMemberById(uid), kTask); }

QVariant TeamController::memberMap(const QString& uid) const {
    const auto member = memberByUid(uid);
    return member ? QVariant(viewMap(*member)) : QVariant();
}

// The map's isHomeBusiness decides what removal means: a shared member loses access to this shop,
// while a home member is deleted. Without a uid nothing is sent.
void TeamController::removeMember(const QVariantMap& map) {
    const TeamMember member = TeamMember::fromMap(map);
    if (!member.uid || member.uid->isEmpty()) return;
    if (!member.isHomeBusiness)
        spawn(revokeMembership(*member.uid), kTask);
    else
        spawn(deleteTeamMember(*member.uid), kTask);
}

void TeamController::transferOwnershipTo(const QVariantMap& map) {
    // An empty uid needs no check here, as transferOwnership returns false for it before sending.
    spawn(transferOwnership(TeamMember::fromMap(map)), kTask);
}

}  // namespace pazuno
