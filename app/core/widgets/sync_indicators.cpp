#include "core/widgets/sync_indicators.h"

#include <QDebug>
#include <QMetaProperty>
#include <QVariantMap>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/reachability/network_service.h"
#include "l10n/l10n.h"

namespace pazuno {

namespace sync_indicators {

namespace {
QString n(std::int64_t value) { return QString::number(value); }
}  // namespace

QString items(std::int64_t count, const AppLocalizations& l10n) {
    if (count == 1) return l10n.text(QStringLiteral("1 item"), QStringLiteral("abu 1"));
    return l10n.text(n(count) + QStringLiteral(" items"), QStringLiteral("abubuwa ") + n(count));
}

QString defaultLabel(SyncChipState state, const AppLocalizations& l10n) {
    switch (state) {
        case SyncChipState::online:
            return l10n.text(QStringLiteral("Online"), QStringLiteral("A kan layi"));
        case SyncChipState::syncing:
            return l10n.text(QStringLiteral("Syncing"), QStringLiteral("Ana daidaitawa"));
        case SyncChipState::offline:
            return l10n.text(QStringLiteral("Offline"), QStringLiteral("Ba a kan layi"));
        case SyncChipState::error:
            break;
    }
    return l10n.text(QStringLiteral("Sync error"), QStringLiteral("Kuskuren daidaitawa"));
}

namespace {
QString syncLocked(const AppLocalizations& l10n) {
    return l10n.text(QStringLiteral("Sync locked"), QStringLiteral("An kulle daidaitawa"));
}
QString offlineWith(std::int64_t pending, const AppLocalizations& l10n) {
    const QString offline = defaultLabel(SyncChipState::offline, l10n);
    return pending > 0 ? offline + QStringLiteral(" · ") + n(pending) : offline;
}
QString waiting(std::int64_t pending, const AppLocalizations& l10n) {
    return l10n.text(n(pending) + QStringLiteral(" waiting"),
                     n(pending) + QStringLiteral(" suna jira"));
}
QString couldNotSync(std::int64_t count, const AppLocalizations& l10n) {
    if (count == 1)
        return l10n.text(QStringLiteral("1 item could not sync."),
                         QStringLiteral("Abu 1 bai daidaita ba."));
    return l10n.text(n(count) + QStringLiteral(" items could not sync."),
                     QStringLiteral("Abubuwa ") + n(count) + QStringLiteral(" ba su daidaita ba."));
}
QString reviewSentence(std::int64_t count, const AppLocalizations& l10n) {
    if (count == 1)
        return l10n.text(QStringLiteral("Review it to fix and resend."),
                         QStringLiteral("Duba shi don gyara da sake aikawa."));
    return l10n.text(QStringLiteral("Review them to fix and resend."),
                     QStringLiteral("Duba su don gyara da sake aikawa."));
}
QString sellWithoutInternet(const AppLocalizations& l10n) {
    return l10n.text(QStringLiteral("Sell without internet."),
                     QStringLiteral("Yi ciniki ba tare da intanet ba."));
}
QString savedOnThisPhone(const AppLocalizations& l10n) {
    return l10n.text(
        QStringLiteral("Saved on this phone. It will sync when you're back online."),
        QStringLiteral("An ajiye a wannan wayar. Zai daidaita idan kun dawo kan layi."));
}
}  // namespace

BadgeView badge(const SyncIndicatorInputs& in, const AppLocalizations& l10n) {
    BadgeView view;
    if (in.locked) {
        view.state = SyncChipState::error;
        view.label = syncLocked(l10n);
    } else if (!in.online) {
        view.state = SyncChipState::offline;
        view.label = offlineWith(in.pending, l10n);
    } else if (in.syncing) {
        view.state = SyncChipState::syncing;
        view.label =
            defaultLabel(SyncChipState::syncing, l10n) + QStringLiteral(" · ") + n(in.pending);
    } else if (in.pending > 0) {
        view.state = SyncChipState::syncing;
        view.label = waiting(in.pending, l10n);
    } else if (in.needsReview == 0) {
        view.state = SyncChipState::online;
        view.label = defaultLabel(SyncChipState::online, l10n);
    } else {
        view.state = SyncChipState::error;
        view.label =
            defaultLabel(SyncChipState::error, l10n) + QStringLiteral(" · ") + n(in.needsReview);
    }
    // The compact words are the same in every language.
    if (in.locked) {
        view.compactWord = QStringLiteral("Locked");
    } else {
        switch (view.state) {
            case SyncChipState::online:
                view.compactWord = QStringLiteral("Online");
                break;
            case SyncChipState::syncing:
                view.compactWord = QStringLiteral("Syncing");
                break;
            case SyncChipState::offline:
                view.compactWord = QStringLiteral("Offline");
                break;
            case SyncChipState::error:
                view.compactWord = QStringLiteral("Error");
                break;
        }
    }
    if (in.online) {
        view.tooltip = in.pending == 0 ? l10n.text(QStringLiteral("Online. Everything is synced."),
                                                   QStringLiteral("A kan layi. An daidaita komai."))
                                       : l10n.text(QStringLiteral("Online. ") + n(in.pending) +
                                                       QStringLiteral(" waiting to sync."),
                                                   QStringLiteral("A kan layi. ") + n(in.pending) +
                                                       QStringLiteral(" suna jiran daidaitawa."));
    } else {
        view.tooltip = l10n.text(
            QStringLiteral("Offline. Saved on this phone. It will sync when you're back online."),
            QStringLiteral("Ba a kan layi. An ajiye a wannan wayar. Zai daidaita idan kun dawo "
                           "kan layi."));
    }
    return view;
}

bool bannerVisible(const SyncIndicatorInputs& in) {
    if (!in.networkRegistered) return false;
    if (!in.online) return true;
    if (in.pending >= 1 || in.needsReview >= 1) return true;
    return in.locked;
}

BannerView banner(const SyncIndicatorInputs& in, const AppLocalizations& l10n) {
    BannerView view;
    view.visible = bannerVisible(in);
    if (!view.visible) return view;
    if (in.locked) {
        view.chipState = SyncChipState::error;
        view.chipLabel = syncLocked(l10n);
        view.title =
            l10n.text(QStringLiteral("Sales are paused."), QStringLiteral("An dakatar da ciniki."));
        view.detail = l10n.text(QStringLiteral("This phone has been offline too long. Connect to "
                                               "the internet to sync and keep selling."),
                                QStringLiteral("Wannan wayar ta dade ba a kan layi. Haɗa da "
                                               "intanet don daidaitawa ka ci gaba da ciniki."));
    } else if (!in.online) {
        view.chipState = SyncChipState::offline;
        view.chipLabel = offlineWith(in.pending, l10n);
        view.title = sellWithoutInternet(l10n);
        view.detail = savedOnThisPhone(l10n);
    } else if (in.syncing) {
        view.chipState = SyncChipState::syncing;
        view.chipLabel = defaultLabel(SyncChipState::syncing, l10n);
        view.title = in.pending == 1
                         ? l10n.text(QStringLiteral("Sending 1 item to Pazuno."),
                                     QStringLiteral("Ana aika abu 1 zuwa Pazuno."))
                         : l10n.text(QStringLiteral("Sending ") + n(in.pending) +
                                         QStringLiteral(" items to Pazuno."),
                                     QStringLiteral("Ana aika abubuwa ") + n(in.pending) +
                                         QStringLiteral(" zuwa Pazuno."));
    } else if (in.pending == 0) {
        view.chipState = SyncChipState::error;
        view.chipLabel = defaultLabel(SyncChipState::error, l10n);
        view.title = couldNotSync(in.needsReview, l10n);
        view.detail = reviewSentence(in.needsReview, l10n);
    } else {
        view.chipState = SyncChipState::syncing;
        view.chipLabel = waiting(in.pending, l10n);
        view.title = in.pending == 1
                         ? l10n.text(QStringLiteral("1 item waiting to sync."),
                                     QStringLiteral("Abu 1 yana jiran daidaitawa."))
                         : l10n.text(n(in.pending) + QStringLiteral(" items waiting to sync."),
                                     QStringLiteral("Abubuwa ") + n(in.pending) +
                                         QStringLiteral(" suna jiran daidaitawa."));
        if (in.needsReview > 0) view.detail = couldNotSync(in.needsReview, l10n);
    }
    if (!in.online && !in.locked)
        view.hoursLine = l10n.text(n(in.hoursLeft) + QStringLiteral("h left to sell offline."),
                                   QStringLiteral("Sa'o'i ") + n(in.hoursLeft) +
                                       QStringLiteral(" suka rage na ciniki ba tare da layi ba."));
    view.showSyncNow = in.pending > 0 && in.online && !in.syncing;
    view.syncNowEnabled = in.syncEngine;
    view.showReview = in.needsReview > 0;
    return view;
}

SheetView sheet(const SyncIndicatorInputs& opened, const SyncIndicatorInputs& live,
                const AppLocalizations& l10n) {
    SheetView view;
    view.online = opened.online;
    if (opened.locked) {
        view.chipState = SyncChipState::error;
        view.chipLabel = syncLocked(l10n);
    } else {
        view.chipState = opened.online ? SyncChipState::online : SyncChipState::offline;
        view.chipLabel = defaultLabel(view.chipState, l10n);
    }
    view.waitingValue = items(opened.pending, l10n);
    view.waitingHighlighted = opened.pending > 0;
    view.hoursValue = n(opened.hoursLeft) + QStringLiteral("h");
    if (live.syncEngine) {
        if (live.needsReview > 0) view.reviewValue = items(live.needsReview, l10n);
        if (!live.statusText.isEmpty())
            view.lastSyncLine =
                l10n.text(QStringLiteral("Last sync: "), QStringLiteral("Daidaitawa ta ƙarshe: ")) +
                live.statusText;
    }
    if (opened.online && opened.pending > 0) {
        view.action = SheetAction::syncNow;
        view.actionEnabled = !live.syncing;
        view.actionLabel =
            live.syncing ? l10n.text(QStringLiteral("Syncing…"), QStringLiteral("Ana daidaitawa…"))
                         : l10n.text(QStringLiteral("Sync now"), QStringLiteral("Daidaita yanzu"));
    } else if (opened.needsReview == 0) {
        view.action = SheetAction::close;
        view.actionLabel = l10n.text(QStringLiteral("Close"), QStringLiteral("Rufe"));
    } else {
        view.action = SheetAction::reviewIssues;
        view.actionLabel = l10n.text(QStringLiteral("Review sync issues"),
                                     QStringLiteral("Duba matsalolin daidaitawa"));
    }
    return view;
}

}  // namespace sync_indicators

// ---------------------------------------------------------------------------

namespace {
SyncIndicatorSources defaultSources() {
    SyncIndicatorSources sources;
    sources.network = []() -> QObject* { return registry().maybeFind<NetworkService>(); };
    sources.syncEngine = []() -> QObject* { return nullptr; };
    sources.leaseManager = []() -> QObject* { return nullptr; };
    sources.startManualSync = [] {};
    sources.openSyncIssues = [] {
        qWarning().noquote() << "[SyncIndicators] no router to open the sync issues";
    };
    return sources;
}

QObject* resolve(const std::function<QObject*()>& finder) { return finder ? finder() : nullptr; }

QVariant read(const QObject* source, const char* name) {
    return source ? source->property(name) : QVariant();
}
}  // namespace

SyncIndicatorSources& SyncIndicatorSources::instance() {
    static SyncIndicatorSources sources = defaultSources();
    return sources;
}

void SyncIndicatorSources::reset() { instance() = defaultSources(); }

SyncIndicatorInputs SyncIndicatorState::readInputs() {
    const auto& sources = SyncIndicatorSources::instance();
    SyncIndicatorInputs in;
    const QObject* network = resolve(sources.network);
    const QObject* engine = resolve(sources.syncEngine);
    const QObject* lease = resolve(sources.leaseManager);
    in.networkRegistered = network != nullptr;
    if (network) in.online = read(network, "isOnline").toBool();
    in.syncEngine = engine != nullptr;
    if (engine) {
        in.pending = read(engine, "pendingCount").toLongLong();
        in.needsReview = read(engine, "needsReviewCount").toLongLong();
        in.syncing = read(engine, "isSyncing").toBool();
        in.statusText = read(engine, "statusText").toString();
    }
    if (lease) {
        in.locked = read(lease, "isLocked").toBool();
        in.hoursLeft = read(lease, "remainingHours").toLongLong();
    }
    return in;
}

SyncIndicatorState::SyncIndicatorState(QObject* parent) : QObject(parent) { reload(); }

void SyncIndicatorState::reload() {
    for (const auto& connection : std::as_const(m_connections)) disconnect(connection);
    m_connections.clear();
    m_sources.clear();
    const auto& sources = SyncIndicatorSources::instance();
    watch(resolve(sources.network));
    watch(resolve(sources.syncEngine));
    watch(resolve(sources.leaseManager));
    update();
}

void SyncIndicatorState::watch(QObject* source) {
    if (!source) return;
    m_sources.append(source);
    static const char* const names[] = {"isOnline",      "pendingCount", "needsReviewCount",
                                        "isSyncing",     "statusText",   "isLocked",
                                        "remainingHours"};
    const QMetaObject* meta = source->metaObject();
    const int slot = metaObject()->indexOfSlot("update()");
    for (const char* name : names) {
        const int index = meta->indexOfProperty(name);
        if (index < 0) continue;
        const QMetaProperty property = meta->property(index);
        if (!property.hasNotifySignal()) continue;
        m_connections.append(
            connect(source, property.notifySignal(), this, metaObject()->method(slot)));
    }
    // A service that goes away leaves the defaults behind.
    m_connections.append(connect(source, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(this, &SyncIndicatorState::reload, Qt::QueuedConnection);
    }));
}

