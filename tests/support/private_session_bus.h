#pragma once
// A D-Bus session bus of the test's own (a dbus-daemon child process), so fake desktop
// services can be put on it without touching the user's bus. It starts no service by
// itself: a desktop portal or notification daemon installed on the machine is never
// activated on it, so a name the test leaves free stays free.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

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
        // The session bus's usual rules, without the folders of activatable services.
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly)) return false;
        // Plain literals: moc reads this header and does not follow raw strings.
        const QString rules =
            QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                "1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig>\n"
                "  <type>session</type>\n"
                "  <listen>unix:tmpdir=%1</listen>\n"
                "  <auth>EXTERNAL</auth>\n"
                "  <policy context=\"default\">\n"
                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                "    <allow eavesdrop=\"true\"/>\n"
                "    <allow own=\"*\"/>\n"
                "  </policy>\n"
                "</busconfig>\n")
                .arg(m_folder.path());
        file.write(rules.toUtf8());
        file.close();
        m_daemon.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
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
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/bus-XXXXXX")};
    QProcess m_daemon;
    QString m_address;
};

}  // namespace pazuno::test
