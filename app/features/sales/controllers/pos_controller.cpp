/*
 * Runs the till: it turns typed or scanned text into products, puts them into the cart kept by
 * SalesController, and turns the form and that cart into a recorded sale. Typed text goes from
 * setSearchText through a debounce timer to executeSearch; Enter goes through submitSearch and
 * processBarcode to addItemToCart. checkout reads form and cart into one record, has it checked,
 * gives it an operation id and awaits createSale. The controller may be destroyed while a
 * coroutine waits, so those that use its members test a LivenessGuard after waiting. The m_pending
 * fields carry over from one attempt to the next, so that a retry is recognised.
 */
#include "features/sales/controllers/pos_controller.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

#include "core/database/app_database.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/network/session_hooks.h"
#include "core/routing/app_routes.h"
#include "core/routing/auth_guard.h"
#include "core/routing/main_app_slots.h"
#include "core/routing/route_bindings.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/sync/catalog_hydration_service.h"
#include "core/utils/extensions.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/numeric_input.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/pazuno_money.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/sales/controllers/sales_hooks.h"

namespace pazuno {

namespace {

// Form choices are compared in this shape, so " Paid " counts as "paid".
QString normalised(const QString& text) { return text.trimmed().toLower(); }

}  // namespace

using inventory::InventoryController;
using inventory::Product;

PosController::PosController(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

// Repeats the endWork of onClose for a controller that is destroyed without the registry closing
// it.
PosController::~PosController() { endWork(); }

void PosController::onInit() {
    m_searchTimer = m_clock.createTimer();
    if (auto* hydration = registry().maybeFind<CatalogHydrationService>()) {
        spawn(hydration->hydrateCatalog(false),
              QStringLiteral("[PosController] catalogue download"));
    }
}

void PosController::onClose() {
    endWork();
    // Without the timer setSearchText is back in its state before onInit: text and query still
    // change, but no search is scheduled.
    m_searchTimer.reset();
}

// Looked up on each call and not kept, so a newly registered SalesController is picked up;
// operationIdForCheckout compares its address for the same reason.
SalesController& PosController::salesController() { return registry().find<SalesController>(); }

InventoryController& PosController::inventoryController() {
    return boundController<InventoryController>(&inventory::InventoryBinding::dependencies);
}

// ---- product search

void PosController::setSearchText(const QString& text) {
    if (m_searchText != text) {
        m_searchText = text;
        emit searchTextChanged();
    }
    // A space typed after "milk" changes the text but not the query, so the box is updated and no
    // new search is started.
    const QString query = text.trimmed();
    if (query == m_searchQuery) return;
    m_searchQuery = query;
    emit searchQueryChanged();
    if (!m_searchTimer) return;  // not started by the registry: no debounced search
    // The query is read when the timer fires, not when it is set, and is then copied into the
    // search, so later typing cannot change it midway.
    m_searchTimer->start(searchDebounce, [this] {
        spawn([this, query = m_searchQuery] { return executeSearch(query); },
              QStringLiteral("[PosController] search"));
    });
}

// The flag has no signal of its own; searchResultsChanged announces it. That is why other methods
// set m_isSearching directly just before setSearchResults: one signal then covers both.
void PosController::setSearching(bool searching) {
    if (m_isSearching == searching) return;
    m_isSearching = searching;
    emit searchResultsChanged();
}

void PosController::setSearchResults(std::vector<Product> results) {
    m_searchResults = std::move(results);
    emit searchResultsChanged();
}

QCoro::Task<void> PosController::executeSearch(QString query) {
    if (query.isEmpty()) {
        m_isSearching = false;
        setSearchResults({});
        co_return;
    }
    const LivenessGuard alive(this);
    // Remembers the box's query, not the parameter. The results are kept or dropped by whether the
    // box changed during the wait, even if a caller passed some other query.
    const QString queryAtStart = m_searchQuery;
    setSearching(true);
    const QString lowered = query.toLower();
    std::vector<Product> results;
    try {
        QCoro::Task<std::vector<Product>> search =
            inventoryController().searchLocalCatalog(lowered);
        results = co_await search;
        if (!alive) co_return;
    } catch (...) {
        if (!alive) co_return;
        // The local search failed, so the products already loaded in memory are filtered instead,
        // in their own order.
        try {
            for (const Product& product : inventoryController().catalogue())
                if (product.matchesQuery(lowered)) results.push_back(product);
        } catch (...) {
            // Both ways failed: the flag is dropped before the error goes on, or the box would
            // stay in its searching state.
            setSearching(false);
            throw;
        }
    }
    // A search the box has moved on from (cleared, or another text) leaves the results
    // of the current text alone.
    if (m_searchQuery == queryAtStart) {
        m_isSearching = false;
        setSearchResults(std::move(results));
        if (hostDiagnostics())
            qInfo().noquote() << QStringLiteral("[App] till search: %1 for %2")
                                     .arg(m_searchResults.size())
                                     .arg(queryAtStart);
    } else if (m_searchQuery.isEmpty()) {
        // Only an emptied box ends the searching state here. If "mil" finishes after the box moved
        // on to "milk", the flag is left for the search of "milk" to settle.
        setSearching(false);
    }
}

void PosController::clearSearch() {
    // Stops a search that is still waiting for its delay. One already running is not stopped; it
    // finds the query changed and drops its results.
    if (m_searchTimer) m_searchTimer->cancel();
    // What changed is noted first, and text, query and flag are all reset before the first signal,
    // so a slot that reads them back never sees half of the old state.
    const bool changedText = !m_searchText.isEmpty();
    const bool changedQuery = !m_searchQuery.isEmpty();
    m_searchText.clear();
    m_searchQuery.clear();
    m_isSearching = false;
    if (changedText) emit searchTextChanged();
    if (changedQuery) emit searchQueryChanged();
    setSearchResults({});
    emit searchCleared();
}

// ---- the cart

bool PosController::mayOffer(const Product& product) {
    if (product.sellablePrice()) return true;
    const QString name =
        product.name && !product.name->isEmpty() ? *product.name : QStringLiteral("This product");
    errorToast(QStringLiteral("%1 has no valid selling price. Set its price in Inventory to sell it.")
                   .arg(name));
    return false;
}

void PosController::addItemToCart(const Product& product, const AddOptions& options) {
    // Must come first: the next line reads sellablePrice without testing it.
    if (!mayOffer(product)) return;
    const double sellingPrice = *product.sellablePrice();
    // A product without a quantity counts as having no stock and is refused as such.
    const double stock = product.quantity ? product.quantity->toDouble() : 0.0;
    const QString baseUnit = product.effectiveBaseUnit();
    // Compares only the amount asked for now, in base units, and does not look at what the cart
    // already holds.
    if (stock < options.qty) {
        if (stock <= 0) {
            const QString name = product.name && !product.name->isEmpty()
                                     ? *product.name
                                     : QStringLiteral("This product");
            errorToast(QStringLiteral("%1 is out of stock.").arg(name));
        } else {
            const QString name = product.name && !product.name->isEmpty()
                                     ? *product.name
                                     : QStringLiteral("this product");
            // Exactly 1 keeps the singular: a base unit "piece" gives "1 piece", while 3 and also
            // 0.5 give "pieces".
            const QString unit = stock == 1 ? baseUnit : baseUnit + QLatin1Char('s');
            errorToast(QStringLiteral("Only %1 %2 of %3 left in stock.")
                           .arg(NumExtensions::toCleanQuantity(stock), unit, name));
        }
        return;
    }
    const double unitPrice = options.unitPrice.value_or(sellingPrice);
    const QString unit = options.unit.value_or(baseUnit);
    // Two cartons of 12 pieces are qty 24 and unitQuantity 2, with unitPrice per carton. Without
    // options both counts are the same, which fits the base unit, so a caller that sets another
    // unit should set this count and the price too.
    const double unitQuantity = options.unitQuantity.value_or(options.qty);
    const QString productId = product.id.value_or(QString());
    const QString productName = product.name.value_or(QString());

    SalesController& sales = salesController();
    // The line is found by product id alone. If the cart has none for the product, the update
    // falls through and is added as a new line.
    if (options.isUpdate) {
        const auto& lines = sales.cartItems();
        const auto existing = std::find_if(lines.begin(), lines.end(), [&](const SaleItem& l) {
            return l.productId == productId;
        });
        if (existing != lines.end()) {
            sales.replaceCartLine(existing->copyWith(options.qty, unitQuantity, unit, unitPrice));
            successToast(QStringLiteral("%1 updated in the cart.").arg(productName));
            return;
        }
    }
    SaleItem line;
    line.productId = productId;
    line.productName = productName;
    line.quantity = options.qty;
    line.unitPrice = unitPrice;
    line.costPrice = product.costPrice ? product.costPrice->toDouble() : 0.0;
    line.unit = unit;
    line.unitQuantity = unitQuantity;
    sales.addToCart(line, stock, baseUnit);
}

// ---- barcode entry

QCoro::Task<void> PosController::submitSearch(QString text) {
    if (text.trimmed().isEmpty()) co_return;
    const LivenessGuard alive(this);
    // Emptied before the lookup, so the next scan can start in a clear box while this one is still
    // being looked up. Text that did not come from the box leaves the box alone.
    if (m_searchText == text) setSearchText(QString());
    QCoro::Task<bool> lookup = processBarcode(text);
    const bool found = co_await lookup;
    if (!alive) co_return;
    // The missed text goes back only into a box that is still empty; anything typed or scanned
    // during the lookup wins.
    if (!found && m_searchText.isEmpty()) setSearchText(text);
}

// Tries the sources in order and stops at the first match: SKUs of the loaded products, SKUs among
// the local search's results, then the stored barcode. SKUs are compared whole, without regard to
// case or outer spaces.
QCoro::Task<bool> PosController::processBarcode(QString code) {
    const QString key = code.trimmed();
    if (key.isEmpty()) co_return false;
    const LivenessGuard alive(this);
    const QString lowered = key.toLower();
    auto skuMatches = [&lowered](const Product& product) {
        return product.sku && product.sku->trimmed().toLower() == lowered;
    };
    std::optional<Product> found;
    for (const Product& product : inventoryController().catalogue()) {
        if (skuMatches(product)) {
            found = product;
            break;
        }
    }
    bool localHadProducts = true;
    if (!found) {
        QCoro::Task<std::vector<Product>> search = inventoryController().searchLocalCatalog(key);
        const std::vector<Product> local = co_await search;
        if (!alive) co_return false;
        localHadProducts = !local.empty();
        for (const Product& product : local) {
            if (skuMatches(product)) {
                found = product;
                break;
            }
        }
        if (!found) {
            QCoro::Task<std::optional<Product>> byBarcode = localBarcodeMatch(key, local);
            found = co_await byBarcode;
            if (!alive) co_return false;
        }
    }
    if (found) {
        // True means found, not added: addItemToCart may still refuse the product for its price or
        // stock. It has then shown its own toast, and submitSearch does not put the text back.
        addItemToCart(*found);
        co_return true;
    }
    // The text does list products, only none with this SKU or barcode, so it is left without a
    // toast to become an ordinary search.
    if (localHadProducts) co_return false;
    // Nothing listed and nothing on this device: when the catalogue could not be read, no
    // match is no proof the code is unknown, so the failure is what is said.
    const std::optional<QString> unread = inventoryController().catalogue().empty()
                                              ? inventoryController().catalogueError()
                                              : std::nullopt;
    if (unread)
        errorToast(QStringLiteral("Couldn't load your products, so barcode %1 was not looked up. "
                                  "%2")
                       .arg(key, *unread));
    else
        errorToast(
            QStringLiteral("No product matches barcode %1. Check the code or search by name.")
                .arg(key));
    co_return false;
}

QCoro::Task<std::optional<Product>> PosController::localBarcodeMatch(
    QString code, std::vector<Product> candidates) {
    // The answer is always one of the candidates, so with none the database need not be read.
    if (candidates.empty()) co_return std::nullopt;
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return std::nullopt;
    try {
        QCoro::Task<std::optional<db::LocalProduct>> read = database->getProductByBarcode(code);
        const std::optional<db::LocalProduct> row = co_await read;
        if (!row) co_return std::nullopt;
        // The row only supplies the id; the product handed back is the candidate with that id. A
        // row whose product is not among the candidates is a miss.
        for (const Product& product : candidates)
            if (product.id == row->id) co_return product;
    } catch (...) {
        // Two products under one barcode, or a failed read: a miss.
    }
    co_return std::nullopt;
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

// Writes the members directly so that one formChanged covers the whole form. The two defaults must
// stay equal to the initial values in the class.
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

// These five fields describe one attempt and are set and cleared together; operationIdForCheckout
// makes a new id as soon as one of them is missing or differs.
void PosController::clearPendingCheckout() {
    m_pendingOperationId.reset();
    m_pendingFingerprint.reset();
    m_pendingSalesController.clear();
    m_pendingCartRevision.reset();
    m_pendingUsedAt.reset();
}

namespace {

// Shows why the checkout may not be recorded; true when nothing stands in its way.
bool accepted(const Checkout& checkout) {
    const std::optional<QString> refusal = checkout.refusal();
    if (refusal) errorToast(*refusal);
    return !refusal;
}

}  // namespace

// Checks a record made for this call alone; checkout makes and checks its own again.
bool PosController::validateCheckout() { return accepted(checkoutRecord()); }

Checkout PosController::checkoutRecord() {
    SalesController& sales = salesController();
    Checkout checkout;
    checkout.customer = {m_customerName.trimmed(), m_customerPhone.trimmed(),
                         m_customerEmail.trimmed()};
    // A blank choice leaves the default of Checkout in place; the same holds for the status below.
    if (const QString method = normalised(m_paymentMethod); !method.isEmpty())
        checkout.paymentMethod = method;
    if (const QString status = normalised(m_paymentStatus); !status.isEmpty())
        checkout.paymentStatus = status;
    checkout.total = sales.cartTotal();
    // Needs the total from the line above. With a total of 5000 and 2000 typed, "paid" gives 5000
    // and ignores the field, "pending" leaves the record's default, and another status gives 2000.
    // An amount that cannot be read counts as 0.
    if (checkout.paymentStatus == QLatin1String("paid"))
        checkout.amountPaid = checkout.total;
    else if (checkout.paymentStatus != QLatin1String("pending"))
        checkout.amountPaid = NumericInput::parseAmount(m_amountPaid).value_or(0);
    checkout.notes = m_notes.trimmed();
    checkout.lines = sales.cartItems();
    return checkout;
}

QString PosController::operationIdForCheckout(const Checkout& checkout) {
    CheckoutFingerprint fingerprint = checkout.fingerprint();
    SalesController& sales = salesController();
    const QDateTime now = m_clock.now();
    // The cart's revision is compared besides the fingerprint, so a cart that was changed and then
    // brought back to the same content still counts as a new checkout.
    if (m_pendingOperationId && m_pendingFingerprint == fingerprint &&
        m_pendingSalesController == &sales && m_pendingCartRevision == sales.cartRevision() &&
        m_pendingUsedAt) {
        // A clock set back counts as no time passed.
        const qint64 elapsedMs = std::max<qint64>(0, m_pendingUsedAt->msecsTo(now));
        // The window runs from the last use, as each reuse sets the time anew. Attempts at 0, 500
        // and 1000 seconds share one id; after a gap of 600 seconds it is still reused, after 601
        // it is not.
        if (elapsedMs <= std::chrono::milliseconds(operationIdReuseWindow).count()) {
            m_pendingUsedAt = now;
            return *m_pendingOperationId;
        }
    }
    m_pendingOperationId = generateUuidV4();
    m_pendingFingerprint = std::move(fingerprint);
    // Held in a QPointer, which becomes null when the controller is destroyed, so a new one at the
    // same address is not taken for the old.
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
    // The three texts are put in by one arg call, so a "%1" inside a customer's name is not
    // replaced in turn.
    return head.arg(amount, customer, time) + QStringLiteral("\n\nRecord this sale again?");
}

void CheckoutScreen::showRecordedSale(const Sale& sale) {
    auto* navigator = registry().maybeFind<AppNavigator>();
    if (!navigator) return;
    const QString home = GoAuthGuard::homeLocation();
    // Going home first puts the sale's page on top of the home page and not on top of the finished
    // checkout.
    if (navigator->currentLocation() != home) navigator->go(home);
    navigator->push(AppRoutes::buildSaleDetailRoute(sale.id.value_or(QString())));
}

QCoro::Task<std::optional<Sale>> PosController::checkout() {
    // The pass lives as long as this coroutine, so the gate stays shut across both waits below.
    auto pass = m_checkout.enter();
    if (!pass) co_return std::nullopt;
    const LivenessGuard guard(this);
    SalesController& sales = salesController();
    // A second guard, because the SalesController can go away while this controller lives on.
    const LivenessGuard salesAlive(&sales);
    // Form and cart are read once, here. What was checked and asked about is what gets recorded,
    // even if a field changes while the question is open.
    Checkout record = checkoutRecord();
    if (!accepted(record)) co_return std::nullopt;

    auto* screen = registry().maybeFind<CheckoutScreen>();
    // Looks the screen up afresh each time, since the pointer taken above may no longer be valid
    // after a wait.
    auto mounted = [] {
        const auto* shown = registry().maybeFind<CheckoutScreen>();
        return shown && shown->isMounted();
    };
    // Without a mounted screen the question cannot be asked, and the checkout goes on without it.
    if (const auto duplicate =
            sales.checkDuplicateSale(record.customer.name, record.lines, record.total);
        duplicate && screen && screen->isMounted()) {
        QCoro::Task<std::optional<bool>> question = screen->confirmDuplicateSale(*duplicate);
        const std::optional<bool> answer = co_await question;
        if (!guard || !salesAlive) co_return std::nullopt;
        // No answer stops the checkout just as a "no" does.
        if (answer != true) co_return std::nullopt;
        // The user wants a second sale. With the old id it could be taken for a retry of the first
        // one.
        clearPendingCheckout();
    }

    // The overlay covers the whole window while the sale is recorded: the checkout that
    // took it lets it go when it ends, however it ends, also once the recorded sale's
    // screen has replaced the till (or the till has gone).
    std::optional<LoadingHold> overlay;
    if (mounted()) overlay.emplace();
    // Asked for only now, when the attempt is certain, because it updates the pending state. It
    // must also come before the next line, which moves the record away.
    record.operationId = operationIdForCheckout(record);
    QCoro::Task<std::optional<Sale>> recording = sales.createSale(std::move(record));
    const std::optional<Sale> sale = co_await recording;
    // The sale stands even if this controller has gone, so it is still returned, but no member may
    // be touched from here on.
    if (!guard) co_return sale;
    const std::optional<Failure> failure = salesAlive ? sales.lastFailure() : std::nullopt;
    // A sale the server recorded with no copy kept here has no page to open, but it is as
    // recorded as any other: the form is cleared for the next sale.
    const bool recorded = sale || (salesAlive && sales.lastSaleRecorded());
    // A recorded sale or a clear refusal settles this id. After any other failure the outcome is
    // unknown, so the id is kept for the retry.
    if (recorded || (failure && failure_rules::isServerVerdict(*failure))) clearPendingCheckout();
    if (recorded && mounted()) resetCheckoutFields();
    // Sent after the reset, so that listeners find the form fresh. A slot may also close the
    // screen, which is why mounted is asked again below.
    if (recorded) emit saleRecorded();
    if (recorded && mounted()) {
        // A sale kept as its session ended opens no page: the sign-in page follows.
        if (sale && !RefreshInterceptor::signOutHeld())
            registry().find<CheckoutScreen>().showRecordedSale(*sale);
    }
    co_return sale;
}

}  // namespace pazuno
