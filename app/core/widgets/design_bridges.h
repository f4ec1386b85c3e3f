#pragma once
// The design system's helpers as QML singletons of Pazuno.Design:
//   Format        phone, currency, cleanQuantity, date, time, parseDateTime
//   Money         format, formatMaybeHidden, mask; hidden / hideable amounts following
//                 AmountVisibilityService (shown when none is registered), toggle()
//   NumericInput  filterEdit (the money field's input filter), parseAmount, validateAmount
//   Roles         isAdmin, isManager, isManagerOrAdmin (of a role text)
//   Status        fromString (label and tone), toneColors, syncLabel, and the
//                 tones and states as Status.success … Status.error
//   AuthValidator validateEmail, validatePhoneRequired, validatePhone, validateFullName,
//                 validatePassword, validateSimplePassword ("" when valid)
// Each answers with the same C++ routine the rest of the code uses.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include "core/widgets/pazuno_status.h"

namespace pazuno {

class AmountVisibilityService;

class FormatBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString phone(const QString& text) const;
    Q_INVOKABLE QString currency(const QString& number) const;
    Q_INVOKABLE QString cleanQuantity(double quantity) const;
    Q_INVOKABLE QString date(const QDateTime& dateTime) const;
    Q_INVOKABLE QString time(const QDateTime& dateTime) const;
    // A date or null.
    Q_INVOKABLE QVariant parseDateTime(const QVariant& value) const;
};

class MoneyBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hidden READ hidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool canHide READ canHide CONSTANT)
    Q_PROPERTY(QString mask READ mask CONSTANT)
public:
    // amounts: the registered AmountVisibilityService when null (none: amounts shown).
    explicit MoneyBridge(AmountVisibilityService* amounts = nullptr, QObject* parent = nullptr);
    [[nodiscard]] bool hidden() const;
    // Whether an AmountVisibilityService exists (the eye button takes no space otherwise).
    [[nodiscard]] bool canHide() const { return !m_amounts.isNull(); }
    [[nodiscard]] QString mask() const;
    Q_INVOKABLE QString format(double amount) const;
    Q_INVOKABLE QString formatMaybeHidden(double amount, bool hidden) const;
    Q_INVOKABLE void toggle();

signals:
    void hiddenChanged();

private:
    QPointer<AmountVisibilityService> m_amounts;
};

class NumericInputBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The value the field keeps for an edit: {text, cursor}.
    Q_INVOKABLE QVariantMap filterEdit(const QString& oldText, int oldCursor,
                                       const QString& newText, int newCursor) const;
    // A number, or null.
    Q_INVOKABLE QVariant parseAmount(const QString& text) const;
    Q_INVOKABLE QString validateAmount(const QString& text) const;
};

class RolesBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE bool isAdmin(const QVariant& role) const;
    Q_INVOKABLE bool isManager(const QVariant& role) const;
    Q_INVOKABLE bool isManagerOrAdmin(const QVariant& role) const;
};

// Tones and states are read as Status.success … Status.neutral and Status.online …
// Status.error (the enums' values; also PazunoStatus.PazunoStatus.success).
class StatusBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(int success READ success CONSTANT)
    Q_PROPERTY(int warning READ warning CONSTANT)
    Q_PROPERTY(int danger READ danger CONSTANT)
    Q_PROPERTY(int info READ info CONSTANT)
    Q_PROPERTY(int neutral READ neutral CONSTANT)
    Q_PROPERTY(int online READ online CONSTANT)
    Q_PROPERTY(int syncing READ syncing CONSTANT)
    Q_PROPERTY(int offline READ offline CONSTANT)
    Q_PROPERTY(int error READ error CONSTANT)
public:
    [[nodiscard]] int success() const { return int(PazunoStatus::success); }
    [[nodiscard]] int warning() const { return int(PazunoStatus::warning); }
    [[nodiscard]] int danger() const { return int(PazunoStatus::danger); }
    [[nodiscard]] int info() const { return int(PazunoStatus::info); }
    [[nodiscard]] int neutral() const { return int(PazunoStatus::neutral); }
    [[nodiscard]] int online() const { return int(PazunoSyncState::online); }
    [[nodiscard]] int syncing() const { return int(PazunoSyncState::syncing); }
    [[nodiscard]] int offline() const { return int(PazunoSyncState::offline); }
    [[nodiscard]] int error() const { return int(PazunoSyncState::error); }

    using QObject::QObject;
    Q_INVOKABLE pazuno::PazunoStatusBadge fromString(const QString& word) const;
    // {background, foreground} of a tone / a sync state in the light or dark set.
    Q_INVOKABLE QVariantMap toneColors(int tone, bool dark) const;
    Q_INVOKABLE QString syncLabel(int state) const;
};

class AuthValidatorBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString validateEmail(const QVariant& value) const;
    Q_INVOKABLE QString validatePhoneRequired(const QVariant& value) const;
    Q_INVOKABLE QString validatePhone(const QVariant& value) const;
    Q_INVOKABLE QString validateFullName(const QVariant& value) const;
    Q_INVOKABLE QString validatePassword(const QVariant& value) const;
    Q_INVOKABLE QString validateSimplePassword(const QVariant& value) const;
};

}  // namespace pazuno
