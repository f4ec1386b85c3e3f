#pragma once
// The update gate's logic: five seconds (a setting) after the gate is first
// shown it checks for an update once, offers it, downloads it behind a progress
// dialog and hands over to the installer; a failed download is offered again
// with the failure texts for as long as the user accepts. A mandatory update's
// offer has no way to decline. A hand-over that cannot start (the installer is not a
// program this system runs) leaves the program open with an error toast.
//
// The QML component UpdateGate (qrc:/qml/Pazuno/Update/UpdateGate.qml) draws the
// dialogs with the kit: it answers askRequested() through answer() and shows
// the progress dialog while progressVisible is true. Without a window
// (dialogsAttached false) an offer counts as declined and a download as failed.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/update/windows_update_service.h"
#include "core/utils/completer.h"

namespace pazuno {

class Clock;
class ClockTimer;

class WindowsUpdateGate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dialogsAttached READ dialogsAttached WRITE setDialogsAttached NOTIFY
                   dialogsAttachedChanged)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY progressChanged)
    // The downloaded fraction, or -1 while it is not known (the bar is indeterminate).
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText CONSTANT)
    Q_PROPERTY(QString laterLabel READ laterLabel CONSTANT)

public:
    // What every gate uses unless told otherwise (tests set a fake clock and service).
    struct Defaults {
        Clock* clock = nullptr;  // null: the system clock
        std::function<std::shared_ptr<WindowsUpdateService>()> makeService;
    };
    static void setDefaults(Defaults defaults);

    explicit WindowsUpdateGate(QObject* parent = nullptr);
    ~WindowsUpdateGate() override;

    // The delay before the check: the setting UPDATE_CHECK_DELAY_SECONDS (5 by default;
    // a negative value turns the check off).
    static std::optional<std::chrono::milliseconds> checkDelay();

    [[nodiscard]] bool dialogsAttached() const { return m_dialogsAttached; }
    void setDialogsAttached(bool attached);
    [[nodiscard]] bool progressVisible() const { return m_progressVisible; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] static QString progressText();
    [[nodiscard]] static QString laterLabel();

    // Schedules the one check of this run; later calls do nothing.
    Q_INVOKABLE void start();
    // The user's answer to the offer askId: accepted only by the confirm button.
    Q_INVOKABLE void answer(int askId, bool accepted);

    // The offer and failure texts (title, message, confirm label).
    struct Texts {
        QString title;
        QString message;
        QString confirm;
    };
    static Texts offerTexts(const WindowsUpdate& update);
    static Texts failureTexts();
    // The error toast of a hand-over that could not start (the program stays open).
    static QString installFailureText();

signals:
    void dialogsAttachedChanged();
    void progressChanged();
    // Open the confirmation dialog; mandatory: no cancel button, not closed from outside.
    void askRequested(int askId, const QString& title, const QString& message,
                      const QString& confirmLabel, bool mandatory);
    // The whole offer ended: declined, nothing newer, or the hand-over failed.
    void finished();

private:
    QCoro::Task<> checkForUpdate();
    QCoro::Task<bool> ask(const Texts& texts, bool mandatory);
    QCoro::Task<std::optional<QString>> download(const WindowsUpdate& update);
    std::shared_ptr<WindowsUpdateService> service();
    void setProgress(bool visible, double value);

    Clock& m_clock;
    std::unique_ptr<ClockTimer> m_timer;
    std::shared_ptr<WindowsUpdateService> m_service;
    bool m_started = false;
    bool m_dialogsAttached = false;
    bool m_progressVisible = false;
    double m_progress = -1;
    int m_askId = 0;
    std::optional<Completer<bool>> m_answer;
};

// Registers the module Pazuno.Update: WindowsUpdateGate and the UpdateGate component.
void registerUpdateQmlTypes();
// The UpdateGate component, for the application root's update-gate slot.
QUrl updateGateComponentUrl();

}  // namespace pazuno
