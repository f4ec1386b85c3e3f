/*
 * Backs the app-lock, maintenance and error pages. Unlocking and checking again run as spawned
 * coroutines that wait for a service and, before touching their controller again, make sure it
 * still exists. Services and the navigator are looked up in the registry at each use, so a missing
 * one leads to a default text or to no action. Navigation goes through the static SystemPages
 * functions, which keep no state.
 */
#include "features/auth/screens/system_pages.h"

#include "core/routing/app_routes.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/user_settings/app_lock_service.h"
#include "features/auth/screens/screen_navigator.h"
#include "features/auth/screens/screen_support.h"

namespace pazuno {

QString defaultMaintenanceTitle() { return QObject::tr("We're doing some maintenance"); }
QString defaultMaintenanceMessage() {
    return QObject::tr("We're making a few improvements to Pazuno.");
}

// ---------------------------------------------------------------- app lock

AppLockPageController::AppLockPageController(QObject* parent) : QObject(parent) {}

QString AppLockPageController::message() const {
    return m_failed ? tr("We couldn't confirm it's you. Tap Unlock to try again.")
                    : tr("Use Face ID, your fingerprint or your phone's passcode to open Pazuno.");
}

void AppLockPageController::unlock() {
    spawn([this] { return runUnlock(); }, QStringLiteral("[AuthScreens] Unlocking"));
}

QCoro::Task<> AppLockPageController::runUnlock() {
    auto* service = registry().maybeFind<AppLockService>();
    if (!service) co_return;
    const LivenessGuard guard(this);
    QCoro::Task<bool> asking = service->unlock(tr("Unlock to see your shop's records"));
    // The unlock prompt can outlive the page, so the guard is tested before m_failed is read.
    // Nothing here resets m_failed, so a second refusal changes no text and emits no signal.
    const bool unlocked = co_await asking;
    // A success leaves the page through the router's guard; nothing changes here.
    if (unlocked || !guard || m_failed) co_return;
    m_failed = true;
    emit failedChanged();
}

// ---------------------------------------------------------------- maintenance

MaintenancePageController::MaintenancePageController(QObject* parent) : QObject(parent) {
    // Only a source registered before the page is created can refresh its texts through this
    // signal. Passing this as the context ends the connection with the page.
    if (auto* status = registry().maybeFind<MaintenancePageSource>())
        connect(status, &MaintenancePageSource::maintenanceChanged, this,
                &MaintenancePageController::textsChanged);
}

QString MaintenancePageController::title() const {
    auto* status = registry().maybeFind<MaintenancePageSource>();
    return status ? status->maintenanceTitle() : defaultMaintenanceTitle();
}

QString MaintenancePageController::message() const {
    auto* status = registry().maybeFind<MaintenancePageSource>();
    return status ? status->maintenanceMessage() : defaultMaintenanceMessage();
}

void MaintenancePageController::setChecking(bool checking) {
    if (checking == m_checking) return;
    m_checking = checking;
    emit checkingChanged();
}

void MaintenancePageController::checkAgain() {
    // The flag is raised in runCheckAgain before its first wait, so a second tap during a fetch
    // starts no second one.
    if (m_checking) return;
    spawn([this] { return runCheckAgain(); }, QStringLiteral("[AuthScreens] Checking maintenance"));
}

QCoro::Task<> MaintenancePageController::runCheckAgain() {
    const LivenessGuard guard(this);
    setChecking(true);
    auto* status = registry().maybeFind<MaintenancePageSource>();
    if (status) {
        QCoro::Task<> fetching = status->fetchAndActivate();
        co_await fetching;
    }
    if (!guard) co_return;
    // Looked up afresh because the registration may have changed during the fetch, which would
    // leave the earlier pointer stale.
    status = registry().maybeFind<MaintenancePageSource>();
    // No source counts as maintenance still on, so the page stays where it is.
    const bool over = status && !status->isMaintenanceMode();
    setChecking(false);
    if (over) SystemPages::goToSplash();
}

// ---------------------------------------------------------------- navigation

void SystemPages::leaveErrorPage() {
    auto* nav = screenNavigator();
    if (!nav) return;
    // An error page may be the first page of the stack, with nothing beneath it; the splash
    // location then serves as the way out.
    if (nav->canPop())
        nav->pop();
    else
        nav->go(QString::fromLatin1(AppRoutes::splash));
}

void SystemPages::goToSplash() {
    if (auto* nav = screenNavigator()) nav->go(QString::fromLatin1(AppRoutes::splash));
}

bool SystemPages::canGoBack() {
    auto* nav = screenNavigator();
    return nav && nav->canPop();
}

void SystemPages::goBack() {
    // Checks canPop itself, so a call without a prior canGoBack does nothing on the bottom page.
    if (auto* nav = screenNavigator(); nav && nav->canPop()) nav->pop();
}

void SystemPages::go(const QString& location) {
    if (auto* nav = screenNavigator()) nav->go(location);
}

void SystemPages::push(const QString& location) {
    if (auto* nav = screenNavigator()) nav->push(location);
}

}  // namespace pazuno
