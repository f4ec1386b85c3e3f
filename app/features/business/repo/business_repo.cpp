/*
 * Sends the business requests and turns each answer into a typed Result. Every operation wraps its
 * HTTP call in a closure and passes it to one shared helper, which runs it and has the answer body
 * read by the model's own fromJson. The closures capture the client pointer and not the
 * repository, so a pending request does not reach back into this object.
 */
#include "features/business/repo/business_repo.h"

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace {

// The text form of a form field's value: a text as it is, anything else as its JSON.
QVariant fieldText(const Json& value) {
    // An invalid QVariant keeps a null apart from an empty text, which would be a real field
    // value.
    if (value.is_null()) return {};
    return record_json::jsonText(value);
}

// A request whose answer is read by T::fromJson.
template <class T>
QCoro::Task<Result<T>> answerOf(std::function<QCoro::Task<ApiResponse>()> send) {
    // The reading happens inside the request helper, so an unreadable body ends as a failed Result
    // and not as an exception at the caller.
    return repo::request<T>(std::move(send),
                            [](const ApiResponse& response) { return T::fromJson(response.data); });
}

}  // namespace

// Keeps only the address of the registered client, so the client must outlive the repository.
BusinessRepo::BusinessRepo() : m_api(&registry().find<ApiClient>()) {}

QCoro::Task<Result<business::BusinessProfile>> BusinessRepo::getBusinessProfile() {
    ApiClient* client = m_api;
    return answerOf<business::BusinessProfile>(
        [client] { return client->get(QStringLiteral("/business/profile")); });
}

QCoro::Task<Result<business::BusinessProfile>> BusinessRepo::updateBusinessProfile(
    Json body, std::optional<PickedFile> logo) {
    ApiClient* client = m_api;
    // The closure owns the body and the logo by value and changes neither, so they do not depend
    // on the caller's variables.
    return answerOf<business::BusinessProfile>([client, body = std::move(body), logo] {
        const QString path = QStringLiteral("/business/profile");
        if (!logo) return client->put(path, body);
        QList<QPair<QString, QVariant>> fields;
        // The keys become the field names, which is why the body has to be an object.
        for (auto it = body.begin(); it != body.end(); ++it)
            fields.append({json::toQString(it.key()), fieldText(it.value())});
        return client->multipart(path, std::move(fields), QStringLiteral("logo"), {*logo}, "PUT");
    });
}

QCoro::Task<Result<business::AnalyticsModel>> BusinessRepo::getAnalytics(QString startDate,
                                                                         QString endDate) {
    ApiClient* client = m_api;
    return answerOf<business::AnalyticsModel>([client, startDate, endDate] {
        return client->get(
            QStringLiteral("/business/analytics"),
            {{QStringLiteral("startDate"), startDate}, {QStringLiteral("endDate"), endDate}});
    });
}

QCoro::Task<Result<business::ReferralStatusResponse>> BusinessRepo::getReferrals() {
    ApiClient* client = m_api;
    return answerOf<business::ReferralStatusResponse>(
        [client] { return client->get(QStringLiteral("/business/referrals")); });
}

}  // namespace pazuno
