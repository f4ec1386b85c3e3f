#pragma once
// Whether money amounts are masked on screen. Hidden at first install; the
// user's choice ("pazuno_hide_amounts") is kept across restarts; every sign-out
// hides them again in memory only, so the next user of the counter does not
// see the takings while the stored choice still applies at the next start. A choice
// the device cannot keep is said in a toast, never left looking saved.

#include <qcoro/qcorotask.h>

#include <QObject>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

class SecureStorageService;

class AmountVisibilityService : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool hidden READ hidden NOTIFY hiddenChanged)
public:
    // Reads the stored choice (hidden when none).
    explicit AmountVisibilityService(SecureStorageService& storage, QObject* parent = nullptr);

    static AmountVisibilityService& to();

    // Watches the session (when a SessionWatch is registered): sign-out hides amounts.
    void onInit() override;

    [[nodiscard]] bool hidden() const { return m_hidden; }
    // Sets the value at once, then stores it. When the device cannot keep it (a full disk)
    // the user is told so (setting_not_saved.h) and amounts are hidden for the rest of the run.
    QCoro::Task<> setHidden(bool hidden);
    QCoro::Task<> toggle() { return setHidden(!m_hidden); }
    // For the eye button: flips and stores without waiting.
    Q_INVOKABLE void toggleHidden() { toggle(); }

signals:
    void hiddenChanged();

private:
    void assign(bool hidden);

    SecureStorageService& m_storage;
    bool m_hidden = true;
};

}  // namespace pazuno
