/*
 * Joins a fixed prefix and the id, so "42" gives "/sales/42"; an empty id leaves the bare prefix
 * with its trailing slash.
 */
#include "core/routing/app_routes.h"

namespace pazuno {

QString AppRoutes::buildSaleDetailRoute(const QString& saleId) {
    return QStringLiteral("/sales/") + saleId;
}

QString AppRoutes::buildProductDetailRoute(const QString& productId) {
    return QStringLiteral("/inventory/product/") + productId;
}

QString AppRoutes::buildDebtDetailRoute(const QString& debtId) {
    return QStringLiteral("/debts/") + debtId;
}

}  // namespace pazuno
