#include "features/sales/controllers/pos_controller.h"

#include <cmath>

#include "core/network/session_hooks.h"
#include "core/routing/app_routes.h"
#include "core/routing/auth_guard.h"
#include "core/utils/extensions.h"
#include "core/utils/numeric_input.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/pazuno_money.h"
#include "features/sales/controllers/sales_hooks.h"

namespace pazuno {

namespace {

QString normalised(const QString& text) { return text.trimmed().toLower(); }

Json numberOrWhole(double value) {
    return std::trunc(value) == value ? sale_json::wholeIfPossible(value) : Json(value);
}

}  // namespace

PosController::PosController(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

SalesController& PosController::salesController() {
    if (auto* found = registry().maybeFind<SalesController>()) return *found;
    return registry().put<SalesController>(std::make_shared<SalesController>(m_clock));
}

void PosController::setPaymentMethod(const QString& value) {
    if (m_paymentMethod == value) return;
    m_paymentMethod = value;
    emit formChanged();
}

void PosController::setPaymentStatus(const QString& value) {
    if (m_paymentStatus == value) return;
    m_paymentStatus = value;
    emit formChanged();
}

void PosController::resetCheckoutFields() {
    clearPendingCheckout();
    m_customerName.clear();
    m_customerPhone.clear();
    m_customerEmail.clear();
    m_amountPaid.clear();
    m_notes.clear();
    m_paymentMethod = QStringLiteral("cash");
    m_paymentStatus = QStringLiteral("paid");
    emit formChanged();
}

void PosController::clearPendingCheckout() {
    m_pendingOperationId.reset();
    m_pendingFingerprint.reset();
    m_pendingSalesController.clear();
    m_pendingCartRevision.reset();
    m_pendingUsedAt.reset();
}

bool PosController::validateCheckout() {
    SalesController& sales = salesController();
    if (sales.cartItems().empty()) {
        errorToast(QStringLiteral("Cart is empty. Add a product to continue."));
        return false;
    }
    const QString status = normalised(m_paymentStatus);
    const QString name = m_customerName.trimmed();
    const QString phone = m_customerPhone.trimmed();
    if (status == QLatin1String("pending") || status == QLatin1String("partial")) {
        if (name.isEmpty()) {
            errorToast(QStringLiteral("Credit sales need a customer name."));
            return false;
        }
        if (name.toLower() == QLatin1String("walk-in customer")) {
            errorToast(QStringLiteral("Credit sales need a customer name, not Walk-in Customer."));
            return false;
        }
        if (phone.isEmpty()) {
            errorToast(QStringLiteral("Credit sales need a customer phone number."));
            return false;
        }
    }
    if (status == QLatin1String("partial")) {
        const auto amount = NumericInput::parseAmount(m_amountPaid);
        if (!amount) {
            errorToast(QStringLiteral("Enter the amount the customer paid now."));
            return false;
        }
        if (*amount >= sales.cartTotal()) {
            errorToast(QStringLiteral("Amount paid now must be less than the total of %1. For "
                                      "full payment, choose Paid in full.")
                           .arg(PazunoMoney::format(sales.cartTotal())));
            return false;
        }
    }
    return true;
}

Json PosController::checkoutPayload() {
    SalesController& sales = salesController();
    const QString status = normalised(m_paymentStatus);
    const QString effectiveStatus = status.isEmpty() ? QStringLiteral("paid") : status;
    const QString name = m_customerName.trimmed();
    Json payload = Json::object();
    if (effectiveStatus != QLatin1String("paid") || !name.isEmpty())
        payload["customerName"] =
            (name.isEmpty() ? QStringLiteral("Walk-in Customer") : name).toStdString();
    if (const QString phone = m_customerPhone.trimmed(); !phone.isEmpty())
        payload["customerPhone"] = phone.toStdString();
    if (const QString email = m_customerEmail.trimmed(); !email.isEmpty())
        payload["customerEmail"] = email.toStdString();
    const QString method = normalised(m_paymentMethod);
    payload["paymentMethod"] = (method.isEmpty() ? QStringLiteral("cash") : method).toStdString();
    payload["paymentStatus"] = effectiveStatus.toStdString();
    double amountPaid = 0;
    if (effectiveStatus == QLatin1String("paid"))
        amountPaid = sales.cartTotal();
    else if (effectiveStatus != QLatin1String("pending"))
        amountPaid = NumericInput::parseAmount(m_amountPaid).value_or(0);
    payload["amountPaid"] = amountPaid;
    if (const QString notes = m_notes.trimmed(); !notes.isEmpty())
        payload["notes"] = notes.toStdString();
    Json items = Json::array();
    for (const SaleItem& line : sales.cartItems()) {
        Json item = Json::object();
        item["productId"] = line.productId.toStdString();
        item["productName"] = line.productName.toStdString();
        item["quantity"] = numberOrWhole(line.quantity);
        item["unitPrice"] = line.unitPrice;
        item["costPrice"] = line.costPrice;
        if (!line.unit.isEmpty()) item["unit"] = line.unit.toStdString();
        item["unitQuantity"] = numberOrWhole(line.unitQuantity);
        items.push_back(std::move(item));
    }
    payload["items"] = std::move(items);
    return payload;
}

QString PosController::checkoutFingerprint(const Json& payload) {
    Json print = Json::object();
    for (const char* key : {"items", "customerName", "customerPhone", "customerEmail",
                            "paymentMethod", "paymentStatus", "amountPaid"}) {
        auto it = payload.find(key);
        print[key] = it == payload.end() ? Json(nullptr) : *it;
    }
    return QString::fromStdString(json::dump(print));
}

QString PosController::operationIdForCheckout(const Json& payload) {
    const QString fingerprint = checkoutFingerprint(payload);
    SalesController& sales = salesController();
    const QDateTime now = m_clock.now();
    if (m_pendingOperationId && m_pendingFingerprint == fingerprint &&
        m_pendingSalesController == &sales && m_pendingCartRevision == sales.cartRevision() &&
        m_pendingUsedAt) {
        // A clock set back counts as no time passed.
        const qint64 elapsedMs = std::max<qint64>(0, m_pendingUsedAt->msecsTo(now));
        if (elapsedMs <= std::chrono::milliseconds(operationIdReuseWindow).count()) {
            m_pendingUsedAt = now;
            return *m_pendingOperationId;
        }
    }
    m_pendingOperationId = generateUuidV4();
    m_pendingFingerprint = fingerprint;
    m_pendingSalesController = &sales;
    m_pendingCartRevision = sales.cartRevision();
    m_pendingUsedAt = now;
    return *m_pendingOperationId;
}

QString PosController::duplicateSaleMessage(const Sale& existing) {
    const QString amount = PazunoMoney::format(sale_json::toDouble(existing.totalAmount));
    const QString customer = existing.customerName && !existing.customerName->isEmpty()
                                 ? *existing.customerName
                                 : QStringLiteral("Walk-in customer");
    const QString time = existing.createdAt ? DateTimeExtentions::toTime(*existing.createdAt)
                                            : QStringLiteral("recently");
    const QString head = existing.isSynced
                             ? QStringLiteral("A sale of %1 for %2 was already recorded at %3.")
                             : QStringLiteral(
                                   "A sale of %1 for %2 was already recorded at %3 "
                                   "(not synced yet).");
    return head.arg(amount, customer, time) + QStringLiteral("\n\nRecord this sale again?");
}

QCoro::Task<std::optional<Sale>> PosController::checkout() {
    QPointer<PosController> self(this);
    if (!validateCheckout()) co_return std::nullopt;
    SalesController& sales = salesController();
    QPointer<SalesController> salesAlive(&sales);
    Json payload = checkoutPayload();

    auto* screen = registry().maybeFind<CheckoutScreen>();
    auto mounted = [] {
        const auto* shown = registry().maybeFind<CheckoutScreen>();
        return shown && shown->isMounted();
    };
    if (const auto duplicate = sales.checkDuplicateSale(m_customerName.trimmed(), sales.cartItems(),
                                                        sales.cartTotal());
        duplicate && screen && screen->isMounted()) {
        QCoro::Task<std::optional<bool>> question = screen->confirmDuplicateSale(*duplicate);
        const std::optional<bool> answer = co_await question;
        if (!self || !salesAlive) co_return std::nullopt;
        if (answer != true) co_return std::nullopt;
        clearPendingCheckout();
    }

    if (mounted()) registry().find<CheckoutScreen>().showLoadingOverlay();
    payload["operationId"] = operationIdForCheckout(payload).toStdString();
    std::optional<Sale> sale;
    try {
        QCoro::Task<std::optional<Sale>> record = sales.createSale(payload);
        sale = co_await record;
    } catch (...) {
        if (mounted()) registry().find<CheckoutScreen>().hideLoadingOverlay();
        throw;
    }
    if (!self) co_return sale;
    const std::optional<Failure> failure = salesAlive ? salesAlive->lastFailure() : std::nullopt;
    if (sale || (failure && failure->statusCode() && *failure->statusCode() >= 400 &&
                 *failure->statusCode() <= 499))
        clearPendingCheckout();
    if (sale && mounted()) {
        resetCheckoutFields();
        if (auto* navigator = registry().maybeFind<AppNavigator>()) {
            navigator->go(GoAuthGuard::homeLocation());
            navigator->push(AppRoutes::buildSaleDetailRoute(sale->id.value_or(QString())));
        }
    }
    if (mounted()) registry().find<CheckoutScreen>().hideLoadingOverlay();
    co_return sale;
}

}  // namespace pazuno
