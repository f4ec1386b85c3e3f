// Stock adjustment: online first, else recorded on this device through the sync
// queue. One operation id per adjustment serves as the online idempotency key and as
// the queue entry's operation id, so a request whose answer was lost and the later
// upload of the same change are one change for the server. A retry of the same
// adjustment after an unclear failure reuses the id (see adjustmentOperationId).

#include <QDateTime>
#include <QPointer>

#include "core/database/app_database.h"
#include "core/database/database_operations.h"
#include "core/network/api_types.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/routing/main_app_slots.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/sync/sync_lease_manager.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/inventory/controllers/inventory_controller.h"

namespace pazuno::inventory {

namespace {

bool isAddition(const QString& type) { return type == QLatin1String("add"); }

// "+5 units" / "-5 units": the amount the toasts name.
QString changeText(qint64 quantity, const QString& type) {
    return (isAddition(type) ? QStringLiteral("+") : QStringLiteral("-")) +
           QString::number(quantity) + QStringLiteral(" units");
}

// "+5 units added" / "-5 units removed": what the success toasts say was done.
QString doneText(qint64 quantity, const QString& type) {
    return changeText(quantity, type) +
           (isAddition(type) ? QStringLiteral(" added") : QStringLiteral(" removed"));
}

double quantityOf(const Product& product) {
    return product.quantity ? product.quantity->toDouble() : 0.0;
}

// The stored quantity after the change, never below zero for a removal.
double adjusted(double current, qint64 quantity, const QString& type) {
    if (isAddition(type)) return current + double(quantity);
    return std::max(0.0, current - double(quantity));
}

// The list keeps whole quantities whole.
Number asNumber(double value) {
    if (value == std::floor(value) && std::abs(value) < 9.0e15) return Number(qint64(value));
    return Number(value);
}

}  // namespace

void InventoryController::endSaving() { setFlag(m_isSaving, false); }

QString InventoryController::adjustmentOperationId(const QString& productId, qint64 quantity,
                                                   const QString& type, const QString& reason) {
    const QString key =
        QStringList{productId, QString::number(quantity), type, reason}.join(QChar(0x1f));
    const QDateTime now = m_clock.now();
    if (m_pendingAdjustment && m_pendingAdjustment->key == key &&
        isCurrentSession(m_pendingAdjustment->session)) {
        // A clock set back counts as no time passed.
        const qint64 elapsedMs = std::max<qint64>(0, m_pendingAdjustment->lastUsed.msecsTo(now));
        if (elapsedMs <= adjustmentReuseWindow.count()) {
            m_pendingAdjustment->lastUsed = now;
            return m_pendingAdjustment->operationId;
        }
    }
    m_pendingAdjustment = PendingAdjustment{key, generateUuidV4(), now, currentSessionTicket()};
    return m_pendingAdjustment->operationId;
}

QCoro::Task<bool> InventoryController::adjustStock(QString productId, qint64 quantity,
                                                   QString reason, QString type) {
    const LivenessGuard alive(this);
    // The window's overlay for as long as the adjustment runs, however it ends (also when
    // the controller goes meanwhile).
    const LoadingHold overlay;
    setFlag(m_isSaving, true);
    setError(std::nullopt);
    const QString operationId = adjustmentOperationId(productId, quantity, type, reason);
    // Recorded (online or on this device) or refused by the server: a later identical
    // adjustment is a new change. After any other failure the server may hold it, so a
    // retry keeps the id.
    const auto settled = [this, alive, operationId] {
        if (alive && m_pendingAdjustment && m_pendingAdjustment->operationId == operationId)
            m_pendingAdjustment.reset();
    };

    if (!isOnline()) {
        auto offline = adjustStockOffline(productId, quantity, reason, type, operationId);
        const bool saved = co_await offline;
        if (saved) settled();
        co_return saved;
    }

    const LivenessGuard current = LivenessGuard(this).session();
    const db::SettlementLog::Mark requestedAt = settlementMark();
    auto request = m_repo->adjustStock(productId, operationId, quantity, reason, type);
    const auto result = co_await request;
    if (!alive) co_return false;
    // Signed out or switched business while the server answered: the change (applied
    // or not) belongs to the session that ended; nothing of it may reach the next
    // one's list, table, cache or queue.
    if (!current) {
        endSaving();
        co_return false;
    }
    if (const Failure* failure = result.failureOrNull()) {
        if (failure_rules::writeApplied(*failure)) {
            // The server answered with success, so the change is applied, but its figures
            // could not be read: it is kept here under the same id as an offline change is.
            settled();
            auto kept = adjustStockOffline(productId, quantity, reason, type, operationId,
                                           Kept::unreadAnswer);
            co_return co_await kept;
        }
        // Only a transport failure (no answer, 502, 503, 504) may have left the change
        // unapplied; anything else is the server's refusal and is shown.
        if (failure_rules::isRecordedNetwork(*failure)) {
            console_log::line(QStringLiteral("[inventory] adjustStock: saving offline after ") +
                              failure->message());
            auto offline = adjustStockOffline(productId, quantity, reason, type, operationId);
            const bool saved = co_await offline;
            if (saved) settled();
            co_return saved;
        }
        if (failure_rules::isServerVerdict(*failure)) settled();
        setError(failure->message());
        errorToast(failure->message());
        endSaving();
        co_return false;
    }
    settled();
    auto apply =
        applyAdjustmentAnswer(productId, quantity, type, *result.valueOrNull(), requestedAt);
    co_await apply;
    if (!alive) co_return true;
    endSaving();
    co_return true;
}

QCoro::Task<> InventoryController::applyAdjustmentAnswer(QString productId, qint64 quantity,
                                                         QString type, Product answer,
                                                         db::SettlementLog::Mark requestedAt) {
    const LivenessGuard alive = LivenessGuard(this).session();
    const auto listed = [this, &productId] {
        return std::find_if(m_products.begin(), m_products.end(),
                            [&productId](const Product& p) { return p.id == productId; });
    };
    double newQuantity = 0;
    if (answer.quantity && answer.quantity->toDouble() > 0) {
        newQuantity = answer.quantity->toDouble();
    } else if (const auto it = listed(); it == m_products.end()) {
        newQuantity = double(quantity);
    } else {
        newQuantity = adjusted(quantityOf(*it), quantity, type);
    }

    // The server's figure does not know this device's queue: for a product that queued
    // (or just settled) changes touch, the stored quantity takes the adjustment instead,
    // and the list and the cache show the same figure as the table.
    if (auto* database = registry().maybeFind<db::AppDatabase>()) {
        try {
            db::ServerStockChange change{.productId = productId,
                                         .amount = double(quantity),
                                         .addition = isAddition(type),
                                         .serverQuantity = newQuantity,
                                         .requestedAt = requestedAt};
            auto write = database->applyServerStockChange(std::move(change));
            if (const std::optional<double> stored = co_await write) newQuantity = *stored;
        } catch (...) {
            // The server holds the change; the next download brings the row in line.
        }
        if (!alive) co_return;
    }

    Product stored;
    if (const auto it = listed(); it != m_products.end()) {
        stored = *it;
        stored.quantity = asNumber(newQuantity);
        if (answer.stockAdjustments) stored.stockAdjustments = answer.stockAdjustments;
        stored.totalAdjustments = answer.totalAdjustments
                                      ? answer.totalAdjustments
                                      : std::optional<qint64>(it->totalAdjustments.value_or(0) + 1);
        stored.updatedAt = m_clock.now().toLocalTime().toString(Qt::ISODateWithMs);
        *it = stored;
    } else {
        if (answer.name) {
            stored = answer;
        } else {
            stored.id = productId;
        }
        stored.quantity = asNumber(newQuantity);
        m_products.insert(m_products.begin(), stored);
    }
    emit productsChanged();
    saveToCache();
    spawn([this] { return fetchLowStock(); }, QStringLiteral("[InventoryController]"));
    AnalyticsService::tryLog(QStringLiteral("adjust_stock"));
    successToast(QStringLiteral("Stock updated. %1").arg(doneText(quantity, type)));
    spawn([this, productId] { return refreshSingleProduct(productId); },
          QStringLiteral("[InventoryController]"));
}

QCoro::Task<bool> InventoryController::adjustStockOffline(QString productId, qint64 quantity,
                                                          QString reason, QString type,
                                                          QString operationId, Kept kept) {
    const LivenessGuard alive(this);
    const LivenessGuard current = LivenessGuard(this).session();
    const bool appliedThere = kept == Kept::unreadAnswer;
    // Applied on the server though not kept here: the product is read from there again.
    // A sign-out or business switch meanwhile: nothing of it reaches the next session.
    const auto shownApplied = [this, &current, &productId, &quantity, &type] {
        endSaving();
        if (!current) return;
        AnalyticsService::tryLog(QStringLiteral("adjust_stock"));
        successToast(QStringLiteral("Stock updated. %1, but the details could not be read.")
                         .arg(doneText(quantity, type)));
        spawn([this, productId] { return refreshSingleProduct(productId); },
              QStringLiteral("[InventoryController]"));
    };
    try {
        // The lease holds back offline writes only: the server has just answered this one.
        auto* lease = appliedThere ? nullptr : registry().maybeFind<SyncLeaseManager>();
        if (lease) {
            auto check = lease->checkLeaseStatus();
            static_cast<void>(co_await check);
            if (!alive) co_return false;
            if (lease->isLocked()) {
                const QString message = lease->statusMessage();
                errorToast(!message.isEmpty() ? message
                                              : QStringLiteral("This phone has been offline too "
                                                               "long. Go online to adjust stock."));
                endSaving();
                co_return false;
            }
        }
        auto& database = registry().find<db::AppDatabase>();
        auto read = database.getProductById(productId);
        const std::optional<db::LocalProduct> row = co_await read;
        if (!alive) co_return false;
        if (!row && appliedThere) {
            shownApplied();
            co_return true;
        }
        if (!row) {
            errorToast(QStringLiteral(
                "We couldn't find this product on this phone. Refresh and try again."));
            endSaving();
            co_return false;
        }
        // A sign-out or business switch while we waited: this change belonged to the
        // session that ended and must not land in the next one's queue.
        if (!current)
            throw std::runtime_error("the session changed while the stock change was saved");

        const QDateTime now = m_clock.now().toLocalTime();
        Json payload = Json::object();
        payload["productId"] = productId.toStdString();
        payload["quantity"] = quantity;
        payload["reason"] = reason.toStdString();
        payload["adjustmentType"] = type.toStdString();
        payload["type"] = type.toStdString();

        db::StockMovementsCompanion movement;
        movement.id = generateUuidV4();
        movement.productId = productId;
        movement.productName = row->name;
        movement.changeQty = isAddition(type) ? double(quantity) : -double(quantity);
        movement.type = type;
        movement.reason = reason;
        movement.createdAt = now;
        movement.synced = false;

        db::SyncQueueCompanion entry;
        entry.id = generateUuidV4();
        entry.operationId = operationId;
        entry.type = QString::fromLatin1(db::operation_type::adjustStock);
        entry.clientTimestamp = now;
        entry.payloadJson = QString::fromStdString(payload.dump());
        entry.syncStatus = QStringLiteral("pending");

        auto record = database.recordStockAdjustmentTransaction(movement, productId, entry);
        co_await record;
        if (!alive) co_return false;

        auto it = std::find_if(m_products.begin(), m_products.end(),
                               [&productId](const Product& p) { return p.id == productId; });
        if (it != m_products.end()) {
            Product changed = *it;
            changed.quantity = asNumber(adjusted(quantityOf(*it), quantity, type));
            *it = changed;
            emit productsChanged();
        }
        if (appliedThere) {
            if (auto* engine = registry().maybeFind<OfflineSyncService>())
                engine->syncWhenServerAnswers();
            AnalyticsService::tryLog(QStringLiteral("adjust_stock"));
            successToast(QStringLiteral("Stock updated. %1, but the details could not be read. "
                                        "It is kept on this phone until it syncs.")
                             .arg(doneText(quantity, type)));
        } else {
            successToast(
                changeText(quantity, type) +
                QStringLiteral(" saved on this phone. It will sync when you're back online."));
        }
        endSaving();
        co_return true;
    } catch (...) {
        const auto error = std::current_exception();
        console_log::line(QStringLiteral("[inventory] adjustStockOffline error: ") +
                          errorText(error));
        if (!alive) co_return appliedThere;
        if (appliedThere) {
            shownApplied();
            co_return true;
        }
        errorToast(friendlyError(error, QStringLiteral("Couldn't update stock. Try again.")));
        endSaving();
        co_return false;
    }
}

}  // namespace pazuno::inventory
