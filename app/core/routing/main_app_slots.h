#pragma once
// What the application root (MainApp) shows besides the router's pages, set by the
// features that own them:
// - the update gate: a component drawn over the routed content, transparent while it
//   has nothing to say, that opens its dialogs above every page. Empty (the default):
//   the slot stays empty.
// - the version shown by the splash ("" when it could not be read).
// - the loading overlay: any screen shows and hides the global overlay here
//   (`MainAppSlots.loading = true`); while shown it covers the window and takes every
//   tap, key and back request.
// - reduced motion: when the user asked for it (the REDUCE_MOTION setting), pages
//   appear without their transition and the splash shows its end state at once. Test
//   runs and screenshots set it, so what they see does not depend on timing.

#include <QObject>
#include <QUrl>

namespace pazuno {

class MainAppSlots final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl updateGate READ updateGate WRITE setUpdateGate NOTIFY updateGateChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
public:
    static MainAppSlots& instance();

    [[nodiscard]] QUrl updateGate() const { return m_updateGate; }
    void setUpdateGate(const QUrl& component);
    [[nodiscard]] bool loading() const { return m_loading; }
    void setLoading(bool loading);
    [[nodiscard]] QString version() const { return m_version; }
    void setVersion(const QString& version);
    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    // Whether the setting's text asks for reduced motion ("1", "true", "yes", "on").
    static bool asksForReducedMotion(const QString& value);
    Q_INVOKABLE void showLoading() { setLoading(true); }
    Q_INVOKABLE void hideLoading() { setLoading(false); }

signals:
    void updateGateChanged();
    void loadingChanged();
    void versionChanged();
    void reduceMotionChanged();

private:
    MainAppSlots();

    QUrl m_updateGate;
    bool m_loading = false;
    QString m_version;
    bool m_reduceMotion = false;
};

}  // namespace pazuno
