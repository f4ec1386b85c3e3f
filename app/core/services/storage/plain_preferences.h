#pragma once
// The plain (unencrypted) per-user preferences: an INI file in the per-user
// config folder. Only harmless values belong here; secrets go to the secure
// store. Each value keeps the type it was written with (text, boolean or
// whole number): the file holds it as "text:…", "bool:true|false" or "int:…",
// and an entry without such a tag reads as text.
//
// Writes go to disk before they return (QSettings writes the file through a
// temporary file and a rename); every call reports failure as an error text
// instead of throwing.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

class QSettings;

namespace pazuno {

class PlainPreferences {
public:
    using Value = std::variant<QString, bool, qint64>;

    // How console lines name this store.
    static constexpr auto storeName = "Preferences";

    // <per-user config folder>/preferences.ini
    static QString defaultPath();
    // The per-user config folder; empty when there is none.
    static QString defaultFolder();

    // Opens the file at path (created at the first write). Nothing, with the
    // reason in *error, when it cannot be read or written.
    static std::unique_ptr<PlainPreferences> open(const QString& path, QString* error);
    static std::unique_ptr<PlainPreferences> openDefault(QString* error) {
        return open(defaultPath(), error);
    }

    ~PlainPreferences();
    PlainPreferences(const PlainPreferences&) = delete;
    PlainPreferences& operator=(const PlainPreferences&) = delete;

    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] bool contains(const QString& key) const;
    [[nodiscard]] std::optional<Value> value(const QString& key) const;

    // The error text, or nothing once the change is on disk.
    std::optional<QString> set(const QString& key, const Value& value);
    std::optional<QString> remove(const QString& key);

    // "true"/"false" for a boolean, the decimal digits of a number, a text as it is.
    static QString textForm(const Value& value);

private:
    explicit PlainPreferences(std::unique_ptr<QSettings> settings);
    std::optional<QString> commit();
    void reopenAfterFailure();

    std::unique_ptr<QSettings> m_settings;
    bool m_failed = false;  // the last write did not reach the disk
};

}  // namespace pazuno
