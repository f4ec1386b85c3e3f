/*
 * Loads the profile, analytics and referrals as three independent flows with separate loading
 * flags and errors. Once its request starts, a flow raises its flag, waits for the repo, checks
 * that the controller still exists, and only then touches members; an answer from an earlier
 * session is dropped, yet the flag is still lowered. Profile answers from fetches and saves both
 * pass through setProfile, which also feeds BusinessProfileNotices for readers that outlive the
 * controller. The signed-in user's role gates analytics before the request, after it and whenever
 * the user changes.
 */
#include "features/business/controllers/business_controller.h"

#include <QDebug>
#include <QPointer>

#include "core/network/refresh_interceptor.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/cache_service.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/utils/clock.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

using business::AnalyticsModel;
using business::BusinessProfile;
using business::ReferralStatusResponse;

namespace {

const QString tag = QStringLiteral("[BusinessController]");


}  // namespace

BusinessProfileNotices& BusinessProfileNotices::instance() {
    static BusinessProfileNotices notices;
    return notices;
}

// A profile from an earlier session stays in m_latest but is withheld by the ticket check. No
// signal marks that moment, so readers have to ask again instead of keeping an earlier result.
std::optional<BusinessProfile> BusinessProfileNotices::latest() const {
    if (!isCurrentSession(m_session)) return std::nullopt;
    return m_latest;
}

// The ticket is taken now, not when the request began, so callers must already have ruled out a
// session change. Both members are set before the signal, so a slot calling latest() gets the new
// profile.
void BusinessProfileNotices::publish(const BusinessProfile& profile) {
    m_latest = profile;
    m_session = currentSessionTicket();
    emit profileChanged();
}

// The clock is needed only during construction. The start lies 30 * 24 * 3600 = 2592000 elapsed
// seconds back, so its local time of day can differ by an hour across a daylight saving change.
BusinessController::BusinessController(BusinessRepo repo, Clock& clock, QObject* parent)
    : QObject(parent),
      m_repo(std::move(repo)),
      m_startDate(clock.now().toLocalTime().addSecs(-30LL * 24 * 3600)),
      m_endDate(clock.now().toLocalTime()) {}

BusinessController::~BusinessController() = default;

// The source registration shares this object through a pointer with an empty deleter, so dropping
// it never deletes the controller. In turn it does not keep the controller alive, which is why
// onClose has to withdraw it.
void BusinessController::onInit() {
    // Readers outside the business pages (the card receipt) find the profile held here.
    registry().put<BusinessProfileSource>(std::shared_ptr<BusinessProfileSource>(
        static_cast<BusinessProfileSource*>(this), [](BusinessProfileSource*) {}));
    spawn([this] { return fetchBusinessProfile(); }, tag);
    spawn([this] { return fetchAnalytics(); }, tag);
    if (auto* auth = registry().maybeFind<AuthController>())
        m_userWorker = connect(auth, &SessionWatch::currentUserChanged, this,
                               &BusinessController::onUserChanged);
    // Runs to its end before the referral fetch is spawned, so the cached answer cannot overwrite
    // the server's newer one.
    restoreCachedReferrals();
    spawn([this] { return fetchReferrals(); }, tag);
}

// Without an AuthController at onInit the connection is empty and disconnecting it does nothing.
// The source is removed only while it still points at this object, so a registration made by
// another controller survives.
void BusinessController::onClose() {
    QObject::disconnect(m_userWorker);
    if (registry().isPrepared<BusinessProfileSource>() &&
        registry().maybeFind<BusinessProfileSource>() == static_cast<BusinessProfileSource*>(this))
        registry().remove<BusinessProfileSource>();
}

// ---------------------------------------------------------------- profile

