/*
 * Gives the team's QML screens their C++ side: a singleton bridge that hands out controllers and
 * moves between pages, and a page object that works out which member to show. The bridge looks
 * controllers up through the team binding and keeps their ownership in C++. The page object
 * follows the team controller's list and loading signals and passes them on as its one changed
 * signal, so state and member are computed on read instead of being stored.
 */
#include "features/team/views/team_screens_module.h"

#include <QQmlEngine>

#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/team/bindings/team_binding.h"
#include "features/team/widgets/common/team_brand.h"

// Must stay outside any namespace: Q_INIT_RESOURCE declares the init function where it is
// expanded, and inside pazuno that name would not link.
static void initTeamScreenResources() { Q_INIT_RESOURCE(pazuno_team_screens); }

namespace pazuno {

namespace {

AppRouter& currentRouter() {
    AppRouter* router = AppRouter::current();
    return router ? *router : AppRouter::router();
}

// QML takes ownership of a parentless QObject returned by an invokable, and its garbage collector
// could then delete a controller the registry still holds. A null pointer is passed through
// untouched.
template <class T>
T* keptByCpp(T* object) {
    if (object) QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

}  // namespace

// ---- TeamScreensBridge

TeamController* TeamScreensBridge::controller() const {
    return keptByCpp(&boundController<TeamController>(&TeamBinding::dependencies));
}

AddMemberDialogController* TeamScreensBridge::openDialogController(const QVariantMap& member) const {
    // The dialog reads the team controller's busy flag and saves through it.
    controller();
    auto* dialog =
        keptByCpp(&boundController<AddMemberDialogController>(&TeamBinding::dependencies));
    // Runs on each call, also when the controller was already registered, so a reused dialog
    // controller is handed the new member too.
    dialog->initFromMap(member);
    return dialog;
}

void TeamScreensBridge::releaseDialogController() {
    if (registry().isPrepared<AddMemberDialogController>())
        registry().remove<AddMemberDialogController>();
}

void TeamScreensBridge::openMember(const QVariantMap& member) {
    const TeamMember passed = TeamMember::fromMap(member);
    currentRouter().pushNamed(QString::fromLatin1(AppRoutes::teamMember),
                              {{QStringLiteral("id"), passed.uid.value_or(QString())}}, {},
                              QVariant::fromValue(passed));
}

bool TeamScreensBridge::canGoBack() { return currentRouter().canPop(); }

void TeamScreensBridge::goBack() {
    if (currentRouter().canPop()) currentRouter().pop();
}

void TeamScreensBridge::backToTeam() {
    if (currentRouter().canPop())
        currentRouter().pop();
    else
        currentRouter().go(QString::fromLatin1(AppRoutes::team));
}

// ---- TeamMemberPage

TeamMemberPage::TeamMemberPage(QObject* parent) : QObject(parent) { attach(); }

void TeamMemberPage::attach() {
    // Tried once, from the constructor: the page does not build a controller, and without one it
    // can show only the member handed over.
    if (!registry().isRegistered<TeamController>()) return;
    m_controller = &registry().find<TeamController>();
    connect(m_controller, &TeamController::membersChanged, this, &TeamMemberPage::changed);
    connect(m_controller, &TeamController::isLoadingChanged, this, &TeamMemberPage::changed);
}

void TeamMemberPage::setRouteId(const QString& id) {
    if (m_routeId == id) return;
    m_routeId = id;
    // Does nothing until componentComplete: QML may set routeId before routeExtra, and a request
    // sent then could be for a member that is about to be handed over.
    lookUpOnce();
    emit changed();
}

void TeamMemberPage::setRouteExtra(const QVariant& extra) {
    m_routeExtra = extra;
    m_passed = AppRouter::extraAs<TeamMember>(extra);
    emit changed();
}

void TeamMemberPage::componentComplete() {
    m_complete = true;
    lookUpOnce();
}

void TeamMemberPage::lookUpOnce() {
    // Asked for at most once, when neither the list nor the caller has the member.
    if (!m_complete || m_lookedUp || !m_controller || m_passed || m_routeId.isEmpty()) return;
    if (m_controller->memberByUid(m_routeId)) return;
    m_lookedUp = true;
    m_controller->loadMember(m_routeId);
}

std::optional<TeamMember> TeamMemberPage::shown() const {
    const QString key = m_passed ? m_passed->uid.value_or(QString()) : m_routeId;
    // The list goes first so that a change made there shows: with "7" handed over and "7" listed,
    // the listed copy wins. The handed-over copy serves while the list lacks it.
    if (m_controller && !key.isEmpty()) {
        if (auto listed = m_controller->memberByUid(key)) return listed;
    }
    return m_passed;
}

QString TeamMemberPage::state() const {
    if (shown()) return QStringLiteral("found");
    // A deleted controller reads as null through the QPointer, which gives notFound and not an
    // endless loading.
    return m_controller && m_controller->isLoading() ? QStringLiteral("loading")
                                                     : QStringLiteral("notFound");
}

QVariant TeamMemberPage::member() const {
    const auto member = shown();
    if (!member) return QVariant();
    return m_controller ? QVariant(m_controller->viewMap(*member)) : QVariant(member->toMap());
}

// ---- module

namespace TeamScreensModule {

QStringList registerTypes() {
    static const QStringList registered = [] {
        TeamBrandModule::registerTypes();
        registerKitQmlTypes();
        // Has to come before registerQmlFolder below: resources in a static library are not
        // available until they are initialised.
        initTeamScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterUncreatableType<TeamController>(uri, major, minor, "TeamController",
                                                   QStringLiteral("read from TeamScreens"));
        qmlRegisterUncreatableType<AddMemberDialogController>(
            uri, major, minor, "AddMemberDialogController", QStringLiteral("read from TeamScreens"));
        qmlRegisterType<TeamMemberPage>(uri, major, minor, "TeamMemberPage");
        qmlRegisterSingletonType<TeamScreensBridge>(uri, major, minor, "TeamScreens",
                                                    [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                                        return new TeamScreensBridge(engine);
                                                    });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace TeamScreensModule

}  // namespace pazuno
