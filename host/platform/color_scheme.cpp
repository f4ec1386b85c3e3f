/*
 * Answers whether applications should look light or dark by asking the desktop portal over D-Bus,
 * and tells the windows when that changes. A read returns the last announced value if there is
 * one, and otherwise makes a blocking call. A change signal stores its value first and then emits
 * changed(), which the single connection held in g_broadcast turns into a window message.
 */
#include "platform/color_scheme.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDebug>

#include "platform/window.h"

namespace pazuno::host::platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Portal answers wrap the value in one variant (ReadOne) or two (the older Read).
QVariant unwrap(QVariant value) {
    // Stops after three layers, so a malformed, deeply nested answer stays a variant and fails the
    // later type test.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>() &&
                        value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

ColorSchemeSource* g_override = nullptr;
QMetaObject::Connection g_broadcast;

// Drops the previous connection first, so one source at a time broadcasts and watching the same
// source twice does not double the messages.
void watch(ColorSchemeSource* source) {
    QObject::disconnect(g_broadcast);
    g_broadcast = QObject::connect(source, &ColorSchemeSource::changed, source,
                                   [] { broadcastMessage(MessageKind::colorSchemeChanged); });
}
}  // namespace

std::optional<quint32> appsUseLightThemeFromColorScheme(const QVariant& value) {
    const QVariant v = unwrap(value);
    // A typed read: only an unsigned 32-bit value counts.
    if (v.metaType() != QMetaType::fromType<quint32>()) return std::nullopt;
    // An unsigned 1 gives 0 (dark), while 0, 2 or an unknown 7 give 1; a signed 1 was already
    // rejected above.
    return v.value<quint32>() == 1 ? 0u : 1u;
}

PortalColorScheme::PortalColorScheme(QDBusConnection bus, int timeoutMs)
    : m_bus(std::move(bus)), m_timeoutMs(timeoutMs) {
    if (m_bus.isConnected()) {
        // The slot is found by its text signature at run time, so a change to its parameters must
        // be repeated here.
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }
}

std::optional<quint32> PortalColorScheme::call(const QString& method) {
    QDBusMessage request = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    request << kNamespace << kKey;
    // Blocks the calling thread for up to m_timeoutMs.
    const QDBusMessage reply = m_bus.call(request, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return appsUseLightThemeFromColorScheme(reply.arguments().constFirst());
}

std::optional<quint32> PortalColorScheme::readAppsUseLightTheme() {
    // The outer optional says a signal has arrived; the inner one may still be empty, and then
    // nullopt is returned without asking the bus.
    if (m_announced) return *m_announced;
    if (!m_bus.isConnected()) return std::nullopt;
    // ReadOne is the current method; portals before version 2 only know Read.
    if (auto value = call(QStringLiteral("ReadOne"))) return value;
    // Two unanswered calls can take twice the time-out, 500 ms by default.
    return call(QStringLiteral("Read"));
}

void PortalColorScheme::onSettingChanged(const QString& nameSpace, const QString& key,
                                         const QDBusVariant& value) {
    if (nameSpace != kNamespace || key != kKey) return;
    // Stored before the signal goes out, so a listener that reads back at once gets the new value.
    m_announced = appsUseLightThemeFromColorScheme(value.variant());
    emit changed();
}

ColorSchemeSource& colorSchemeSource() {
    if (g_override) return *g_override;
    static PortalColorScheme* portal = [] {
        auto* p = new PortalColorScheme(QDBusConnection::sessionBus());
        watch(p);
        return p;
    }();
    return *portal;
}

void setColorSchemeSource(ColorSchemeSource* source) {
    // Set before colorSchemeSource() is called, since that call picks the source to watch.
    g_override = source;
    watch(&colorSchemeSource());
}

}  // namespace pazuno::host::platform
