#pragma once
// What every page of the application needs before the first one is built: the
// bundled fonts and the QML modules of the design system, the kit, the feature
// screens and the navigation. The entry point calls it once; tests
// that build the application root do the same.

#include <QString>

namespace pazuno::startup {

// assetFolder: the bundle's asset folder (the fonts are read from it).
void registerApplicationQml(const QString& assetFolder);

}  // namespace pazuno::startup
