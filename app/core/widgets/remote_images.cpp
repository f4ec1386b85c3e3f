/*
 * Limits pictures to http and https at two points: remoteImageSource turns other URLs into an
 * empty one, and the network manager answers a request for one with a ready-made failure. The
 * factory makes a new manager at each create call and picks its cache folder.
 */
#include "core/widgets/remote_images.h"

#include <QDir>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

#include "core/utils/console_log.h"
#include "core/utils/private_files.h"

namespace pazuno {

namespace {

// A finished reply that carries a refusal, without any I/O.
class RefusedReply final : public QNetworkReply {
public:
    RefusedReply(const QNetworkRequest& request, QNetworkAccessManager::Operation op,
                 QObject* parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        open(QIODevice::ReadOnly);
        setError(QNetworkReply::ProtocolUnknownError,
                 QStringLiteral("Only http and https pictures are fetched"));
        setFinished(true);
        // The signals wait for the event loop, since the caller can connect to the reply only
        // after createRequest returns. With this as the context, a reply deleted earlier emits
        // nothing.
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(QNetworkReply::ProtocolUnknownError);
            emit finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

}  // namespace

bool isFetchableImageUrl(const QUrl& url) {
    // A host is required because a URL can be valid without one, as a relative path is.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl remoteImageSource(const QString& text) {
    // Strict parsing makes a malformed URL invalid instead of repairing it, so the result is
    // empty.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return isFetchableImageUrl(url) ? url : QUrl();
}

RemoteImageNetworkManager::RemoteImageNetworkManager(const QString& cacheFolder, QObject* parent)
    : QNetworkAccessManager(parent) {
    // Redirects are followed, but not from https down to http.
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // With no folder, or when makePrivateFolder returns false, requests still go out, only without
    // a disk cache.
    if (!cacheFolder.isEmpty() && files::makePrivateFolder(cacheFolder)) {
        auto* cache = new QNetworkDiskCache(this);
        cache->setCacheDirectory(cacheFolder);
        cache->setMaximumCacheSize(50LL * 1024 * 1024);
        setCache(cache);
    }
}

QNetworkReply* RemoteImageNetworkManager::createRequest(Operation op,
                                                        const QNetworkRequest& request,
                                                        QIODevice* outgoingData) {
    if (!isFetchableImageUrl(request.url())) {
        console_log::line(QStringLiteral("[images] refused a picture of scheme ") +
                          request.url().scheme());
        return new RefusedReply(request, op, this);
    }
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}

RemoteImageNetworkFactory::RemoteImageNetworkFactory(QString cacheFolder)
    : m_cacheFolder(std::move(cacheFolder)) {}

QNetworkAccessManager* RemoteImageNetworkFactory::create(QObject* parent) {
    QString folder = m_cacheFolder;
    // A folder given to the constructor wins. If the system names no cache location either, folder
    // stays empty and the manager runs without a cache.
    if (folder.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (!base.isEmpty()) folder = QDir(base).filePath(QStringLiteral("images"));
    }
    return new RemoteImageNetworkManager(folder, parent);
}

}  // namespace pazuno
