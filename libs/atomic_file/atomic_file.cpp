#include "pazuno/files/atomic_file.h"

#include <QSaveFile>

namespace pazuno::files {

std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                           QFileDevice::Permissions permissions) {
    QSaveFile file(path);
    // Unbuffered: through Qt's buffer, bytes the disk refused were only found out at commit,
    // which could still put the short file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    // Abandoned on every failure below: the new file is removed and the old one stays.
    auto failed = [&file] {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
    };
    if (!file.setPermissions(permissions)) return failed();
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) return failed();
        written += step;
    }
    if (!file.flush()) return failed();
    if (!file.commit()) {
        const QString reason = file.errorString();
        return reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
    }
    return std::nullopt;
}

}  // namespace pazuno::files
