#pragma once
// The business pages' controller: the profile (fetched at creation, saved as JSON or with
// a logo as a multipart form, its logo address remembered for the receipts), the
// analytics of a date range (administrators only: for anyone else nothing is asked and
// nothing held) and the referrals (the owner's cached answer shown until the server's
// arrives). It is registered lazily by BusinessBinding for the profile, analytics and
// referral routes (each deletes it when its page goes) and by the settings hub's plate.
// While it lives it is also the registered BusinessProfileSource.
//
// Every answer is dropped when the session changed while it was on its way.

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <optional>

#include "core/network/api_client.h"
#include "core/network/result.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/session_identity.h"
#include "features/business/business_profile_source.h"
#include "features/business/repo/business_repo.h"

namespace pazuno {

class Clock;

// The last profile any business controller fetched or saved in the current session, for
// readers that outlive the controller (the settings hub's plate stays while the profile
// page that shared its controller deletes it on leaving).
class BusinessProfileNotices final : public QObject {
    Q_OBJECT
public:
    static BusinessProfileNotices& instance();
    // The last profile published, or none (also once the session has changed since).
    [[nodiscard]] std::optional<business::BusinessProfile> latest() const;
    void publish(const business::BusinessProfile& profile);

signals:
    void profileChanged();

private:
    std::optional<business::BusinessProfile> m_latest;
    // The session it was published in (none yet: epoch 0 is never current).
    SessionIdentity::Ticket m_session;
};

class BusinessController final : public QObject,
                                 public RegistryLifecycle,
                                 public BusinessProfileSource {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(QString pickedLogo READ pickedLogoPath NOTIFY pickedLogoChanged)
    Q_PROPERTY(bool isAnalyticsLoading READ isAnalyticsLoading NOTIFY analyticsChanged)
    Q_PROPERTY(bool isReferralsLoading READ isReferralsLoading NOTIFY referralsChanged)

public:
    // The date range starts as the last 30 days up to clock's present moment.
    explicit BusinessController(BusinessRepo repo, Clock& clock, QObject* parent = nullptr);
    ~BusinessController() override;

    // In order: the profile fetch, the analytics fetch, the watch on the signed-in user,
    // the cached referrals and the referral fetch (none of them waited for).
    void onInit() override;
    void onClose() override;

    // ---- profile
    [[nodiscard]] const std::optional<business::BusinessProfile>& profile() const {
        return m_profile;
    }
    [[nodiscard]] std::optional<business::BusinessProfile> currentProfile() const override {
        return m_profile;
    }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] const std::optional<PickedFile>& pickedLogo() const { return m_pickedLogo; }
    [[nodiscard]] QString pickedLogoPath() const {
        return m_pickedLogo ? m_pickedLogo->path : QString();
    }

    QCoro::Task<> fetchBusinessProfile();
    // Saves the profile with the given logo, else the picked one; the caller shows the
    // outcome. On success the picked logo is cleared and a fresh fetch starts.
    QCoro::Task<Result<business::BusinessProfile>> updateBusinessProfile(
        Json body, std::optional<PickedFile> logo = std::nullopt);
    Q_INVOKABLE void setLogo(const QString& path);
    Q_INVOKABLE void clearLogo();

    // ---- analytics
    [[nodiscard]] const std::optional<business::AnalyticsModel>& analytics() const {
        return m_analytics;
    }
    [[nodiscard]] bool isAnalyticsLoading() const { return m_isAnalyticsLoading; }
    [[nodiscard]] const std::optional<QString>& analyticsErrorMessage() const {
        return m_analyticsErrorMessage;
    }
    [[nodiscard]] const QDateTime& startDate() const { return m_startDate; }
    [[nodiscard]] const QDateTime& endDate() const { return m_endDate; }
    // Whether the signed-in user is an administrator, asked afresh each time.
    [[nodiscard]] static bool canViewAnalytics();
    // A date-time's own calendar date as YYYY-MM-DD.
    [[nodiscard]] static QString formatDate(const QDateTime& date);

    QCoro::Task<> fetchAnalytics();
    QCoro::Task<> updateDateRange(QDateTime start, QDateTime end);

    // ---- referrals
    [[nodiscard]] const std::optional<business::ReferralStatusResponse>& referralStatus() const {
        return m_referralStatus;
    }
    [[nodiscard]] bool isReferralsLoading() const { return m_isReferralsLoading; }
    [[nodiscard]] const std::optional<QString>& referralsErrorMessage() const {
        return m_referralsErrorMessage;
    }
    QCoro::Task<> fetchReferrals();

    // For screens: started without waiting.
    Q_INVOKABLE void reloadAnalytics();
    Q_INVOKABLE void reloadReferrals();
    Q_INVOKABLE void chooseDates(const QDate& start, const QDate& end);

signals:
    void profileChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void pickedLogoChanged();
    void analyticsChanged();
    void dateRangeChanged();
    void referralsChanged();

private:
    void rememberLogo();
    void restoreCachedReferrals();
    void onUserChanged();
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    void setProfile(business::BusinessProfile profile);

    BusinessRepo m_repo;
    std::optional<business::BusinessProfile> m_profile;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<PickedFile> m_pickedLogo;

    std::optional<business::AnalyticsModel> m_analytics;
    bool m_isAnalyticsLoading = false;
    std::optional<QString> m_analyticsErrorMessage;
    QDateTime m_startDate;
    QDateTime m_endDate;

    std::optional<business::ReferralStatusResponse> m_referralStatus;
    bool m_isReferralsLoading = false;
    std::optional<QString> m_referralsErrorMessage;

    QMetaObject::Connection m_userWorker;
};

}  // namespace pazuno
