#include "features/business/repo/business_repo.h"

#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

namespace {

// The text form of a form field's value: a text as it is, anything else as its JSON.
QVariant fieldText(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return json::toQString(value.get<std::string>());
    return QString::fromStdString(json::dump(value));
}

// The answer of a request read by T::fromJson; whatever goes wrong on the way, a failure.
template <class T>
QCoro::Task<Result<T>> answerOf(QCoro::Task<ApiResponse> call) {
    try {
        const ApiResponse response = co_await call;
        co_return Success<T>{T::fromJson(response.data)};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

}  // namespace

BusinessRepo::BusinessRepo() : m_api(&registry().find<ApiClient>()) {}

QCoro::Task<Result<business::BusinessProfile>> BusinessRepo::getBusinessProfile() {
    return answerOf<business::BusinessProfile>(m_api->get(QStringLiteral("/business/profile")));
}

QCoro::Task<Result<business::BusinessProfile>> BusinessRepo::updateBusinessProfile(
    Json body, std::optional<PickedFile> logo) {
    const QString path = QStringLiteral("/business/profile");
    if (!logo) return answerOf<business::BusinessProfile>(m_api->put(path, std::move(body)));
    QList<QPair<QString, QVariant>> fields;
    for (auto it = body.begin(); it != body.end(); ++it)
        fields.append({json::toQString(it.key()), fieldText(it.value())});
    return answerOf<business::BusinessProfile>(
        m_api->multipart(path, std::move(fields), QStringLiteral("logo"), {*logo}, "PUT"));
}

QCoro::Task<Result<business::AnalyticsModel>> BusinessRepo::getAnalytics(QString startDate,
                                                                         QString endDate) {
    return answerOf<business::AnalyticsModel>(m_api->get(
        QStringLiteral("/business/analytics"),
        {{QStringLiteral("startDate"), startDate}, {QStringLiteral("endDate"), endDate}}));
}

QCoro::Task<Result<business::ReferralStatusResponse>> BusinessRepo::getReferrals() {
    return answerOf<business::ReferralStatusResponse>(
        m_api->get(QStringLiteral("/business/referrals")));
}

}  // namespace pazuno
