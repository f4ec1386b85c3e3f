/*
 * Answers the connectivity channel from Qt's network information and pushes changes to its
 * listeners. An answer and an event are built alike: both call the bridge's current(), which asks
 * the state source afresh and lets describe() turn the state into a one-element list. The default
 * source reads the QNetworkInformation singleton, so registration loads a backend first and
 * connects the change signals last, once the bridge exists.
 */
#include <QPointer>

#include "pazuno/plugins/connectivity.h"

namespace pazuno::plugins::connectivity {

namespace {
const QString kChannel = QString::fromLatin1(engine::channel::connectivity);

QString mediumName(QNetworkInformation::TransportMedium medium) {
    using M = QNetworkInformation::TransportMedium;
    switch (medium) {
        case M::Ethernet:
            return QStringLiteral("ethernet");
        case M::WiFi:
            return QStringLiteral("wifi");
        case M::Cellular:
            return QStringLiteral("mobile");
        case M::Bluetooth:
            return QStringLiteral("bluetooth");
        // Ends as "other", not "unknown": this function is reached only for a reachable network,
        // so a medium without a name still counts as a connection.
        case M::Unknown:
            break;
    }
    return QStringLiteral("other");
}
}  // namespace

QStringList describe(const std::optional<NetworkState>& state) {
    if (!state) return {QStringLiteral("unknown")};
    using R = QNetworkInformation::Reachability;
    switch (state->reachability) {
        case R::Unknown:
            return {QStringLiteral("unknown")};
        case R::Disconnected:
            return {QStringLiteral("none")};
        // All three count as connected and only the medium is told: Site over WiFi gives "wifi",
        // while Disconnected gives "none" whatever the medium says.
        case R::Local:
        case R::Site:
        case R::Online:
            return {mediumName(state->medium)};
    }
    return {QStringLiteral("unknown")};
}

Bridge::Bridge(engine::ChannelMessenger& messenger, StateSource source, QObject* parent)
    : QObject(parent), m_messenger(messenger), m_source(std::move(source)) {
    // The messenger holds the handler, so the handler keeps a guarded pointer that turns null with
    // the bridge instead of a bare this.
    QPointer<Bridge> self(this);
    m_messenger.setMethodHandler(
        kChannel, [self](const engine::MethodCall& call, engine::MethodResponder responder) {
            if (!self) return;  // shutting down: the responder answers "not implemented"
            if (call.method == QLatin1String("check")) {
                responder.success(self->current());
            } else {
                responder.notImplemented();
            }
        });
}

// The messenger is held by reference and used here once more, so it must outlive the bridge.
Bridge::~Bridge() { m_messenger.setMethodHandler(kChannel, nullptr); }

void Bridge::publish() { m_messenger.sendEvent(kChannel, current()); }

void registerWith(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    // Without NetworkManager no backend loads; the bridge then answers "unknown".
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    auto* bridge = new Bridge(
        registrar->messenger(),
        []() -> std::optional<NetworkState> {
            const auto* info = QNetworkInformation::instance();
            if (!info) return std::nullopt;
            return NetworkState{info->reachability(), info->transportMedium()};
        },
        registrar->context());
    if (auto* info = QNetworkInformation::instance()) {
        // Both signals are needed: a change of medium need not change the reachability, nor the
        // other way round. When both fire, listeners get an event for each.
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, bridge, &Bridge::publish);
        QObject::connect(info, &QNetworkInformation::transportMediumChanged, bridge,
                         &Bridge::publish);
    }
}

}  // namespace pazuno::plugins::connectivity

extern "C" void pazuno_connectivity_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::connectivity::registerWith(registrar);
}
