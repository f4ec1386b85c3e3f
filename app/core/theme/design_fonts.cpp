/*
 * Registers the bundled font files with Qt and remembers where they came from. The asset folder is
 * stored before the scan, so it is set even if no font loads.
 */
#include "core/theme/design_fonts.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFontDatabase>
#include <QHash>

namespace pazuno::DesignFonts {

namespace {
QString& folder() {
    static QString remembered;
    return remembered;
}
}  // namespace

QString assetFolder() { return folder(); }

QStringList load(const QString& assetFolder) {
    folder() = assetFolder;
    // Loaded files and their families, for the run: a second call adds nothing twice.
    static QHash<QString, QStringList> loaded;
    QStringList families;
    QDirIterator files(QDir(assetFolder).filePath(QStringLiteral("fonts")),
                       {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext()) paths << files.next();
    // Directory order is not defined, so sorting keeps the family order the same on each machine.
    paths.sort();
    for (const QString& path : paths) {
        // The canonical path gives one key to a file reached by different spellings or links.
        const QString key = QFileInfo(path).canonicalFilePath();
        auto it = loaded.constFind(key);
        if (it == loaded.constEnd()) {
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) {
                qWarning().noquote() << "[Fonts] could not load" << QFileInfo(path).fileName();
                // A failed file is not cached, so the next load tries it again.
                continue;
            }
            it = loaded.insert(key, QFontDatabase::applicationFontFamilies(id));
        }
        for (const QString& family : *it)
            if (!families.contains(family)) families << family;
    }
    return families;
}

}  // namespace pazuno::DesignFonts
