/*
 * Keeps one running instance per user through a lock file and carries a later start's request to
 * the holder over a local socket. The holder calls create, then listen, which refuses without the
 * lock; each connection then goes to serve on the event loop. The later start uses plain blocking
 * system calls, since no event loop runs there yet. Both ends derive the socket path from the same
 * name and share the constants that make up the messages.
 */
#include "platform/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/window.h"

namespace pazuno::host::platform {

namespace {
constexpr qsizetype kMaxLine = 4096;
const QByteArray kRaised = QByteArrayLiteral("raised\n");
const QByteArray kNotFound = QByteArrayLiteral("not-found\n");
const QByteArray kVerb = QByteArrayLiteral("bring-forward");

// The effective user id keeps two users' files apart: "app" becomes "app-1000" for user 1000.
QString baseName(const QString& name) {
    return name + QLatin1Char('-') + QString::number(::geteuid());
}

QString runtimeFolder() {
    // Per user and private (0700); Qt creates a private fallback when XDG_RUNTIME_DIR is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// Asks the kernel who is at the other end; when it cannot tell, the peer counts as another user.
bool sameUser(qintptr descriptor) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
        0)
        return false;
    return credentials.uid == ::geteuid();
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // The remaining time is cut to whole milliseconds, so less than one counts as passed.
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        // An error or hang-up on fd also ends the wait with true; the send or recv that follows
        // reports it.
        if (n > 0) return true;
        // A signal only interrupts the wait: the loop goes round with the time that is left.
        if (n < 0 && errno != EINTR) return false;
    }
}
}  // namespace

QByteArray bringForwardRequest(const QString& className, const QString& title) {
    // Tabs and line ends cannot occur in either field: they are dropped.
    auto clean = [](QString s) {
        s.remove(QLatin1Char('\t'));
        s.remove(QLatin1Char('\n'));
        s.remove(QLatin1Char('\r'));
        return s.toUtf8();
    };
    return kVerb + '\t' + clean(className) + '\t' + clean(title) + '\n';
}

std::optional<std::pair<QString, QString>> parseBringForwardRequest(const QByteArray& line) {
    if (line.size() > kMaxLine || !line.endsWith('\n')) return std::nullopt;
    const QList<QByteArray> parts = line.chopped(1).split('\t');
    // An empty title is let through, an empty class name is not; a fourth field refuses the whole
    // line.
    if (parts.size() != 3 || parts[0] != kVerb || parts[1].isEmpty()) return std::nullopt;
    return std::make_pair(QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]));
}

QString NamedMutex::lockPathFor(const QString& name) {
    return runtimeFolder() + QLatin1Char('/') + baseName(name) + QStringLiteral(".lock");
}

QString NamedMutex::socketPathFor(const QString& name) {
    return runtimeFolder() + QLatin1Char('/') + baseName(name) + QStringLiteral(".socket");
}

NamedMutex::NamedMutex(QString lockPath, QString socketPath)
    : m_lockPath(std::move(lockPath)), m_socketPath(std::move(socketPath)) {}

NamedMutex::~NamedMutex() {
    // The socket goes first, while the lock is still held. Were the lock released earlier, a new
    // holder could open its socket at the same path and lose the file to this close.
    if (m_server) m_server->close();  // removes the socket file
    if (m_lock) m_lock->unlock();
}

std::unique_ptr<NamedMutex> NamedMutex::create(const QString& name, bool* alreadyExists) {
    *alreadyExists = false;
    const QString folder = runtimeFolder();
    if (folder.isEmpty() || !QDir(folder).exists()) return nullptr;
    std::unique_ptr<NamedMutex> mutex(new NamedMutex(lockPathFor(name), socketPathFor(name)));
    mutex->m_lock = std::make_unique<QLockFile>(mutex->m_lockPath);
    // Never stale by age: the instance may run for weeks. A dead holder is detected by its pid.
    mutex->m_lock->setStaleLockTime(0);
    if (mutex->m_lock->tryLock(0)) return mutex;
    if (mutex->m_lock->error() == QLockFile::LockFailedError) {
        *alreadyExists = true;
        // Without its lock object the guard only reports: listen turns it down and the destructor
        // has nothing to release.
        mutex->m_lock.reset();
        return mutex;
    }
    return nullptr;
}

bool NamedMutex::listen() {
    if (!m_lock || !m_lock->isLocked()) return false;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a process that died.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        qWarning().noquote() << "[Host] the single-instance socket could not be opened:"
                             << m_server->errorString();
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) serve(socket);
    });
    return true;
}

void NamedMutex::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!sameUser(socket->socketDescriptor())) {
        qWarning().noquote() << "[Host] refused a single-instance request from another user";
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        // A line may arrive in pieces, so an incomplete one waits for the next readyRead, but not
        // beyond 4096 bytes.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxLine) socket->abort();
            return;
        }
        // One byte more than the limit is read, so that a line of 4097 bytes reaches the parser
        // and is refused there by its size.
        const auto request = parseBringForwardRequest(socket->readLine(kMaxLine + 1));
        if (!request) {
            socket->abort();
            return;
        }
        const WindowHandle window = findWindow(request->first, request->second);
        if (window) {
            if (isMinimized(window)) showWindow(asQWindow(window), ShowCommand::restore);
            setForegroundWindow(window);
        }
        socket->write(window ? kRaised : kNotFound);
        // Unlike abort, this lets the answer just written leave before the socket closes.
        socket->disconnectFromServer();
        emit bringForwardRequested(window != nullptr);
    });
}

BringForwardResult bringRunningInstanceForward(const QString& mutexName, const QString& className,
                                               const QString& title, int timeoutMs) {
    // Sending and waiting for the answer share this deadline: of 800 ms, 300 spent sending leave
    // 500.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const QByteArray path = QFile::encodeName(NamedMutex::socketPathFor(mutexName));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing zero: with the 108 bytes of sun_path on Linux, 107
    // is the longest that fits.
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return BringForwardResult::noAnswer;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return BringForwardResult::noAnswer;
    auto result = BringForwardResult::noAnswer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const QByteArray request = bringForwardRequest(className, title);
        qsizetype sent = 0;
        while (sent < request.size() && waitFor(fd, POLLOUT, deadline)) {
            // Without MSG_NOSIGNAL a holder that hangs up early would end this process with
            // SIGPIPE; with it the call just fails.
            const ssize_t n = ::send(fd, request.constData() + sent,
                                     static_cast<size_t>(request.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
        }
        QByteArray answer;
        // Nothing is awaited unless the whole request went out. Reading stops at a line end or
        // from 64 bytes on, so the answer never exceeds 63 + 64 = 127 bytes.
        while (sent == request.size() && !answer.contains('\n') && answer.size() < 64 &&
               waitFor(fd, POLLIN, deadline)) {
            char buffer[64];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, n);
        }
        // Both constants include the line end, so an answer cut off halfway stays noAnswer.
        if (answer.startsWith(kRaised))
            result = BringForwardResult::raised;
        else if (answer.startsWith(kNotFound))
            result = BringForwardResult::notFound;
    }
    ::close(fd);
    return result;
}

}  // namespace pazuno::host::platform
