#pragma once
// The state of the current shop's team pages: the members, the search text and role
// filter that narrow them, the member selected on the wide page with that member's
// activity, and every change to the team (new staff account, access for an existing
// account, edit, role of a shared member, removal, revocation, ownership transfer).
// The only user of TeamRepo. The sales screens read the loaded members to name the
// cashier of a sale another member recorded (memberName).
//
// Nothing throws to a caller: a failure ends in an error toast and, for the writes, the
// result false. Every answer is dropped when the controller was deleted meanwhile or the
// session changed (sign-out, business switch), so nothing of an older session lands in
// this one. The search is copied on every keystroke; the filtered list is published 300
// ms after the last one.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/clock.h"
#include "features/team/models/team_member.h"
#include "features/team/repo/team_repo.h"

namespace pazuno {

class Failure;

class TeamController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString roleFilter READ roleFilter WRITE setRoleFilter NOTIFY roleFilterChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // Members as maps (TeamMember::toMap, plus the viewer's mayManage, canRemove and
    // mayReceiveOwnership).
    Q_PROPERTY(QVariantList members READ memberMaps NOTIFY membersChanged)
    Q_PROPERTY(QVariantList filteredMembers READ filteredMemberMaps NOTIFY filteredChanged)
    // {total, active, managers, salespeople} over the whole list.
    Q_PROPERTY(QVariantMap metrics READ metrics NOTIFY membersChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedMemberChanged)
    // The selected member's map, or null.
    Q_PROPERTY(QVariant selectedMember READ selectedMemberMap NOTIFY selectedMemberChanged)
    // TeamMemberActivity::toMap of the last loaded activity, or null.
    Q_PROPERTY(QVariant selectedActivity READ selectedActivityMap NOTIFY activityChanged)
    Q_PROPERTY(bool activityLoading READ activityLoading NOTIFY activityChanged)
    Q_PROPERTY(QString activityError READ activityError NOTIFY activityChanged)
    // The member whose activity is loading or was loaded last ("" when none).
    Q_PROPERTY(QString activityUid READ activityUid NOTIFY activityChanged)

public:
    static constexpr std::chrono::milliseconds searchDebounce{300};

    // The REST client is taken from the registry.
    explicit TeamController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~TeamController() override;

    // Loads the team (not awaited) and arms the search debounce.
    void onInit() override;

