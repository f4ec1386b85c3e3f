#pragma once
// The local API's side of an end-to-end test, read over HTTP with a session of the
// test's own (the administrator's, so the program's session is left alone). Link
// Qt6::Network to use it.

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <utility>

#include "desktop_session.h"

namespace pazuno::test::e2e {

class ServerView {
public:
    explicit ServerView(QString baseUrl) : m_base(std::move(baseUrl)) {}

    // As the administrator, unless another demo account is named.
    bool signIn(const char* email = LocalApi::administrator) {
        const QJsonObject body{{"email", QString::fromLatin1(email)},
                               {"password", QString::fromLatin1(LocalApi::password)}};
        const QJsonObject answer = call("POST", "/auth/login", QJsonDocument(body).toJson());
        m_token = answer.value("data").toObject().value("token").toString();
        return !m_token.isEmpty();
    }
    // The shop's sales that carry this note, as the server lists them.
    QList<QJsonObject> salesNoted(const QString& note) { return salesWhere("notes", note); }
    // The shop's sales to this customer (by the name as stored).
    QList<QJsonObject> salesTo(const QString& customerName) {
        return salesWhere("customerName", customerName);
    }

    // The total of the shop's sales recorded on that local calendar day, and their number.
    std::pair<double, int> takingsOn(const QDate& day) {
        const QJsonObject answer = call("GET", "/sales?limit=100", {});
        const QJsonValue data = answer.value("data");
        const QJsonArray items =
            data.isArray() ? data.toArray() : data.toObject().value("items").toArray();
        double total = 0;
        int count = 0;
        for (const QJsonValue& sale : items) {
            const QDateTime at = QDateTime::fromString(
                sale.toObject().value("createdAt").toString(), Qt::ISODateWithMs);
            if (at.toLocalTime().date() != day) continue;
            total += sale.toObject().value("totalAmount").toDouble();
            ++count;
        }
        return {total, count};
    }

    // The stock of the product of that SKU in base units, as the server holds it; -1 when
    // there is no such product.
    double productQuantity(const QString& sku) {
        const QJsonObject answer = get(QStringLiteral("/inventory?search=") + sku);
        for (const QJsonValue& product : answer.value("data").toObject().value("items").toArray())
            if (product.toObject().value("sku").toString() == sku)
                return product.toObject().value("quantity").toDouble();
        return -1;
    }

    // The answer to a GET of a path below the base (e.g. "/debts?search=Eze").
    QJsonObject get(const QString& path) { return call("GET", path, {}); }
    // The answer to a POST of a JSON body to a path below the base.
    QJsonObject post(const QString& path, const QJsonObject& body) {
        return call("POST", path, QJsonDocument(body).toJson());
    }
    // The shop's product with this SKU as the server lists it, or an empty object.
    QJsonObject productWithSku(const QString& sku) {
        const QJsonObject answer = call("GET", "/inventory?limit=100&search=" + sku, {});
        const QJsonValue data = answer.value("data");
        const QJsonArray items =
            data.isArray() ? data.toArray() : data.toObject().value("items").toArray();
        for (const QJsonValue& product : items)
            if (product.toObject().value("sku").toString() == sku) return product.toObject();
        return {};
    }

private:
    QList<QJsonObject> salesWhere(const char* key, const QString& value) {
        const QJsonObject answer = call("GET", "/sales?limit=100", {});
        const QJsonValue data = answer.value("data");
        const QJsonArray items =
            data.isArray() ? data.toArray() : data.toObject().value("items").toArray();
        QList<QJsonObject> found;
        for (const QJsonValue& sale : items)
            if (sale.toObject().value(QLatin1String(key)).toString() == value)
                found << sale.toObject();
        return found;
    }

    QJsonObject call(const QByteArray& method, const QString& path, const QByteArray& body) {
        QNetworkRequest request(QUrl(m_base + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!m_token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(scaled(10000), &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    QString m_base;
    QString m_token;
    QNetworkAccessManager m_network;
};

}  // namespace pazuno::test::e2e
