/*
 * Turns the referral data held by BusinessController into the texts, maps and lists a page binds
 * to. No copy is kept: a getter computes its answer from the controller's current status at the
 * time it is read. The controller's referralsChanged is passed on as changed, which makes the
 * bindings read again. The controller is held through a QPointer, so the getters test it and fall
 * back to empty or zero values once it is deleted.
 */
#include "features/business/views/referral_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>

#include "core/config/settings.h"
#include "core/utils/ui_utils.h"
#include "features/business/bindings/business_binding.h"
#include "features/dashboard/views/refresh_binding.h"
#include "features/dashboard/widgets/dashboard_display.h"

namespace pazuno {

namespace {
// Drops the fraction toward zero, so 12.9 gives "12" and -0.5 gives "0". NaN and the infinities
// give "0", since converting them to an integer is undefined.
QString whole(double count) {
    return QString::number(std::isfinite(count) ? static_cast<qint64>(std::trunc(count)) : 0);
}
}  // namespace

ReferralView::ReferralView(QObject* parent)
    : QObject(parent), m_controller(&BusinessBinding::controller()) {
    connect(m_controller, &BusinessController::referralsChanged, this, &ReferralView::changed);
}

ReferralView::~ReferralView() = default;

// The order of the tests decides the answer. Loading comes first, so a reload reports "loading"
// even over held data, and a refusal reports "locked" even when a status is held. Another error
// counts only without a status: with one, the method falls through to "ready" and the earlier
// referrals stay on show.
QString ReferralView::state() const {
    if (!m_controller) return QStringLiteral("none");
    if (m_controller->isReferralsLoading()) return QStringLiteral("loading");
    const auto& error = m_controller->referralsErrorMessage();
    if (dashboard::isAdminRefusal(error)) return QStringLiteral("locked");
    if (error && !m_controller->referralStatus()) return QStringLiteral("error");
    if (!m_controller->referralStatus()) return QStringLiteral("none");
    return QStringLiteral("ready");
}

QString ReferralView::code() const {
    return m_controller && m_controller->referralStatus()
               ? m_controller->referralStatus()->referralCode
               : QString();
}

QString ReferralView::signUpLink(const QString& code) {
    return settings::value(settings::webAppBaseUrl) + QStringLiteral("/register?ref=") + code;
}

QString ReferralView::link() const { return signUpLink(code()); }

QString ReferralView::heading() const {
    const double total = m_controller && m_controller->referralStatus()
                             ? m_controller->referralStatus()->stats.totalReferred
                             : 0;
    return QStringLiteral("Your referrals (%1)").arg(whole(total));
}

QVariantList ReferralView::chips() const {
    // Without a status the list is built from default stats, so the page still gets its five
    // chips.
    const business::ReferralStats stats = m_controller && m_controller->referralStatus()
                                              ? m_controller->referralStatus()->stats
                                              : business::ReferralStats{};
    const auto chip = [](const char* id, const char* label, double count, const char* tone) {
        return QVariantMap{{"id", QString::fromLatin1(id)},
                           {"label", QString::fromLatin1(label)},
                           {"count", whole(count)},
                           {"tone", QString::fromLatin1(tone)}};
    };
    return {chip("chipPending", "Pending", stats.pending, "warning"),
            chip("chipConverted", "Converted", stats.converted, "info"),
            chip("chipCompleted", "Completed", stats.completed, "success"),
            chip("chipFlagged", "Flagged", stats.flagged, "danger"),
            chip("chipNoReward", "No reward", stats.noReward, "textMuted")};
}

QVariantList ReferralView::referrals() const {
    QVariantList out;
    if (!m_controller || !m_controller->referralStatus()) return out;
    for (const business::ReferralItem& item : m_controller->referralStatus()->referrals) {
        const QString name = item.referredBusinessName;
        // The initial of "kato" is "K". The flagged entry tests the raw status, not its label, so
        // rewording the label leaves it alone.
        out << QVariantMap{
            {"name", name},
            {"initial", name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()},
            {"status", business::referralStatusLabel(item.status)},
            {"tone", business::referralStatusTone(item.status)},
            {"joined", item.joinedAt ? business::shortDate(item.joinedAt->date()) : QString()},
            {"converted",
             item.convertedAt ? business::shortDate(item.convertedAt->date()) : QString()},
            {"flagged", item.status == QLatin1String("flagged")}};
    }
    return out;
}

void ReferralView::refresh() {
    if (m_controller) m_controller->reloadReferrals();
}

void ReferralView::copyLink() {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(link());
    showToast(QStringLiteral("Referral link copied."));
}

void ReferralView::bindRefreshScope(QObject* scope) {
    // The member function of the same name hides the namespace's one, so the call has to be
    // qualified to compile.
    pazuno::bindRefreshScope(scope, m_controller,
                             [](BusinessController& c) { return c.fetchReferrals(); });
}

}  // namespace pazuno
