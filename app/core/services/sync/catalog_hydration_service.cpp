/*
 * Downloads the product catalogue and then the recent sales, page by page, into the local
 * database, and remembers when and for whom the last complete run ended. Start-up, the network
 * coming back, the retry timer and forced calls all lead to run(), which lets one download work at
 * a time behind m_inFlight. A run fetches each page through fetchWithRetry and asks isStale after
 * its waits, so a reset, a forced call or a change of the signed-in owner stops it before it
 * stores more. A complete run sets the stamp, whose change signal writes it to the box; a
 * transient failure plans a later run with a growing delay instead.
 */
#include "core/services/sync/catalog_hydration_service.h"

#include <QSet>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/network/failure_rules.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/sync/sync_lease_manager.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/memory_release.h"
#include "core/utils/spawn.h"

namespace pazuno {

namespace {

// The reported size from which a page counts as full, so that another may follow; used for
// products and sales alike.
constexpr int pageFull = 100;

}  // namespace

CatalogHydrationService::CatalogHydrationService(Clock& clock, BoxStore& boxes)
    : m_clock(clock), m_boxes(boxes) {
    // Every change of the last complete run is stored (or the stamp removed).
    m_persistWorker = connect(this, &CatalogHydrationService::lastHydratedAtChanged, this, [this] {
        // Copied now, because the spawned write may reach the value only after the member has
        // changed again.
        auto value = m_lastHydratedAt;
        spawn([this, value]() { return writeStamp(value); },
              QStringLiteral("[CatalogHydrationService] stamp"));
    });
}

CatalogHydrationService::~CatalogHydrationService() {
    endWork();
    if (m_cancelToken) m_cancelToken->cancel();
}

CatalogHydrationService& CatalogHydrationService::registerService(
    std::shared_ptr<CatalogHydrationService> service) {
    auto& registered = registry().put<CatalogHydrationService>(service, {.permanent = true});
    // The same object under its second type: this pointer shares ownership with the first, so both
    // entries refer to one service.
    registry().put<CatalogueRefresh>(std::shared_ptr<CatalogueRefresh>(service, service.get()),
                                     {.permanent = true});
    return registered;
}

CatalogHydrationService* CatalogHydrationService::to() {
    return registry().maybeFind<CatalogHydrationService>();
}

// Restores the stamp of the signed-in owner, then listens for the network and tries a first
// download. Gives null when the service was destroyed while the stamp was being read.
QCoro::Task<CatalogHydrationService*> CatalogHydrationService::init() {
    const LivenessGuard alive(this);
    if (const auto owner = signedInOwnerKey()) {
        auto read = readStamp(*owner);
        const auto stored = co_await read;
        if (!alive) co_return nullptr;
        if (stored) {
            m_hydratedOwner = owner;
            // Assigned directly and not through setLastHydratedAt, so the value just read does not
            // trigger a write of itself.
            m_lastHydratedAt = stored;
        }
    }
    if (auto* network = registry().maybeFind<NetworkService>()) {
        m_onlineSubscription =
            connect(network, &NetworkService::isOnlineChanged, this, [this](bool online) {
                if (online) startHydration(false);
            });
    }
    // Offline, this attempt ends without effect and the connection made above starts the download
    // later; hence the connection comes first.
    startHydration(false);
    co_return this;
}

void CatalogHydrationService::startHydration(bool force) {
    spawn([this, force]() { return hydrateCatalog(force); },
          QStringLiteral("[CatalogHydrationService] download"));
}

// Completes when the run it started ends. While another run is in flight it completes at once, for
// a forced call even before the rerun it asked for has begun.
QCoro::Task<> CatalogHydrationService::hydrateCatalog(bool force) {
    auto step = run(force);
    co_await step;
}

// Ends what could start or record further work: the online signal, the storing of the stamp and a
// waiting retry. A run already in flight is not cancelled here.
void CatalogHydrationService::onClose() {
    disconnect(m_onlineSubscription);
    disconnect(m_persistWorker);
    m_retryTimer.reset();
    m_retryDelay.reset();
}

// Forgets the download state. The generation is raised before the cancel, so a run that ends at
// once on cancellation already finds itself stale and neither stamps nor plans a retry. m_inFlight
// is left alone: the run clears it itself when it unwinds. Clearing a stamp that was set also
// removes it from the box, through the change signal.
void CatalogHydrationService::reset() {
    ++m_generation;
    if (m_cancelToken) {
        console_log::debugLine(QStringLiteral("[CatalogHydrationService] Catalog hydration reset"));
        m_cancelToken->cancel();
    }
    m_forcedRerunPending = false;
    m_retryTimer.reset();
    m_retryDelay.reset();
    m_consecutiveFailures = 0;
    setLastHydratedAt(std::nullopt);
}

// Gives the whole delay the timer was started with, not the time left.
std::optional<std::chrono::milliseconds> CatalogHydrationService::pendingRetryDelay() const {
    if (!m_retryTimer || !m_retryTimer->isActive()) return std::nullopt;
    return m_retryDelay;
}

QCoro::Task<> CatalogHydrationService::run(bool force) {
    if (m_inFlight) {
        if (force) {
            // Makes the running download stale from this moment, so its pages are dropped even if
            // the queued cancel arrives later.
            ++m_generation;
            // A flag and not a count: three forced calls during one run still lead to a single
            // rerun, started when that run ends.
            m_forcedRerunPending = true;
            if (m_cancelToken) {
                console_log::debugLine(
                    QStringLiteral("[CatalogHydrationService] Superseded by a forced hydration"));
                // From the event loop: a cancelled request may end the run at once, and the
                // caller's further forced calls must still find it running (one rerun).
                QMetaObject::invokeMethod(
                    this, [token = m_cancelToken] { token->cancel(); }, Qt::QueuedConnection);
            }
        }
        co_return;
    }
    auto* network = registry().maybeFind<NetworkService>();
    if (!network || !network->isOnline()) co_return;
    const std::optional<QString> owner = signedInOwnerKey();
    if (!owner) co_return;
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return;

    const LivenessGuard alive(this);
    // An unforced run is skipped only when the stamp is recent and the database holds at least one
    // product not marked deleted. A recent stamp over an empty table therefore still downloads.
    if (!force) {
        auto read = readStamp(*owner);
        std::optional<QDateTime> last = co_await read;
        if (!alive) co_return;
        // The value in memory stands in when the box gave none, but only if it belongs to this
        // same owner.
        if (!last && m_hydratedOwner == owner) last = m_lastHydratedAt;
        if (last) {
            // Whole minutes, truncated; a stamp in the future (clock set back) is recent too.
            const qint64 ageMinutes = last->msecsTo(m_clock.now()) / 60000;
            // With the truncation, a stamp 4 min 59 s old gives 4 and is recent; at 5 min 0 s it
            // gives 5 and the download runs.
            if (ageMinutes < 5) {
                auto check = hasLocalCatalog(*database);
                const bool present = co_await check;
                if (!alive) co_return;
                if (present) co_return;
            }
        }
        // The checks waited: a run may have started meanwhile.
        if (m_inFlight) co_return;
    }

    // This run takes the place of a waiting retry; if it fails transiently it plans its own.
    m_retryTimer.reset();
    m_retryDelay.reset();
    // Set with no wait since the last check of it, so two runs cannot both pass. It also precedes
    // the signal below, whose receivers may ask for another run.
    m_inFlight = true;
    setHydrating(true);
    auto token = std::make_shared<CancelToken>();
    m_cancelToken = token;
    // This run only while no newer one superseded it (a reset or a forced run).
    const LivenessGuard current = LivenessGuard(this).load(m_generation, m_generation);
    const IsStale isStale = [current, owner] { return !current || signedInOwnerKey() != owner; };

    bool transient = false;
    try {
        std::optional<Failure> failure;
        if (auto* source = registry().maybeFind<CatalogueProductSource>()) {
            auto products = hydrateProducts(*database, *source, isStale);
            failure = co_await products;
        }
        // Sales follow only after the products went through; a failure in either leaves the run
        // incomplete and without a new stamp.
        if (!failure && !isStale()) {
            if (auto* sales = registry().maybeFind<RecentSalesSource>()) {
                auto recent = hydrateRecentSales(*database, *sales, isStale);
                failure = co_await recent;
            }
        }
        if (!alive) co_return;
        const bool incomplete = failure.has_value();
        transient = incomplete && failure_rules::hydrationTransient(*failure);
        if (!isStale()) {
            if (!incomplete) {
                m_consecutiveFailures = 0;
                // The owner must be set before the stamp: the change signal spawns writeStamp,
                // which stores m_hydratedOwner beside the time.
                m_hydratedOwner = owner;
                setLastHydratedAt(m_clock.now());
                if (auto* lease = registry().maybeFind<SyncLeaseManager>()) {
                    auto renew = lease->renewLease();
                    co_await renew;
                    if (!alive) co_return;
                }
            }
            console_log::debugLine(
                QStringLiteral(
                    "[CatalogHydrationService] Catalog hydration %1: %2 products cached.")
                    .arg(incomplete ? QStringLiteral("incomplete") : QStringLiteral("complete"))
                    .arg(m_hydratedProductCount));
        } else {
            console_log::debugLine(
                QStringLiteral("[CatalogHydrationService] Hydration superseded."));
        }
    } catch (...) {
        if (!alive) co_return;
        console_log::debugLine(
            QStringLiteral("[CatalogHydrationService] Catalog hydration error: ") +
            errorText(std::current_exception()));
        // An exception plans no retry; the next attempt comes from another trigger.
        transient = false;
    }

    if (m_cancelToken == token) m_cancelToken.reset();
    // Cleared before the rerun below, which would otherwise find a run in flight and return.
    m_inFlight = false;
    setHydrating(false);
    if (m_forcedRerunPending) {
        m_forcedRerunPending = false;
        startHydration(true);
    } else if (transient && current && signedInOwnerKey() == owner) {
        scheduleRetry();
    }
    // A run is a burst: up to a thousand pages read and written, each freed in the middle
    // of the heaps it used, none large enough to ask for a release of its own.
    memory::releaseFreedSoon();
    // Sent for runs that got as far as downloading, whether complete, failed or superseded; calls
    // that returned at the checks above send nothing. A forced rerun may already have been started
    // by then.
    emit runEnded();
}

// Makes up to three requests for one page, waiting 2 s after the first transient failure and 4 s
// after the second. Other failures, success and staleness end it with the latest result, so the
// caller must check isStale itself.
template <class T>
QCoro::Task<Result<T>> CatalogHydrationService::fetchWithRetry(Request<T> request,
                                                               IsStale isStale) {
    int attempt = 1;
    auto first = request();
    std::optional<Result<T>> result(co_await first);
    for (;;) {
        const Failure* failure = result->failureOrNull();
        if (attempt == 3 || !failure || !failure_rules::hydrationTransient(*failure) || isStale())
            co_return *result;
        co_await m_clock.delay(std::chrono::seconds(2 * attempt));
        if (isStale()) co_return *result;
        ++attempt;
        auto again = request();
        result.emplace(co_await again);
    }
}

// Gives nothing both when the last page was stored and when the run went stale; run() tells the
// two apart by asking isStale again.
QCoro::Task<std::optional<Failure>> CatalogHydrationService::hydrateProducts(
    db::AppDatabase& database, CatalogueProductSource& source, IsStale isStale) {
    // Ids met in the whole run, not just one page: they give the product count and reveal a source
    // that repeats itself.
    QSet<QString> seen;
    setCount(0);
    std::optional<QString> cursor;
    const CancelTokenPtr token = m_cancelToken;

    for (int n = 1; n <= maxBatches; ++n) {
        // A page is asked for by cursor or by number, not both. Without cursors the third batch
        // asks for page 3; once a cursor is given, the number is left out.
        const std::optional<int> pageNumber = cursor ? std::nullopt : std::optional<int>(n);
        // Taken before the first request of the page: a product settled after it keeps
        // its local quantity, the page may predate the sale the settlement confirmed.
        const db::SettlementLog::Mark requestedAt = database.settlementMark();
        Request<CatalogueProductSource::Page> fetch = [&source, cursor, pageNumber, token]() {
            return source.fetchPage(cursor, pageNumber, token);
        };
        auto fetching = fetchWithRetry<CatalogueProductSource::Page>(fetch, isStale);
        const auto result = co_await fetching;
        if (isStale()) co_return std::nullopt;
        if (const Failure* failure = result.failureOrNull()) {
            if (!failure_rules::wasCancelled(*failure))
                console_log::debugLine(
                    QStringLiteral("[CatalogHydrationService] Hydration batch error: ") +
                    failure->message());
            co_return *failure;
        }
        CatalogueProductSource::Page page = *result.valueOrNull();

        std::vector<db::ProductsCompanion> rows;
        int fresh = 0;
        const QDateTime now = m_clock.now();
        for (auto& product : page.rows) {
            if (product.productId.isEmpty()) continue;
            // A repeated id is still written, since the later row may be newer, but it does not
            // count as progress.
            if (!seen.contains(product.productId)) {
                seen.insert(product.productId);
                ++fresh;
            }
            product.row.updatedAt = now;
            rows.push_back(std::move(product.row));
        }
        // Taken before the rows are moved into the write below, after which the vector can no
        // longer tell.
        const bool anyValid = !rows.empty();
        if (anyValid) {
            auto write = database.upsertServerProducts(std::move(rows), requestedAt);
            co_await write;
            if (isStale()) co_return std::nullopt;
            setCount(static_cast<int>(seen.size()));
        }
        // Rows came but every id was known, so going on would circle. Returning a failure keeps
        // the run from being stamped as complete. A page with no usable id is not judged here; the
        // size and cursor rules below decide.
        if (anyValid && fresh == 0) {
            console_log::debugLine(
                QStringLiteral(
                    "[CatalogHydrationService] Pagination stalled after %1 batches; stopping.")
                    .arg(n));
            co_return Failure(QStringLiteral("Catalog pagination stalled"));
        }
        const bool full = page.size >= pageFull;
        if (page.nextCursor && !page.nextCursor->isEmpty()) {
            // With a cursor, either sign of more is enough: 40 rows with hasNext go on, and so do
            // 100 without it, while 40 without it end the list. In the branch without a cursor
            // only the size counts.
            if (!(page.hasNext || full)) co_return std::nullopt;
            cursor = page.nextCursor;
        } else {
            if (!full) co_return std::nullopt;
            cursor.reset();
        }
    }
    // The batch limit was reached while pages still promised more, so the catalogue is not known
    // to be whole.
    co_return Failure(QStringLiteral("Catalog pagination stalled"));
}

// Pages like hydrateProducts, but wants only the recent part: reaching salesPages, or a page
// without new ids, ends it normally and not as a failure.
QCoro::Task<std::optional<Failure>> CatalogHydrationService::hydrateRecentSales(
    db::AppDatabase& database, RecentSalesSource& source, IsStale isStale) {
    QSet<QString> seen;
    std::optional<QString> cursor;
    const CancelTokenPtr token = m_cancelToken;
    for (int n = 1; n <= salesPages; ++n) {
        const std::optional<int> page = cursor ? std::nullopt : std::optional<int>(n);
        Request<RecentSalesSource::Page> fetch = [&source, cursor, page, token]() {
            return source.fetchPage(cursor, page, token);
        };
        auto fetching = fetchWithRetry<RecentSalesSource::Page>(fetch, isStale);
        const auto result = co_await fetching;
        if (isStale()) break;
        if (const Failure* failure = result.failureOrNull()) {
            if (!failure_rules::wasCancelled(*failure))
                console_log::debugLine(
                    QStringLiteral("[CatalogHydrationService] Sales hydration batch error: ") +
                    failure->message());
            co_return *failure;
        }
        const RecentSalesSource::Page sales = *result.valueOrNull();
        int fresh = 0;
        for (const QString& id : sales.saleIds) {
            if (!seen.contains(id)) {
                seen.insert(id);
                ++fresh;
            }
        }
        if (fresh == 0) break;
        auto store = source.store(database, sales);
        co_await store;
        if (isStale()) break;
        cursor =
            (sales.nextCursor && !sales.nextCursor->isEmpty()) ? sales.nextCursor : std::nullopt;
        // The source's own answer wins when present: 20 sales with more set to true go on. Without
        // an answer the size decides, so 20 end it and 100 go on.
        if (sales.more ? !*sales.more : sales.size < pageFull) break;
    }
    co_return std::nullopt;
}

void CatalogHydrationService::scheduleRetry() {
    const int k = m_consecutiveFailures;
    ++m_consecutiveFailures;
    // Doubles from 30 s: 30, 60, 120, 240, 480, then 600 for every later failure, as 30 × 32 = 960
    // is cut to the limit. Capping the shift at 5 keeps it from overflowing however long failures
    // last. A complete run or a reset starts again at 30 s.
    const auto delay =
        std::min(std::chrono::milliseconds(std::chrono::seconds(30) * (1 << std::min(k, 5))),
                 std::chrono::milliseconds(std::chrono::seconds(600)));
    m_retryTimer = m_clock.createTimer();
    m_retryDelay = delay;
    m_retryTimer->start(delay, [this] {
        // From the event loop: the run it starts drops this very timer.
        QMetaObject::invokeMethod(
            this, [this] { startHydration(false); }, Qt::QueuedConnection);
    });
}

// Gives the stored time only when it was recorded for this owner, so another account's stamp
// cannot hold back a download. A missing or malformed entry, or a box that fails to open, reads as
// no stamp.
QCoro::Task<std::optional<QDateTime>> CatalogHydrationService::readStamp(QString owner) {
    try {
        auto opening = m_boxes.open(QString::fromLatin1(stampBox));
        const std::shared_ptr<Box> box = co_await opening;
        const Json* stored = box ? box->find(stampKey) : nullptr;
        if (!stored || !stored->is_object()) co_return std::nullopt;
        const auto storedOwner = stored->find("owner");
        const auto at = stored->find("at");
        if (storedOwner == stored->end() || !storedOwner->is_string() ||
            QString::fromStdString(storedOwner->get<std::string>()) != owner)
            co_return std::nullopt;
        if (at == stored->end() || !at->is_number_integer()) co_return std::nullopt;
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(at->get<qint64>());
        if (!when.isValid()) co_return std::nullopt;
        co_return when;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Stores owner and time together under one key, so that readStamp can match them; with either
// absent the entry is removed. A failure is only logged, and the value in memory stays.
QCoro::Task<> CatalogHydrationService::writeStamp(std::optional<QDateTime> value) {
    try {
        auto opening = m_boxes.open(QString::fromLatin1(stampBox));
        const std::shared_ptr<Box> box = co_await opening;
        if (!box) co_return;
        if (!value || !m_hydratedOwner) {
            auto removing = box->remove(stampKey);
            co_await removing;
        } else {
            Json stamp = Json::object();
            stamp["owner"] = m_hydratedOwner->toStdString();
            stamp["at"] = value->toMSecsSinceEpoch();
            auto putting = box->put(stampKey, std::move(stamp));
            co_await putting;
        }
    } catch (...) {
        console_log::debugLine(
            QStringLiteral("[CatalogHydrationService] Failed to save hydration time: ") +
            errorText(std::current_exception()));
    }
}

QCoro::Task<bool> CatalogHydrationService::hasLocalCatalog(db::AppDatabase& database) {
    try {
        auto probe = database.run([](db::Connection& c) {
            return c.scalar(R"(SELECT 1 FROM "products" WHERE "is_deleted" = 0 LIMIT 1)")
                .has_value();
        });
        co_return co_await probe;
    } catch (...) {
        // A failed probe counts as no catalogue, which leads to a download rather than a skipped
        // one.
        co_return false;
    }
}

void CatalogHydrationService::setLastHydratedAt(std::optional<QDateTime> value) {
    // An unchanged value sends no signal and so causes no write to the box.
    if (m_lastHydratedAt == value) return;
    m_lastHydratedAt = std::move(value);
    emit lastHydratedAtChanged();
}

void CatalogHydrationService::setHydrating(bool hydrating) {
    if (m_isHydrating == hydrating) return;
    m_isHydrating = hydrating;
    emit isHydratingChanged(hydrating);
}

void CatalogHydrationService::setCount(int count) {
    if (m_hydratedProductCount == count) return;
    m_hydratedProductCount = count;
    emit hydratedProductCountChanged(count);
}

}  // namespace pazuno
