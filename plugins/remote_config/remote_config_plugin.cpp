/*
 * Answers the remote configuration channel from three layers of values: defaults set by the
 * caller, the active template, and a fetched template that waits to be activated. Transfers run on
 * pool threads with copies of their input and post the results back, so a worker does not touch
 * these layers itself. A fetch fills the waiting slot and activation moves it into the active one;
 * until then getAll keeps showing the old values. The stream carries no values: a newer version
 * announced there starts a forced fetch, whose outcome becomes an update or an error event.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "http_transport.h"
#include "pazuno/plugins/firebase_core.h"
#include "pazuno/plugins/remote_config.h"
#include "wire.h"

namespace pazuno::plugins::remote_config {

namespace {

// These codes go to the caller through MethodResponder::error, so changing one of the texts
// changes the channel's contract.
const QString kInvalidArguments = QStringLiteral("invalid-arguments");
const QString kNoApp = QStringLiteral("no-app");
const QString kInsecureEndpoint = QStringLiteral("insecure-endpoint");
const QString kFetchTimeout = QStringLiteral("fetch-timeout");
const QString kFetchFailed = QStringLiteral("fetch-failed");
const QString kThrottled = QStringLiteral("throttled");
const QString kInvalidResponse = QStringLiteral("invalid-response");

constexpr auto defaultEndpoint = "https://firebaseremoteconfig.googleapis.com";
constexpr auto defaultRealtimeEndpoint = "https://firebaseremoteconfigrealtime.googleapis.com";
// Bounds what one unfinished object may pile up in memory. The stream's total length has no such
// bound, because finished objects are taken out of the buffer as they arrive.
constexpr qsizetype maxStreamBuffer = 1024 * 1024;

// A set of remote values with the version it came from. Values are held as text whatever their
// JSON type was, and version 0 stands for none known.
struct Template {
    QMap<QString, QString> entries;
    qint64 version = 0;
};

// The result handed to those who wait for a fetch. A default-made one means success, which is why
// done({}) reports a fetch that needed no request.
struct Outcome {
    QString code;  // empty: success
    QString message;
    [[nodiscard]] bool ok() const { return code.isEmpty(); }
};

// What a worker thread shares with the plug-in: the stop flag and the wait between
// stream attempts, which a stop interrupts.
struct WorkerState {
    std::atomic<bool> stop{false};
    // Version of the active template, written by activate and read by the stream's worker before
    // each attempt. It is atomic because the two run on different threads.
    std::atomic<qint64> knownVersion{0};
    std::mutex mutex;
    std::condition_variable wake;

    // Waits for duration or a stop; false when stopped.
    bool wait(std::chrono::milliseconds duration) {
        // The destructor sets stop under this same mutex. Without that, the flag could change
        // between the check and the sleep, the wake-up would be lost, and shutdown would hang for
        // the whole duration, up to minutes.
        std::unique_lock lock(mutex);
        wake.wait_for(lock, duration, [this] { return stop.load(); });
        return !stop.load();
    }
};

QString joinUrl(QString base, const QString& path) {
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + path;
}

std::optional<double> seconds(const QVariant& value) {
    bool ok = false;
    const double n = value.toDouble(&ok);
    const bool number =
        value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong ||
        value.metaType().id() == QMetaType::UInt || value.metaType().id() == QMetaType::ULongLong ||
        value.metaType().id() == QMetaType::Double;
    // The upper limit keeps the later step to milliseconds well inside qint64: 1e9 seconds become
    // 1e12.
    if (!number || !ok || n < 0 || n > 1e9) return std::nullopt;
    return n;
}

// Takes the complete top-level JSON objects out of buffer (the stream may split or
// join them), leaving an incomplete one in place; text between objects is dropped.
QList<QByteArray> takeObjects(QByteArray& buffer) {
    // Example: '[{"a":1},{"b":' yields '{"a":1}' and leaves '{"b":'. The bracket and the comma sit
    // at depth 0 and are dropped. Depth and string state are local, so the next call scans the
    // leftover again from its opening brace.
    QList<QByteArray> objects;
    qsizetype start = -1;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype consumed = 0;
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        const char c = buffer[i];
        if (inString) {
            // Inside a string, braces do not count and an escaped quote does not end it; otherwise
            // a value such as "}" would close the object too early.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"' && depth > 0) {
            inString = true;
        } else if (c == '{') {
            if (depth++ == 0) start = i;
        } else if (c == '}' && depth > 0) {
            if (--depth == 0) {
                objects.append(buffer.mid(start, i - start + 1));
                consumed = i + 1;
            }
        } else if (depth == 0) {
            // Moves the cut past text outside objects, so separators and stray closing braces do
            // not pile up between calls. Inside an open object consumed stays put, which keeps
            // that object whole for the next piece.
            consumed = i + 1;
        }
    }
    buffer.remove(0, consumed);
    return objects;
}

// Its members have no lock: handle, finishFetch and onTemplateAnnounced use them directly, so a
// worker must reach them through a queued call. Workers hold a plain this, which stays valid only
// because the destructor waits for them.
class RemoteConfigPlugin final : public QObject {
public:
    RemoteConfigPlugin(engine::ChannelMessenger& messenger, Options options, QObject* parent)
        : QObject(parent),
          m_messenger(messenger),
          m_options(std::move(options)),
          m_worker(std::make_shared<WorkerState>()),
          m_instanceId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        if (!m_options.nowMs) m_options.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
        // The stream holds one thread for as long as it runs, so a fetch needs a second one. With
        // a single thread, a fetch made after "listen" would wait behind the stream.
        m_pool.setMaxThreadCount(4);
    }

    ~RemoteConfigPlugin() override {
        // Transfers notice the flag within moments (curl's progress callback), the stream's
        // wait is woken; nothing they post afterwards reaches this object.
        {
            std::lock_guard lock(m_worker->mutex);
            m_worker->stop = true;
        }
        m_worker->wake.notify_all();
        // Must come after the flag and the wake-up, or it would wait for a transfer or a pause to
        // run its full time. It also has to finish before the members go, since workers still use
        // this.
        m_pool.waitForDone();
    }

    void handle(const engine::MethodCall& call, engine::MethodResponder responder) {
        const QString& method = call.method;
        // Arguments that are not a map become an empty one, so the setters then refuse them for
        // their missing keys.
        const QVariantMap arguments = call.arguments.toMap();
        if (method == QLatin1String("ensureInitialized")) {
            if (!firebase_core::defaultAppOptions())
                return responder.error(kNoApp, QStringLiteral("The app is not initialised."));
            return responder.success(true);
        }
        if (method == QLatin1String("setDefaults"))
            return setDefaults(arguments, std::move(responder));
        if (method == QLatin1String("setConfigSettings"))
            return setSettings(arguments, std::move(responder));
        if (method == QLatin1String("getAll")) return responder.success(all());
        if (method == QLatin1String("activate")) return responder.success(activate());
        if (method == QLatin1String("fetch") || method == QLatin1String("fetchAndActivate")) {
            const bool andActivate = method == QLatin1String("fetchAndActivate");
            // std::function needs a callable that can be copied, so the responder is moved behind
            // a shared pointer instead of into the lambda.
            auto shared = std::make_shared<engine::MethodResponder>(std::move(responder));
            QPointer<RemoteConfigPlugin> self(this);
            fetch(false, [self, shared, andActivate](const Outcome& outcome) {
                if (!outcome.ok()) return shared->error(outcome.code, outcome.message);
                if (!andActivate) return shared->success(true);
                // Reached also when the minimum interval spared the request. A template fetched
                // earlier but not yet activated then becomes active, and the answer is true.
                shared->success(self ? self->activate() : false);
            });
            return;
        }
        if (method == QLatin1String("listen")) {
            if (!firebase_core::defaultAppOptions())
                return responder.error(kNoApp, QStringLiteral("The app is not initialised."));
            startRealtime();
            return responder.success(true);
        }
        responder.notImplemented();
    }

private:
    void setDefaults(const QVariantMap& arguments, engine::MethodResponder responder) {
        const QVariant raw = arguments.value(QStringLiteral("defaults"));
        if (raw.metaType() != QMetaType::fromType<QVariantMap>())
            return responder.error(kInvalidArguments, QStringLiteral("The defaults are a map."));
        // Collected apart and swapped in only once each value has passed, so a refused call leaves
        // the earlier defaults whole. An accepted call replaces the earlier set; it does not merge
        // with it.
        QMap<QString, QString> defaults;
        const QVariantMap map = raw.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QVariant& value = *it;
            if (value.metaType() == QMetaType::fromType<bool>()) {
                defaults.insert(it.key(),
                                value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            } else if (value.metaType() == QMetaType::fromType<QString>() || seconds(value)) {
                defaults.insert(it.key(), value.toString());
            } else {
                return responder.error(kInvalidArguments,
                                       QStringLiteral("A default is a text, a flag or a number."));
            }
        }
        m_defaults = std::move(defaults);
        responder.success(true);
    }

    void setSettings(const QVariantMap& arguments, engine::MethodResponder responder) {
        const auto timeout = seconds(arguments.value(QStringLiteral("fetchTimeoutSeconds")));
        const auto interval =
            seconds(arguments.value(QStringLiteral("minimumFetchIntervalSeconds")));
        if (!timeout || !interval || *timeout <= 0)
            return responder.error(kInvalidArguments,
                                   QStringLiteral("The time-out and the interval are numbers."));
        // Both endpoints are checked on copies, so a bad second one does not leave the first
        // already changed. An endpoint missing from the arguments keeps its current value.
        QString endpoint = m_endpoint;
        QString realtime = m_realtimeEndpoint;
        for (auto [key, target] :
             {std::pair{"endpoint", &endpoint}, std::pair{"realtimeEndpoint", &realtime}}) {
            const QVariant value = arguments.value(QString::fromLatin1(key));
            if (!value.isValid()) continue;
            if (value.metaType() != QMetaType::fromType<QString>())
                return responder.error(kInvalidArguments, QStringLiteral("An endpoint is a text."));
            if (!allowedEndpoint(value.toString()))
                return responder.error(
                    kInsecureEndpoint,
                    QStringLiteral("An endpoint is https, or http to this computer only."));
            *target = value.toString();
        }
        // Nothing can fail from here on, so the four settings change together. Fractions of a
        // second count: 1.5 becomes 1500 ms.
        m_fetchTimeout = std::chrono::milliseconds(static_cast<qint64>(*timeout * 1000));
        m_minimumIntervalMs = static_cast<qint64>(*interval * 1000);
        m_endpoint = endpoint;
        m_realtimeEndpoint = realtime;
        responder.success(true);
    }

    [[nodiscard]] QVariantMap all() const {
        QVariantMap values;
        for (auto it = m_defaults.constBegin(); it != m_defaults.constEnd(); ++it)
            values.insert(it.key(),
                          QVariantMap{{QStringLiteral("value"), *it},
                                      {QStringLiteral("source"), QStringLiteral("default")}});
        // Remote values go in second because insert replaces an existing key. With default
        // color=red and active color=blue, the caller sees blue with source "remote".
        for (auto it = m_active.entries.constBegin(); it != m_active.entries.constEnd(); ++it)
            values.insert(it.key(),
                          QVariantMap{{QStringLiteral("value"), *it},
                                      {QStringLiteral("source"), QStringLiteral("remote")}});
        return values;
    }

    // Moves the waiting template into use. The slot is emptied, so a second call without a new
    // fetch returns false and changes nothing.
    bool activate() {
        if (!m_fetched) return false;
        m_active = std::move(*m_fetched);
        m_fetched.reset();
        // The stream's worker sends this number when it next opens the stream; a connection
        // already open keeps the number it was opened with.
        m_worker->knownVersion = m_active.version;
        return true;
    }

    // Fetches a template into the fetched slot; force ignores the minimum interval.
    // Calls done once, from the event loop or at once (a recent template, no app).
    void fetch(bool force, std::function<void(const Outcome&)> done) {
        const auto app = firebase_core::defaultAppOptions();
        if (!app) return done({kNoApp, QStringLiteral("The app is not initialised.")});
        const qint64 now = m_options.nowMs();
        // The second test covers a clock that was set back: with a last fetch at 5000 and now at
        // 3000, the difference is negative and would count as recent until the clock caught up. An
        // interval of 0 lets each fetch through.
        if (!force && m_lastFetchMs && now - *m_lastFetchMs < m_minimumIntervalMs &&
            now >= *m_lastFetchMs)
            return done({});
        // Callers that arrive during a transfer join it and share its outcome, so there is one
        // request at a time. The waiter is stored before the check because the first caller needs
        // it too.
        m_fetchWaiters.push_back(std::move(done));
        if (m_fetchInFlight) return;
        m_fetchInFlight = true;

        FetchRequestFields fields;
        fields.appInstanceId = m_instanceId;
        fields.appId = app->appId;
        fields.sdkVersion = sdkVersion();
        // Turns a locale name such as de_DE into the tag form de-DE.
        fields.languageCode = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
        fields.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        fields.platformVersion = QSysInfo::productVersion();
        fields.packageName = QStringLiteral("pazuno");

        HttpRequest request;
        request.url =
            joinUrl(m_endpoint, QStringLiteral("/v1/projects/") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(app->projectId)) +
                                    QStringLiteral("/namespaces/firebase:fetch"))
                .toUtf8();
        request.headers = headersFor(*app);
        request.body = printFetchRequest(fields);
        request.timeout = m_fetchTimeout;

        // The lambda takes copies of the request and of the shared state, so settings changed
        // during the transfer affect only the next fetch.
        auto worker = m_worker;
        m_pool.start([this, worker, request] {
            Outcome outcome;
            std::optional<FetchAnswer> answer;
            const HttpResult result = perform(request, worker->stop);
            // Only the destructor sets the stop flag, so the plug-in is going away and there is no
            // one left to report to.
            if (result.kind == HttpResult::Kind::aborted) return;
            answer = interpret(result, outcome);
            // This object outlives the pool's work (its destructor waits for it); an event
            // posted as it goes is dropped with it.
            QMetaObject::invokeMethod(
                this, [this, outcome, answer] { finishFetch(outcome, answer); },
                Qt::QueuedConnection);
        });
    }

    // Sorts a finished transfer into an answer or an error code. It runs on the worker and is
    // static so that it cannot touch members. On success outcome stays as it came in, with the
    // empty code that means ok.
    static std::optional<FetchAnswer> interpret(const HttpResult& result, Outcome& outcome) {
        using Kind = HttpResult::Kind;
        if (result.kind == Kind::timedOut) {
            outcome = {kFetchTimeout,
                       QStringLiteral("The configuration service did not answer in time.")};
            return std::nullopt;
        }
        // The transport's verdict comes before the status, since a failed transfer may have none.
        // A body that is too large or cannot be inflated counts as a bad answer, other failures as
        // a failed fetch.
        if (result.kind != Kind::ok) {
            const QString& code = result.kind == Kind::tooLarge || result.kind == Kind::badEncoding
                                      ? kInvalidResponse
                                      : kFetchFailed;
            outcome = {code,
                       QStringLiteral("The configuration could not be fetched: ") + result.error};
            return std::nullopt;
        }
        if (result.status == 429) {
            outcome = {kThrottled, QStringLiteral("The configuration service asks to wait.")};
            return std::nullopt;
        }
        if (result.status != 200) {
            outcome = {kFetchFailed,
                       QStringLiteral("The configuration service answered with status ") +
                           QString::number(result.status) +
                           (result.status >= 300 && result.status < 400
                                ? QStringLiteral(" (redirects are not followed)")
                                : QString())};
            return std::nullopt;
        }
        QString error;
        auto answer = parseFetchAnswer(result.body, &error);
        if (!answer) outcome = {kInvalidResponse, error};
        return answer;
    }

    void finishFetch(const Outcome& outcome, const std::optional<FetchAnswer>& answer) {
        m_fetchInFlight = false;
        if (outcome.ok() && answer) {
            // Set on success only, so a failed fetch does not start the minimum interval and the
            // next call may try again at once.
            m_lastFetchMs = m_options.nowMs();
            switch (answer->state) {
                case FetchState::update:
                    m_fetched = Template{answer->entries, answer->templateVersion};
                    break;
                // A template already waiting in the slot stays there and can still be activated.
                case FetchState::noChange:
                    break;
                case FetchState::noTemplate:
                case FetchState::emptyConfig:
                    // An empty template is stored, not an empty slot: activating it removes the
                    // remote values, so the defaults show through again.
                    m_fetched = Template{{}, answer->templateVersion};
                    break;
            }
        }
        // The list is moved out and the in-flight flag already cleared before any waiter runs. A
        // waiter may therefore call fetch again without disturbing this loop or being taken for
        // part of the finished transfer.
        auto waiters = std::move(m_fetchWaiters);
        m_fetchWaiters.clear();
        for (auto& waiter : waiters) waiter(outcome);
    }

    [[nodiscard]] static QString sdkVersion() {
        const QString version = QCoreApplication::applicationVersion();
        return QStringLiteral("pazuno-desktop/") +
               (version.isEmpty() ? QStringLiteral("0") : version);
    }

    [[nodiscard]] static QList<QPair<QByteArray, QByteArray>> headersFor(
        const firebase_core::AppOptions& app) {
        return {{"Content-Type", "application/json"},
                {"Accept", "application/json"},
                {"Accept-Encoding", "gzip"},
                {"X-Goog-Api-Key", app.apiKey.toUtf8()}};
    }

    // Starts the worker that keeps the stream open. The endpoint and the app's fields are read
    // once here, so later changes to the settings do not move a running stream.
    void startRealtime() {
        if (m_listening) return;
        m_listening = true;
        const auto app = firebase_core::defaultAppOptions();
        if (!app) return;
        HttpRequest request;
        const QString project =
            app->messagingSenderId.isEmpty() ? app->projectId : app->messagingSenderId;
        request.url = joinUrl(m_realtimeEndpoint,
                              QStringLiteral("/v1/projects/") +
                                  QString::fromLatin1(QUrl::toPercentEncoding(project)) +
                                  QStringLiteral("/namespaces/firebase:streamFetchInvalidations"))
                          .toUtf8();
        request.headers = headersFor(*app);
        request.timeout = std::chrono::hours(1);  // a stream: the service closes it first
        request.connectTimeout = std::chrono::seconds(10);
        // The sum of all pieces has no limit here, since a long-lived stream would reach any fixed
        // one; maxStreamBuffer guards the unparsed rest instead.
        request.maxBodyBytes = std::numeric_limits<qsizetype>::max();
        RealtimeRequestFields fields;
        fields.project = project;
        fields.appId = app->appId;
        fields.appInstanceId = m_instanceId;
        fields.sdkVersion = sdkVersion();

        auto worker = m_worker;
        const Options options = m_options;
        m_pool.start([this, worker, request, fields, options]() mutable {
            auto retry = options.realtimeRetry;
            while (!worker->stop) {
                // Read anew for each attempt, so a stream opened after an activation names the
                // version now in use.
                fields.lastKnownVersionNumber = QString::number(worker->knownVersion.load());
                request.body = printRealtimeRequest(fields);
                QByteArray buffer;
                bool heard = false;
                bool disabled = false;
                // Declared inside the loop, so a wait named by the service holds for one attempt
                // only.
                std::optional<std::chrono::milliseconds> asked;
                // The sink runs while perform blocks, so it may refer to the locals of this
                // attempt.
                const HttpResult result =
                    perform(request, worker->stop, [&](const QByteArray& piece) {
                        buffer.append(piece);
                        if (buffer.size() > maxStreamBuffer) return false;
                        for (const QByteArray& object : takeObjects(buffer)) {
                            const auto notice = parseRealtimeNotice(object);
                            // An object that cannot be read is skipped, and the stream goes on
                            // with the next one.
                            if (!notice) continue;
                            heard = true;
                            if (notice->featureDisabled) disabled = true;
                            if (notice->retryIntervalSeconds > 0)
                                asked = std::chrono::seconds(notice->retryIntervalSeconds);
                            const qint64 version = notice->latestTemplateVersion;
                            QMetaObject::invokeMethod(
                                this, [this, version] { onTemplateAnnounced(version); },
                                Qt::QueuedConnection);
                        }
                        return !disabled;
                    });
                // Both cases end the worker for good. m_listening stays set, so a later "listen"
                // answers true without starting another.
                if (result.kind == HttpResult::Kind::aborted || disabled) return;
                // A stream that the service closes normally with status 200 is not an error; it is
                // opened again after the wait without an event.
                if (result.kind != HttpResult::Kind::ok || result.status != 200) {
                    const QString message =
                        QStringLiteral("The real-time configuration stream failed: ") +
                        (result.kind == HttpResult::Kind::ok
                             ? QStringLiteral("status ") + QString::number(result.status)
                             : result.error);
                    QMetaObject::invokeMethod(
                        this, [this, message] { sendError(message); }, Qt::QueuedConnection);
                }
                // A stream that delivered a notice proves the service works, so the waits start
                // over from the shortest.
                if (heard && result.status == 200) retry = options.realtimeRetry;
                const auto wait = asked.value_or(retry);
                if (!worker->wait(wait)) return;
                // With the default options, failures in a row wait 10, 20, 40, 80, 160, 320 and
                // then 600 seconds, where 640 is capped. A wait the service asked for leaves this
                // series where it was.
                if (!asked) retry = std::min(retry * 2, options.realtimeRetryMax);
            }
        });
    }

    void onTemplateAnnounced(qint64 version) {
        // A waiting template counts as known too: with 7 active and 9 fetched, an announced 8 or 9
        // is ignored. Before any template the known version is 0, so a notice without a version
        // asks for nothing.
        const qint64 known = std::max(m_active.version, m_fetched ? m_fetched->version : 0);
        if (version <= known) return;
        QPointer<RemoteConfigPlugin> self(this);
        fetch(true, [self](const Outcome& outcome) {
            if (!self) return;
            if (!outcome.ok()) return self->sendError(outcome.message);
            const QStringList changed = self->changedKeys();
            if (changed.isEmpty()) return;
            self->m_messenger.sendEvent(
                QString::fromLatin1(engine::channel::remoteConfig),
                QVariantMap{{QStringLiteral("type"), QStringLiteral("update")},
                            {QStringLiteral("changedKeys"), changed}});
        });
    }

    // The keys whose value would change if the fetched template became active.
    [[nodiscard]] QStringList changedKeys() const {
        if (!m_fetched) return {};
        QStringList changed;
        // The value a caller would see with t active: its own entry, else the default. With
        // default a=1, active a=1 and a fetched template without a, both sides give 1 and a is not
        // reported.
        auto valueOf = [this](const Template& t, const QString& key) -> std::optional<QString> {
            if (t.entries.contains(key)) return t.entries.value(key);
            if (m_defaults.contains(key)) return m_defaults.value(key);
            return std::nullopt;
        };
        // Keys found only in the defaults are left out, because no template changes what they
        // show.
        QStringList keys = m_active.entries.keys() + m_fetched->entries.keys();
        keys.removeDuplicates();
        keys.sort();
        for (const QString& key : keys)
            if (valueOf(m_active, key) != valueOf(*m_fetched, key)) changed << key;
        return changed;
    }

    void sendError(const QString& message) {
        m_messenger.sendEvent(QString::fromLatin1(engine::channel::remoteConfig),
                              QVariantMap{{QStringLiteral("type"), QStringLiteral("error")},
                                          {QStringLiteral("message"), message}});
    }

    engine::ChannelMessenger& m_messenger;
    Options m_options;
    std::shared_ptr<WorkerState> m_worker;
    // Made anew for each plug-in object and not stored; the fetch and the stream both send it.
    QString m_instanceId;
    QThreadPool m_pool;

    QMap<QString, QString> m_defaults;
    std::chrono::milliseconds m_fetchTimeout{std::chrono::seconds(60)};
    qint64 m_minimumIntervalMs = 12LL * 3600 * 1000;
    QString m_endpoint = QString::fromLatin1(defaultEndpoint);
    QString m_realtimeEndpoint = QString::fromLatin1(defaultRealtimeEndpoint);

    Template m_active;
    // Empty when nothing waits for activation, which differs from holding a template without
    // entries.
    std::optional<Template> m_fetched;
    std::optional<qint64> m_lastFetchMs;
    bool m_fetchInFlight = false;
    std::vector<std::function<void(const Outcome&)>> m_fetchWaiters;
    bool m_listening = false;
};

}  // namespace

void registerWith(engine::PluginRegistrar* registrar, Options options) {
    // The registrar's context becomes the parent and so owns the plug-in. The handler keeps only a
    // guarded pointer, since it may still be called after the context has deleted it.
    if (!registrar) return;
    auto* plugin =
        new RemoteConfigPlugin(registrar->messenger(), std::move(options), registrar->context());
    QPointer<RemoteConfigPlugin> guard(plugin);
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(engine::channel::remoteConfig),
        [guard](const engine::MethodCall& call, engine::MethodResponder responder) {
            if (!guard) return;  // the engine is stopping; the responder answers "not implemented"
            guard->handle(call, std::move(responder));
        });
}

}  // namespace pazuno::plugins::remote_config

// Registers with default options: the system clock, and stream waits from 10 seconds up to 10
// minutes.
extern "C" void pazuno_remote_config_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::remote_config::registerWith(registrar);
}
