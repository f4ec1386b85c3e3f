#pragma once
// The team screens' QML module, `import Pazuno.Team` (beside the team's pills). The
// `TeamScreens` singleton hands the screens the registered TeamController (running the
// route's binding first when nothing did), the add and edit dialog's controller for as
// long as the dialog is open, and the moves: a member's own page (with the member
// handed over as the route's extra) and back. `TeamMemberPage` resolves the member a
// "/team/:id" page shows.

#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "features/team/controllers/add_member_dialog_controller.h"
#include "features/team/controllers/team_controller.h"

namespace pazuno {

class TeamScreensBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The registered controller, built at this look-up when the last one was deleted.
    Q_INVOKABLE pazuno::TeamController* controller() const;
    // The dialog's controller: the registered one (built from the binding's factory), or
    // a new one registered now; started with the member (an empty map: adding).
    Q_INVOKABLE pazuno::AddMemberDialogController* openDialogController(const QVariantMap& member) const;
    // The dialog closed: its controller is deleted (which wipes the typed password).
    Q_INVOKABLE static void releaseDialogController();

    // Pushes "/team/:id" with the member's uid ("" when none) and the member as the extra.
    Q_INVOKABLE static void openMember(const QVariantMap& member);
    Q_INVOKABLE static bool canGoBack();
    Q_INVOKABLE static void goBack();
    // Back to the page before, or to the team list when there is none (a member's page
    // opened from a link).
    Q_INVOKABLE static void backToTeam();
};

// What a "/team/:id" page shows: the list's member with the handed-over member's uid
// (or the route id when none was handed over), else the handed-over one; while neither
// exists, "loading" as long as the controller loads, then "notFound". A member missing
// from the list and not handed over is asked for once.
class TeamMemberPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString routeId READ routeId WRITE setRouteId NOTIFY changed)
    Q_PROPERTY(QVariant routeExtra READ routeExtra WRITE setRouteExtra NOTIFY changed)
    // "loading", "notFound" or "found".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QVariant member READ member NOTIFY changed)

public:
    explicit TeamMemberPage(QObject* parent = nullptr);

    [[nodiscard]] QString routeId() const { return m_routeId; }
    void setRouteId(const QString& id);
    [[nodiscard]] QVariant routeExtra() const { return m_routeExtra; }
    // Taken only when it holds a TeamMember.
    void setRouteExtra(const QVariant& extra);
    [[nodiscard]] QString state() const;
    [[nodiscard]] QVariant member() const;

    void classBegin() override {}
    // Both route values are in: the member is looked up now if nobody has it.
    void componentComplete() override;

signals:
    void changed();

private:
    void attach();
    void lookUpOnce();
    [[nodiscard]] std::optional<TeamMember> shown() const;

    QPointer<TeamController> m_controller;
    QString m_routeId;
    QVariant m_routeExtra;
    std::optional<TeamMember> m_passed;
    bool m_complete = false;
    bool m_lookedUp = false;
};

namespace TeamScreensModule {
inline constexpr auto uri = "Pazuno.Team";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Team/Screens";
// Registers the module once per process (with the team's pills and the kit).
QStringList registerTypes();
}  // namespace TeamScreensModule

}  // namespace pazuno
