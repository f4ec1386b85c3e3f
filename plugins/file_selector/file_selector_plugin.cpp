/*
 * Shows the desktop portal's open and save dialogs over D-Bus and answers the file selector
 * channel with the outcome. The channel handler checks the arguments, takes the shared open flag
 * and passes a request and a callback to a chooser or saver, which by default creates one
 * PortalRequest per dialog. That object subscribes to the portal's Response signal before making
 * its asynchronous call; a failed call or the signal leads to finish(), which runs the callback
 * and schedules the object's deletion. The callback clears the flag and answers the responder, so
 * an injected chooser must call it or later calls get "already-open".
 */
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariantMap>
#include <memory>

#include "pazuno/plugins/file_selector.h"

namespace pazuno::plugins::file_selector {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kFileChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// One rule of a portal filter: type 0 is a glob pattern, 1 a MIME type.
struct FilterRule {
    quint32 type = 1;
    QString pattern;
};
// A named filter, D-Bus signature (sa(us)).
struct Filter {
    QString name;
    QList<FilterRule> rules;
};

// The streaming order is the wire format: type, then pattern, inside one structure gives the
// signature (us). The reading operator below must take the fields in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const FilterRule& rule) {
    argument.beginStructure();
    argument << rule.type << rule.pattern;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, FilterRule& rule) {
    argument.beginStructure();
    argument >> rule.type >> rule.pattern;
    argument.endStructure();
    return argument;
}
// The rules go out as an array of structures through FilterRule's own operator, which gives the
// a(us) part of the signature.
QDBusArgument& operator<<(QDBusArgument& argument, const Filter& filter) {
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, Filter& filter) {
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

}  // namespace
}  // namespace pazuno::plugins::file_selector

// The macro specialises a Qt template and has to stand at global scope, so the namespaces are
// closed around it. It also has to come before the first use of these types in a QVariant.
Q_DECLARE_METATYPE(pazuno::plugins::file_selector::FilterRule)
Q_DECLARE_METATYPE(pazuno::plugins::file_selector::Filter)

namespace pazuno::plugins::file_selector {

namespace {

void registerDBusTypes() {
    // The static's initialiser runs once, however many choosers are made. Without these
    // registrations QtDBus could not marshal the filters packed into the options map; the lists
    // need their own entries beside the element types.
    static const bool registered = [] {
        qDBusRegisterMetaType<FilterRule>();
        qDBusRegisterMetaType<QList<FilterRule>>();
        qDBusRegisterMetaType<Filter>();
        qDBusRegisterMetaType<QList<Filter>>();
        return true;
    }();
    (void)registered;
}

Filter imageFilter() {
    Filter filter{QStringLiteral("Images"), {}};
    for (const QString& type : imageMimeTypes()) filter.rules.append({1, type});
    return filter;
}

// The object path on which the portal will answer a request with token (the portal's
// documented scheme), so the answer is listened for before the call is made.
QString expectedRequestPath(const QDBusConnection& bus, const QString& token) {
    // For example, the bus name ":1.42" and the token "pazuno7" give
    // "/org/freedesktop/portal/desktop/request/1_42/pazuno7": the colon goes and dots become
    // underscores, as neither may stand in an object path.
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// One open dialog: waits for the portal's Response on the request's object path.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    PortalRequest(QDBusConnection bus, Done done, QObject* parent)
        : QObject(parent), m_bus(std::move(bus)), m_done(std::move(done)) {}

    ~PortalRequest() override {
        unsubscribe();
        // The engine is going away with a dialog still open: nobody waits for it any more.
    }

    void start(const ImageRequest& request) {
        QVariantMap options;
        options.insert(QStringLiteral("multiple"), false);
        const Filter filter = imageFilter();
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<Filter>{filter}));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
        const QString title =
            request.title.isEmpty() ? QStringLiteral("Choose an image") : request.title;
        open(QStringLiteral("OpenFile"), title, options);
    }

