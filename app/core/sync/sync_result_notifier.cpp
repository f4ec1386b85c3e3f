/*
 * Chooses a notice for a completed sync run and hands it to the registered presenter.
 * onRunCompleted gathers the engine's flags and the screen state into a context, syncNoticeFor
 * picks a toast, a dialog or nothing from it, and the presenter shows the outcome. The choice
 * depends on its arguments alone; the engine callbacks, the presenter and the screen test live in
 * one static state shared by the whole process. SyncNoticeBridge is a presenter that registers
 * itself while attached and passes notices on by signal.
 */
#include "core/sync/sync_result_notifier.h"

#include <QDebug>
#include <QStringList>

#include "core/utils/host_diagnostics.h"
#include "core/widgets/sync_indicators.h"

namespace pazuno {

QString syncOps(std::int64_t count) {
    return QString::number(count) + QStringLiteral(" operation") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

QVariantMap SyncNotice::toMap() const {
    // The enum values serve as indexes, so both arrays must keep the order of Kind and Tone; a new
    // enumerator needs its name at the same position.
    const char* kinds[] = {"none", "toast", "dialog", "fallbackToast"};
    const char* tones[] = {"success", "warning", "error"};
    QVariantMap map{{QStringLiteral("kind"), QString::fromLatin1(kinds[int(kind)])},
                    {QStringLiteral("tone"), QString::fromLatin1(tones[int(tone)])},
                    {QStringLiteral("title"), title},
                    {QStringLiteral("description"), description},
                    {QStringLiteral("tapOpensIssues"), tapOpensIssues},
                    {QStringLiteral("durationMs"), durationMs},
                    {QStringLiteral("body"), body},
                    {QStringLiteral("hasIssues"), hasIssues},
                    {QStringLiteral("confirmLabel"), confirmLabel},
                    {QStringLiteral("hasCancel"), cancelLabel.has_value()},
                    {QStringLiteral("cancelLabel"), cancelLabel.value_or(QString())},
                    {QStringLiteral("confirmOpensIssues"), confirmOpensIssues},
                    {QStringLiteral("message"), message}};
    return map;
}

namespace {

SyncNotice toast(const SyncRunResult& r, const SyncNoticeContext& context) {
    SyncNotice notice;
    const std::int64_t problems = r.failed + r.conflicts;
    // This holds even when entries are still pending: 0 synced, 0 problems and 5 pending show no
    // toast.
    if (r.synced == 0 && problems == 0) return notice;  // nothing to do stays silent
    // An automatic run without a screen is dropped, whereas a manual one falls back to a plain
    // message.
    if (!context.hasScreen) return notice;
    notice.kind = SyncNotice::Kind::toast;
    notice.durationMs = 4000;
    if (problems == 0) {
        notice.tone = SyncNotice::Tone::success;
        notice.title = QStringLiteral("Synced ") + syncOps(r.synced);
        if (r.pending > 0)
            notice.description = QString::number(r.pending) + QStringLiteral(" still pending.");
        return notice;
    }
    notice.tone = SyncNotice::Tone::warning;
    // Conflicts are counted as failures here: 2 failed and 1 conflict read "3 operations failed to
    // sync".
    notice.title = syncOps(problems) + QStringLiteral(" failed to sync");
    // With 3 synced and none to review, the description becomes "Synced 3 operations. Will retry
    // automatically."
    QStringList parts;
    if (r.synced > 0) parts << QStringLiteral("Synced ") + syncOps(r.synced) + QStringLiteral(".");
    parts << (r.needsReview == 0 ? QStringLiteral("Will retry automatically.")
                                 : QStringLiteral("Tap to review in Sync Issues."));
    notice.description = parts.join(QLatin1Char(' '));
    // On the sync-issues screen itself a tap would lead nowhere new, so it is not offered.
    notice.tapOpensIssues = r.needsReview > 0 && !context.onSyncIssuesScreen;
    return notice;
}

SyncNotice dialog(const SyncRunResult& r, const SyncNoticeContext& context) {
    SyncNotice notice;
    const bool issues =
        r.busy || r.pending > 0 || r.conflicts > 0 || r.failed > 0 || r.needsReview > 0;
    if (!context.hasScreen) {
        notice.kind = SyncNotice::Kind::fallbackToast;
        const bool bad = r.busy || r.pending > 0 || r.conflicts > 0 || r.failed > 0;
        notice.tone = bad ? SyncNotice::Tone::error : SyncNotice::Tone::success;
        notice.message = r.message;
        return notice;
    }
    notice.kind = SyncNotice::Kind::dialog;
    const bool offersIssues = r.needsReview > 0 && !context.onSyncIssuesScreen;
    QStringList lines;
    if (r.synced > 0) lines << QStringLiteral("Synced: ") + syncOps(r.synced);
    if (r.failed > 0) lines << QStringLiteral("Failed: ") + syncOps(r.failed);
    if (r.conflicts > 0) lines << QStringLiteral("Conflicts: ") + syncOps(r.conflicts);
    if (r.pending > 0) lines << QStringLiteral("Still pending: ") + QString::number(r.pending);
    if (r.needsReview > 0)
        lines << QStringLiteral("Needs review: ") + QString::number(r.needsReview);
    notice.body = r.message;
    // Counts of zero add no line, and when all are zero the blank line is left out too, so the
    // body is the message alone.
    if (!lines.isEmpty()) notice.body += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
    notice.hasIssues = issues;
    // Failures, conflicts or entries to review give the stronger title; 4 pending entries and
    // nothing else give "Sync Incomplete".
    if (issues)
        notice.title = (r.failed > 0 || r.conflicts > 0 || r.needsReview > 0)
                           ? QStringLiteral("Sync Finished With Issues")
                           : QStringLiteral("Sync Incomplete");
    else
        notice.title = QStringLiteral("Sync Complete");
    // Depends on entries to review, not on the issues flag: failures with none to review still get
    // the issues title but only an "OK" button.
    if (offersIssues) {
        notice.confirmLabel = QStringLiteral("View Issues");
        notice.confirmOpensIssues = true;
        notice.cancelLabel = QStringLiteral("Close");
    } else {
        notice.confirmLabel = QStringLiteral("OK");
    }
    return notice;
}

}  // namespace

SyncNotice syncNoticeFor(const SyncRunResult& result, SyncTrigger trigger,
                         const SyncNoticeContext& context) {
    // Tested before the trigger, so even a refused manual request opens no dialog.
    if (result.busy) return {};
    switch (trigger) {
        case SyncTrigger::automatic:
            // A manual run reports through its own dialog, so an automatic result published
            // meanwhile stays quiet.
            if (context.engineAttached && context.manualSyncRunning) return {};
            return toast(result, context);
        case SyncTrigger::manual:
            // Another manual pass will follow, so this one stays quiet and the user does not get a
            // dialog for each pass.
            if (context.engineAttached && context.manualRerunRequested) return {};
            return dialog(result, context);
        case SyncTrigger::silent:
            break;
    }
    return {};
}

namespace {
struct NotifierState {
    std::optional<SyncEngineState> engine;
    // Not owned. Whoever registers a presenter must clear it before the object dies, as the
    // bridge's destructor does.
    SyncNoticePresenter* presenter = nullptr;
    std::function<bool()> onSyncIssuesScreen;
};
NotifierState& state() {
    static NotifierState s;
    return s;
}
// An empty function or one that throws counts as "no", so a failing query cannot keep a result
// from being handled.
bool ask(const std::function<bool()>& question) {
    try {
        return question && question();
    } catch (...) {
        return false;
    }
}
}  // namespace

void SyncResultNotifier::attach(SyncEngineState engine) { state().engine = std::move(engine); }
void SyncResultNotifier::detach() { state().engine.reset(); }
void SyncResultNotifier::setPresenter(SyncNoticePresenter* presenter) {
    state().presenter = presenter;
}
SyncNoticePresenter* SyncResultNotifier::presenter() { return state().presenter; }
void SyncResultNotifier::setSyncIssuesScreenTest(std::function<bool()> test) {
    state().onSyncIssuesScreen = std::move(test);
}

void SyncResultNotifier::onRunCompleted(const SyncRunResult& result, SyncTrigger trigger) {
    auto& s = state();
    SyncNoticeContext context;
    context.engineAttached = s.engine.has_value();
    if (s.engine) {
        context.manualSyncRunning = ask(s.engine->isManualSyncRunning);
        context.manualRerunRequested = ask(s.engine->manualRerunRequested);
    }
    context.hasScreen = s.presenter && s.presenter->hasScreen();
    context.onSyncIssuesScreen = ask(s.onSyncIssuesScreen);
    const SyncNotice notice = syncNoticeFor(result, trigger, context);
    // The presenter needs its own test: without one, hasScreen is false and a manual run still
    // yields a fallback toast.
    if (notice.kind == SyncNotice::Kind::none || !s.presenter) return;
    s.presenter->show(notice);
}

SyncNoticeBridge::SyncNoticeBridge(QObject* parent) : QObject(parent) {}

SyncNoticeBridge::~SyncNoticeBridge() {
    // Another bridge may have registered since; its registration must survive the end of this one.
    if (SyncResultNotifier::presenter() == this) SyncResultNotifier::setPresenter(nullptr);
}

void SyncNoticeBridge::setAttached(bool attached) {
    if (m_attached == attached) return;
    m_attached = attached;
    if (attached)
        SyncResultNotifier::setPresenter(this);
    else if (SyncResultNotifier::presenter() == this)
        SyncResultNotifier::setPresenter(nullptr);
    // Emitted after the registration has changed, so a handler already finds the new presenter.
    emit attachedChanged();
}

void SyncNoticeBridge::show(const SyncNotice& notice) {
    // The end-to-end tests read what was shown: its title and the button that opens the
    // sync issues, when it offers one.
    if (hostDiagnostics()) {
        QString line = QStringLiteral("[App] sync notice: ") + notice.title;
        if (notice.confirmOpensIssues) line += QStringLiteral(" (") + notice.confirmLabel + u')';
        qInfo().noquote() << line;
    }
    // Nothing is queued: a notice sent while no handler is connected is lost.
    emit noticeRequested(notice.toMap());
}

void SyncNoticeBridge::openSyncIssues() {
    // The handler is looked up at each call; while none is set, the request does nothing.
    if (const auto& open = SyncIndicatorSources::instance().openSyncIssues) open();
}

}  // namespace pazuno
