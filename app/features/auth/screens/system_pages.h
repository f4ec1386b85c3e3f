#pragma once
// The full-screen pages outside the signed-in shell: the app-lock page's unlock
// attempts, the maintenance page's texts and its "check again", and where the error
// and connection-error pages lead.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

namespace pazuno {

// What the maintenance page reads of remote configuration. The remote-configuration
// service registers itself under this interface; without one the page shows the
// default texts and "check again" finds maintenance still on.
class MaintenancePageSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual bool isMaintenanceMode() const = 0;
    [[nodiscard]] virtual QString maintenanceTitle() const = 0;
    [[nodiscard]] virtual QString maintenanceMessage() const = 0;
    // Fetches and activates the values; never fails.
    virtual QCoro::Task<> fetchAndActivate() = 0;
signals:
    void maintenanceChanged();
};

QString defaultMaintenanceTitle();
QString defaultMaintenanceMessage();

// One per app-lock page.
class AppLockPageController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString message READ message NOTIFY failedChanged)
public:
    explicit AppLockPageController(QObject* parent = nullptr);
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] QString message() const;
    // Asks the app-lock service to unlock; a refusal switches to the retry text for good.
    Q_INVOKABLE void unlock();
    QCoro::Task<> runUnlock();

signals:
    void failedChanged();

private:
    bool m_failed = false;
};

// One per maintenance page.
class MaintenancePageController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString message READ message NOTIFY textsChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
public:
    explicit MaintenancePageController(QObject* parent = nullptr);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool checking() const { return m_checking; }
    // Fetches the configuration again; leaves for "/splash" once maintenance is over.
    Q_INVOKABLE void checkAgain();
    QCoro::Task<> runCheckAgain();

signals:
    void textsChanged();
    void checkingChanged();

private:
    void setChecking(bool checking);
    bool m_checking = false;
};

// Navigation of the pages without state of their own.
class SystemPages final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The error page's "Go back": pops when the router can, else goes to "/splash".
    Q_INVOKABLE static void leaveErrorPage();
    // "Try again" of the connection-error page, whatever the connection.
    Q_INVOKABLE static void goToSplash();
    Q_INVOKABLE static bool canGoBack();
    Q_INVOKABLE static void goBack();
    Q_INVOKABLE static void go(const QString& location);
    Q_INVOKABLE static void push(const QString& location);
};

}  // namespace pazuno
