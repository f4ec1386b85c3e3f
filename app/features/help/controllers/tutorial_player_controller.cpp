/*
 * Drives the page of one tutorial: it supplies the page's texts from its own copy of the tutorial
 * and reads progress from the service. onInit settles the status, which must be external before a
 * launch can count as a start. watch() runs openExternally as a detached task and turns a false
 * result into openFailed. Two flags carry state between clicks: m_opening while a launch is
 * pending, m_startRecorded once a launch has succeeded.
 */
#include "features/help/controllers/tutorial_player_controller.h"

#include <QDebug>

#include "core/network/session_hooks.h"
#include "core/plugins/url_launcher.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/spawn.h"
#include "features/help/controllers/help_controller.h"
#include "features/help/services/tutorial_service.h"

namespace pazuno {

namespace {

const QString kPlayerTask = QStringLiteral("[TutorialPlayerController]");

// The link is taken by value, and the launcher and its task are named locals, so they live in the
// coroutine's frame while the launch is awaited.
QCoro::Task<bool> launchInBrowser(QUrl url) {
    const UrlLauncher launcher;
    QCoro::Task<UrlLaunchResult> launching = launcher.launch(url);
    const UrlLaunchResult result = co_await launching;
    co_return result.ok();
}

bool isTopLevel(const QString& route) {
    static const QStringList tabs{"/dashboard", "/sales", "/inventory", "/debts", "/settings"};
    // The match is exact: "/sales" is a tab, while a longer path beneath it is not and gets pushed
    // by openRoute.
    return tabs.contains(route);
}

}  // namespace

TutorialPlayerController::TutorialPlayerController(Tutorial tutorial, TutorialService& service,
                                                   Opener opener, QObject* parent)
    : QObject(parent), m_tutorial(std::move(tutorial)), m_service(service),
      m_opener(opener ? std::move(opener) : Opener(&launchInBrowser)) {
    // Any change in the service is passed on, not only one to this tutorial, so the page reads the
    // prerequisites again too.
    connect(&m_service, &TutorialService::changed, this,
            &TutorialPlayerController::completedChanged);
}

void TutorialPlayerController::onInit() {
    trackDetached(QStringLiteral("tutorial_viewed"));
    m_status = m_tutorial.hasVideo() ? PlayerStatus::external : PlayerStatus::noVideo;
    emit statusChanged();
}

void TutorialPlayerController::trackDetached(const QString& event) {
    spawn(m_service.track(event, m_tutorial), kPlayerTask);
}

QString TutorialPlayerController::statusName() const {
    switch (m_status) {
        case PlayerStatus::noVideo:
            return QStringLiteral("noVideo");
        case PlayerStatus::external:
            return QStringLiteral("external");
        case PlayerStatus::loading:
            break;
    }
    return QStringLiteral("loading");
}

QString TutorialPlayerController::sentence(const QString& text) {
    // An empty text has no first character to read, so it returns before at(0).
    if (text.isEmpty()) return text;
    return text.at(0).toUpper() + text.mid(1);
}

QString TutorialPlayerController::metaLine() const {
    return formatTutorialDuration(m_tutorial.durationSeconds) + QStringLiteral(" \u00B7 ") +
           sentence(tutorialDifficultyName(m_tutorial.difficulty));
}

QString TutorialPlayerController::noteText() const {
    QStringList parts;
    if (m_tutorial.requiresOnline) parts << QStringLiteral("Needs an internet connection.");
    if (m_tutorial.note) parts << *m_tutorial.note;
    return parts.join(u' ');
}

QVariantList TutorialPlayerController::prerequisites() const {
    QVariantList chips;
    for (const QString& id : m_tutorial.prerequisites) {
        // An id the service does not find is left out rather than shown as a chip without a title.
        if (const auto found = m_service.find(id)) {
            chips << QVariantMap{{QStringLiteral("id"), found->id},
                                 {QStringLiteral("title"), found->title}};
        }
    }
    return chips;
}

QString TutorialPlayerController::ctaLabel() const {
    return m_tutorial.ctaLabel.value_or(QStringLiteral("Open this screen"));
}

bool TutorialPlayerController::completed() const {
    return m_service.progressOf(m_tutorial.id).completedAt.has_value();
}

QVariantMap TutorialPlayerController::card() const {
    return tutorialCard(m_tutorial, QString(), completed());
}

QCoro::Task<bool> TutorialPlayerController::openExternally() {
    const std::optional<QString> link = m_tutorial.watchUrl();
    if (!link) co_return false;
    // Answering true keeps watch() from reporting a failure when the button is pressed twice.
    if (m_opening) co_return true;
    // Made before the wait, because the page may close and take this controller with it while the
    // launch is pending.
    const LivenessGuard guard(this);
    m_opening = true;
    bool opened = false;
    try {
        QCoro::Task<bool> launching = m_opener(QUrl(*link));
        opened = co_await launching;
    } catch (...) {
        console_log::line(QStringLiteral("TutorialPlayer: could not open ") + m_tutorial.id +
                          QStringLiteral(": ") + errorText(std::current_exception()));
        opened = false;
    }
    // The result is a local of the coroutine, so it can be returned even when the controller is
    // gone.
    if (!guard) co_return opened;
    m_opening = false;
    // A failed launch leaves m_startRecorded false: after one failure and two successes, only the
    // first success is recorded.
    if (opened && !m_startRecorded && m_status == PlayerStatus::external) {
        m_startRecorded = true;
        spawn(m_service.markStarted(m_tutorial.id), kPlayerTask);
        trackDetached(QStringLiteral("tutorial_started"));
    }
    co_return opened;
}

void TutorialPlayerController::watch() {
    spawn(
        [this]() -> QCoro::Task<> {
            const LivenessGuard guard(this);
            QCoro::Task<bool> opening = openExternally();
            const bool opened = co_await opening;
            // The guard inside openExternally covers only that coroutine, so this one checks again
            // before it emits.
            if (guard && !opened) emit openFailed();
        },
        kPlayerTask);
}

void TutorialPlayerController::markDone() {
    // Both tasks are detached and neither waits for the other. No flag is set here; completed()
    // asks the service each time.
    spawn(m_service.markCompleted(m_tutorial.id), kPlayerTask);
    trackDetached(QStringLiteral("tutorial_completed"));
}

void TutorialPlayerController::openRoute() {
    const auto route = m_tutorial.appRoute();
    if (!route) return;
    // Recorded before the navigator is looked up, so the click counts even when there is none.
    trackDetached(QStringLiteral("tutorial_cta_clicked"));
    auto* navigator = registry().maybeFind<AppNavigator>();
    if (!navigator) return;
    if (isTopLevel(*route)) {
        navigator->go(*route);
    } else {
        navigator->push(*route);
    }
}

}  // namespace pazuno
