#pragma once
// What the settings hub's business plate shows: the shop's name and second line, the
// role, "Verified" and the logo, read from the business profile (the plate makes and
// registers a BusinessController when none is, which starts the profile's load; the last
// profile any controller published stays shown after a business page deleted it), with
// the session's business standing in until a profile has loaded. Read again whenever
// the profile or the session changes.

#include <QObject>
#include <QString>

namespace pazuno {

class SettingsBusinessPlate : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    // The profile's resolved logo address; empty for the storefront icon.
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY changed)

public:
    explicit SettingsBusinessPlate(QObject* parent = nullptr);
    ~SettingsBusinessPlate() override;

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString secondLine() const;
    [[nodiscard]] QString role() const;
    [[nodiscard]] bool verified() const;
    [[nodiscard]] QString logoUrl() const;

signals:
    void changed();
};

}  // namespace pazuno
