#include "core/widgets/dialog_center.h"
#include "core/utils/host_diagnostics.h"

#include <QDebug>

namespace pazuno {

QVariantMap DialogRequest::toMap() const {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("message"), message},
            {QStringLiteral("confirmLabel"), confirmLabel},
            {QStringLiteral("hasCancel"), cancelLabel.has_value()},
            {QStringLiteral("cancelLabel"), cancelLabel.value_or(QString())},
            {QStringLiteral("destructive"), destructive},
            {QStringLiteral("dismissible"), dismissible},
            {QStringLiteral("alternateLabel"), alternateLabel.value_or(QString())},
            {QStringLiteral("alternateIcon"), alternateIcon}};
}

DialogCenter::DialogCenter(QObject* parent) : QObject(parent) {}

DialogCenter::~DialogCenter() { dismissAll(); }

QObject* DialogCenter::activeHost() const {
    for (auto it = m_hosts.crbegin(); it != m_hosts.crend(); ++it)
        if (*it) return *it;
    return nullptr;
}

void DialogCenter::attachHost(QObject* host) {
    if (!host || m_hosts.contains(host)) return;
    m_hosts.append(host);
    emit hasHostChanged();
}

void DialogCenter::detachHost(QObject* host) {
    m_hosts.removeAll(host);
    m_hosts.removeAll(nullptr);
    // The dialogs of a host that went can no longer be answered.
    if (m_hosts.isEmpty()) dismissAll();
    emit hasHostChanged();
}

QCoro::Task<DialogOutcome> DialogCenter::show(DialogRequest request) {
    if (!hasHost()) co_return DialogOutcome::dismissed;
    // With PAZUNO_HOST_DIAGNOSTICS=1 (the end-to-end tests) each dialog's title is also a
    // console line, so a test driving the window sees what the user is asked.
    if (hostDiagnostics()) qInfo().noquote() << QStringLiteral("[App] dialog: ") + request.title;
    const int id = m_nextId++;
    // A copy of the completion: the center may go while the dialog is open.
    Completer<DialogOutcome> closed = m_open[id];
    emit dialogRequested(id, request.toMap());
    QCoro::Task<bool> waiting = closed.wait();
    co_await waiting;
    co_return closed.isCompleted() ? closed.value() : DialogOutcome::dismissed;
}

void DialogCenter::finish(int id, const QString& outcome) {
    const auto it = m_open.find(id);
    if (it == m_open.end()) return;
    Completer<DialogOutcome> closed = it->second;
    m_open.erase(it);
    closed.complete(outcome == QLatin1String("confirm")     ? DialogOutcome::confirm
                    : outcome == QLatin1String("cancel")    ? DialogOutcome::cancel
                    : outcome == QLatin1String("alternate") ? DialogOutcome::alternate
                                                            : DialogOutcome::dismissed);
}

void DialogCenter::dismissAll() {
    auto open = std::move(m_open);
    m_open.clear();
    for (auto& [id, closed] : open) closed.complete(DialogOutcome::dismissed);
}

}  // namespace pazuno
