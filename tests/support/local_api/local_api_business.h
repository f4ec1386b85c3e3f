#pragma once
// The business endpoints of the local API: GET "/business/dashboard", GET
// "/business/analytics", GET "/business/referrals", PUT "/business/profile" (JSON, or a
// multipart form with the file "logo") and GET "/business/{id}/logo" (an uploaded logo).
// Every figure is computed from the model's own sales, debts and products; "today" and
// the week are the server's local calendar days. A request is read and validated whole
// before anything changes.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

// What these endpoints read and change of the model.
struct BusinessModel {
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;
    // Registers a handler whose refusals become the error envelope.
    std::function<void(const QByteArray& method, const QString& pattern, Handler)> on;
    // The signed-in caller (refuses an unknown or expired token).
    std::function<Caller(const RecordedRequest&)> caller;
    std::function<QDateTime()> now;
    // The server's address below which the API is served (for the logo's address).
    std::function<QString()> baseUrl;
    std::function<std::vector<Business*>()> businesses;
    std::function<std::vector<const Product*>(const QString& businessId)> products;
    // In the order recorded.
    std::function<std::vector<const Json*>(const QString& businessId)> sales;
    std::function<std::vector<const Debt*>(const QString& businessId)> debts;
    std::function<int(const QString& businessId)> memberCount;
    // Whether the account owns the business.
    std::function<bool(const QString& accountId, const QString& businessId)> owns;
    // The business as the profile requests answer it.
    std::function<Json(const Business&)> profileJson;
    // The contact a verification token proves (none when unknown or expired), and the
    // spending of a token once its change is made.
    std::function<std::optional<QString>(const QString& token)> provenContact;
    std::function<void(const QString& token)> spendProof;
};

void installBusinessEndpoints(BusinessModel model);

// The parts of a multipart/form-data body: text fields by name, and file parts.
struct MultipartBody {
    struct File {
        QString field;
        QString fileName;
        QByteArray contentType;
        QByteArray bytes;
    };
    QList<QPair<QString, QString>> fields;
    QList<File> files;
};
// Reads the body by the boundary of its Content-Type header; refuses (400) a body that is
// not such a form.
MultipartBody readMultipart(const RecordedRequest& request);

}  // namespace pazuno::test::local_api
