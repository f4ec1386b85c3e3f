/*
 * Runs the update conversation as one coroutine: wait, check, ask, download, hand over. start()
 * arms a timer that launches checkForUpdate(), which loops over ask() and download() until the
 * user declines or an installer has been handed over. ask() suspends on a completer that answer()
 * fills from the dialog, matched by question id. The gate may be destroyed during any of these
 * waits, so a liveness guard is tested after each one before members are used.
 */
#include "core/update/windows_update_gate.h"

#include <QDebug>
#include <QUrl>
#include <QtQml>

#include "core/config/settings.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/clock.h"
#include "core/utils/platform_name.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"

namespace pazuno {

namespace {

// A gate reads the clock in its constructor but the service factory only at the first service()
// call, so defaults have to be set before the gate is constructed.
WindowsUpdateGate::Defaults& defaults() {
    static WindowsUpdateGate::Defaults value;
    return value;
}

QString localized(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

}  // namespace

void WindowsUpdateGate::setDefaults(Defaults value) { defaults() = std::move(value); }

WindowsUpdateGate::WindowsUpdateGate(QObject* parent)
    : QObject(parent), m_clock(defaults().clock ? *defaults().clock : Clock::system()) {}

WindowsUpdateGate::~WindowsUpdateGate() {
    // A question still open is answered "no": its asker must not wait for a gate that is gone.
    if (m_answer) m_answer->complete(false);
}

std::optional<std::chrono::milliseconds> WindowsUpdateGate::checkDelay() {
    bool ok = false;
    // "0.5" gives 500 ms and "0" gives no wait. An empty or non-numeric text falls back to five
    // seconds, while a negative number returns nullopt, which start() takes as no check at all.
    const double seconds =
        settings::value(settings::updateCheckDelaySeconds).trimmed().toDouble(&ok);
    if (!ok) return std::chrono::seconds(5);
    if (seconds < 0) return std::nullopt;
    return std::chrono::milliseconds(static_cast<qint64>(seconds * 1000));
}

void WindowsUpdateGate::setDialogsAttached(bool attached) {
    if (attached == m_dialogsAttached) return;
    m_dialogsAttached = attached;
    emit dialogsAttachedChanged();
}

QString WindowsUpdateGate::progressText() {
    return localized(QStringLiteral("Downloading update\u2026"),
                     QStringLiteral("Ana sauke sabuntawa\u2026"));
}

QString WindowsUpdateGate::laterLabel() {
    return localized(QStringLiteral("Later"), QStringLiteral("Daga baya"));
}

// Only the message depends on mandatory; the title and the confirm label are the same for both
// kinds of offer.
WindowsUpdateGate::Texts WindowsUpdateGate::offerTexts(const WindowsUpdate& update) {
    const QString& v = update.version;
    Texts texts;
    texts.title = localized(QStringLiteral("Update available"), QStringLiteral("Akwai sabuntawa"));
    texts.message =
        update.mandatory
            ? localized(QStringLiteral("You need Pazuno ") + v +
                            QStringLiteral(" to keep using the app. It will close, install the "
                                           "update and open again."),
                        QStringLiteral("Kuna bu\u0199atar Pazuno ") + v +
                            QStringLiteral(" don ci gaba da amfani da manhajar. Za ta rufe, ta "
                                           "shigar da sabuntawar, sannan ta sake bu\u0257ewa."))
            : localized(QStringLiteral("Pazuno ") + v +
                            QStringLiteral(" is ready. The app will close, install the update "
                                           "and open again."),
                        QStringLiteral("Pazuno ") + v +
                            QStringLiteral(" ta shirya. Manhajar za ta rufe, ta shigar da "
                                           "sabuntawar, sannan ta sake bu\u0257ewa."));
    texts.confirm = localized(QStringLiteral("Update now"), QStringLiteral("Sabunta yanzu"));
    return texts;
}

QString WindowsUpdateGate::installFailureText() {
    return localized(QStringLiteral("The update couldn't be installed on this computer. Pazuno "
                                    "stays open."),
                     QStringLiteral("Ba a iya shigar da sabuntawar a wannan kwamfuta ba. Pazuno "
                                    "za ta ci gaba da buɗewa."));
}

WindowsUpdateGate::Texts WindowsUpdateGate::failureTexts() {
    Texts texts;
    texts.title = localized(QStringLiteral("Update didn't download"),
                            QStringLiteral("Ba a sauke sabuntawar ba"));
    texts.message = localized(QStringLiteral("Check your internet connection and try again."),
                              QStringLiteral("Duba ha\u0257in intanet \u0257inku sannan ku sake "
                                             "gwadawa."));
    texts.confirm = localized(QStringLiteral("Try again"), QStringLiteral("Sake gwadawa"));
    return texts;
}

// Made on first need, so a gate whose check is turned off creates no service. The check, the
// download and the hand-over then share one instance, which also owns the folder the installer is
// written to.
std::shared_ptr<WindowsUpdateService> WindowsUpdateGate::service() {
    if (!m_service) {
        m_service = defaults().makeService ? defaults().makeService()
                                           : std::make_shared<WindowsUpdateService>();
    }
    return m_service;
}

void WindowsUpdateGate::start() {
    if (m_started) return;
    // Set before the delay is read, so a run with the check turned off counts as started too and a
    // later call does not read the setting again.
    m_started = true;
    const auto delay = checkDelay();
    if (!delay) return;
    m_timer = m_clock.createTimer();
    m_timer->start(*delay, [this] {
        spawn(checkForUpdate(), QStringLiteral("[WindowsUpdateGate] update check"));
    });
}

void WindowsUpdateGate::answer(int askId, bool accepted) {
    // An answer to question 1 that arrives after question 2 was asked is dropped, and so is one
    // that arrives when no question is open.
    if (askId != m_askId || !m_answer) return;
    m_answer->complete(accepted);
}

void WindowsUpdateGate::setProgress(bool visible, double value) {
    if (visible == m_progressVisible && value == m_progress) return;
    m_progressVisible = visible;
    m_progress = value;
    emit progressChanged();
}

QCoro::Task<> WindowsUpdateGate::checkForUpdate() {
    // Taken before the first suspension, so that it can tell after each co_await whether this
    // object still exists.
    const LivenessGuard guard(this);
    // The service stays alive for this offer even if the gate goes.
    const std::shared_ptr<WindowsUpdateService> updates = service();
    auto checking = updates->check();
    const std::optional<WindowsUpdate> update = co_await checking;
    if (!guard) co_return;
    if (!update) {
        emit finished();
        co_return;
    }
    Texts texts = offerTexts(*update);
    // The first round asks with the offer texts. A failed download swaps in the failure texts and
    // asks again, so the download is repeated only after a new yes. Without a window ask() returns
    // false, which ends the loop instead of spinning.
    for (;;) {
        auto asking = ask(texts, update->mandatory);
        const bool accepted = co_await asking;
        if (!guard) co_return;
        if (!accepted) break;
        auto downloading = download(*update);
        const std::optional<QString> installer = co_await downloading;
        if (!guard) co_return;
        if (installer) {
            // installAndExit() throws when the hand-over cannot start. Catching it here lets the
            // coroutine reach finished() in that case as well.
            try {
                updates->installAndExit(*installer);
            } catch (...) {
                CrashlyticsService::reportUncaught(
                    ReportedError::fromException(std::current_exception()));
                // The program stays open and says so: nothing was installed.
                errorToast(installFailureText());
            }
            // Also reached after a successful hand-over: QCoreApplication::exit() only tells the
            // event loop to stop and then returns.
            break;
        }
        texts = failureTexts();
    }
    emit finished();
}

QCoro::Task<bool> WindowsUpdateGate::ask(const Texts& texts, bool mandatory) {
    // With nobody to show the dialog, askRequested() would get no answer and the coroutine would
    // wait on.
    if (!m_dialogsAttached) co_return false;
    const int id = ++m_askId;
    // The newest question only: a later one owns the answer slot.
    const LivenessGuard guard = LivenessGuard(this).load(m_askId, id);
    Completer<bool> answered;
    // Stored before the signal goes out, because a directly connected handler may call answer()
    // before emit returns and would otherwise find no slot. The slot holds a copy of the
    // completer, so this relies on copies sharing one state.
    m_answer = answered;
    emit askRequested(id, texts.title, texts.message, texts.confirm, mandatory);
    auto waiting = answered.wait();
    co_await waiting;
    // Clearing the slot unconditionally would throw away the completer of a newer question.
    if (guard) m_answer.reset();
    co_return answered.value();
}

QCoro::Task<std::optional<QString>> WindowsUpdateGate::download(const WindowsUpdate& update) {
    if (!m_dialogsAttached) co_return std::nullopt;
    const LivenessGuard guard(this);
    // Opens the dialog with an indeterminate bar, which stays so until a first fraction is
    // reported.
    setProgress(true, -1);
    std::optional<QString> installer;
    try {
        // Held here: the download outlives the gate if the gate goes meanwhile.
        const std::shared_ptr<WindowsUpdateService> updates = service();
        // The service can go on reporting after the gate has gone, so the callback carries its own
        // copy of the guard.
        auto downloading = updates->download(update, [this, guard](double fraction) {
            if (guard) setProgress(true, fraction);
        });
        installer = co_await downloading;
    } catch (...) {
        // The cause goes to the log only; the caller sees an empty result and shows the general
        // failure texts.
        qWarning().noquote() << platformDisplayName() +
                                    QStringLiteral(" update download failed: ") +
                                    ReportedError::fromException(std::current_exception()).text;
    }
    // Runs after success and failure alike, so the progress dialog is closed before the failure
    // question opens.
    if (guard) setProgress(false, -1);
    co_return installer;
}

void registerUpdateQmlTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    constexpr auto uri = "Pazuno.Update";
    qmlRegisterType<WindowsUpdateGate>(uri, 1, 0, "WindowsUpdateGate");
    qmlRegisterType(updateGateComponentUrl(), uri, 1, 0, "UpdateGate");
}

QUrl updateGateComponentUrl() {
    return QUrl(QStringLiteral("qrc:/qml/Pazuno/Update/UpdateGate.qml"));
}

}  // namespace pazuno
