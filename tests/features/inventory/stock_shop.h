#pragma once
// A shop on the local API (a Bottle product sold in Cartons of 24, 10 in stock), the
// client signed in as its manager over real HTTP, the product also in the local table,
// with the toast centre, cache and inventory controller in place.

#include <QtTest>

#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/sync/sync_test_support.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/inventory/controllers/adjust_stock_controller.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "support/local_api/local_api.h"
#include "support/test_time.h"

namespace pazuno::test {

using namespace pazuno::inventory;

inline const QString kManager = QStringLiteral("manager@shop.test");
inline const QRegularExpression kUuid4(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

class StockIdentityStub final : public SessionIdentity {
public:
    std::optional<SignedInUser> signedInUser() const override {
        return SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    }
};

// A shop on the local API (a Bottle product sold in Cartons of 24, 10 in stock), the
// client signed in as its manager, the product also in the local table.
struct Shop {
    SyncHarness h;
    FakeApiServer shopServer;
    LocalApi api{shopServer};
    QString businessId;
    QString productId;
    QTemporaryDir boxFolder;
    BoxStore boxes{boxFolder.path()};
    std::shared_ptr<CacheService> cache;
    std::shared_ptr<ToastCenter> toasts;
    InventoryController* controller = nullptr;

    explicit Shop(bool withLease = false)
        : h(SyncHarnessOptions{.withLease = withLease, .withNetwork = true, .startEngine = false}) {
        registry().put<SessionIdentity>(std::make_shared<StockIdentityStub>());
        await(boxes.init());
        cache = std::make_shared<CacheService>(boxes);
        await(cache->init());
        registry().put<CacheService>(cache);
        toasts = std::make_shared<ToastCenter>(h.clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        resetVisibleToasts();

        businessId = api.addBusiness({.name = QStringLiteral("Corner shop")});
        api.addAccount({.email = kManager,
                        .password = QStringLiteral("pw-manager-1"),
                        .firstName = QStringLiteral("Ada"),
                        .lastName = QStringLiteral("Manager"),
                        .memberships = {{businessId, QStringLiteral("manager"), false}}});
        productId = api.addProduct(businessId, {.name = QStringLiteral("Malt drink"),
                                                .category = QStringLiteral("Drinks"),
                                                .sku = QStringLiteral("MALT-1"),
                                                .baseUnit = QStringLiteral("Bottle"),
                                                .quantity = 10,
                                                .costPrice = 200,
                                                .sellingPrice = 250,
                                                .units = {{QStringLiteral("Carton"), 24}}});
        // The client talks to the shop's server under the manager's session.
        const auto tokens = api.openSession(kManager);
        await(h.storage->service().setString(QStringLiteral("token"), tokens.token));
        AppConfig config = registry().find<AppConfig>();
        config.baseUrl = shopServer.baseUrl().toString();
        registry().put<AppConfig>(std::make_shared<AppConfig>(config));
        h.api = std::make_shared<ApiClient>(config, h.clock);
        registry().put<ApiClient>(h.api);

        db::ProductsCompanion row;
        row.id = productId;
        row.name = QStringLiteral("Malt drink");
        row.quantity = 10.0;
        row.unit = QStringLiteral("Bottle");
        row.synced = true;
        await(h.database->upsertProducts({row}));
    }
    ~Shop() {
        idle();
        if (registry().isRegistered<AdjustStockController>())
            registry().remove<AdjustStockController>();
        registry().remove<InventoryController>();
        QTest::qWait(5);  // the removed controllers' queued ends and deletions
    }
    InventoryController& start() {
        controller =
            &registry().put<InventoryController>(std::make_unique<InventoryController>(h.clock));
        idle();
        return *controller;
    }
    void idle() {
        settleWhile(
            [this] {
                return controller && (controller->isFetching() || controller->isSaving() ||
                                      controller->isWritingCache());
            },
            8000, 10);
    }
    // The server goes away for real: an answer still on its way from start() would
    // otherwise prove the server reachable again and put the device back online.
    void offline() {
        shopServer.suspend();
        h.network->markServerUnreachable(QStringLiteral("test"));
    }
    qint64 serverStock() const { return (*api.product(productId))["quantity"].get<qint64>(); }
    double localStock() { return await(h.database->getProductById(productId))->quantity; }
    bool localSynced() { return await(h.database->getProductById(productId))->synced; }
    // The product's quantity in the owner-scoped cache, none when it is not cached. The
    // cache is written on a worker: what was saved so far lands first.
    std::optional<qint64> cachedStock() {
        if (!QTest::qWaitFor([this] { return !controller || !controller->isWritingCache(); },
                             10000))
            return std::nullopt;
        const auto cached = cache->getProducts();
        if (!cached) return std::nullopt;
        for (const Json& p : *cached) {
            if (p.value("id", "") == productId.toStdString()) return p["quantity"].get<qint64>();
        }
        return std::nullopt;
    }
    const Product* listed() const {
        for (const auto& p : controller->products())
            if (p.id == productId) return &p;
        return nullptr;
    }
    QList<RecordedRequest> adjustRequests() const {
        return shopServer.requests("POST",
                                   QStringLiteral("/inventory/") + productId + "/adjust-stock");
    }
    std::vector<db::LocalSyncQueue> queue() { return await(h.database->getPendingSyncQueue()); }
    std::vector<db::LocalStockMovement> movements() {
        return await(h.database->run([](db::Connection& c) {
            std::vector<db::LocalStockMovement> out;
            auto q = c.query(
                R"(SELECT "id", "product_id", "product_name", "change_qty", "type", "reason", )"
                R"("created_at", "synced" FROM "stock_movements")");
            while (q.next()) {
                db::LocalStockMovement m;
                m.id = q.text(0);
                m.productId = q.text(1);
                m.productName = q.text(2);
                m.changeQty = q.real(3);
                m.type = q.text(4);
                if (!q.isNull(5)) m.reason = q.text(5);
                m.createdAt = q.dateTime(6);
                m.synced = q.boolean(7);
                out.push_back(m);
            }
            return out;
        }));
    }
    QString lastToast() const {
        const QVariantList all = toasts->toasts();
        return all.isEmpty() ? QString() : all.last().toMap().value("title").toString();
    }
    // A message as the toast shows it (the toast routine finishes the sentence).
    static QString shown(const QString& message) { return toastCopy(message); }
};

}  // namespace pazuno::test