    void start(const SaveRequest& request) {
        QVariantMap options;
        QList<Filter> filters;
        for (const SaveType& type : request.types) {
            Filter filter{type.label, {}};
            // Rules of one filter are alternatives: the extension "pdf" with the type
            // "application/pdf" gives (1, "application/pdf") and (0, "*.pdf"). Without an
            // extension only the MIME rule remains.
            filter.rules.append({1, type.mimeType});
            if (!type.extension.isEmpty())
                filter.rules.append({0, QStringLiteral("*.") + type.extension});
            filters.append(filter);
        }
        // The caller's order matters, since the first type is the one preselected. With no types
        // neither option is sent and the dialog has no filter.
        if (!filters.isEmpty()) {
            options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
            options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.first()));
        }
        if (!request.suggestedName.isEmpty())
            options.insert(QStringLiteral("current_name"), request.suggestedName);
        const QString title =
            request.title.isEmpty() ? QStringLiteral("Save receipt") : request.title;
        open(QStringLiteral("SaveFile"), title, options);
    }

private:
    // Common end of both start() overloads: method names the portal call, and options already
    // holds what is particular to that dialog. The token and the modal flag are added here.
    void open(const QString& method, const QString& title, QVariantMap options) {
        if (!m_bus.isConnected()) {
            finish({Selection::Kind::unavailable, {}, QStringLiteral("no session bus")});
            return;
        }
        // The random number keeps one dialog's request path apart from another's. The same token
        // must go into the subscription and into handle_token, or the portal would answer on a
        // path nobody listens to.
        const QString token =
            QStringLiteral("pazuno%1").arg(QRandomGenerator::system()->generate());
        subscribe(expectedRequestPath(m_bus, token));
        options.insert(QStringLiteral("handle_token"), token);
        options.insert(QStringLiteral("modal"), true);

        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortalService, kPortalPath, kFileChooser, method);
        // The order is fixed by the portal's method: parent window identifier, title, options. The
        // identifier is left empty, so the portal is told of no parent window.
        call << QString() << title << options;
        // The dialog itself may stay open for as long as the user likes; only the call
        // that opens it is bounded.
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 30'000), this);
        // The reply only says whether the dialog could be requested; the user's choice comes later
        // through onResponse(). The watcher is a child of this request and the request is the
        // connection's context, so the lambda cannot run after the request is destroyed.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    if (reply.isError()) {
                        const auto type = reply.error().type();
                        // These four errors mean that no service, object, interface or method
                        // answers to the file chooser's name, so the desktop does not offer one.
                        // Other errors, such as a timeout of the call, are reported as failed.
                        const bool missing = type == QDBusError::ServiceUnknown ||
                                             type == QDBusError::UnknownObject ||
                                             type == QDBusError::UnknownInterface ||
                                             type == QDBusError::UnknownMethod;
                        finish({missing ? Selection::Kind::unavailable : Selection::Kind::failed,
                                {},
                                reply.error().message()});
                        return;
                    }
                    // Older portals choose the path themselves.
                    const QString path = reply.value().path();
                    // In the usual case the paths are equal and the subscription made before the
                    // call stays as it is. Otherwise subscribe() replaces it with the path the
                    // portal chose.
                    if (path != m_path) subscribe(path);
                });
    }

