// SalesController, its second file: the cart and the checkout road (createSale, the
// sale kept on this device, the refusal). The history is in sales_controller.cpp.
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/database/app_database.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/sync/sync_lease_manager.h"
#include "core/utils/extensions.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/sales/controllers/offline_sale.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_hooks.h"
#include "features/sales/controllers/sales_session.h"

namespace pazuno {

using sales_session::SessionView;
using sales_session::sessionView;

namespace {

QString lowerTrim(const std::optional<QString>& text) {
    return text ? text->trimmed().toLower() : QString();
}

}  // namespace

// ---- the cart

void SalesController::setCart(std::vector<SaleItem> items) {
    m_cartItems = std::move(items);
    ++m_cartRevision;
    calculateTotal();
}

void SalesController::calculateTotal() {
    double total = 0;
    for (const SaleItem& line : m_cartItems) total += line.totalRevenue();
    m_cartTotal = total;
    emit cartChanged();
}

std::optional<SaleItem> SalesController::mergeCartLines(const SaleItem& existing,
                                                        const SaleItem& incoming,
                                                        const QString& baseUnit) {
    if (existing.quantity <= 0 || incoming.quantity <= 0) return std::nullopt;
    auto perBase = [](const SaleItem& line) {
        return line.unitPrice * line.unitQuantity / line.quantity;
    };
    if (std::fabs(perBase(existing) - perBase(incoming)) >= 0.005) return std::nullopt;
    auto unitKey = [](const QString& unit) { return unit.trimmed().toLower(); };
    if (unitKey(existing.unit) == unitKey(incoming.unit)) {
        return existing.copyWith(existing.quantity + incoming.quantity,
                                 existing.unitQuantity + incoming.unitQuantity);
    }
    const double base = existing.quantity + incoming.quantity;
    double price = perBase(incoming);
    if (incoming.unitQuantity == incoming.quantity)
        price = incoming.unitPrice;
    else if (existing.unitQuantity == existing.quantity)
        price = existing.unitPrice;
    return existing.copyWith(base, base, baseUnit, price);
}

void SalesController::addToCart(const SaleItem& line, double stock, const QString& baseUnit) {
    std::vector<SaleItem> items = m_cartItems;
    auto existing = std::find_if(items.begin(), items.end(), [&](const SaleItem& item) {
        return item.productId == line.productId;
    });
    const double wanted = line.quantity + (existing != items.end() ? existing->quantity : 0.0);
    if (wanted > stock) {
        errorToast(
            QStringLiteral("Only %1 left in stock.").arg(NumExtensions::toCleanQuantity(stock)));
        return;
    }
    if (existing == items.end()) {
        items.push_back(line);
        setCart(std::move(items));
        successToast(QStringLiteral("%1 added to the cart.").arg(line.productName));
        return;
    }
    const auto merged = mergeCartLines(*existing, line, baseUnit);
    if (!merged) {
        errorToast(QStringLiteral("%1 is already in the cart at a different price. Edit that line "
                                  "to change it.")
                       .arg(line.productName));
        return;
    }
    *existing = *merged;
    setCart(std::move(items));
    successToast(
        QStringLiteral("Added %1 %2 %3 to the cart.")
            .arg(NumExtensions::toCleanQuantity(line.unitQuantity), line.unit, line.productName));
}

void SalesController::replaceCartLine(const SaleItem& line) {
    std::vector<SaleItem> items = m_cartItems;
    for (SaleItem& item : items) {
        if (item.productId == line.productId) {
            item = line;
            setCart(std::move(items));
            return;
        }
    }
}

void SalesController::removeFromCart(const QString& productId) {
    std::vector<SaleItem> items;
    for (const SaleItem& item : m_cartItems) {
        if (item.productId != productId) items.push_back(item);
    }
    if (items.size() != m_cartItems.size()) setCart(std::move(items));
}

void SalesController::clearCart() { setCart({}); }

// ---- checkout

std::optional<Sale> SalesController::checkDuplicateSale(const QString& customerName,
                                                        const std::vector<SaleItem>& lines,
                                                        double cartTotal) const {
    if (lines.empty()) return std::nullopt;
    const QDateTime now = m_clock.now();
    QSet<QString> products;
    for (const SaleItem& line : lines) products.insert(line.productId);
    QString customer = customerName.trimmed().toLower();
    if (customer.isEmpty()) customer = QStringLiteral("walk-in customer");
    for (const Sale& sale : m_sales) {
        if (!sale.createdAt) continue;
        const qint64 minutes = std::llabs(sale.createdAt->secsTo(now)) / 60;
        if (minutes > 30 && sale.isSynced) continue;
        if (std::fabs(sale_json::toDouble(sale.totalAmount) - cartTotal) > 0.5) continue;
        QString name = lowerTrim(sale.customerName);
        if (name.isEmpty()) name = QStringLiteral("walk-in customer");
        if (name != customer) continue;
        QSet<QString> saleProducts;
        for (const Item& item : sale.items) saleProducts.insert(item.productId.value_or(QString()));
        if (saleProducts.size() != products.size()) continue;
        if (!products.contains(saleProducts)) continue;
        return sale;
    }
    return std::nullopt;
}

namespace {

SaleCashier currentCashier() {
    const SessionView session = sessionView();
    return {session.uid,
            session.displayName.isEmpty() ? QStringLiteral("Cashier") : session.displayName,
            session.role.value_or(QStringLiteral("staff")), session.businessId.value_or(QString())};
}

// The offline lease's refusal of a sale kept on this device, or none when it allows it.
QCoro::Task<std::optional<QString>> offlineLeaseRefusal() {
    auto* lease = registry().maybeFind<SyncLeaseManager>();
    if (!lease) co_return std::nullopt;
    QCoro::Task<bool> check = lease->checkLeaseStatus();
    static_cast<void>(co_await check);
    if (!lease->isLocked()) co_return std::nullopt;
    const QString message = lease->statusMessage();
    co_return !message.isEmpty()
        ? message
        : QStringLiteral("This device has been offline too long. Reconnect to the internet "
                         "before recording more sales.");
}

// The sale, its lines, the debt and the queue entry in one local transaction; the sale
// to show once it has committed.
QCoro::Task<Sale> writeOfflineSale(Checkout checkout, QDateTime now) {
    auto& database = registry().find<db::AppDatabase>();
    const SaleCashier cashier = currentCashier();
    OfflineSaleRows rows =
        offlineSaleRows(checkout, cashier, QStringLiteral("REC-%1").arg(now.toMSecsSinceEpoch()));
    QCoro::Task<void> write =
        database.recordSaleTransaction(std::move(rows.sale), std::move(rows.items),
                                       std::move(rows.debt), std::move(rows.queue));
    co_await write;
    co_return offlineSale(checkout, cashier);
}

// The stored stock already holds the decrement; the loaded catalogue follows (its
// failure changes nothing).
void lowerLoadedStock(const std::vector<SaleItem>& lines) {
    auto* catalogue = registry().maybeFind<SaleCatalogueHooks>();
    if (!catalogue) return;
    std::vector<std::pair<QString, double>> sold;
    for (const SaleItem& line : lines) sold.emplace_back(line.productId, line.quantity);
    try {
        catalogue->applySoldQuantities(sold);
    } catch (...) {
    }
}

}  // namespace

QCoro::Task<std::optional<Sale>> SalesController::createSale(Checkout checkout) {
    // A sign-out of an ended session waits until this sale is kept or refused.
    const SessionEndHold hold;
    LivenessGuard guard(this);
    m_lastFailure.reset();
    m_lastSaleRecorded = false;
    setProcessing(true);
    setErrorMessage(std::nullopt);
    checkout.operationId = checkout.operationId.trimmed();
    if (checkout.operationId.isEmpty()) checkout.operationId = generateUuidV4();
    if (!checkout.createdAt.isValid()) checkout.createdAt = m_clock.now().toUTC();
    const qint64 epoch = *guard.session().epoch();

    if (!isOnline()) {
        QCoro::Task<std::optional<Sale>> offline = saveOfflineSale(std::move(checkout), epoch);
        co_return co_await offline;
    }
    QCoro::Task<Result<Sale>> call = m_repo->checkout(checkout.saleBody(), checkout.operationId);
    const Result<Sale> result = co_await call;
    if (!guard.ownerAlive()) co_return std::nullopt;
    if (const Failure* failure = result.failureOrNull()) {
        if (failure_rules::writeApplied(*failure)) {
            QCoro::Task<std::optional<Sale>> kept = keepRecordedSale(std::move(checkout), epoch);
            co_return co_await kept;
        }
        if (failure_rules::sessionEnded(*failure)) {
            // The session ended under the sale (its token could not be renewed): the sale
            // is kept here for the session that made it, whose queue it joins, and syncs
            // once the same account signs in again. The sign-out waits for it.
            QCoro::Task<std::optional<Sale>> kept = saveOfflineSale(
                std::move(checkout), epoch,
                QStringLiteral("Your session has ended. The sale is saved on this phone and "
                               "will sync after you sign in again."));
            co_return co_await kept;
        }
        if (failure_rules::isRecordedNetwork(*failure)) {
            QCoro::Task<std::optional<Sale>> offline =
                saveAfterLostAttempt(std::move(checkout), *failure, epoch);
            co_return co_await offline;
        }
        refuseSale(*failure);
        co_return std::nullopt;
    }
    if (auto* catalogue = registry().maybeFind<SaleCatalogueHooks>())
        catalogue->reloadProductsAfterSale();
    if (const auto recorded = result.valueOrNull()) keepChangedDebt(recorded->debtId);
    reload();
    countCompletedSale();
    AnalyticsService::tryLog(QStringLiteral("create_sale"));
    finishRecordedSale(QStringLiteral("Sale recorded."));
    co_return result.valueOrNull();
}

QCoro::Task<std::optional<Sale>> SalesController::saveAfterLostAttempt(Checkout checkout,
                                                                       Failure failure,
                                                                       qint64 sessionEpoch) {
    const LivenessGuard guard(this);
    // The server may have recorded the sale under its own id (no answer in time, a dropped
    // reply, a gateway time-out), and until a sync run settles it the list would show it
    // twice. A silent run follows as soon as the server answers again.
    const bool mayHaveLanded = failure_rules::mayHaveBeenApplied(failure);
    QCoro::Task<std::optional<Sale>> offline = saveOfflineSale(std::move(checkout), sessionEpoch);
    std::optional<Sale> saved = co_await offline;
    if (saved && mayHaveLanded && guard) {
        if (auto* engine = registry().maybeFind<OfflineSyncService>())
            engine->syncWhenServerAnswers();
    }
    co_return saved;
}

QCoro::Task<std::optional<Sale>> SalesController::keepRecordedSale(Checkout checkout,
                                                                   qint64 sessionEpoch) {
    const LivenessGuard guard = LivenessGuard(this).session(sessionEpoch);
    // The server answered with success, so the sale is recorded; what it sent could not be
    // read, so its figures are unknown here. The sale is kept on this device as an offline
    // sale is (sale, lines, stock, debt, queue entry), under the same id: the history and
    // the sale's page show it at once, and the sync's "duplicate" answer settles it under
    // the server's id. Nothing asks the server for it again under another key. No lease
    // check: the server has just answered. A sign-out or business switch meanwhile: the
    // queue is no longer this session's, and the server keeps the sale on its own.
    std::optional<Sale> local;
    bool keepFailed = false;
    if (guard) {
        try {
            QCoro::Task<Sale> write = writeOfflineSale(checkout, m_clock.now());
            local = co_await write;
            lowerLoadedStock(checkout.lines);
        } catch (...) {
            // Recorded on the server all the same: the history brings it from there.
            if (!local) {
                keepFailed = true;
                friendlyError(std::current_exception(), keepFailedText());
            }
        }
    }
    if (!guard.ownerAlive()) co_return local;
    if (local) {
        if (auto* engine = registry().maybeFind<OfflineSyncService>())
            engine->syncWhenServerAnswers();
    }
    if (auto* catalogue = registry().maybeFind<SaleCatalogueHooks>())
        catalogue->reloadProductsAfterSale();
    reload();
    countCompletedSale();
    AnalyticsService::tryLog(QStringLiteral("create_sale"));
    finishRecordedSale(local ? QStringLiteral("Sale recorded, but the details could not be read. "
                                              "It is kept on this phone until it syncs.")
                             : QStringLiteral("Sale recorded, but the details could not be read."));
    // The storage failure is told after the sale's own message, so it is the one left shown.
    if (keepFailed) errorToast(keepFailedText());
    co_return local;
}

void SalesController::refuseSale(const Failure& failure) {
    m_lastFailure = failure;
    setErrorMessage(failure.message());
    errorToast(failure.message());
    setProcessing(false);
}

void SalesController::countCompletedSale() {
    if (auto* storage = registry().maybeFind<SecureStorageService>())
        spawn(storage->incrementCompletedTransactionsCount(),
              QStringLiteral("[SalesController] sales counter"));
}

QString SalesController::keepFailedText() {
    return QStringLiteral("Couldn't keep the recorded sale on this phone.");
}

void SalesController::finishRecordedSale(const QString& message) {
    m_lastSaleRecorded = true;
    successToast(message);
    m_cartItems.clear();
    ++m_cartRevision;
    calculateTotal();
    setProcessing(false);
}

QCoro::Task<std::optional<Sale>> SalesController::saveOfflineSale(Checkout checkout,
                                                                  qint64 sessionEpoch,
                                                                  QString savedMessage) {
    const LivenessGuard guard = LivenessGuard(this).session(sessionEpoch);
    std::optional<Sale> local;
    try {
        QCoro::Task<std::optional<QString>> lease = offlineLeaseRefusal();
        const std::optional<QString> refusal = co_await lease;
        if (!guard.ownerAlive()) co_return std::nullopt;
        if (refusal) {
            errorToast(*refusal);
            setProcessing(false);
            co_return std::nullopt;
        }
        // A sign-out or business switch during the wait: this cart belonged to the session
        // that ended, and its queue is no longer the one being filled.
        if (!guard) throw std::runtime_error("the session changed while the sale was being saved");
        QCoro::Task<Sale> write = writeOfflineSale(checkout, m_clock.now());
        local = co_await write;
        lowerLoadedStock(checkout.lines);
    } catch (...) {
        // After the transaction the sale is saved: nothing later undoes that.
        if (!local) {
            const QString failedText =
                QStringLiteral("Couldn't save the sale. Check your storage and try again.");
            friendlyError(std::current_exception(), failedText);
            errorToast(failedText);
        }
    }
    if (!local) {
        if (guard.ownerAlive()) setProcessing(false);
        co_return std::nullopt;
    }
    if (!guard.ownerAlive()) co_return local;
    // The history lists the sale at once, unsynced, and the summary counts it.
    reload();
    countCompletedSale();
    finishRecordedSale(!savedMessage.isEmpty()
                           ? savedMessage
                           : QStringLiteral(
                                 "Sale saved on this phone. It will sync when you're back online."));
    co_return local;
}

}  // namespace pazuno
