#pragma once
// Turns every published sync result into what the user sees: a short toast for runs
// the engine started itself, a dialog for runs the user asked for, nothing for runs
// other code asked for and for refused busy requests.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/sync/sync_run_result.h"

namespace pazuno {

// "1 operation", "2 operations", "0 operations".
QString syncOps(std::int64_t count);

struct SyncNotice {
    enum class Kind {
        none,
        toast,          // the flat toast of an automatic run
        dialog,         // the dialog of a manual run
        fallbackToast,  // a manual run's message when no screen can hold a dialog
    };
    enum class Tone { success, warning, error };
    Kind kind = Kind::none;
    Tone tone = Tone::success;
    QString title;
    QString description;          // toast; may be empty
    bool tapOpensIssues = false;  // toast: a tap dismisses it and opens the sync issues
    int durationMs = 4000;
    QString body;                        // dialog: the message, then the count lines
    bool hasIssues = false;              // dialog: sync-problem icon; without, the green cloud-done
    QString confirmLabel;                // dialog
    std::optional<QString> cancelLabel;  // dialog: "Close" when the issues are offered
    bool confirmOpensIssues = false;
    QString message;  // fallback toast: the run's message

    [[nodiscard]] QVariantMap toMap() const;
};

// What the choice depends on, read at the moment of publication.
struct SyncNoticeContext {
    bool engineAttached = false;
    bool manualSyncRunning = false;     // the engine's isManualSyncRunning
    bool manualRerunRequested = false;  // a manual pass will run once more
    bool hasScreen = false;             // a screen is there to show a notice on
    bool onSyncIssuesScreen = false;
};

[[nodiscard]] SyncNotice syncNoticeFor(const SyncRunResult& result, SyncTrigger trigger,
                                       const SyncNoticeContext& context);

// Shows notices; the application root's notice host implements it.
class SyncNoticePresenter {
public:
    virtual ~SyncNoticePresenter() = default;
    [[nodiscard]] virtual bool hasScreen() const = 0;
    virtual void show(const SyncNotice& notice) = 0;
};

// What the notifier reads of the sync engine when a result is published.
struct SyncEngineState {
    std::function<bool()> isManualSyncRunning;
    std::function<bool()> manualRerunRequested;
};

class SyncResultNotifier {
public:
    // Called once at start-up, right after the sync engine is registered; the engine then
    // calls onRunCompleted for every published result.
    static void attach(SyncEngineState engine);
    static void detach();
    static void onRunCompleted(const SyncRunResult& result, SyncTrigger trigger);

    static void setPresenter(SyncNoticePresenter* presenter);
    [[nodiscard]] static SyncNoticePresenter* presenter();
    // Whether the sync-issues screen is showing (the router's current route); false when
    // the router cannot be read.
    static void setSyncIssuesScreenTest(std::function<bool()> test);
};

// The QML side of the notices: the application root places one SyncNoticeHost, which
// shows what this object asks for.
class SyncNoticeBridge : public QObject, public SyncNoticePresenter {
    Q_OBJECT
    Q_PROPERTY(bool attached READ attached WRITE setAttached NOTIFY attachedChanged)
public:
    explicit SyncNoticeBridge(QObject* parent = nullptr);
    ~SyncNoticeBridge() override;

    [[nodiscard]] bool attached() const { return m_attached; }
    void setAttached(bool attached);

    [[nodiscard]] bool hasScreen() const override { return m_attached; }
    void show(const SyncNotice& notice) override;

    // Opens the sync issues (a toast tap or the dialog's "View Issues").
    Q_INVOKABLE void openSyncIssues();

signals:
    void attachedChanged();
    void noticeRequested(const QVariantMap& notice);

private:
    bool m_attached = false;
};

}  // namespace pazuno
