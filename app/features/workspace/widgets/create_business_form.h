#pragma once
// The state of the "Create another business" dialog: the typed values, the failure text
// under the fields, and the submit that proves the phone number when the server asks
// for it. One per open dialog (a QML object of the dialog), so an answer that arrives
// after the dialog closed changes nothing on screen.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include "core/utils/submit_gate.h"

namespace pazuno {

class CreateBusinessForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString businessName MEMBER m_name NOTIFY valuesChanged)
    Q_PROPERTY(QString businessType MEMBER m_type NOTIFY valuesChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY valuesChanged)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY valuesChanged)
    Q_PROPERTY(QString city MEMBER m_city NOTIFY valuesChanged)
    Q_PROPERTY(QString state MEMBER m_state NOTIFY valuesChanged)
    Q_PROPERTY(QString referralCode MEMBER m_referral NOTIFY valuesChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // A creation is under way (its phone check included): another submit is ignored.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using QObject::QObject;

    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] bool busy() const { return m_submit.busy(); }

    // The field rules ("" when the value passes).
    Q_INVOKABLE static QString nameError(const QString& value);
    Q_INVOKABLE static QString phoneError(const QString& value);

    // Creates the business with the values as typed; ends with created() or with the
    // outcome's text in `error` (nothing when unsynced work or a closed phone check
    // stopped it).
    Q_INVOKABLE void submit();
    QCoro::Task<> run();

    static QString phoneIntro();

signals:
    void valuesChanged();
    void errorChanged();
    void busyChanged();
    void created();

private:
    void setError(const QString& error);

    QString m_name;
    QString m_type;
    QString m_phone;
    QString m_address;
    QString m_city;
    QString m_state;
    QString m_referral;
    QString m_error;
    SubmitGate m_submit{[this] { emit busyChanged(); }};
};

}  // namespace pazuno
