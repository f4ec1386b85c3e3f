// The desktop notifications library over the freedesktop notification service.

#include "pazuno/plugins/notifications.h"

#include <QAtomicInt>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification's body invokes.
const QString defaultAction = QStringLiteral("default");
// The notification service must answer within this time (milliseconds).
constexpr int callTimeoutMs = 5000;

// A null C string becomes an empty QString, so the later isEmpty() tests cover a null and an empty
// setting alike.
QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// The object behind the C handle. initialize() connects and queries the service,
// finishRegistration() records the outcome, and show() works only after a good one. Ready
// callbacks go out through answerLater(); clicks come in as D-Bus signals and are matched through
// m_shown. It needs a running event loop on its thread, which delivers the replies, the queued
// answers and the final deletion.
class Client : public QObject {
    Q_OBJECT
public:
    // Closes just a connection this client opened under its own name. The session bus connection
    // is shared by the whole process and must stay open.
    ~Client() override {
        if (!m_privateName.isEmpty()) QDBusConnection::disconnectFromBus(m_privateName);
    }

    void initialize(const PazunoNotificationSettings& settings,
                    PazunoNotificationActivated activated, PazunoNotificationsReady ready,
                    void* context) {
        if (m_initialised) {
            // Nothing changes; the caller still hears how the first registration went.
            answerLater(ready, context);
            return;
        }
        // Set before the outcome is known, so a failed registration is final for this client: a
        // later call reports the same failure and does not try again.
        m_initialised = true;
        m_activated = activated;
        m_context = context;
        m_appName = text(settings.appName);
        m_appId = text(settings.appId);
        m_activatorClsid = text(settings.activatorClsid);
        m_desktopEntry = text(settings.desktopEntry);
        m_iconPath = text(settings.iconPath);

        const QString address = text(settings.busAddress);
        if (address.isEmpty()) {
            m_connection = QDBusConnection::sessionBus();
        } else {
            // Qt finds connections by name, so each client needs its own: with a reused name two
            // clients would share a connection and the first destructor would close it for both.
            // The counter gives 0, 1, 2 and so on; relaxed order is enough because only uniqueness
            // matters.
            static QAtomicInt counter;
            m_privateName =
                QStringLiteral("pazuno-notifications-%1").arg(counter.fetchAndAddRelaxed(1));
            m_connection = QDBusConnection::connectToBus(address, m_privateName);
        }
        if (!m_connection.isConnected()) {
            // Even this immediate failure reaches the caller later, because finishRegistration()
            // queues the answer instead of calling ready here.
            finishRegistration(
                false,
                QStringLiteral("no D-Bus session bus: ") + m_connection.lastError().message(),
                ready, context);
            return;
        }
        // Signals only from the owner of the service's name, so another program on the
        // bus cannot fake a click.
        m_connection.connect(service, objectPath, interfaceName, QStringLiteral("ActionInvoked"),
                             this, SLOT(onActionInvoked(uint, QString)));
        m_connection.connect(service, objectPath, interfaceName,
                             QStringLiteral("NotificationClosed"), this,
                             SLOT(onNotificationClosed(uint, uint)));

        const auto call = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                         QStringLiteral("GetServerInformation"));
        // The call is asynchronous so that a slow service does not block the UI thread. The
        // watcher is a child of the client and goes away with it if no reply has come by then.
        auto* watcher =
            new QDBusPendingCallWatcher(m_connection.asyncCall(call, callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, ready, context] {
            watcher->deleteLater();
            // The four texts themselves are not used. Naming their types makes a reply with
            // another signature count as an error too.
            const QDBusPendingReply<QString, QString, QString, QString> reply = *watcher;
            if (reply.isError()) {
                finishRegistration(false,
                                   QStringLiteral("the notification service did not "
                                                  "answer: ") +
                                       reply.error().message(),
                                   ready, context);
            } else {
                finishRegistration(true, QString(), ready, context);
            }
        });
    }

    // True means the request was handed to the bus, not that the service accepted it; an error in
    // the reply only leaves the notification out of m_shown.
    bool show(const QString& title, const QString& body, const QString& argument) {
        if (!m_registered) return false;
        QVariantMap hints;
        if (!m_desktopEntry.isEmpty())
            hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
        auto call = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                   QStringLiteral("Notify"));
        // The order and the D-Bus types are fixed by the Notify method: 0u must stay unsigned (it
        // replaces no earlier notification) and -1 signed (the service chooses how long to show
        // it). Actions go in pairs of key and label, here "default" and "Open".
        call << m_appName << 0u << m_iconPath << title << body
             << QStringList{defaultAction, QStringLiteral("Open")} << hints << -1;
        auto* watcher =
            new QDBusPendingCallWatcher(m_connection.asyncCall(call, callTimeoutMs), this);
        // The service chooses the id, so the argument can be stored only once the reply brings it.
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, argument] {
            watcher->deleteLater();
            const QDBusPendingReply<uint> reply = *watcher;
            if (!reply.isError()) m_shown.insert(reply.value(), argument);
        });
        return true;
    }

    // Silences the client between destroy and its real deletion, when queued answers and signals
    // may still arrive. Those check m_stopped, so both steps are needed.
    void stop() {
        m_activated = nullptr;
        m_readyPending.clear();
        m_stopped = true;
    }

