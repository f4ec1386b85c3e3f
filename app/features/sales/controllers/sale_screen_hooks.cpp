#include "features/sales/controllers/sale_screen_hooks.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>

#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/routing/auth_guard.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/widgets/dialog_center.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

using inventory::InventoryController;

namespace {

// The sale's detail, with the sale going along so it shows at once, offline too; with
// `home`, over that page, gone to in the same navigation (the sale's page is built and
// drawn before the page beneath it).
void pushSaleDetail(AppNavigator& navigator, const Sale& sale, const QString& home = {}) {
    const QString id = sale.id.value_or(QString());
    if (auto* router = dynamic_cast<AppRouter*>(&navigator)) {
        const QVariant extra =
            QJsonDocument::fromJson(QByteArray::fromStdString(json::dump(sale.toJson())))
                .toVariant();
        const QString name = QString::fromLatin1(AppRoutes::saleDetail);
        const QVariantMap params{{QStringLiteral("id"), id}};
        if (!home.isEmpty()) {
            if (const auto location = router->namedLocation(name, params, {}))
                router->goAndPush(home, *location, extra);
            else
                router->go(home);  // a sale without an id has no page (the warning is said)
            return;
        }
        router->pushNamed(name, params, {}, extra);
        return;
    }
    if (!home.isEmpty()) navigator.go(home);
    navigator.push(AppRoutes::buildSaleDetailRoute(id));
}

}  // namespace

void InventorySaleHooks::reloadProductsAfterSale() {
    if (!registry().isPrepared<InventoryController>()) return;
    registry().find<InventoryController>().reloadAfterSale();
}

void InventorySaleHooks::applySoldQuantities(const std::vector<std::pair<QString, double>>& sold) {
    if (!registry().isPrepared<InventoryController>()) return;
    registry().find<InventoryController>().lowerLoadedStock(sold);
}

bool RouterCheckoutScreen::isCheckoutLocation(const QString& location) {
    const QString path = QUrl(location).path();
    return path == QLatin1String(AppRoutes::sales) || path == QLatin1String(AppRoutes::checkout) ||
           path == QLatin1String(AppRoutes::checkoutDetails);
}

bool RouterCheckoutScreen::isMounted() const {
    const auto* navigator = registry().maybeFind<AppNavigator>();
    return navigator && isCheckoutLocation(navigator->currentLocation());
}

QCoro::Task<std::optional<bool>> RouterCheckoutScreen::confirmDuplicateSale(const Sale& existing) {
    auto* dialogs = registry().maybeFind<DialogCenter>();
    if (!dialogs) co_return std::nullopt;
    DialogRequest request;
    request.title = QStringLiteral("Possible duplicate sale");
    request.icon = QStringLiteral("warning");
    request.message = PosController::duplicateSaleMessage(existing);
    request.confirmLabel = QStringLiteral("Record anyway");
    request.cancelLabel = QStringLiteral("Cancel");
    request.alternateLabel = QStringLiteral("View existing sale");
    request.alternateIcon = QStringLiteral("receipt");
    const Sale found = existing;
    QCoro::Task<DialogOutcome> asked = dialogs->show(request);
    const DialogOutcome outcome = co_await asked;
    switch (outcome) {
        case DialogOutcome::confirm:
            co_return true;
        case DialogOutcome::cancel:
            co_return false;
        case DialogOutcome::alternate:
            if (auto* navigator = registry().maybeFind<AppNavigator>())
                pushSaleDetail(*navigator, found);
            co_return false;
        case DialogOutcome::dismissed:
            break;
    }
    co_return std::nullopt;
}

void RouterCheckoutScreen::showRecordedSale(const Sale& sale) {
    auto* navigator = registry().maybeFind<AppNavigator>();
    if (!navigator) return;
    // Going to the page already shown would build it again (the till and its lists, at
    // every sale): from the home page itself the sale is pushed over it. From elsewhere
    // (the administrator's till, whose home is the dashboard) home and the sale's page are
    // one navigation, and the sale's page is drawn before the home page beneath is built.
    const QString home = GoAuthGuard::homeLocation();
    pushSaleDetail(*navigator, sale, navigator->currentLocation() != home ? home : QString());
}

void registerSaleScreenHooks() {
    registry().put<SaleCatalogueHooks>(std::make_shared<InventorySaleHooks>(), {.permanent = true});
    registry().put<CheckoutScreen>(std::make_shared<RouterCheckoutScreen>(), {.permanent = true});
}

}  // namespace pazuno
