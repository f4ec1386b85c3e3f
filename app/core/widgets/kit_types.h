#pragma once
// Registers the kit's C++ types for QML under the module Pazuno.Kit 1.0: once per
// process, before the first page that uses the kit is loaded (start-up and tests).

namespace pazuno {
void registerKitQmlTypes();
}  // namespace pazuno
