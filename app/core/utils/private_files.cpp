/*
 * Gives folders and files owner-only modes, creating them first where asked, and reports failure
 * through the returned bool.
 */
#include "core/utils/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pazuno::files {

bool makePrivateFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return false;
    return QFile::setPermissions(folder, ownerOnlyFolder);
}

bool makePrivateFile(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    return QFile::setPermissions(path, ownerOnlyFile);
}

bool createPrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The mode passed to open applies only to a file it creates; fchmod also tightens one that was
    // already there.
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

}  // namespace pazuno::files
