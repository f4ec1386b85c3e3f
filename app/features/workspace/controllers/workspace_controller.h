#pragma once
// The businesses of the signed-in account, for the workspaces screen: the list,
// the switch to another business, the business opened at sign-in and the
// creation of a new one. A switch or creation first makes sure nothing recorded
// offline is left unsynced (the local database holds one business only), then
// replaces the session through AuthController::applyWorkspaceSession, which also
// deletes this controller: the code that runs after it checks that it still
// exists.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "features/workspace/models/workspace.h"
#include "features/workspace/repo/workspace_repo.h"

namespace pazuno {

class AuthController;

class WorkspaceController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    // Each: businessId, businessName, businessType, role, isDefault, isOwner, isCurrent.
    Q_PROPERTY(QVariantList workspaces READ workspaceMaps NOTIFY workspacesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString switchingId READ switchingIdText NOTIFY switchingIdChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(QString currentBusinessId READ currentBusinessIdText NOTIFY sessionOrListChanged)
    Q_PROPERTY(bool isOwnerOfCurrent READ isOwnerOfCurrent NOTIFY sessionOrListChanged)
    Q_PROPERTY(bool canCreateBusiness READ canCreateBusiness NOTIFY sessionOrListChanged)

public:
    static constexpr int maxOwnedBusinesses = 5;

    explicit WorkspaceController(WorkspaceRepo& repo, QObject* parent = nullptr);
    ~WorkspaceController() override;

    // Loads the list (not awaited).
    void onInit() override;

    // ---- state
    [[nodiscard]] const std::vector<Workspace>& workspaces() const { return m_workspaces; }
    [[nodiscard]] QVariantList workspaceMaps() const;
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isBusy() const { return m_isBusy; }
    [[nodiscard]] const std::optional<QString>& switchingId() const { return m_switchingId; }
    [[nodiscard]] QString switchingIdText() const { return m_switchingId.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    // The session's business id, else the signed-in user's business id, else none.
    [[nodiscard]] std::optional<QString> currentBusinessId() const;
    [[nodiscard]] QString currentBusinessIdText() const {
        return currentBusinessId().value_or(QString());
    }
    [[nodiscard]] bool isCurrent(const Workspace& workspace) const;
    [[nodiscard]] std::optional<Workspace> currentWorkspace() const;
    // The current workspace's ownership; when it is not listed, whether the signed-in
    // user's role is "admin".
    [[nodiscard]] bool isOwnerOfCurrent() const;
    // An owner of the current business who owns fewer than five listed businesses.
    [[nodiscard]] bool canCreateBusiness() const;

    // ---- operations
    QCoro::Task<> loadWorkspaces();
    // True when the session now works in the workspace. An answer without a user or a
    // token throws std::logic_error (the session is unchanged).
    QCoro::Task<bool> switchTo(Workspace workspace);
    QCoro::Task<> setDefault(Workspace workspace);
    QCoro::Task<CreateBusinessOutcome> createBusiness(NewBusiness business);

    // ---- for QML (by business id; unknown ids do nothing)
    Q_INVOKABLE void reload();
    // Ends with switchFinished (unless the switch deleted this controller); a failure
    // that escapes is logged and reported as false.
    Q_INVOKABLE void switchToBusiness(const QString& businessId);
    Q_INVOKABLE void makeDefault(const QString& businessId);

    // The dialog shown when unsynced work blocks a switch or a creation.
    static QString unsyncedWorkMessage(int issues, int pending);

signals:
    void workspacesChanged();
    void isLoadingChanged();
    void isBusyChanged();
    void switchingIdChanged();
    void errorMessageChanged();
    void sessionOrListChanged();
    void switchFinished(const QString& businessId, bool switched);

private:
    // Once nothing is left unsynced, runs the request as one session change: a refusal
    // gives the result through refused, an answer becomes the session (deleting this
    // controller) and applied gives the result. Nothing when unsynced work stopped it or
    // another session change (a sign-out) overtook it.
    template <class T>
    QCoro::Task<std::optional<T>> changeBusiness(
        std::function<QCoro::Task<Result<AuthResponse>>()> request,
        std::function<T(const Failure&)> refused, std::function<T()> applied);
    QCoro::Task<bool> ensureOfflineWorkSynced();
    void showUnsyncedWorkDialog(int issues, int pending);
    [[nodiscard]] std::optional<Workspace> listed(const QString& businessId) const;
    [[nodiscard]] static bool isOnline();
    [[nodiscard]] static AuthController* auth();

    void setWorkspaces(std::vector<Workspace> list);
    void setLoading(bool loading);
    void setBusy(bool busy);
    void setSwitchingId(std::optional<QString> id);
    void setErrorMessage(std::optional<QString> message);

    WorkspaceRepo& m_repo;
    std::vector<Workspace> m_workspaces;
    bool m_isLoading = false;
    bool m_isBusy = false;
    std::optional<QString> m_switchingId;
    std::optional<QString> m_errorMessage;
};

}  // namespace pazuno