private slots:
    void onActionInvoked(uint id, const QString& action) {
        if (m_stopped || action != defaultAction) return;
        // The service's signals also report notifications of other programs, so an id that is
        // missing here is normal.
        const auto it = m_shown.constFind(id);
        if (it == m_shown.constEnd()) return;  // not one of ours
        // A local copy keeps the text valid during the callback, even if that callback changes
        // m_shown or destroys the client. The receiver must copy it to keep it longer.
        const QByteArray argument = it->toUtf8();
        if (m_activated) m_activated(m_context, argument.constData());
    }
    void onNotificationClosed(uint id, uint /*reason*/) { m_shown.remove(id); }

private:
    // A ready callback from a repeated initialize() call that came before the first registration
    // had finished.
    struct Waiting {
        PazunoNotificationsReady ready;
        void* context;
    };

    void finishRegistration(bool registered, const QString& error, PazunoNotificationsReady ready,
                            void* context) {
        m_registered = registered;
        m_error = error;
        // Must be set before answerLater() is called, which would otherwise put the callbacks back
        // on the waiting list. The first caller is answered first, then the others in the order
        // they asked.
        m_finished = true;
        answerLater(ready, context);
        for (const Waiting& w : std::exchange(m_readyPending, {})) answerLater(w.ready, w.context);
    }

    void answerLater(PazunoNotificationsReady ready, void* context) {
        if (!ready) return;
        if (!m_finished) {
            m_readyPending.push_back({ready, context});
            return;
        }
        // Queued, so ready never runs inside the caller's own call. Qt drops the queued call if
        // the client is deleted first.
        QMetaObject::invokeMethod(
            this,
            [this, ready, context] {
                if (m_stopped) return;
                // Holds the UTF-8 bytes while ready runs; the pointer is not valid afterwards.
                const QByteArray error = m_error.toUtf8();
                ready(context, m_registered ? 1 : 0, m_registered ? nullptr : error.constData());
            },
            Qt::QueuedConnection);
    }

    // QDBusConnection has no default constructor; initialize() replaces this value with the real
    // connection.
    QDBusConnection m_connection{QString()};
    QString m_privateName;
    bool m_initialised = false;
    bool m_finished = false;
    bool m_registered = false;
    bool m_stopped = false;
    QString m_error;
    PazunoNotificationActivated m_activated = nullptr;
    void* m_context = nullptr;
    std::vector<Waiting> m_readyPending;
    QString m_appName, m_appId, m_activatorClsid, m_desktopEntry, m_iconPath;
    // Notifications shown through this client and not yet closed: id -> argument.
    QHash<uint, QString> m_shown;
};

}  // namespace

extern "C" {

// The caller owns the returned handle and ends it with pazuno_notifications_destroy.
void* pazuno_notifications_create(void) { return new Client; }

void pazuno_notifications_initialize(void* client, const PazunoNotificationSettings* settings,
                                     PazunoNotificationActivated activated,
                                     PazunoNotificationsReady ready, void* context) {
    if (!client) return;
    // With null settings every field reads as null, which means empty texts and the session bus.
    static const PazunoNotificationSettings none{};
    static_cast<Client*>(client)->initialize(settings ? *settings : none, activated, ready,
                                             context);
}

int pazuno_notifications_show(void* client, const char* title, const char* body,
                              const char* argument) {
    if (!client) return 0;
    return static_cast<Client*>(client)->show(text(title), text(body), text(argument)) ? 1 : 0;
}

void pazuno_notifications_destroy(void* client) {
    if (!client) return;
    auto* c = static_cast<Client*>(client);
    // Stopping comes first because deleteLater() waits for the event loop. The delay also lets a
    // callback destroy its own client while one of that client's methods is still running.
    c->stop();
    c->deleteLater();
}

}  // extern "C"

#include "notifications.moc"
