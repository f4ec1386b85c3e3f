#include <QStandardPaths>

#include "pazuno/plugins/secure_storage.h"
#include "pazuno/plugins/secure_store.h"

// Puts the encrypted store of the per-user data folder behind the channel
// "pazuno/secure_storage". The store and its handler live as long as the
// registrar's context.
extern "C" void pazuno_secure_storage_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    using namespace pazuno::plugins::secure_storage;
    if (!registrar) return;
    QObject* context = registrar->context();
    SecureStore::Options options;
    options.folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    options.keyring = makeDesktopKeyring(context);
    auto* store = new SecureStore(std::move(options), context);
    attachSecureStore(registrar->messenger(), store, store);
}
