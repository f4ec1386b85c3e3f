/*
 * Holds the list of the account's businesses and carries out the changes around it: switching,
 * creating and choosing the default. Which business is current is not stored here but derived from
 * the session on read, so session changes are passed on as sessionOrListChanged. switchTo and
 * createBusiness both go through changeBusiness, which first makes sure offline work is synced,
 * then sends the request and applies the new session. That last step deletes this controller, so
 * code after a co_await checks a LivenessGuard before touching members, and the success callbacks
 * hold copies only.
 */
#include "features/workspace/controllers/workspace_controller.h"

#include <QDebug>
#include <algorithm>

#include "core/network/session_hooks.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/sync/session_sync_control.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/dialog_center.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

namespace {

// counted(1, "change") gives "1 change" and counted(2, "change") gives "2 changes"; the plural is
// a plain "s", so only regular nouns fit.
QString counted(int n, const char* word) {
    return QString::number(n) + u' ' + QString::fromLatin1(word) +
           (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

WorkspaceController::WorkspaceController(WorkspaceRepo& repo, QObject* parent)
    : QObject(parent), m_repo(repo) {
    if (auto* session = auth()) {
        connect(session, &SessionWatch::currentUserChanged, this,
                &WorkspaceController::sessionOrListChanged);
        connect(session, &AuthController::currentBusinessChanged, this,
                &WorkspaceController::sessionOrListChanged);
    }
}

WorkspaceController::~WorkspaceController() = default;

void WorkspaceController::onInit() {
    spawn([this] { return loadWorkspaces(); }, QStringLiteral("[WorkspaceController] load"));
}

// ---- state

void WorkspaceController::setWorkspaces(std::vector<Workspace> list) {
    m_workspaces = std::move(list);
    emit workspacesChanged();
    // Sent without comparing the lists: the current workspace and the owner rights are computed
    // from this list, so their readers must read again too.
    emit sessionOrListChanged();
}

void WorkspaceController::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void WorkspaceController::setBusy(bool busy) {
    if (m_isBusy == busy) return;
    m_isBusy = busy;
    emit isBusyChanged();
}

void WorkspaceController::setSwitchingId(std::optional<QString> id) {
    if (m_switchingId == id) return;
    m_switchingId = std::move(id);
    emit switchingIdChanged();
}

void WorkspaceController::setErrorMessage(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

QVariantList WorkspaceController::workspaceMaps() const {
    QVariantList out;
    for (const Workspace& w : m_workspaces) {
        QVariantMap map = w.toMap();
        // Worked out when the map is built; a map taken before a session change keeps its old
        // flag.
        map.insert(QStringLiteral("isCurrent"), isCurrent(w));
        out << map;
    }
    return out;
}

AuthController* WorkspaceController::auth() { return registry().maybeFind<AuthController>(); }

bool WorkspaceController::isOnline() {
    auto* network = registry().maybeFind<NetworkService>();
    // With no network service registered the answer is offline, which makes switching and creating
    // refuse early.
    return network && network->isOnline();
}

std::optional<QString> WorkspaceController::currentBusinessId() const {
    auto* session = auth();
    if (!session) return std::nullopt;
    // The session's business wins; one without an id falls through to the user's businessId.
    if (const auto& business = session->currentBusiness(); business && business->id)
        return business->id;
    if (const auto& user = session->currentUser()) return user->businessId;
    return std::nullopt;
}

bool WorkspaceController::isCurrent(const Workspace& workspace) const {
    const auto current = currentBusinessId();
    // With no known current business nothing is current, not even a workspace whose id is empty.
    return current && workspace.businessId == *current;
}

std::optional<Workspace> WorkspaceController::currentWorkspace() const {
    for (const Workspace& w : m_workspaces)
        if (isCurrent(w)) return w;
    return std::nullopt;
}

bool WorkspaceController::isOwnerOfCurrent() const {
    // The role in the list decides when the current business is listed; before the list has
    // loaded, the user's own role stands in.
    if (const auto current = currentWorkspace()) return current->isOwner();
    auto* session = auth();
    return session && session->currentUser() &&
           session->currentUser()->role.toLower() == QLatin1String("admin");
}

bool WorkspaceController::canCreateBusiness() const {
    const auto owned = std::count_if(m_workspaces.begin(), m_workspaces.end(),
                                     [](const Workspace& w) { return w.isOwner(); });
    // Strictly below the limit: owning maxOwnedBusinesses already rules out another, and one fewer
    // still allows it.
    return isOwnerOfCurrent() && owned < maxOwnedBusinesses;
}

std::optional<Workspace> WorkspaceController::listed(const QString& businessId) const {
    for (const Workspace& w : m_workspaces)
        if (w.businessId == businessId) return w;
    return std::nullopt;
}

// ---- operations

QCoro::Task<> WorkspaceController::loadWorkspaces() {
    const LivenessGuard guard(this);
    setLoading(true);
    setErrorMessage(std::nullopt);
    QCoro::Task<Result<std::vector<Workspace>>> loading = m_repo.getWorkspaces();
    Result<std::vector<Workspace>> result = co_await loading;
    // The controller may have been deleted during the request; its members must not be touched
    // then.
    if (!guard) co_return;
    if (const Failure* failure = result.failureOrNull()) {
        const QString text = friendlyError(
            *failure,
            QStringLiteral("Could not load your businesses. Check your connection and try again."));
        setErrorMessage(text);
        errorToast(text);
    } else {
        setWorkspaces(*result.valueOrNull());
    }
    setLoading(false);
}

// The steps shared by switching and creating. An empty optional means the change was not carried
// through: unsynced work, a deleted controller, or a session that changed meanwhile. A refusal by
// the server gives the value that refused makes of the failure, and a success gives the value of
// applied. The three callbacks are copied into the change, so what they capture must outlive this
// controller or be guarded.
template <class T>
QCoro::Task<std::optional<T>> WorkspaceController::changeBusiness(
    std::function<QCoro::Task<Result<AuthResponse>>()> request,
    std::function<T(const Failure&)> refused, std::function<T()> applied) {
    const LivenessGuard guard(this);
    QCoro::Task<bool> checking = ensureOfflineWorkSynced();
    // Comes before the request, since a switch replaces the data on this device and unsent changes
    // would be lost.
    const bool clean = co_await checking;
    if (!clean || !guard) co_return std::nullopt;
    AuthController& session = AuthController::to();
    // Captured by value: the swap deletes this controller before the change ends. An answer
    // that comes after another session change (a sign-out) is not applied: nothing is
    // shown for it.
    std::function<QCoro::Task<std::optional<T>>(AuthController::SessionTicket)> change =
        [&session, request, refused,
         applied](AuthController::SessionTicket ticket) -> QCoro::Task<std::optional<T>> {
        QCoro::Task<Result<AuthResponse>> asking = request();
        const Result<AuthResponse> answer = co_await asking;
        if (!session.isCurrent(ticket)) co_return std::nullopt;
        if (const Failure* failure = answer.failureOrNull()) co_return refused(*failure);
        // Handed the ticket as well, as the session can change once more while the answer is
        // applied; false gives the empty result.
        QCoro::Task<bool> applying = session.applyWorkspaceSession(*answer.valueOrNull(), ticket);
        if (!(co_await applying)) co_return std::nullopt;
        co_return applied();
    };
    QCoro::Task<std::optional<T>> changing = session.whileChangingSession<std::optional<T>>(change);
    co_return co_await changing;
}

QCoro::Task<bool> WorkspaceController::switchTo(Workspace workspace) {
    // Counts as a success without a request, a toast or a busy state.
    if (isCurrent(workspace)) co_return true;
    if (!isOnline()) {
        errorToast(QStringLiteral("Connect to the internet to switch business."));
        co_return false;
    }
    const LivenessGuard guard(this);
    setBusy(true);
    setSwitchingId(workspace.businessId);
    setErrorMessage(std::nullopt);
    bool switched = false;
    std::exception_ptr error;
    try {
        WorkspaceRepo* repo = &m_repo;
        QCoro::Task<std::optional<bool>> changing = changeBusiness<bool>(
            [repo, id = workspace.businessId] { return repo->switchWorkspace(id); },
            [this, guard](const Failure& failure) {
                const QString text =
                    friendlyError(failure, QStringLiteral("Could not switch business. Try again."));
                if (guard) setErrorMessage(text);
                errorToast(text);
                return false;
            },
            [name = workspace.businessName] {
                successToast(QStringLiteral("Switched to ") + name + QStringLiteral("."));
                return true;
            });
        // An empty result, such as the one for unsynced work, counts as not switched.
        switched = (co_await changing).value_or(false);
    } catch (...) {
        // Kept and thrown again below, after the busy state is cleared; otherwise a failure would
        // leave the screen busy.
        error = std::current_exception();
    }
    // The swap deletes this controller; a fresh one serves the next visit.
    if (guard) {
        setBusy(false);
        setSwitchingId(std::nullopt);
    }
    if (error) std::rethrow_exception(error);
    co_return switched;
}

QCoro::Task<bool> WorkspaceController::ensureOfflineWorkSynced() {
    auto* sync = registry().maybeFind<SessionSyncControl>();
    if (!sync) co_return true;
    const LivenessGuard guard(this);
    // The order matters: a run already going is waited out, then a fresh one is started and waited
    // for, and the counts are updated after it. Counting earlier would report work that this run
    // still uploads.
    QCoro::Task<> idle = sync->waitUntilIdle();
    co_await idle;
    QCoro::Task<> run = sync->syncNow();
    co_await run;
    QCoro::Task<> settled = sync->waitUntilIdle();
    co_await settled;
    QCoro::Task<> counting = sync->updateCounts();
    co_await counting;
    QCoro::Task<SessionSyncControl::OutstandingWork> outstanding = sync->outstandingWork();
    const SessionSyncControl::OutstandingWork work = co_await outstanding;
    // Either kind blocks the change: 0 pending with 1 issue opens the dialog and answers false, as
    // does 3 pending with none.
    if (work.pending > 0 || work.issues > 0) {
        showUnsyncedWorkDialog(work.issues, work.pending);
        co_return false;
    }
    co_return true;
}

// With issues 1 and pending 2 the text starts "2 changes could not be uploaded yet", then "1
// operation failed to sync", each in its own paragraph, then the reason. A count of 0 leaves its
// paragraph out.
QString WorkspaceController::unsyncedWorkMessage(int issues, int pending) {
    QStringList lines;
    if (pending > 0)
        lines << counted(pending, "change") +
                     QStringLiteral(
                         " could not be uploaded yet. Check your connection and try again.");
    if (issues > 0)
        lines << counted(issues, "operation") +
                     QStringLiteral(" failed to sync and need your review.");
    return lines.join(QStringLiteral("\n\n")) +
           QStringLiteral(
               "\n\nSwitching business replaces the data on this device, so everything for the "
               "current business must be synced first.");
}

void WorkspaceController::showUnsyncedWorkDialog(int issues, int pending) {
    auto* dialogs = registry().maybeFind<DialogCenter>();
    // Without a host the dialog is dropped, but the caller still refuses the change.
    if (!dialogs || !dialogs->hasHost()) return;
    DialogRequest request;
    request.title = QStringLiteral("Sync before switching");
    request.icon = QStringLiteral("cloud_sync");
    request.message = unsyncedWorkMessage(issues, pending);
    if (issues == 0) {
        request.confirmLabel = QStringLiteral("OK");
        request.cancelLabel = std::nullopt;
    } else {
        request.confirmLabel = QStringLiteral("Review sync issues");
        request.cancelLabel = QStringLiteral("Not now");
    }
    const bool opensIssues = issues > 0;
    // Not awaited: the switch has already answered.
    spawn(
        [dialogs, request = std::move(request), opensIssues]() mutable -> QCoro::Task<> {
            QCoro::Task<DialogOutcome> showing = dialogs->show(std::move(request));
            const DialogOutcome outcome = co_await showing;
            if (opensIssues && outcome == DialogOutcome::confirm)
                if (auto* navigator = registry().maybeFind<AppNavigator>())
                    navigator->push(QStringLiteral("/sales/sync-issues"));
        },
        QStringLiteral("[WorkspaceController] unsynced work dialog"));
}

QCoro::Task<> WorkspaceController::setDefault(Workspace workspace) {
    const LivenessGuard guard(this);
    QCoro::Task<Result<bool>> request = m_repo.setDefaultWorkspace(workspace.businessId);
    const Result<bool> result = co_await request;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(friendlyError(
            *failure, QStringLiteral("Could not set your default business. Try again.")));
        co_return;
    }
    if (guard) {
        std::vector<Workspace> marked;
        // Rebuilds the list with the flag true for the chosen id and false for the others, so the
        // former default loses its mark without another load.
        for (const Workspace& w : m_workspaces)
            marked.push_back(w.copyWith(w.businessId == workspace.businessId));
        setWorkspaces(std::move(marked));
    }
    successToast(workspace.businessName + QStringLiteral(" is now your default business."));
}

QCoro::Task<CreateBusinessOutcome> WorkspaceController::createBusiness(NewBusiness business) {
    if (!isOnline())
        co_return CreateBusinessOutcome{
            CreateBusinessStatus::failed,
            QStringLiteral("Connect to the internet to create a business.")};
    const LivenessGuard guard(this);
    setBusy(true);
    setErrorMessage(std::nullopt);
    // The value for a change that ended without an answer to show: changeBusiness gives an empty
    // optional and value_or below keeps cancelled.
    CreateBusinessOutcome outcome{CreateBusinessStatus::cancelled, std::nullopt};
    std::exception_ptr error;
    try {
        WorkspaceRepo* repo = &m_repo;
        QCoro::Task<std::optional<CreateBusinessOutcome>> changing =
            changeBusiness<CreateBusinessOutcome>(
                [repo, business] { return repo->createBusiness(business); },
                [this, guard](const Failure& failure) {
                    CreateBusinessOutcome refused = CreateBusinessOutcome::fromFailure(failure);
                    // The message travels in the outcome as well, so the caller gets it even when
                    // the controller is gone.
                    if (guard) setErrorMessage(refused.message);
                    return refused;
                },
                [name = business.businessName.trimmed()] {
                    successToast(name + QStringLiteral(" created. You are now working in it."));
                    return CreateBusinessOutcome{CreateBusinessStatus::created, std::nullopt};
                });
        outcome = (co_await changing).value_or(outcome);
    } catch (...) {
        error = std::current_exception();
    }
    if (guard) setBusy(false);
    if (error) std::rethrow_exception(error);
    co_return outcome;
}

// ---- for QML

void WorkspaceController::reload() {
    spawn([this] { return loadWorkspaces(); }, QStringLiteral("[WorkspaceController] reload"));
}

void WorkspaceController::switchToBusiness(const QString& businessId) {
    const auto workspace = listed(businessId);
    if (!workspace) {
        // An unknown id is answered at once, so a screen waiting for switchFinished is not left
        // waiting.
        emit switchFinished(businessId, false);
        return;
    }
    const QString context = QStringLiteral("[WorkspaceController] switch");
    spawn(
        [this, target = *workspace, context]() -> QCoro::Task<> {
            const LivenessGuard guard(this);
            bool switched = false;
            try {
                QCoro::Task<bool> switching = switchTo(target);
                switched = co_await switching;
            } catch (...) {
                // A thrown error is reported here and ends as not switched, so the signal below is
                // still sent.
                reportBackgroundFailure(std::current_exception(), context);
            }
            // A successful switch deletes this controller, and then no signal is sent.
            if (guard) emit switchFinished(target.businessId, switched);
        },
        context);
}

void WorkspaceController::makeDefault(const QString& businessId) {
    const auto workspace = listed(businessId);
    // An id that is not listed is dropped silently; no signal tells the caller.
    if (!workspace) return;
    spawn(setDefault(*workspace), QStringLiteral("[WorkspaceController] default business"));
}

}  // namespace pazuno
