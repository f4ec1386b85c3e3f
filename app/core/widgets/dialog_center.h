#pragma once
// The confirmation dialogs that C++ code opens in the current window: the
// session's questions before a sign-out or a sign-in, the notice before a
// business switch. The DialogHost of the application's root page opens each
// request as the kit's glass dialog (PazunoSheets.showPazunoDialog) and hands the
// button that closed it back here; `show` resumes with that outcome. Registered at
// start-up (permanent) and seen by QML as the singleton `Dialogs` (Pazuno.Design).
// Without a host nothing can be asked: `show` answers `dismissed` at once, and a
// host that goes answers its open dialogs `dismissed`.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <map>
#include <optional>

#include "core/utils/completer.h"

namespace pazuno {

struct DialogRequest {
    QString title;
    QString icon;  // a name of the kit's icon set
    QString message;
    QString confirmLabel;
    // The second button; none for a dialog with the main button only, an empty text for
    // the kit's default "Cancel".
    std::optional<QString> cancelLabel = QString();
    bool destructive = false;
    // A full-width outlined button above the other two (outcome alternate); none for none.
    std::optional<QString> alternateLabel;
    QString alternateIcon;
    // A tap outside or Escape closes it (outcome dismissed).
    bool dismissible = true;

    // The options the QML host reads: title, icon, message, confirmLabel, hasCancel,
    // cancelLabel, destructive, dismissible, alternateLabel ("" for none), alternateIcon.
    [[nodiscard]] QVariantMap toMap() const;
    friend bool operator==(const DialogRequest&, const DialogRequest&) = default;
};

enum class DialogOutcome { confirm, cancel, dismissed, alternate };

class DialogCenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasHost READ hasHost NOTIFY hasHostChanged)
    // The host that opens the dialogs: the one attached last.
    Q_PROPERTY(QObject* activeHost READ activeHost NOTIFY hasHostChanged)
public:
    explicit DialogCenter(QObject* parent = nullptr);
    ~DialogCenter() override;

    [[nodiscard]] bool hasHost() const { return !m_hosts.isEmpty(); }
    [[nodiscard]] QObject* activeHost() const;
    [[nodiscard]] int openCount() const { return static_cast<int>(m_open.size()); }

    Q_INVOKABLE void attachHost(QObject* host);
    Q_INVOKABLE void detachHost(QObject* host);

    // Opens the dialog and resumes with the way it was closed.
    QCoro::Task<DialogOutcome> show(DialogRequest request);
    // The host reports how a dialog closed: "confirm", "cancel", "alternate", anything else
    // dismissed.
    // Only the first report of a dialog counts.
    Q_INVOKABLE void finish(int id, const QString& outcome);

signals:
    void hasHostChanged();
    void dialogRequested(int id, const QVariantMap& options);

private:
    void dismissAll();

    QList<QPointer<QObject>> m_hosts;
    std::map<int, Completer<DialogOutcome>> m_open;
    int m_nextId = 1;
};

}  // namespace pazuno