QCoro::Task<> BusinessController::fetchBusinessProfile() {
    LivenessGuard guard(this);
    guard.session();
    setLoading(true);
    setErrorMessage(std::nullopt);
    QCoro::Task<Result<BusinessProfile>> fetching = m_repo.getBusinessProfile();
    const Result<BusinessProfile> result = co_await fetching;
    // This comes before any member access: once the owner is gone, even lowering the loading flag
    // would write to freed memory. A mere session change goes on, skips the answer and still
    // reaches setLoading(false).
    if (!guard.ownerAlive()) co_return;
    if (guard) {
        try {
            if (const auto answer = result.valueOrNull()) {
                setProfile(*answer);
                rememberLogo();
                if (auto* analytics = registry().maybeFind<AnalyticsService>()) {
                    // An answer without data sends none as the id; the analytics service is still
                    // told.
                    const std::optional<QString> id =
                        answer->data ? answer->data->id : std::nullopt;
                    spawn([analytics, id] { return analytics->setUserId(id); }, tag);
                }
            } else {
                setErrorMessage(result.failureOrNull()->message());
            }
        } catch (const std::exception& e) {
            setErrorMessage(QString::fromUtf8(e.what()));
        }
    }
    setLoading(false);
}

QCoro::Task<Result<BusinessProfile>> BusinessController::updateBusinessProfile(
    Json body, std::optional<PickedFile> logo) {
    LivenessGuard guard(this);
    guard.session();
    setLoading(true);
    setErrorMessage(std::nullopt);
    // A logo passed by the caller wins over the picked one; with neither, the profile is saved
    // without a file.
    if (!logo) logo = m_pickedLogo;
    QCoro::Task<Result<BusinessProfile>> saving =
        m_repo.updateBusinessProfile(std::move(body), std::move(logo));
    Result<BusinessProfile> result = co_await saving;
    // The result goes back to the caller even when the controller has been deleted, since showing
    // the outcome is the caller's part.
    if (!guard.ownerAlive()) co_return result;
    if (guard) {
        if (const auto answer = result.valueOrNull()) {
            setProfile(*answer);
            rememberLogo();
            // Reached only on success, so after a failed save the picked logo stays and is sent
            // again with the next attempt.
            if (m_pickedLogo) {
                m_pickedLogo.reset();
                emit pickedLogoChanged();
            }
            spawn([this] { return fetchBusinessProfile(); }, tag);
        } else {
            setErrorMessage(result.failureOrNull()->message());
        }
    }
    setLoading(false);
    co_return result;
}

// Only holds the path, replacing an earlier pick; the file goes out with the next
// updateBusinessProfile call that names no logo of its own.
void BusinessController::setLogo(const QString& path) {
    m_pickedLogo = PickedFile{path, std::nullopt};
    emit pickedLogoChanged();
}

void BusinessController::clearLogo() {
    if (!m_pickedLogo) return;
    m_pickedLogo.reset();
    emit pickedLogoChanged();
}

void BusinessController::rememberLogo() {
    if (!m_profile || !m_profile->data) return;
    auto* cache = registry().maybeFind<CacheService>();
    if (!cache) return;
    // A business with no logo address passes an empty text on to the cache instead of skipping the
    // save. A profile without data has returned above and leaves the cache alone.
    const std::optional<QString> url = m_profile->data->resolvedLogoUrl().value_or(QString());
    spawn([cache, url] { return cache->saveBusinessLogoUrl(url); }, tag);
}

// ---------------------------------------------------------------- analytics

bool BusinessController::canViewAnalytics() {
    auto* auth = registry().maybeFind<AuthController>();
    // No auth controller or no signed-in user counts as not being an administrator.
    if (!auth || !auth->currentUser()) return false;
    return RoleHelper::isAdmin(std::optional<QString>(auth->currentUser()->role));
}

