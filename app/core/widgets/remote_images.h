#pragma once
// Pictures named by the server (product images) are fetched over http or https only.
// A URL of any other kind (file:, qrc:, data:, ftp:, a relative path) would let a
// record from the server make the application read a local file or resource, so it
// shows no picture at all.
//
// Two guards: remoteImageSource turns a server text into an Image source (empty when
// refused), and the engine's network access goes through RemoteImageNetworkFactory,
// whose managers refuse every request of another scheme, never follow a redirect to
// a less safe place, and keep their disk cache in a private folder.

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>

namespace pazuno {

// http or https with a host.
[[nodiscard]] bool isFetchableImageUrl(const QUrl& url);
// The URL of a server's image text, or an empty URL when it may not be fetched.
[[nodiscard]] QUrl remoteImageSource(const QString& text);

class RemoteImageNetworkManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    // cacheFolder: made owner-only; empty for no disk cache.
    explicit RemoteImageNetworkManager(const QString& cacheFolder, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

class RemoteImageNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    // The per-user cache folder's "images" when none is given.
    explicit RemoteImageNetworkFactory(QString cacheFolder = {});
    QNetworkAccessManager* create(QObject* parent) override;

private:
    QString m_cacheFolder;
};

}  // namespace pazuno
