#include "core/services/storage/plain_preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "core/utils/private_files.h"

namespace pazuno {

namespace {

const QString textTag = QStringLiteral("text:");
const QString boolTag = QStringLiteral("bool:");
const QString intTag = QStringLiteral("int:");

QString encode(const PlainPreferences::Value& value) {
    if (const auto* text = std::get_if<QString>(&value)) return textTag + *text;
    if (const auto* flag = std::get_if<bool>(&value))
        return boolTag + (*flag ? QStringLiteral("true") : QStringLiteral("false"));
    return intTag + QString::number(std::get<qint64>(value));
}

PlainPreferences::Value decode(const QString& stored) {
    if (stored.startsWith(textTag)) return stored.mid(textTag.size());
    if (stored.startsWith(boolTag)) {
        const QString flag = stored.mid(boolTag.size());
        if (flag == QLatin1String("true")) return true;
        if (flag == QLatin1String("false")) return false;
    } else if (stored.startsWith(intTag)) {
        bool ok = false;
        const qint64 number = stored.mid(intTag.size()).toLongLong(&ok);
        if (ok) return number;
    }
    // Untagged, or a tag with a value it cannot carry: the text as found.
    return stored;
}

QString describe(QSettings::Status status) {
    switch (status) {
        case QSettings::AccessError:
            return QStringLiteral("the file cannot be accessed");
        case QSettings::FormatError:
            return QStringLiteral("the file is malformed");
        case QSettings::NoError:
            break;
    }
    return QString();
}

}  // namespace

QString PlainPreferences::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString PlainPreferences::defaultPath() {
    const QString folder = defaultFolder();
    // No per-user folder: no path, rather than a file in the working directory.
    if (folder.isEmpty()) return QString();
    return QDir(folder).filePath(QStringLiteral("preferences.ini"));
}

std::unique_ptr<PlainPreferences> PlainPreferences::open(const QString& path, QString* error) {
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("there is no per-user config folder");
        return nullptr;
    }
    // Owner-only, like the rest of the user's data: the folder 0700 and the file 0600. The
    // file is made at once when missing: QSettings writes through QSaveFile, which gives the
    // new file the permissions of the one it replaces.
    const QFileInfo info(path);
    (void)files::makePrivateFolder(info.absolutePath());
    if (!info.exists() || info.isFile()) files::createPrivateFile(path);
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    QString reason;
    if (settings->status() != QSettings::NoError)
        reason = describe(settings->status());
    else if (!settings->isWritable())
        reason = QStringLiteral("the file cannot be written");
    if (!reason.isEmpty()) {
        if (error) *error = reason + QStringLiteral(" (") + path + QStringLiteral(")");
        return nullptr;
    }
    return std::unique_ptr<PlainPreferences>(new PlainPreferences(std::move(settings)));
}

PlainPreferences::PlainPreferences(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings)) {}
PlainPreferences::~PlainPreferences() = default;

QStringList PlainPreferences::keys() const { return m_settings->allKeys(); }

bool PlainPreferences::contains(const QString& key) const { return m_settings->contains(key); }

std::optional<PlainPreferences::Value> PlainPreferences::value(const QString& key) const {
    const QVariant stored = m_settings->value(key);
    if (!stored.isValid()) return std::nullopt;
    return decode(stored.toString());
}

std::optional<QString> PlainPreferences::set(const QString& key, const Value& value) {
    reopenAfterFailure();
    m_settings->setValue(key, encode(value));
    return commit();
}

std::optional<QString> PlainPreferences::remove(const QString& key) {
    if (!m_settings->contains(key)) return std::nullopt;
    reopenAfterFailure();
    m_settings->remove(key);
    return commit();
}

std::optional<QString> PlainPreferences::commit() {
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    m_failed = status != QSettings::NoError;
    if (!m_failed) {
        // Should the file have been made again since it was opened, it is owner-only once more.
        files::makePrivateFile(m_settings->fileName());
        return std::nullopt;
    }
    return describe(status);
}

// QSettings keeps its first error for as long as it lives, so after a failed write every
// later one would read as failed too. A fresh object over the same file (made while the
// old one still holds it, so the changes not yet on disk carry over and go out with the
// next write) reports each write on its own.
void PlainPreferences::reopenAfterFailure() {
    if (!m_failed) return;
    m_failed = false;
    auto fresh = std::make_unique<QSettings>(m_settings->fileName(), m_settings->format());
    m_settings = std::move(fresh);
}

QString PlainPreferences::textForm(const Value& value) {
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    return QString::number(std::get<qint64>(value));
}

}  // namespace pazuno
