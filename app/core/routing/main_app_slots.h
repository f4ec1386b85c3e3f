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

#include <QObject>
#include <QUrl>

namespace pazuno {

class MainAppSlots final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl updateGate READ updateGate WRITE setUpdateGate NOTIFY updateGateChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
public:
    static MainAppSlots& instance();

    [[nodiscard]] QUrl updateGate() const { return m_updateGate; }
    void setUpdateGate(const QUrl& component);
    [[nodiscard]] bool loading() const { return m_loading; }
    void setLoading(bool loading);
    [[nodiscard]] QString version() const { return m_version; }
    void setVersion(const QString& version);
    Q_INVOKABLE void showLoading() { setLoading(true); }
    Q_INVOKABLE void hideLoading() { setLoading(false); }

signals:
    void updateGateChanged();
    void loadingChanged();
    void versionChanged();

private:
    QUrl m_updateGate;
    bool m_loading = false;
    QString m_version;
};

}  // namespace pazuno
