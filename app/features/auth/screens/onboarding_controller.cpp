/*
 * Holds the current page of the introduction and stores the flag that it was seen. Button, swipe
 * and property changes all end in onPageChanged, the one place that moves the page and emits the
 * signal. The flag is written by completeOnboarding, once from onInit and again from exitTo, which
 * navigates only after the write has finished, whether it succeeded or not.
 */
#include "features/auth/screens/onboarding_controller.h"

#include <QDebug>

#include "core/routing/route_bindings.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/storage/setting_keys.h"
#include "features/auth/bindings/onboarding_binding.h"
#include "features/auth/screens/screen_navigator.h"

namespace pazuno {

OnboardingController::OnboardingController() = default;
OnboardingController::~OnboardingController() = default;

OnboardingController& OnboardingController::to() {
    return boundController<OnboardingController>(&OnboardingBinding::dependencies);
}

void OnboardingController::onInit() {
    spawn([this]() -> QCoro::Task<> { return completeOnboarding(); },
          QStringLiteral("[AuthScreens] Storing the introduction flag"));
}

// The number of entries must equal pageCount(), which is a fixed 4: clamping and isLastPage rely
// on it. The map keys are what the QML side reads, so renaming one means changing both.
QVariantList OnboardingController::pages() const {
    auto page = [](const QString& section, const QString& title, const QString& subtitle,
                   const char* asset) {
        return QVariantMap{{QStringLiteral("section"), section},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("subtitle"), subtitle},
                           {QStringLiteral("assetPath"), QString::fromLatin1(asset)}};
    };
    return {
        page(QStringLiteral("Welcome"), QStringLiteral("Your Shop. Fully in Control."),
             QStringLiteral("Pazuno keeps your sales, stock and customers in one place, so you "
                            "always know where your shop stands."),
             "assets/logo_ondark.png"),
        page(QStringLiteral("Sales and stock"), tr("Sell without internet."),
             QStringLiteral("Record every sale and track stock, even when the network is down. "
                            "Share receipts on WhatsApp or print them."),
             "assets/inventory.svg"),
        page(QStringLiteral("Debts"), QStringLiteral("Know who owes you, and how much."),
             QStringLiteral("Record credit sales, take part payments and see every customer's "
                            "balance at a glance."),
             "assets/invoices.svg"),
        page(QStringLiteral("Insights and staff"),
             QStringLiteral("Sales, stock, debts and staff from one phone."),
             QStringLiteral("See your daily profit and best sellers, and give each staff member "
                            "only the access they need."),
             "assets/sales.svg"),
    };
}

void OnboardingController::onPageChanged(int index) {
    // Out-of-range requests land on the nearest page: with four pages, 7 becomes 3 and -1 becomes
    // 0. An unchanged index emits nothing, so a view that writes its index back causes no further
    // round.
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_currentPage) return;
    m_currentPage = index;
    emit currentPageChanged();
}

void OnboardingController::next() {
    if (!isLastPage()) onPageChanged(m_currentPage + 1);
}

void OnboardingController::previous() {
    if (m_currentPage > 0) onPageChanged(m_currentPage - 1);
}

void OnboardingController::swipe(double velocity) {
    // Slow drags are ignored: -350 moves forward and 350 back, while anything from -200 to 200,
    // both ends included, leaves the page alone.
    if (velocity < -200)
        next();
    else if (velocity > 200)
        previous();
}

QCoro::Task<> OnboardingController::completeOnboarding() {
    try {
        auto* store = registry().maybeFind<SecureStorageService>();
        // Thrown only to reach the handler below, so a missing store is reported like a failed
        // write and the caller carries on.
        if (!store) throw std::runtime_error("secure storage is not available");
        QCoro::Task<> write = store->setBool(setting_key::onboardingSeen, true);
        co_await write;
    } catch (const std::exception& e) {
        qWarning().noquote() << "Error saving onboarding state:" << e.what();
    } catch (...) {
        qWarning().noquote() << "Error saving onboarding state: unknown error";
    }
}

void OnboardingController::exitTo(const QString& location) {
    spawn(
        [this, location]() -> QCoro::Task<> {
            const LivenessGuard guard(this);
            QCoro::Task<> storing = completeOnboarding();
            co_await storing;
            // The write may outlast the controller, so the guard is tested before the member is
            // touched. If no tour screen is shown any more, the user has already left and must not
            // be moved again.
            if (!guard || !m_presence.shown()) co_return;
            if (auto* nav = screenNavigator()) nav->go(location);
        },
        QStringLiteral("[AuthScreens] Leaving the introduction"));
}

}  // namespace pazuno