const AppLocalizations& SyncIndicatorState::l10n() const {
    m_l10n = AppLocalizationsX::l10n(this);
    return *m_l10n;
}

void SyncIndicatorState::update() {
    m_inputs = readInputs();
    const auto& texts = l10n();
    m_badge = sync_indicators::badge(m_inputs, texts);
    m_banner = sync_indicators::banner(m_inputs, texts);
    emit changed();
}

namespace {
QVariantMap toMap(const SyncIndicatorInputs& in) {
    return {{QStringLiteral("networkRegistered"), in.networkRegistered},
            {QStringLiteral("online"), in.online},
            {QStringLiteral("pending"), qint64(in.pending)},
            {QStringLiteral("needsReview"), qint64(in.needsReview)},
            {QStringLiteral("locked"), in.locked},
            {QStringLiteral("hoursLeft"), qint64(in.hoursLeft)}};
}
SyncIndicatorInputs fromMap(const QVariantMap& map) {
    SyncIndicatorInputs in;
    in.networkRegistered = map.value(QStringLiteral("networkRegistered")).toBool();
    in.online = map.value(QStringLiteral("online"), true).toBool();
    in.pending = map.value(QStringLiteral("pending")).toLongLong();
    in.needsReview = map.value(QStringLiteral("needsReview")).toLongLong();
    in.locked = map.value(QStringLiteral("locked")).toBool();
    in.hoursLeft = map.value(QStringLiteral("hoursLeft"), 72).toLongLong();
    return in;
}
}  // namespace