public slots:
    // The portal answers 0 for a choice, 1 when the user cancelled and 2 when the dialog
    // ended another way (Escape, its window closed): closed without a choice, a cancel too.
    void onResponse(uint response, const QVariantMap& results) {
        if (response == 1 || response == 2) {
            finish({Selection::Kind::cancelled, {}, {}});
            return;
        }
        if (response != 0) {
            finish({Selection::Kind::failed, {}, QStringLiteral("the file chooser ended")});
            return;
        }
        // The dialog was asked for a single file, so only the first entry is read. A missing or
        // empty list gives an empty URL, which the local-file check below turns into a failure.
        const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
        const QUrl url = uris.isEmpty() ? QUrl() : QUrl(uris.first());
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            // Documents from elsewhere are not read here: only a local file can be checked
            // and uploaded.
            finish({Selection::Kind::failed, {}, QStringLiteral("no local file was chosen")});
            return;
        }
        Selection chosen{Selection::Kind::chosen, url.toLocalFile(), {}};
        const QVariant current = results.value(QStringLiteral("current_filter"));
        // A structure inside the results map arrives as a still encoded QDBusArgument, so it is
        // read here with Filter's operator. When the portal sends no current filter, selectedType
        // stays empty and the channel's answer leaves that key out.
        if (current.userType() == qMetaTypeId<QDBusArgument>()) {
            Filter filter;
            current.value<QDBusArgument>() >> filter;
            chosen.selectedType = filter.name;
        }
        finish(chosen);
    }

private:
    // At most one path is subscribed at a time. The old one is dropped before m_path is
    // overwritten, because disconnecting needs the path it was connected with. The SLOT text must
    // match the signature of onResponse(), as it is looked up by name at run time.
    void subscribe(const QString& path) {
        unsubscribe();
        m_path = path;
        m_bus.connect(kPortalService, m_path, kRequest, QStringLiteral("Response"), this,
                      SLOT(onResponse(uint, QVariantMap)));
    }
    void unsubscribe() {
        // An empty path means there is no subscription, so the destructor can call this again
        // after finish() has already done so.
        if (m_path.isEmpty()) return;
        m_bus.disconnect(kPortalService, m_path, kRequest, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        m_path.clear();
    }
    void finish(const Selection& selection) {
        // An empty m_done marks a request that has already ended, so a later outcome is ignored
        // and the callback runs at most once.
        if (!m_done) return;
        unsubscribe();
        // The callback is moved out and the member emptied before it runs, so a call back into
        // finish() finds the request ended. The explicit null is needed because a moved-from
        // std::function is not guaranteed to be empty.
        auto done = std::move(m_done);
        m_done = nullptr;
        // Deferred, because this runs inside the object's own slot, the watcher's lambda or
        // open(), all of which still have the object on the stack.
        deleteLater();
        done(selection);
    }

    QDBusConnection m_bus;
    Done m_done;
    // The object path now listened to; empty before the first subscription and after
    // unsubscribe().
    QString m_path;
};

QString errorCode(Selection::Kind kind) {
    return kind == Selection::Kind::unavailable ? QStringLiteral("unavailable")
                                                : QStringLiteral("failed");
}

}  // namespace

QStringList imageMimeTypes() {
    return {QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("image/webp"),
            QStringLiteral("image/gif")};
}

SaveChooser portalSaveChooser(const QDBusConnection& bus, QObject* context) {
    // Done when the chooser is made, so the types are known to QtDBus before a request can marshal
    // a filter.
    registerDBusTypes();
    QPointer<QObject> owner = context;
    return [bus, owner](const SaveRequest& request, Done done) {
        if (!owner) return;
        // Owned by context but normally deleted by its own finish(). If context goes first, the
        // request goes with it and done is never called.
        auto* pending = new PortalRequest(bus, std::move(done), owner);
        pending->start(request);
    };
}

Chooser portalChooser(const QDBusConnection& bus, QObject* context) {
    registerDBusTypes();
    QPointer<QObject> owner = context;
    return [bus, owner](const ImageRequest& request, Done done) {
        if (!owner) return;  // dropped: the responder answers "not implemented"
        auto* pending = new PortalRequest(bus, std::move(done), owner);
        pending->start(request);
    };
}

