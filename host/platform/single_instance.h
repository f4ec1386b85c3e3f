#pragma once
// The named single-instance guard and the road by which a second start asks the
// running instance to bring its window forward.
//
// The "mutex" is a lock file in the user's runtime folder (private to the user,
// 0700), named from the mutex name and the user id. Only its existence matters:
// a live holder marks the running instance; the lock of a process that died is
// taken over. The running instance also listens on a local socket beside it; a
// second start connects, names the window class and title it looks for, and the
// running instance restores and raises that window if it has one. Requests are
// only accepted from processes of the same user (checked on the socket's peer
// credentials), and they can do nothing but bring a window forward.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace pazuno::host::platform {

class NamedMutex final : public QObject {
    Q_OBJECT
public:
    // Creates or opens the mutex called name for the current user. Null when it cannot be
    // created (no runtime folder, for example): the caller then runs unguarded.
    // alreadyExists is set when another live process holds it.
    static std::unique_ptr<NamedMutex> create(const QString& name, bool* alreadyExists);
    ~NamedMutex() override;

    // Starts answering bring-forward requests (the running instance only). Call with an
    // application object present; requests are served from its event loop.
    bool listen();

    [[nodiscard]] QString lockPath() const { return m_lockPath; }
    [[nodiscard]] QString socketPath() const { return m_socketPath; }

    // Paths for name and the current user.
    static QString lockPathFor(const QString& name);
    static QString socketPathFor(const QString& name);

signals:
    // A request of the same user was served; raised tells whether a window was found.
    void bringForwardRequested(bool raised);

private:
    NamedMutex(QString lockPath, QString socketPath);
    void serve(class QLocalSocket* socket);

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

enum class BringForwardResult { raised, notFound, noAnswer };

// Asks the instance that holds the mutex called name to restore and raise its top-level
// window of that class and title. Blocks for at most timeoutMs in all; needs no
// application object (it runs before one exists).
BringForwardResult bringRunningInstanceForward(const QString& mutexName, const QString& className,
                                               const QString& title, int timeoutMs = 800);

// The protocol, exposed for tests: one request line and one answer line, UTF-8.
QByteArray bringForwardRequest(const QString& className, const QString& title);
std::optional<std::pair<QString, QString>> parseBringForwardRequest(const QByteArray& line);

}  // namespace pazuno::host::platform
