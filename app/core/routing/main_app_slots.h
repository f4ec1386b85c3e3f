#pragma once
// What the application root (MainApp) shows besides the router's pages, set by the
// features that own them:
// - the update gate: a component drawn over the routed content, transparent while it
//   has nothing to say, that opens its dialogs above every page. Empty (the default):
//   the slot stays empty.
// - the version shown by the splash ("" when it could not be read).
// - the loading overlay: shown while any LoadingHold lives (`MainAppSlots.loading`); while
//   shown it covers the window and takes every tap, key and back request.
// - reduced motion: when the user asked for it (the REDUCE_MOTION setting), pages
//   appear without their transition and the splash shows its end state at once. Test
//   runs and screenshots set it, so what they see does not depend on timing.

#include <QObject>
#include <QUrl>

namespace pazuno {

class MainAppSlots final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl updateGate READ updateGate WRITE setUpdateGate NOTIFY updateGateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
public:
    static MainAppSlots& instance();

    [[nodiscard]] QUrl updateGate() const { return m_updateGate; }
    void setUpdateGate(const QUrl& component);
    // Whether a LoadingHold lives.
    [[nodiscard]] bool loading() const { return m_holds > 0; }
    [[nodiscard]] QString version() const { return m_version; }
    void setVersion(const QString& version);
    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    // Whether the setting's text asks for reduced motion ("1", "true", "yes", "on").
    static bool asksForReducedMotion(const QString& value);

signals:
    void updateGateChanged();
    void loadingChanged();
    void versionChanged();
    void reduceMotionChanged();

private:
    friend class LoadingHold;
    MainAppSlots();
    void addHold();
    void dropHold();

    QUrl m_updateGate;
    int m_holds = 0;
    QString m_version;
    bool m_reduceMotion = false;
};

// A hold on the window-wide loading overlay, which shows while at least one hold lives.
// Work that needs the overlay takes a hold when it starts and keeps it until it has ended
// however it ends (a local in its coroutine, or moved into one). Each hold ends only
// itself: work run inside other work (a sale deleted from its detail page) never takes
// down the overlay its caller still holds.
class LoadingHold {
public:
    LoadingHold();
    ~LoadingHold();
    LoadingHold(LoadingHold&& other) noexcept;
    LoadingHold& operator=(LoadingHold&& other) noexcept;
    LoadingHold(const LoadingHold&) = delete;
    LoadingHold& operator=(const LoadingHold&) = delete;
    // Ends the hold before the object goes (nothing when it already ended).
    void release();

private:
    bool m_held = true;
};

}  // namespace pazuno