namespace {
// Answers a dialog's outcome on the channel.
Done answer(std::shared_ptr<engine::MethodResponder> responder, std::shared_ptr<bool> open) {
    // std::function needs a copyable callable, so responder and flag are held by shared pointers
    // and every copy acts on the same two. The flag is cleared before answering, so the next
    // dialog can be asked for as soon as the answer is out.
    return [responder, open](const Selection& selection) {
        *open = false;
        switch (selection.kind) {
            case Selection::Kind::chosen: {
                QVariantMap value{{QStringLiteral("path"), selection.path}};
                if (!selection.selectedType.isEmpty())
                    value.insert(QStringLiteral("selectedType"), selection.selectedType);
                responder->success(value);
                return;
            }
            case Selection::Kind::cancelled:
                // Closing the dialog is an ordinary outcome and is answered as a success; the
                // error path is kept for choosers that are missing or failed.
                responder->success(QVariantMap{{QStringLiteral("cancelled"), true}});
                return;
            case Selection::Kind::unavailable:
            case Selection::Kind::failed:
                responder->error(errorCode(selection.kind), selection.message);
                return;
        }
    };
}

// An absent key reads as an invalid QVariant and passes, since title and name are optional. The
// exact type is compared because toString() would quietly turn a number such as 5 into "5".
bool isText(const QVariant& value) {
    return !value.isValid() || value.metaType() == QMetaType::fromType<QString>();
}
}  // namespace

void registerWith(engine::PluginRegistrar* registrar, Chooser chooser, SaveChooser saver) {
    if (!registrar) return;
    QPointer<QObject> context = registrar->context();
    if (!chooser) chooser = portalChooser(QDBusConnection::sessionBus(), context);
    if (!saver) saver = portalSaveChooser(QDBusConnection::sessionBus(), context);
    // One dialog at a time; shared with the chooser's callbacks, which may outlive a call.
    auto open = std::make_shared<bool>(false);
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(engine::channel::fileSelector),
        [chooser = std::move(chooser), saver = std::move(saver), context, open](
            const engine::MethodCall& call, engine::MethodResponder responder) {
            if (!context) return;  // shutting down; the responder answers "not implemented"
            const bool save = call.method == QLatin1String("saveFile");
            if (!save && call.method != QLatin1String("openImage")) {
                responder.notImplemented();
                return;
            }
            const QVariant arguments = call.arguments;
            const QVariantMap map = arguments.toMap();
            const QVariant title = map.value(QStringLiteral("title"));
            const QVariant name = map.value(QStringLiteral("suggestedName"));
            // A call without arguments is accepted and reads as an empty map; arguments of another
            // type than a map are refused, as toMap() alone would hide them.
            if ((arguments.isValid() &&
                 arguments.metaType() != QMetaType::fromType<QVariantMap>()) ||
                !isText(title) || !isText(name)) {
                responder.error(QStringLiteral("invalid-arguments"),
                                QStringLiteral("The title and name must be texts."));
                return;
            }
            // Tested after the arguments, so a malformed call gets "invalid-arguments" even while
            // a dialog is showing, and none of the refusals above touches the flag.
            if (*open) {
                responder.error(QStringLiteral("already-open"),
                                QStringLiteral("A file dialog is already open."));
                return;
            }
            *open = true;
            // Moved only now, as the refusals above still answer through responder itself. From
            // here on the callback made by answer() gives the reply.
            auto shared = std::make_shared<engine::MethodResponder>(std::move(responder));
            if (!save) {
                chooser(ImageRequest{title.toString()}, answer(shared, open));
                return;
            }
            SaveRequest request{title.toString(), name.toString(), {}};
            // The order of the entries is kept, which decides the preselected filter. A key that
            // is missing becomes an empty text.
            for (const QVariant& entry : map.value(QStringLiteral("types")).toList()) {
                const QVariantMap type = entry.toMap();
                request.types.append({type.value(QStringLiteral("label")).toString(),
                                      type.value(QStringLiteral("mimeType")).toString(),
                                      type.value(QStringLiteral("extension")).toString()});
            }
            saver(request, answer(shared, open));
        });
}

}  // namespace pazuno::plugins::file_selector

extern "C" void pazuno_file_selector_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::file_selector::registerWith(registrar);
}

#include "file_selector_plugin.moc"
