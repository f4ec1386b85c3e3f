// Server pictures are fetched over http and https only: a server text of another
// scheme gives no Image source, the engine's network managers refuse such requests
// without touching anything, an http picture is fetched (from the fake server on
// 127.0.0.1), and the disk cache folder is owner-only.

#include <QFileInfo>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/widgets/kit_helpers.h"
#include "core/widgets/remote_images.h"
#include "support/fake_api_server.h"

using namespace pazuno;
using namespace pazuno::test;

// Drives the picture path at three depths: the two functions that turn server text into an Image
// source, the network manager that sits behind an engine, and the factory that builds such a
// manager over a disk cache. The first two are table-driven; the last runs a real request against
// the local fake server.
class TestRemoteImages : public QObject {
    Q_OBJECT

private slots:
    void onlyHttpAndHttps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("https") << "https://cdn.example.com/p/1.jpg" << true;
        QTest::newRow("http") << "http://127.0.0.1:8080/a.png" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://cdn.example.com/x.png" << true;
        // Surrounding blanks are trimmed before the scheme is judged, so a padded address still
        // counts as a picture.
        QTest::newRow("blanks around") << "  https://cdn.example.com/x.png " << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("qrc") << "qrc:/qml/Pazuno/Auth/LoginScreen.qml" << false;
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("ftp") << "ftp://example.com/a.png" << false;
        QTest::newRow("relative path") << "../../secret.png" << false;
        QTest::newRow("absolute path") << "/home/user/.config/pazuno/pazuno.ini" << false;
        // The scheme alone is not enough: with three slashes the host is empty and the text yields
        // no source.
        QTest::newRow("http without host") << "http:///a.png" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyHttpAndHttps() {
        QFETCH(QString, text);
        QFETCH(bool, fetched);
        QCOMPARE(!remoteImageSource(text).isEmpty(), fetched);
        // The QML-facing helper has to agree with the C++ function on every row, so a rule changed
        // in one place only fails here.
        QCOMPARE(!KitHelpers::imageSource(text).isEmpty(), fetched);
    }

    void managerRefusesOtherSchemes_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("data") << "data:text/plain,hello";
        QTest::newRow("qrc") << "qrc:/anything.png";
    }
    void managerRefusesOtherSchemes() {
        QFETCH(QString, url);
        RemoteImageNetworkManager manager({});
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The spy is attached after get() returns and wait() needs a new emission, so a refusal
        // has to finish from the event loop; one emitted inside get() would time out here.
        QVERIFY(finished.wait(2000));
        QCOMPARE(reply->error(), QNetworkReply::ProtocolUnknownError);
        QVERIFY(reply->readAll().isEmpty());
        reply->deleteLater();
    }

    void fetchesHttpIntoAPrivateCache() {
        FakeApiServer server(QStringLiteral(""));
        FakeResponse picture;
        // The length is given because the first byte is not text: one byte 0x89, then the nine
        // characters of "PNG-bytes", makes 10.
        picture.body = QByteArray("\x89PNG-bytes", 10);
        picture.headers = {{"Content-Type", "image/png"}, {"Cache-Control", "max-age=600"}};
        server.route("GET", QStringLiteral("/p/1.png"), picture);
        QTemporaryDir dir;
        const QString cache = dir.filePath(QStringLiteral("images"));
        RemoteImageNetworkFactory factory(cache);
        // Created without a parent, so the unique_ptr owns the manager. Being declared last, it is
        // destroyed before the cache folder and the server it uses.
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        QNetworkReply* reply =
            manager->get(QNetworkRequest(QUrl(server.origin().toString() + "/p/1.png")));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), picture.body);
        reply->deleteLater();
        // In Qt's permission flags 0x0070 holds the group bits and 0x0007 those of others, so the
        // masked result must be zero.
        QCOMPARE(QFileInfo(cache).permissions() & 0x0077, QFileDevice::Permissions());
    }
};

QTEST_MAIN(TestRemoteImages)
#include "tst_remote_images.moc"
