#include "pazuno/engine/engine_project.h"

#include <QDir>

namespace pazuno::engine {

EngineProject EngineProject::fromDataFolder(const QString& dataFolder) {
    EngineProject project;
    project.assetsPath = dataFolder + QStringLiteral("/assets");
    project.icuDataPath = dataFolder + QStringLiteral("/icudtl.dat");
    project.appLibraryPath = dataFolder + QStringLiteral("/libapp.so");
    return project;
}

QString EngineProject::resolvePath(const QString& path, const QString& baseDirectory) {
    if (path.isEmpty()) return {};
    if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
    // QDir(base) with a relative base would fall back to the working directory: make it
    // absolute first so the result never depends on where the program was started from.
    const QString base =
        QDir::isAbsolutePath(baseDirectory) ? baseDirectory : QDir(baseDirectory).absolutePath();
    return QDir::cleanPath(base + QLatin1Char('/') + path);
}

EngineProject::Resolved EngineProject::resolved(const QString& baseDirectory) const {
    return {resolvePath(assetsPath, baseDirectory), resolvePath(icuDataPath, baseDirectory),
            resolvePath(appLibraryPath, baseDirectory)};
}

}  // namespace pazuno::engine
