// The store's key in the desktop keyring (Secret Service or KWallet) through
// Qt Keychain. Qt Keychain's plain-text fall-back stays off: when no keyring
// answers, the store keeps its key in an owner-only key file instead.

#include <qt6keychain/keychain.h>

#include "pazuno/plugins/secure_store.h"

namespace pazuno::plugins::secure_storage {

namespace {

constexpr auto keyringService = "Pazuno";
constexpr auto keyringEntry = "secure-store-key";

// Holds no state between calls: each read or write makes its own job, and the callback lives in
// the job's connection, not in this object. A job in flight therefore does not need the vault
// itself to stay alive.
class DesktopKeyring final : public KeyVault {
public:
    explicit DesktopKeyring(QObject* parent) : m_parent(parent) {}

    void read(std::function<void(ReadResult)> done) override {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(keyringService), m_parent);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(QString::fromLatin1(keyringEntry));
        // Connected before start, so the signal cannot be missed, with the job itself as context.
        // The job deletes itself once it has finished, so its data must be taken inside this
        // handler.
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [done = std::move(done)](QKeychain::Job* finished) {
                             const auto* reader =
                                 static_cast<QKeychain::ReadPasswordJob*>(finished);
                             switch (finished->error()) {
                                 case QKeychain::NoError:
                                     done({Status::found, reader->binaryData(), {}});
                                     break;
                                 // Kept apart from the other errors because the store acts on the
                                 // difference: without an entry it may create a new key, while a
                                 // failure can make it leave a sealed file untouched for the run.
                                 case QKeychain::EntryNotFound:
                                     done({Status::notFound, {}, {}});
                                     break;
                                 default:
                                     done({Status::failed, {}, finished->errorString()});
                                     break;
                             }
                         });
        job->start();
    }

    void write(const QByteArray& key, std::function<void(bool, QString)> done) override {
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(keyringService), m_parent);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(QString::fromLatin1(keyringEntry));
        // The key is random bytes, which may include zeros or invalid UTF-8, so it goes in as
        // binary and read takes it back with binaryData.
        job->setBinaryData(key);
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [done = std::move(done)](QKeychain::Job* finished) {
                             const bool ok = finished->error() == QKeychain::NoError;
                             done(ok, ok ? QString() : finished->errorString());
                         });
        job->start();
    }

private:
    // Parent of the jobs, not owned here.
    QObject* m_parent;
};

}  // namespace

std::unique_ptr<KeyVault> makeDesktopKeyring(QObject* parent) {
    return std::make_unique<DesktopKeyring>(parent);
}

}  // namespace pazuno::plugins::secure_storage
