#pragma once
// The amount-hiding switch for QML: whether AmountVisibilityService is registered and
// its hidden flag, followed live. Without the service amounts are shown.

#include <QObject>
#include <QPointer>

namespace pazuno {

class AmountVisibilityService;

class AmountVisibilityState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
public:
    explicit AmountVisibilityState(QObject* parent = nullptr);

    [[nodiscard]] bool available() const { return !m_service.isNull(); }
    [[nodiscard]] bool hidden() const;
    // Looks the service up again.
    Q_INVOKABLE void reload();
    // Flips and stores the switch (nothing without the service).
    Q_INVOKABLE void toggle();

signals:
    void changed();

private:
    QPointer<AmountVisibilityService> m_service;
    QMetaObject::Connection m_connection;
};

}  // namespace pazuno