    // ---- state
    [[nodiscard]] const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    [[nodiscard]] const QString& roleFilter() const { return m_roleFilter; }
    void setRoleFilter(const QString& filter);
    [[nodiscard]] bool isLoading() const { return m_loadsRunning > 0; }
    [[nodiscard]] const QString& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] const std::vector<TeamMember>& teamMembers() const { return m_members; }
    [[nodiscard]] const std::optional<TeamMember>& selectedMember() const { return m_selected; }
    [[nodiscard]] bool hasSelection() const { return m_selected.has_value(); }
    [[nodiscard]] const std::optional<TeamMemberActivity>& selectedActivity() const {
        return m_activity;
    }
    [[nodiscard]] bool activityLoading() const { return m_activityLoading; }
    [[nodiscard]] const QString& activityError() const { return m_activityError; }
    [[nodiscard]] const QString& activityUid() const { return m_activityUid; }

    // The members matching the search text (lower-cased, not trimmed: name, e-mail, role,
    // or the phone as stored) and the role filter ("sales" and "salesperson" alike), in
    // list order. Computed on every read.
    [[nodiscard]] std::vector<TeamMember> filteredTeamMembers() const;
    // The loaded member with this uid, trimmed full name; none when unknown or blank.
    [[nodiscard]] std::optional<QString> memberName(const QString& uid) const;
    [[nodiscard]] std::optional<TeamMember> memberByUid(const QString& uid) const;

    [[nodiscard]] QVariantList memberMaps() const;
    [[nodiscard]] QVariantList filteredMemberMaps() const;
    [[nodiscard]] QVariantMap metrics() const;
    [[nodiscard]] QVariant selectedMemberMap() const;
    [[nodiscard]] QVariant selectedActivityMap() const;
    // The member as the screens read it, with the signed-in viewer's rights on them.
    [[nodiscard]] QVariantMap viewMap(const TeamMember& member) const;

    // ---- operations (each completes when its answer is handled)
    QCoro::Task<> getTeamMembers();
    // Selects the member and loads their activity (a member without uid: no load).
    void selectMember(const TeamMember& member);
    QCoro::Task<> getTeamMemberActivity(QString uid);
    QCoro::Task<std::optional<TeamMember>> getTeamMemberById(QString id);
    QCoro::Task<bool> addTeamMember(QString email, QString firstName, QString lastName,
                                    QString phone, QString role, QString password);
    QCoro::Task<bool> addExistingMember(QString email, QString role);
    QCoro::Task<bool> updateTeamMember(QString uid, QString firstName, QString lastName,
                                       QString phone, QString role, bool isActive);
    QCoro::Task<bool> updateMembershipRole(QString uid, QString role);
    QCoro::Task<bool> deleteTeamMember(QString uid);
    QCoro::Task<bool> revokeMembership(QString uid);
    // On success: the toast, then the sign-out without the unsynced-work question
    // (which deletes this controller); completes when the sign-out has finished. A
    // member without uid sends nothing and yields false.
    QCoro::Task<bool> transferOwnership(TeamMember member);

    // The text of a failed team operation: a 403 with a message of the server's own shows
    // that message; anything else what friendlyError gives with the fallback.
    static QString teamError(const Failure& failure, const QString& fallback);

    // ---- for QML (members as their maps; not awaited)
    Q_INVOKABLE void reload();
    Q_INVOKABLE void select(const QString& uid);
    Q_INVOKABLE void loadActivity(const QString& uid);
    Q_INVOKABLE void loadMember(const QString& uid);
    Q_INVOKABLE QVariant memberMap(const QString& uid) const;
    // A shared member loses access to this shop, any other member is deleted; a member
    // without uid is left alone.
    Q_INVOKABLE void removeMember(const QVariantMap& member);
    Q_INVOKABLE void transferOwnershipTo(const QVariantMap& member);

signals:
    void searchQueryChanged();
    void roleFilterChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void membersChanged();
    void filteredChanged();
    void selectedMemberChanged();
    void activityChanged();

private:
    // The shared sequence of the writes: busy, the request (its success value is the
    // toast's text), the toast, the selection cleared when removedUid was selected, a
    // reload; false when it failed or the answer arrived for another session.
    QCoro::Task<bool> write(std::function<QCoro::Task<Result<QString>>()> send, QString fallback,
                            std::optional<QString> removedUid = std::nullopt);

    [[nodiscard]] bool matches(const TeamMember& member, const QString& query,
                               const QString& filter) const;
    // One load or write begins (true) or ends (false).
    void setLoading(bool loading);
    void setErrorMessage(const QString& message);
    void setMembers(std::vector<TeamMember> members);
    void setSelection(std::optional<TeamMember> member);
    // No member selected and no activity shown (a load still under way is dropped).
    void clearSelection();
    void setActivity(std::optional<TeamMemberActivity> activity, bool loading,
                     const QString& error, const QString& uid = {});
    void startReload();

    Clock& m_clock;
    std::unique_ptr<ClockTimer> m_searchTimer;
    TeamRepo m_repo;
    QString m_searchQuery;
    QString m_roleFilter = QStringLiteral("all");
    // The list load, a member's load and the writes can overlap (a write reloads the
    // list); the flag stands while any of them runs.
    int m_loadsRunning = 0;
    QString m_errorMessage;
    std::vector<TeamMember> m_members;
    std::optional<TeamMember> m_selected;
    std::optional<TeamMemberActivity> m_activity;
    bool m_activityLoading = false;
    QString m_activityError;
    QString m_activityUid;
    // Which activity load is current: an older one's answer changes nothing.
    quint64 m_activityGeneration = 0;
};

}  // namespace pazuno
