#include "core/widgets/storage_unavailable_app.h"

namespace pazuno::StorageUnavailableApp {

QUrl pageUrl() { return QUrl(QStringLiteral("qrc:/qml/Pazuno/Core/StorageUnavailableApp.qml")); }

}  // namespace pazuno::StorageUnavailableApp
