#include "core/widgets/toast_center.h"

#include <QColor>
#include <QDebug>
#include <QVariantMap>
#include <algorithm>

#include "core/utils/ui_utils.h"
#include "core/utils/host_diagnostics.h"

namespace pazuno {

namespace {
QString typeName(ToastCenter::Type type) {
    switch (type) {
        case ToastCenter::Type::error:
            return QStringLiteral("error");
        case ToastCenter::Type::success:
            return QStringLiteral("success");
        case ToastCenter::Type::info:
            break;
    }
    return QStringLiteral("info");
}
}  // namespace

ToastCenter::ToastCenter(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {
    // The first center's clock times the deduplication; a later private one (a page of
    // its own) leaves it alone.
    if (!toastClock()) setToastClock(&m_clock);
}

ToastCenter::~ToastCenter() {
    if (toastClock() == &m_clock) setToastClock(nullptr);
}

QColor ToastCenter::toneOf(Type type) {
    switch (type) {
        case Type::error:
            return QColor::fromRgba(0xFFFF3A30);
        case Type::success:
            return QColor::fromRgba(0xFF32BC32);
        case Type::info:
            break;
    }
    return QColor::fromRgba(0xFF47AFFF);
}

QVariantList ToastCenter::toasts() const {
    QVariantList list;
    for (const Toast& t : m_toasts) {
        list << QVariantMap{
            {QStringLiteral("id"), t.id},
            {QStringLiteral("type"), typeName(t.type)},
            {QStringLiteral("style"),
             t.style == Style::filled ? QStringLiteral("filled") : QStringLiteral("flat")},
            {QStringLiteral("title"), t.title},
            {QStringLiteral("description"), t.description},
            {QStringLiteral("durationMs"), t.durationMs},
            {QStringLiteral("color"), toneOf(t.type)}};
    }
    return list;
}

void ToastCenter::attachHost() {
    if (++m_hosts == 1) emit hasHostChanged();
}

void ToastCenter::detachHost() {
    if (m_hosts == 0) return;
    if (--m_hosts == 0) emit hasHostChanged();
}

void ToastCenter::show(Type type, Style style, const QString& title, const QString& description,
                       std::chrono::milliseconds duration) {
    // With PAZUNO_HOST_DIAGNOSTICS=1 (the end-to-end tests) each toast's title is also a
    // console line, so a test driving the window sees what the user was told.
    if (hostDiagnostics()) qInfo().noquote() << QStringLiteral("[App] toast: ") + title;
    const int id = m_nextId++;
    Toast toast{id, type, style, title, description, duration.count(), m_clock.createTimer()};
    toast.timer->start(duration, [this, id] { dismiss(id); });
    m_toasts.push_back(std::move(toast));
    emit toastsChanged();
}

void ToastCenter::dismiss(int id) {
    const auto it =
        std::find_if(m_toasts.begin(), m_toasts.end(), [id](const Toast& t) { return t.id == id; });
    if (it == m_toasts.end()) return;
    m_toasts.erase(it);
    emit toastsChanged();
}

void ToastCenter::showError(const QString& message) { pazuno::errorToast(message); }
void ToastCenter::showSuccess(const QString& message) { pazuno::successToast(message); }

QString ToastCenter::copy(const QString& message, const QString& fallback) const {
    return toastCopy(message, fallback.isEmpty() ? std::nullopt : std::optional<QString>(fallback));
}

void ToastCenter::errorToast(const QString& message) { pazuno::errorToast(message); }

}  // namespace pazuno
