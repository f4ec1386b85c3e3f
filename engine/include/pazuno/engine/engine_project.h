#pragma once
// The record from which the host creates the engine: where the application
// code and its data files are, and what the entry point receives. Paths may be
// relative; they are resolved against the executable's folder, never against
// the working directory, so the program behaves the same from any shell.

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace pazuno::engine {

struct EngineProject {
    // The engine's asset folder (fonts, images, the tutorial catalogue).
    QString assetsPath;
    // Kept for the record: Qt uses the system's ICU, so a missing file is not an error.
    QString icuDataPath;
    // The application library (the shared object that exports the entry point).
    QString appLibraryPath;
    // The entry point's symbol; empty runs the default entry point (appEntryPointSymbol).
    QByteArray entrypoint;
    // UTF-8 texts handed to the entry point, in order.
    std::vector<std::string> entrypointArguments;

    // The project of a bundle whose data files live in dataFolder ("data"):
    // "<data>/assets", "<data>/icudtl.dat" and "<data>/libapp.so".
    static EngineProject fromDataFolder(const QString& dataFolder);

    struct Resolved {
        QString assetsPath;
        QString icuDataPath;
        QString appLibraryPath;
    };
    // The three paths made absolute against baseDirectory (normally the executable's folder).
    [[nodiscard]] Resolved resolved(const QString& baseDirectory) const;
    // One path: empty stays empty, absolute stays as it is (cleaned), relative is joined to base.
    static QString resolvePath(const QString& path, const QString& baseDirectory);
};

}  // namespace pazuno::engine
