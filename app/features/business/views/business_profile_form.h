#pragma once
// The state of one form of the business profile screen: the six fields (prefilled from
// the profile business, else the session's business; fields still empty are filled once
// when the first profile with a business arrives), the header's texts, and the save. The
// fields are editable exactly for an administrator. The form takes the registered
// BusinessController, registering one when none is.
//
// A fetch that failed with no profile held leaves the form showing only what the session
// knows: it says so, its fields are read-only and it offers no save until a fetch succeeds
// (a save would overwrite the business with the session's few values and blank fields).

#include <QObject>
#include <QPointer>
#include <QString>

#include "features/business/controllers/business_controller.h"

namespace pazuno {

class BusinessProfileForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY fieldsChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString receiptsLanguage READ receiptsLanguage NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY fieldsChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The last fetch failed and no profile is held; loadFailure is its message.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(QString loadFailure READ loadFailure NOTIFY changed)
    // The fields are editable and the save offered: an administrator, no failed load.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    // The current logo while none is picked; empty otherwise (and without a logo).
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    // [{id, label, icon, value}]: "City", "State", "Referral code", "Member since".
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY changed)

public:
    explicit BusinessProfileForm(QObject* parent = nullptr);
    ~BusinessProfileForm() override;

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString phone() const { return m_phone; }
    [[nodiscard]] QString email() const { return m_email; }
    [[nodiscard]] QString address() const { return m_address; }
    [[nodiscard]] QString type() const { return m_type; }
    [[nodiscard]] QString description() const { return m_description; }
    [[nodiscard]] QString receiptsLanguage() const { return m_receiptsLanguage; }
    void setName(const QString& value);
    void setPhone(const QString& value);
    void setEmail(const QString& value);
    void setAddress(const QString& value);
    void setType(const QString& value);
    void setDescription(const QString& value);

    // "Enter at least 2 characters." for a name shorter than 2 after trimming, else "".
    [[nodiscard]] QString nameError() const;
    [[nodiscard]] bool isAdmin() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool loadFailed() const;
    [[nodiscard]] QString loadFailure() const;
    [[nodiscard]] bool canSave() const { return isAdmin() && !loadFailed(); }
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString logoUrl() const;
    [[nodiscard]] bool verified() const;
    [[nodiscard]] QVariantList infoRows() const;

    // The JSON body of a save: the trimmed texts of name, phone, email, address, type,
    // description and defaultLanguage, in that order, empty ones left out.
    [[nodiscard]] Json body() const;
    // Validates, proves changed contacts, saves; the outcome is a one-second toast while
    // the form lives. Ends with `submitted(saved)` (false also when nothing was sent, as
    // when the form cannot save).
    Q_INVOKABLE void submit();
    // Fetches the profile again (after a failed load); the fields still empty fill in
    // when it arrives.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void pickLogo(const QString& path);
    [[nodiscard]] BusinessController& controller() const { return *m_controller; }

    // "7 Mar 2024" of a number of seconds as a local date; "Not set" without one (or for a
    // value no date reads).
    [[nodiscard]] static QString memberSince(const std::optional<Json>& seconds);

signals:
    void fieldsChanged();
    void changed();
    void submitted(bool saved);

private:
    QCoro::Task<> save();
    void prefill(bool onlyEmpty);
    void watchFirstProfile();

    QPointer<BusinessController> m_controller;
    QMetaObject::Connection m_profileWorker;
    QString m_name;
    QString m_phone;
    QString m_email;
    QString m_address;
    QString m_type;
    QString m_description;
    QString m_receiptsLanguage = QStringLiteral("en");
};

}  // namespace pazuno
