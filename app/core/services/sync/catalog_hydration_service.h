#pragma once
// The catalogue download: copies the signed-in business's products (read by the
// inventory side) and, when the sales side provides it, its newest sales from the REST
// API into the local database so the counter can search, price and sell without a
// connection.
//
// One run at a time. A run goes at start, whenever the server becomes
// reachable, when the point of sale opens, and forced after every session
// change; an unforced run is skipped when the last complete one for the same
// owner is under five minutes old and the local catalogue is not empty.
// Products are written page by page; a product that queued offline changes
// still touch keeps its local quantity and unsynced mark (the pending ids are
// read inside each page's write transaction). A forced call or reset()
// supersedes the run in progress (generation counter + cancelled request); a
// run that failed for a transient reason is retried after 30 s, doubling to
// 600 s. The last complete run is remembered per owner in the box "products"
// under "catalogHydratedAt" ({"owner", "at" in epoch milliseconds}).

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/network/api_types.h"
#include "core/network/result.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/sync/session_sync_control.h"
#include "core/utils/clock.h"

namespace pazuno {

class BoxStore;
namespace db {
class AppDatabase;
}

// What the catalogue download needs of the inventory side: the business's products, a
// page at a time, as local rows. The inventory feature implements it and registers it
// under this type; while none is registered the download fetches no products.
class CatalogueProductSource {
public:
    struct Row {
        QString productId;  // the server's id, never empty
        db::ProductsCompanion row;
    };
    struct Page {
        std::vector<Row> rows;  // the page's products that have an id, in the server's order
        int size = 0;           // every product of the page
        std::optional<QString> nextCursor;
        bool hasNext = false;
    };
    virtual ~CatalogueProductSource() = default;
    // GET "/inventory" with the cursor, else the page number.
    virtual QCoro::Task<Result<Page>> fetchPage(std::optional<QString> cursor,
                                                std::optional<int> page,
                                                CancelTokenPtr cancelToken) = 0;
};

// What the catalogue download needs of the sales side to keep the newest sales on the
// device. The sales feature implements it and registers it under this type; while none
// is registered the download covers the products only.
class RecentSalesSource {
public:
    struct Page {
        QStringList saleIds;  // the ids of the page's sales that have one
        int size = 0;         // every sale of the page
        std::optional<QString> nextCursor;
        // hasNext, else hasMore, as the server sent them; none when neither was given.
        std::optional<bool> more;
        std::shared_ptr<const void> sales;  // the page's records, handed back to store()
    };
    virtual ~RecentSalesSource() = default;
    // GET "/sales" with "limit" 100 and the cursor, else the page number.
    virtual QCoro::Task<Result<Page>> fetchPage(std::optional<QString> cursor,
                                                std::optional<int> page,
                                                CancelTokenPtr cancelToken) = 0;
    // Writes the page's sales as synced local sales; a database error reaches the caller.
    virtual QCoro::Task<> store(db::AppDatabase& database, const Page& page) = 0;
};

class CatalogHydrationService : public QObject,
                                public RegistryLifecycle,
                                public CatalogueRefresh,
                                public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool isHydrating READ isHydrating NOTIFY isHydratingChanged)
    Q_PROPERTY(
        int hydratedProductCount READ hydratedProductCount NOTIFY hydratedProductCountChanged)

public:
    static constexpr auto stampKey = "catalogHydratedAt";
    static constexpr auto stampBox = "products";
    static constexpr int maxBatches = 1000;
    static constexpr int salesPages = 5;

    explicit CatalogHydrationService(Clock& clock, BoxStore& boxes);
    ~CatalogHydrationService() override;

    // Registers the instance under its own type and as the session's CatalogueRefresh.
    static CatalogHydrationService& registerService(std::shared_ptr<CatalogHydrationService> s);
    static CatalogHydrationService* to();

    // Restores the stamp, starts the observers and a first run (not awaited).
    QCoro::Task<CatalogHydrationService*> init();
    // One run; completes when it has ended or been skipped; never throws.
    QCoro::Task<> hydrateCatalog(bool force = false);
    // Supersedes the run in progress and forgets the last hydration.
    void reset() override;
    // CatalogueRefresh: a run not awaited.
    void startHydration(bool force) override;
    // Stops the online subscription, the stamp observer and the retry timer.
    void onClose() override;

    [[nodiscard]] bool isHydrating() const { return m_isHydrating; }
    [[nodiscard]] int hydratedProductCount() const { return m_hydratedProductCount; }
    [[nodiscard]] std::optional<QDateTime> lastHydratedAt() const { return m_lastHydratedAt; }
    // The delay of the armed retry, or none.
    [[nodiscard]] std::optional<std::chrono::milliseconds> pendingRetryDelay() const;

signals:
    void isHydratingChanged(bool hydrating);
    void hydratedProductCountChanged(int count);
    void lastHydratedAtChanged();
    // Every run that started, as it ends: complete, incomplete or superseded.
    void runEnded();

private:
    using IsStale = std::function<bool()>;
    template <class T>
    using Request = std::function<QCoro::Task<Result<T>>()>;

    QCoro::Task<> run(bool force);
    QCoro::Task<std::optional<Failure>> hydrateProducts(db::AppDatabase& database,
                                                        CatalogueProductSource& source,
                                                        IsStale isStale);
    QCoro::Task<std::optional<Failure>> hydrateRecentSales(db::AppDatabase& database,
                                                           RecentSalesSource& source,
                                                           IsStale isStale);
    template <class T>
    QCoro::Task<Result<T>> fetchWithRetry(Request<T> request, IsStale isStale);
    QCoro::Task<std::optional<QDateTime>> readStamp(QString owner);
    QCoro::Task<> writeStamp(std::optional<QDateTime> value);
    QCoro::Task<bool> hasLocalCatalog(db::AppDatabase& database);
    void setLastHydratedAt(std::optional<QDateTime> value);
    void setHydrating(bool hydrating);
    void setCount(int count);
    void scheduleRetry();

    Clock& m_clock;
    BoxStore& m_boxes;
    bool m_isHydrating = false;
    int m_hydratedProductCount = 0;
    std::optional<QDateTime> m_lastHydratedAt;
    std::optional<QString> m_hydratedOwner;
    bool m_inFlight = false;
    bool m_forcedRerunPending = false;
    int m_generation = 0;
    CancelTokenPtr m_cancelToken;
    int m_consecutiveFailures = 0;
    std::unique_ptr<ClockTimer> m_retryTimer;
    std::optional<std::chrono::milliseconds> m_retryDelay;
    QMetaObject::Connection m_onlineSubscription;
    QMetaObject::Connection m_persistWorker;
};

}  // namespace pazuno
