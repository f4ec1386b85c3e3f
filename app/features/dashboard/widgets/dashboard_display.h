#pragma once
// The wording and figures the dashboard's screens show, decided apart from QML: the
// greeting, today's count and yesterday's figure, the role's tiles, the low-stock notice
// and the rows of recent sales. Texts with a Hausa twin take the form `l10n` gives.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "features/dashboard/models/dashboard_model.h"

namespace pazuno {
class AppLocalizations;
}

namespace pazuno::dashboard {

// "Good Morning, " (5 to 11), "Good Afternoon, " (12 to 16), "Good Evening, " (17 to 19),
// "Good Night, " (0 to 4, 20 to 23) by the local hour of now, then the name.
[[nodiscard]] QString dashboardGreeting(const AppLocalizations& l10n, const QDateTime& now,
                                        const QString& name);

// "1 sale", else n followed by " sales".
[[nodiscard]] QString saleCountText(const AppLocalizations& l10n, qint64 count);
// "1 item", else n followed by " items".
[[nodiscard]] QString itemCountText(const AppLocalizations& l10n, qint64 count);

// Yesterday's takings from the chart (the day 24 hours before now as a local date, a UTC
// date taken in local time; the last matching entry wins), only when above 0.
[[nodiscard]] std::optional<double> yesterdayFigure(const std::vector<SalesChart>& chart,
                                                    const QDateTime& now);

// The whole part of the low-stock figure, 0 when none is held.
[[nodiscard]] qint64 lowStockCountOf(const std::optional<Dashboard>& figures);
// "1 product is running low. Restock it soon.", else "{n} products are running low.
// Restock them soon."
[[nodiscard]] QString lowStockMessage(const AppLocalizations& l10n, qint64 count);

// The tone of a figure tile (its icon and icon background).
enum class BrandStatTone { accent, ok, credit, danger, info, neutral };
// "BrandStatTone." followed by the tone's name.
[[nodiscard]] QString toneText(BrandStatTone tone);
[[nodiscard]] QString toneName(BrandStatTone tone);

struct StatTile {
    QString id;
    QString label;
    QString icon;
    BrandStatTone tone = BrandStatTone::neutral;
    std::optional<double> amount;  // shown as money when given
    QString countText;             // else this
    QString route;
    bool push = false;  // opened on top of the tab (else: the route's tab)
};
// The tiles in order for the role: "Today's profit" (administrators), "Products",
// "Stock value" (managers and administrators), "Pending debts", "Low stock".
[[nodiscard]] QList<StatTile> summaryTiles(const AppLocalizations& l10n,
                                           const std::optional<Dashboard>& figures, bool isAdmin,
                                           bool isManagerOrAdmin);

struct RecentSaleRow {
    QString customer;  // "Walk-in customer" when the sale has none
    QString detail;    // the item count, then " · " and the time when there is one
    double amount = 0;
};
[[nodiscard]] RecentSaleRow recentSaleRow(const AppLocalizations& l10n, const RecentSale& sale,
                                          const QDateTime& now);

// Whether a load's failure text means the figures are refused to this user: it contains
// "403", "forbidden" or "admin" in any letter case.
[[nodiscard]] bool isAdminRefusal(const std::optional<QString>& errorText);

}  // namespace pazuno::dashboard
