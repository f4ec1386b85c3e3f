/*
 * Creates a randomly named, owner-only folder the first time its path is asked for and returns
 * that same folder afterwards. A mutex lets several threads ask at once and still share one
 * folder.
 */
#include "core/services/diagnostics/private_temp_dir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

namespace pazuno {

PrivateTempDir::PrivateTempDir(QString prefix, QString parent)
    : m_prefix(std::move(prefix)), m_parent(std::move(parent)) {}

PrivateTempDir::~PrivateTempDir() = default;

QString PrivateTempDir::path() {
    std::lock_guard lock(m_mutex);
    if (m_dir) return m_dir->path();
    const QString parent = m_parent.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                               : m_parent;
    if (parent.isEmpty()) throw std::runtime_error("no temporary folder");
    auto dir = std::make_unique<QTemporaryDir>(
        QDir(parent).filePath(m_prefix + QStringLiteral("-XXXXXX")));
    if (!dir->isValid()) {
        throw std::runtime_error("could not create a private folder in " + parent.toStdString() +
                                 ": " + dir->errorString().toStdString());
    }
    // QTemporaryDir already creates 0700; say so explicitly in case that ever changes.
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Keeps the folder and its contents on disk after this object is destroyed.
    dir->setAutoRemove(false);
    // Stored last, so a failure above leaves nothing behind in m_dir and the next call tries
    // again.
    m_dir = std::move(dir);
    return m_dir->path();
}

bool PrivateTempDir::created() const {
    std::lock_guard lock(m_mutex);
    return m_dir != nullptr;
}

}  // namespace pazuno