// Zero padding keeps the width fixed: 5 March 2024 gives "2024-03-05". The date is taken in the
// value's own time zone, without conversion to UTC.
QString BusinessController::formatDate(const QDateTime& date) {
    const QDate day = date.date();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QCoro::Task<> BusinessController::fetchAnalytics() {
    // Without the role, figures already held are dropped as well, and the signal is sent only if
    // there were some.
    if (!canViewAnalytics()) {
        if (m_analytics) {
            m_analytics.reset();
            emit analyticsChanged();
        }
        co_return;
    }
    LivenessGuard guard(this);
    guard.session();
    // The earlier figures stay in m_analytics during the request and after a failure, so they can
    // stand beside an error message.
    m_isAnalyticsLoading = true;
    m_analyticsErrorMessage.reset();
    emit analyticsChanged();
    QCoro::Task<Result<AnalyticsModel>> fetching =
        m_repo.getAnalytics(formatDate(m_startDate), formatDate(m_endDate));
    const Result<AnalyticsModel> result = co_await fetching;
    if (!guard.ownerAlive()) co_return;
    // A role lost while the answer was on its way: the figures are not this user's.
    if (guard && canViewAnalytics()) {
        if (const auto answer = result.valueOrNull())
            m_analytics = *answer;
        else
            m_analyticsErrorMessage = result.failureOrNull()->message();
    }
    m_isAnalyticsLoading = false;
    emit analyticsChanged();
}

// The new range is stored and announced before the request, so until the answer arrives the
// figures held still belong to the previous range. The dates are taken by value because the
// coroutine can outlast the caller's variables.
QCoro::Task<> BusinessController::updateDateRange(QDateTime start, QDateTime end) {
    m_startDate = std::move(start);
    m_endDate = std::move(end);
    emit dateRangeChanged();
    QCoro::Task<> fetching = fetchAnalytics();
    co_await fetching;
}

// A change that leaves the user an administrator fetches only when no figures are held and no
// fetch is running. Losing the role clears the figures at once, without waiting for a request.
void BusinessController::onUserChanged() {
    if (canViewAnalytics()) {
        if (!m_analytics && !m_isAnalyticsLoading) spawn([this] { return fetchAnalytics(); }, tag);
    } else if (m_analytics) {
        m_analytics.reset();
        emit analyticsChanged();
    }
}

// ---------------------------------------------------------------- referrals

void BusinessController::restoreCachedReferrals() {
    auto* cache = registry().maybeFind<CacheService>();
    if (!cache) return;
    // A cache entry that cannot be read is only logged: the status stays none until the server
    // answers.
    try {
        if (const auto cached = cache->getReferrals()) {
            m_referralStatus = ReferralStatusResponse::fromJson(*cached);
            emit referralsChanged();
        }
    } catch (const std::exception& e) {
        qInfo().noquote() << tag << "Ignoring unreadable cached referrals:" << e.what();
    }
}

QCoro::Task<> BusinessController::fetchReferrals() {
    LivenessGuard guard(this);
    guard.session();
    m_isReferralsLoading = true;
    m_referralsErrorMessage.reset();
    emit referralsChanged();
    QCoro::Task<Result<ReferralStatusResponse>> fetching = m_repo.getReferrals();
    const Result<ReferralStatusResponse> result = co_await fetching;
    if (!guard.ownerAlive()) co_return;
    if (guard) {
        if (const auto answer = result.valueOrNull()) {
            m_referralStatus = *answer;
            if (auto* cache = registry().maybeFind<CacheService>())
                spawn([cache, json = answer->toJson()] { return cache->saveReferrals(json); }, tag);
        } else {
            // The status is left as it was, so cached referrals remain visible. Unlike the profile
            // and analytics fetches, this one also shows a toast.
            m_referralsErrorMessage = result.failureOrNull()->message();
            errorToast(*m_referralsErrorMessage);
        }
    }
    m_isReferralsLoading = false;
    emit referralsChanged();
}

// ---------------------------------------------------------------- for screens

void BusinessController::reloadAnalytics() {
    spawn([this] { return fetchAnalytics(); }, tag);
}

void BusinessController::reloadReferrals() {
    spawn([this] { return fetchReferrals(); }, tag);
}

void BusinessController::chooseDates(const QDate& start, const QDate& end) {
    // The calendar day chosen, at the time of day the range was made with.
    QDateTime from = m_startDate;
    // Only the date part is replaced: a start of 1 May 14:30 with 10 May chosen becomes 10 May
    // 14:30. The request carries dates alone, so the time of day does not affect it.
    QDateTime to = m_endDate;
    from.setDate(start);
    to.setDate(end);
    spawn([this, from, to] { return updateDateRange(from, to); }, tag);
}

void BusinessController::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void BusinessController::setErrorMessage(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

// Publishing comes before the controller's own signal, so a slot on profileChanged already finds
// the same profile in BusinessProfileNotices. Call it only after the session check, because
// publish stamps the current session.
void BusinessController::setProfile(BusinessProfile profile) {
    m_profile = std::move(profile);
    BusinessProfileNotices::instance().publish(*m_profile);
    emit profileChanged();
}

}  // namespace pazuno
