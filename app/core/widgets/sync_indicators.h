#pragma once
// What the connection badge, the offline banner and the sync status sheet show, worked
// out from the reachability service, the sync engine and the offline lease. The rules
// live here, apart from drawing, so every indicator of every screen says the same thing.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

#include "l10n/app_localizations.h"

namespace pazuno {

// The state of a sync chip, in the order of its token pairs.
enum class SyncChipState { online, syncing, offline, error };

// The values the indicators read. A service that is not registered gives the default.
struct SyncIndicatorInputs {
    bool networkRegistered = false;  // without reachability nothing is shown
    bool online = true;
    std::int64_t pending = 0;
    std::int64_t needsReview = 0;
    bool syncing = false;
    QString statusText;
    bool locked = false;
    std::int64_t hoursLeft = 72;
    bool syncEngine = false;  // the sync engine is registered
};

struct BadgeView {
    SyncChipState state = SyncChipState::online;
    QString label;        // the full label, also the compact form's accessible name
    QString compactWord;  // one word for the collapsed rail
    QString tooltip;
};

struct BannerView {
    bool visible = false;
    SyncChipState chipState = SyncChipState::online;
    QString chipLabel;
    QString title;
    QString detail;     // may be empty
    QString hoursLine;  // may be empty
    bool showSyncNow = false;
    bool syncNowEnabled = false;
    bool showReview = false;
};

// The sync status sheet. Heading, connection text and the first row keep the values
// the sheet was opened with; the review row, the last-sync line and the button follow
// the engine while it is open.
enum class SheetAction { syncNow, close, reviewIssues };
struct SheetView {
    SyncChipState chipState = SyncChipState::online;
    QString chipLabel;
    bool online = true;
    QString waitingValue;
    bool waitingHighlighted = false;
    QString hoursValue;
    QString reviewValue;   // empty: no row
    QString lastSyncLine;  // empty: no line
    SheetAction action = SheetAction::close;
    QString actionLabel;
    bool actionEnabled = true;
};

namespace sync_indicators {

// "1 item" or "<n> items".
QString items(std::int64_t count, const AppLocalizations& l10n);
// The default label of a chip state ("Online", "Syncing", "Offline", "Sync error").
QString defaultLabel(SyncChipState state, const AppLocalizations& l10n);

BadgeView badge(const SyncIndicatorInputs& in, const AppLocalizations& l10n);
bool bannerVisible(const SyncIndicatorInputs& in);
BannerView banner(const SyncIndicatorInputs& in, const AppLocalizations& l10n);
// opened: the values when the sheet opened; live: the values now.
SheetView sheet(const SyncIndicatorInputs& opened, const SyncIndicatorInputs& live,
                const AppLocalizations& l10n);

}  // namespace sync_indicators

// Where the indicators find their services and their two actions. The defaults find
// NetworkService in the service registry; the sync engine and the lease manager
// install theirs when they are registered at start-up. Sources are QObjects read by
// property name (isOnline; pendingCount, needsReviewCount, isSyncing, statusText;
// isLocked, remainingHours), so the indicators follow every NOTIFY signal.
struct SyncIndicatorSources {
    std::function<QObject*()> network;
    std::function<QObject*()> syncEngine;
    std::function<QObject*()> leaseManager;
    // OfflineSyncService::startManualSync without a rerun.
    std::function<void()> startManualSync;
    // Pushes the route named "/sales/sync-issues" on the router.
    std::function<void()> openSyncIssues;

    static SyncIndicatorSources& instance();
    // The defaults again (tests).
    static void reset();
};

// The indicators' state for QML: re-read on every change of a watched property.
class SyncIndicatorState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int badgeState READ badgeState NOTIFY changed)
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY changed)
    Q_PROPERTY(QString compactWord READ compactWord NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY changed)
    Q_PROPERTY(int bannerChipState READ bannerChipState NOTIFY changed)
    Q_PROPERTY(QString bannerChipLabel READ bannerChipLabel NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
    Q_PROPERTY(QString bannerDetail READ bannerDetail NOTIFY changed)
    Q_PROPERTY(QString bannerHoursLine READ bannerHoursLine NOTIFY changed)
    Q_PROPERTY(bool bannerSyncNow READ bannerSyncNow NOTIFY changed)
    Q_PROPERTY(bool bannerSyncNowEnabled READ bannerSyncNowEnabled NOTIFY changed)
    Q_PROPERTY(bool bannerReview READ bannerReview NOTIFY changed)
public:
    explicit SyncIndicatorState(QObject* parent = nullptr);

    // Looks the services up again and watches them.
    Q_INVOKABLE void reload();

    [[nodiscard]] const SyncIndicatorInputs& inputs() const { return m_inputs; }
    [[nodiscard]] bool shown() const { return m_inputs.networkRegistered; }
    [[nodiscard]] int badgeState() const { return int(m_badge.state); }
    [[nodiscard]] QString badgeLabel() const { return m_badge.label; }
    [[nodiscard]] QString compactWord() const { return m_badge.compactWord; }
    [[nodiscard]] QString tooltip() const { return m_badge.tooltip; }
    [[nodiscard]] bool bannerVisible() const { return m_banner.visible; }
    [[nodiscard]] int bannerChipState() const { return int(m_banner.chipState); }
    [[nodiscard]] QString bannerChipLabel() const { return m_banner.chipLabel; }
    [[nodiscard]] QString bannerTitle() const { return m_banner.title; }
    [[nodiscard]] QString bannerDetail() const { return m_banner.detail; }
    [[nodiscard]] QString bannerHoursLine() const { return m_banner.hoursLine; }
    [[nodiscard]] bool bannerSyncNow() const { return m_banner.showSyncNow; }
    [[nodiscard]] bool bannerSyncNowEnabled() const { return m_banner.syncNowEnabled; }
    [[nodiscard]] bool bannerReview() const { return m_banner.showReview; }

    // The sync status sheet's content: the values of now as "opened", plus the live ones.
    Q_INVOKABLE QVariantMap openSheet();
    Q_INVOKABLE QVariantMap sheetFor(const QVariantMap& opened) const;

    Q_INVOKABLE void startManualSync();
    Q_INVOKABLE void openSyncIssues();

    // The inputs as they are now (OfflineStatusBanner::isVisible outside a screen).
    static SyncIndicatorInputs readInputs();
    static bool isBannerVisible() { return sync_indicators::bannerVisible(readInputs()); }

signals:
    void changed();

private slots:
    void update();

private:
    void watch(QObject* source);
    [[nodiscard]] const AppLocalizations& l10n() const;

    QList<QPointer<QObject>> m_sources;
    QList<QMetaObject::Connection> m_connections;
    SyncIndicatorInputs m_inputs;
    BadgeView m_badge;
    BannerView m_banner;
    mutable std::shared_ptr<const AppLocalizations> m_l10n;
};

}  // namespace pazuno