QVariantMap SyncIndicatorState::openSheet() {
    update();
    return toMap(m_inputs);
}

QVariantMap SyncIndicatorState::sheetFor(const QVariantMap& opened) const {
    const SheetView view = sync_indicators::sheet(fromMap(opened), m_inputs, l10n());
    return {{QStringLiteral("chipState"), int(view.chipState)},
            {QStringLiteral("chipLabel"), view.chipLabel},
            {QStringLiteral("online"), view.online},
            {QStringLiteral("waitingValue"), view.waitingValue},
            {QStringLiteral("waitingHighlighted"), view.waitingHighlighted},
            {QStringLiteral("hoursValue"), view.hoursValue},
            {QStringLiteral("reviewValue"), view.reviewValue},
            {QStringLiteral("lastSyncLine"), view.lastSyncLine},
            {QStringLiteral("action"), int(view.action)},
            {QStringLiteral("actionLabel"), view.actionLabel},
            {QStringLiteral("actionEnabled"), view.actionEnabled}};
}

void SyncIndicatorState::startManualSync() {
    if (!m_inputs.syncEngine) return;
    if (const auto& start = SyncIndicatorSources::instance().startManualSync) start();
}

void SyncIndicatorState::openSyncIssues() {
    if (const auto& open = SyncIndicatorSources::instance().openSyncIssues) open();
}

}  // namespace pazuno
