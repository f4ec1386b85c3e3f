#pragma once
// The local API with its demo shop, served on 127.0.0.1 by a fake API server, and the
// plain HTTP the local-API tests speak to it: any request (with the bearer token when
// one is given), the answer of a request that must succeed, and a demo account's
// sign-in. One per test function: a fresh shop each time.

#include <QNetworkAccessManager>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>

#include "support/fake_api_server.h"
#include "support/local_api/local_api.h"
#include "support/raw_http.h"

namespace pazuno::test {

class DemoShopOverHttp {
public:
    // The demo accounts sign in with `password`; `now` is the server's clock (the system
    // clock when empty).
    explicit DemoShopOverHttp(const QString& password, std::function<QDateTime()> now = {})
        : server(std::make_unique<FakeApiServer>()) {
        LocalApiOptions options;
        options.now = std::move(now);
        options.passwordIterations = 1000;  // quick hashing: the tests sign in often
        api = std::make_unique<LocalApi>(*server, options);
        shop = seedDemoShop(*api, password);
    }

    RawReply call(const QByteArray& method, const QString& path, const QByteArray& payload = {},
                  const QString& token = {}, QList<QPair<QByteArray, QByteArray>> headers = {}) {
        if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toLatin1()});
        return sendRaw(*nam, method, QUrl(server->baseUrl().toString() + path), payload, headers);
    }

    // The JSON answer of a request that must succeed; a refusal fails the test here (the
    // throw ends the test function).
    static Json ok(const RawReply& reply) {
        if (reply.status < 200 || reply.status > 299) {
            QTest::qFail(reply.body.constData(), __FILE__, __LINE__);
            throw std::runtime_error("request refused");
        }
        return reply.json();
    }

    // POST "/auth/login" with the e-mail, the password and any further fields.
    RawReply login(const QString& email, const QString& password, Json fields = Json::object()) {
        fields["email"] = email.toStdString();
        fields["password"] = password.toStdString();
        return call("POST", QStringLiteral("/auth/login"), json::dumpBytes(fields));
    }
    // The access token of a sign-in that must succeed.
    QString signIn(const QString& email, const QString& password) {
        return QString::fromStdString(ok(login(email, password))["data"]["token"]);
    }

    // Declared in the order they are built; torn down the other way round.
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<QNetworkAccessManager> nam = std::make_unique<QNetworkAccessManager>();
    DemoShop shop;
};

}  // namespace pazuno::test
