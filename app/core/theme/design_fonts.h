#pragma once
// The bundled typefaces ("Inter", "Plus Jakarta Sans", "IBM Plex Mono"), shipped as
// TrueType files under the asset folder's fonts/ with their licences, so a machine
// needs no installed font for the application to look the same.

#include <QString>
#include <QStringList>

namespace pazuno::DesignFonts {

// Registers every .ttf under <assetFolder>/fonts with the application's font
// database (once per file for the run). Returns the families now available from
// the bundle; a file that cannot be read is skipped with a console line. The folder
// is remembered as the one the design's other assets are read from (assetFolder()).
QStringList load(const QString& assetFolder);

// The asset folder the fonts were last loaded from; empty before the first load.
[[nodiscard]] QString assetFolder();

}  // namespace pazuno::DesignFonts
