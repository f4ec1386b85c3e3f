/*
 * Runs the form that adds to or removes from one product's stock. open() settles which product is
 * meant and init() resets the form for it, then loads its counting sizes and its history. Typed
 * counts become one total, from which the preview texts are built, and submit() checks the input
 * and hands the change to the shared InventoryController. The waits can outlast the form or the
 * product, so after each one the code checks that the controller lives and, where it applies a
 * product's data, that the same product is still open.
 */
#include "features/inventory/controllers/adjust_stock_controller.h"

#include <QDebug>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/network/api_client.h"
#include "core/routing/route_bindings.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/repo/inventory_repo.h"

namespace pazuno::inventory {

namespace {

// The typographic minus that previewText() puts before an amount to be removed.
const QChar minusSign(0x2212);

// The language the screen's texts are worded in: the UI language's ("en" while the
// build's Hausa switch is off).
QString language() { return appStrings()->isHausa() ? QStringLiteral("ha") : QStringLiteral("en"); }

// The map goes through JSON text because Product::fromJson() reads the other JSON type. A map that
// does not make a product gives nothing, and open() then falls back to the path's id.
std::optional<Product> productOfMap(const QVariantMap& map) {
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson();
    const auto parsed =
        json::tryParse(std::string_view(text.constData(), std::size_t(text.size())));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    try {
        return Product::fromJson(*parsed);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

AdjustStockController::AdjustStockController(QObject* parent) : QObject(parent) {}

AdjustStockController::~AdjustStockController() { endWork(); }

void AdjustStockController::onClose() {
    m_stockCount.dispose();
    m_reason.clear();
    disconnect(m_savingWatch);
}

InventoryController& AdjustStockController::inventory() {
    auto& controller = boundController<InventoryController>(&InventoryBinding::dependencies);
    // The connection is made once for each InventoryController. When that controller is destroyed
    // the handle is cleared, so the next call connects to its successor and savingChanged keeps
    // arriving.
    if (!m_savingWatch) {
        m_savingWatch = connect(&controller, &InventoryController::stateChanged, this,
                                &AdjustStockController::savingChanged);
        connect(&controller, &QObject::destroyed, this, [this] {
            disconnect(m_savingWatch);
            m_savingWatch = {};
        });
    }
    return controller;
}

// ---------------------------------------------------------------- state

QString AdjustStockController::productId() const {
    // An empty id stands both for no product and for a product not yet given one; the loading
    // methods send no request for it.
    return m_product ? m_product->id.value_or(QString()) : QString();
}
QString AdjustStockController::productName() const {
    return m_product ? m_product->name.value_or(QString()) : QString();
}
QString AdjustStockController::productCategory() const {
    return m_product ? m_product->category.value_or(QString()) : QString();
}
QString AdjustStockController::baseUnit() const {
    return m_product ? m_product->effectiveBaseUnit() : QStringLiteral("Unit");
}

// A product without a quantity counts as zero, so nothing can be removed from it.
qint64 AdjustStockController::currentStock() const {
    return (m_product && m_product->quantity) ? m_product->quantity->toWhole() : 0;
}

qint64 AdjustStockController::projectedStock() const {
    // With 10 in stock and a total of 3 this gives 13 when adding and 7 when removing. It goes
    // below zero when the total exceeds the stock.
    return adding() ? currentStock() + m_total : currentStock() - m_total;
}

bool AdjustStockController::isSaving() const {
    if (m_submit.busy()) return true;
    // The look-up uses maybeFind(), so asking whether a save is running does not build the
    // controller.
    auto* controller = registry().maybeFind<InventoryController>();
    return controller && controller->isSaving();
}

void AdjustStockController::setType(const QString& type) {
    if (m_type == type) return;
    m_type = type;
    emit typeChanged();
    // The total itself is unchanged, but what it does to the stock has turned round, so its
    // readers are told as well.
    emit totalChanged();
    emit displayChanged();
}

void AdjustStockController::setReasonText(const QString& text) {
    if (m_reason == text) return;
    m_reason = text;
    // Checked again as the user types once a save showed the message.
    if (!m_reasonError.isEmpty() && !text.trimmed().isEmpty()) m_reasonError.clear();
    emit reasonChanged();
}

QStringList AdjustStockController::reasonSuggestions() const {
    return adding() ? addReasons(language()) : removeReasons(language());
}

void AdjustStockController::setTotal(qint64 total) {
    if (m_total == total) return;
    m_total = total;
    emit totalChanged();
    emit displayChanged();
}

void AdjustStockController::setUnits(std::vector<UnitDefinition> units) {
    m_units = std::move(units);
    emit unitsChanged();
    emit displayChanged();
}

void AdjustStockController::setHistoryLoading(bool loading) {
    if (m_isLoadingHistory == loading) return;
    m_isLoadingHistory = loading;
    emit historyChanged();
}

// ---------------------------------------------------------------- display

bool AdjustStockController::anySizeAboveOne() const {
    return std::any_of(m_units.begin(), m_units.end(),
                       [](const UnitDefinition& u) { return u.conversionFactor > 1; });
}

QString AdjustStockController::stockText(qint64 quantity, bool withTotal) const {
    // The total is asked for only when some size holds more than one base unit.
    return formatStock(double(quantity), m_units, baseUnit(), withTotal && anySizeAboveOne());
}

QVariantList AdjustStockController::unitsForView() const {
    QVariantList out;
    for (const auto& size : m_units) {
        out << QVariantMap{{QStringLiteral("name"), size.name},
                           {QStringLiteral("factor"), size.conversionFactor},
                           {QStringLiteral("label"), unitPlural(language(), size.name)}};
    }
    return out;
}

QStringList AdjustStockController::sizeChips() const {
    QStringList out;
    for (const auto& size : m_units) {
        // A size of one base unit or less is skipped, as it would explain nothing. A size "Carton"
        // of 12 gives "1 Carton = " followed by the phrase for 12 base units.
        if (size.conversionFactor <= 1) continue;
        out << QStringLiteral("1 ") + size.name + QStringLiteral(" = ") +
                   countPhrase(language(), size.conversionFactor, baseUnit());
    }
    return out;
}

QString AdjustStockController::currentStockText() const { return stockText(currentStock(), true); }

QString AdjustStockController::previewText() const {
    const QString sign = adding() ? QStringLiteral("+") : QString(minusSign);
    return sign + stockText(m_total, m_total > 0);
}

QString AdjustStockController::previewNote() const {
    // This test comes first so that the warning replaces the projected stock, which would be
    // negative.
    if (removesTooMuch()) return QStringLiteral("You can't remove more than you have.");
    return QStringLiteral("New stock: ") + stockText(projectedStock(), true);
}

QVariantList AdjustStockController::historyForView() const {
    QVariantList out;
    const QString base = baseUnit();
    for (const auto& entry : m_history) {
        // Any type other than "add" is shown as a removal.
        const bool added = entry.type == QStringLiteral("add");
        const HistoryLine line = historyLine(language(), entry, base);
        const QString reason = entry.reason.value_or(QString()).trimmed();
        // A missing or blank name leaves the field empty instead of showing "By" with nothing
        // after it.
        const QString by = entry.adjustedByName.value_or(QString()).trimmed();
        out << QVariantMap{
            {QStringLiteral("added"), added},
            {QStringLiteral("badge"),
             added ? QStringLiteral("Stock added") : QStringLiteral("Stock removed")},
            {QStringLiteral("date"), historyDateTime(entry.createdAt)},
            {QStringLiteral("change"), line.change},
            {QStringLiteral("movement"), line.movement},
            {QStringLiteral("reason"), reason},
            {QStringLiteral("by"), by.isEmpty() ? QString() : QStringLiteral("By ") + by}};
    }
    return out;
}

// ---------------------------------------------------------------- actions

void AdjustStockController::init(const Product& product) {
    m_product = product;
    // Sizes fetched for the previous product must not serve this one. A request still running
    // keeps its own reference to the old flight, so dropping it here is harmless to that request,
    // and its result is not stored.
    m_fetchedUnits.reset();
    m_unitsFetch.reset();
    m_stockCount.clear();
    m_reason.clear();
    m_reasonError.clear();
    m_type = QStringLiteral("add");
    m_total = 0;
    emit productChanged();
    emit typeChanged();
    emit reasonChanged();
    emit totalChanged();
    emit displayChanged();
    spawn([this] { return loadUnits(); }, QStringLiteral("[AdjustStock]"));
    // The adjustments that came with the product are shown at once, and the read below replaces
    // them when it brings a list.
    if (product.stockAdjustments && !product.stockAdjustments->empty())
        m_history = *product.stockAdjustments;
    else
        m_history.clear();
    emit historyChanged();
    if (product.id && !product.id->isEmpty())
        spawn([this] { return fetchAdjustmentHistory(); }, QStringLiteral("[AdjustStock]"));
}

void AdjustStockController::open(const QVariant& extra, const QString& pathId) {
    std::optional<Product> routed;
    if (extra.metaType() == QMetaType::fromType<Product>()) {
        routed = extra.value<Product>();
    } else {
        // A map from QML arrives as a map or as a script value.
        const QVariant plain = extra.metaType() == QMetaType::fromType<QJSValue>()
                                   ? extra.value<QJSValue>().toVariant()
                                   : extra;
        if (plain.typeId() == QMetaType::QVariantMap) routed = productOfMap(plain.toMap());
    }
    // The path decides: a product passed along with another id, or with none, is dropped and
    // looked up by the path's id instead.
    if (routed && !pathId.isEmpty() && routed->id != pathId) routed.reset();
    if (!routed && !pathId.isEmpty()) {
        // Only the products the shared controller already holds are searched; no request is sent.
        for (const auto& p : inventory().products()) {
            if (p.id == pathId) {
                routed = p;
                break;
            }
        }
    }
    if (!routed) return;
    // The same product again keeps what was typed.
    if (m_product && m_product->id == routed->id) return;
    init(*routed);
}

void AdjustStockController::chooseType(const QString& type) {
    // A suggestion picked for the other direction is cleared, unless it is also offered for the
    // new one, while the user's own wording stays. Choosing the current type again keeps its
    // suggestions, because the comparison starts from the type being chosen, not from m_type.
    const QString reason = m_reason.trimmed();
    const bool toAdd = type == QLatin1String("add");
    const QStringList previous = toAdd ? removeReasons(language()) : addReasons(language());
    const QStringList next = toAdd ? addReasons(language()) : removeReasons(language());
    if (previous.contains(reason) && !next.contains(reason)) setReasonText(QString());
    setType(toAdd ? QStringLiteral("add") : QStringLiteral("subtract"));
}

QString AdjustStockController::countText(const QString& sizeName) {
    return m_stockCount.text(sizeName);
}

void AdjustStockController::setCount(const QString& sizeName, const QString& text) {
    m_stockCount.setText(sizeName, text);
    onCountChanged();
}

qint64 AdjustStockController::onCountChanged() {
    // The total depends on the sizes as well as on the typed counts, so loadUnits() calls this
    // again after replacing the sizes.
    setTotal(m_stockCount.total(m_units));
    return m_total;
}

void AdjustStockController::refreshHistory() {
    spawn([this] { return fetchAdjustmentHistory(); }, QStringLiteral("[AdjustStock]"));
}

void AdjustStockController::save() { spawn(submit(true), QStringLiteral("[AdjustStock] save")); }

QCoro::Task<> AdjustStockController::loadUnits() {
    const LivenessGuard alive(this);
    std::vector<UnitDefinition> sizes;
    // Sizes are taken from the product itself, else from an earlier answer for this opening, else
    // from a request.
    if (m_product && m_product->units) sizes = *m_product->units;
    const QString id = productId();
    if (sizes.empty() && !id.isEmpty()) {
        // An empty answer counts as an answer too, so a product without sizes is not asked for
        // again while it stays open.
        if (m_fetchedUnits) {
            sizes = *m_fetchedUnits;
        } else {
            // One request per opening: a second layout (after the history's read) joins it.
            if (!m_unitsFetch)
                m_unitsFetch = std::make_shared<SingleFlight<std::vector<UnitDefinition>>>();
            // The local copy keeps the flight alive through the wait, even if init() resets the
            // member, and tells below whether it is still the current one.
            const auto flight = m_unitsFetch;
            InventoryController* inventoryController = &inventory();
            auto fetch = flight->run(
                [inventoryController, id] { return inventoryController->fetchProductUnits(id); });
            sizes = co_await fetch;
            if (!alive) co_return;
            // Another product was opened meanwhile: its own load fills the sizes.
            if (productId() != id) co_return;
            // The id alone would not do: after opening A, then B, then A again, the first
            // request's id matches but its flight is no longer the member. Its sizes are used for
            // the display, not kept as this opening's answer.
            if (m_unitsFetch == flight) m_fetchedUnits = sizes;
        }
    }
    setUnits(countingSizes(sizes, baseUnit()));
    onCountChanged();
}

QCoro::Task<> AdjustStockController::fetchAdjustmentHistory() {
    // Copied before the wait so that the answer can be compared with whichever product is open by
    // then.
    const QString id = productId();
    if (id.isEmpty()) co_return;
    const LivenessGuard alive(this);
    setHistoryLoading(true);
    try {
        // Through the catalogue's controller: a read of the same product already under way
        // (the refresh that follows a stock change) is joined, not sent again.
        auto request = inventory().readProduct(id);
        const auto result = co_await request;
        if (!alive) co_return;
        if (const auto fetched = result.valueOrNull(); fetched && productId() == id) {
            // Replacing the product refreshes the stock that the preview and the removal limit
            // use, while the typed counts and the reason stay.
            m_product = *fetched;
            emit productChanged();
            emit displayChanged();
            // An answer without a list of adjustments leaves the history shown as it is.
            if (fetched->stockAdjustments) {
                m_history = *fetched->stockAdjustments;
                emit historyChanged();
            }
            // The fresh product may bring sizes of its own, so they are worked out again; if it
            // has none, an earlier answer or a running request is used.
            spawn([this] { return loadUnits(); }, QStringLiteral("[AdjustStock]"));
        }
    } catch (...) {
        // A failed read shows no message and keeps the old history; only the loading state ends.
        if (!alive) co_return;
    }
    setHistoryLoading(false);
}

QCoro::Task<bool> AdjustStockController::submit(bool validateForm) {
    // The pass is held until the coroutine ends, so a second tap during a save returns false and
    // cannot adjust the stock twice.
    auto pass = m_submit.enter();
    if (!pass) co_return false;
    const LivenessGuard alive(this);
    // Without form validation a blank reason is let through, and defaultStockReason() takes its
    // place below.
    if (validateForm && m_reason.trimmed().isEmpty()) {
        m_reasonError = QStringLiteral("Add a reason");
        emit reasonChanged();
        co_return false;
    }
    if (!m_product || !m_product->id || m_product->id->isEmpty()) {
        errorToast(QStringLiteral("We couldn't find this product. Refresh and try again."));
        co_return false;
    }
    // Counted afresh from the typed texts and the current sizes instead of relying on m_total.
    const qint64 amount = m_stockCount.total(m_units);
    if (amount <= 0) {
        errorToast(QStringLiteral("Enter a quantity above zero"));
        co_return false;
    }
    // Removing exactly what is there is allowed: with 5 in stock, 5 passes and 6 is refused.
    if (m_type == QLatin1String("subtract") && amount > currentStock()) {
        errorToast(QStringLiteral("You can't remove more than you have."));
        co_return false;
    }
    const QString trimmed = m_reason.trimmed();
    const QString reason = trimmed.isEmpty() ? defaultStockReason() : trimmed;
    auto adjust = inventory().adjustStock(*m_product->id, amount, reason, m_type);
    const bool ok = co_await adjust;
    // The stock change may have succeeded although the form is gone, so the caller still gets the
    // real outcome and no member is touched.
    if (!alive) co_return ok;
    // After a failure the counts and the reason stay, so the user can try again without retyping.
    if (!ok) co_return false;
    // Emitted before the form is reset, so a directly connected handler can still read what was
    // saved.
    emit saved();
    m_stockCount.clear();
    setReasonText(QString());
    // The counts were cleared without a signal of their own, so the total is set to zero here for
    // the preview to follow.
    setTotal(0);
    setType(QStringLiteral("add"));
    // Reads the product again, which brings the new stock as well as the new history entry.
    spawn([this] { return fetchAdjustmentHistory(); }, QStringLiteral("[AdjustStock]"));
    co_return true;
}

}  // namespace pazuno::inventory
