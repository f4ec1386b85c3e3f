#pragma once
// A D-Bus session bus of the test's own (a dbus-daemon child process), so fake desktop
// services can be put on it without touching the user's bus.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace pazuno::test {

class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus() { stop(); }

    // Whether dbus-daemon can be found at all (tests skip without it).
    static bool available() {
        return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
    }

    // Starts the daemon and reads its address; false when it did not come up.
    bool start() {
        m_daemon.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000)) return false;
        while (!m_daemon.canReadLine())
            if (!m_daemon.waitForReadyRead(5000)) return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }
    void stop() {
        if (m_daemon.state() == QProcess::NotRunning) return;
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }

    [[nodiscard]] const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

}  // namespace pazuno::test
