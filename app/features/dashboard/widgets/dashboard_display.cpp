/*
 * Turns the dashboard's loaded figures and the current time into finished strings, numbers and
 * tile records, so that the screen has only to lay them out. The functions keep no state and work
 * from their arguments alone, so they can be called in any order. Figures that are missing travel
 * as empty optionals as far as the tile or row that shows them, where a number or a fallback text
 * takes their place. The item wording and the low-stock count serve more than one caller, so a
 * change to either shows in several places.
 */
#include "features/dashboard/widgets/dashboard_display.h"

#include <cmath>

#include "core/network/failure_rules.h"
#include "core/utils/extensions.h"
#include "l10n/app_localizations.h"

namespace pazuno::dashboard {

namespace {
// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. NaN and infinity have to become 0 before the
// cast, which C++ leaves undefined for them.
qint64 wholePart(const Number& number) {
    const double v = valueOf(number);
    return std::isfinite(v) ? static_cast<qint64>(std::trunc(v)) : 0;
}
// A UTC time is moved to local time before its day is read: 23:30 UTC is already the next day one
// hour further east. A time with another spec keeps the day it carries.
QDate localDay(const QDateTime& time) {
    return time.timeSpec() == Qt::UTC ? time.toLocalTime().date() : time.date();
}
}  // namespace

QString dashboardGreeting(const AppLocalizations& l10n, const QDateTime& now, const QString& name) {
    const int hour = now.toLocalTime().time().hour();
    QString greeting;
    // The hour is a whole number, so the ranges meet without a gap: 11:59 is still morning and
    // 12:00 is afternoon. The last branch takes both ends of the day, 20 to 23 and 0 to 4.
    if (hour >= 5 && hour <= 11)
        greeting = l10n.text(QStringLiteral("Good Morning, "), QStringLiteral("Barka da safiya, "));
    else if (hour >= 12 && hour <= 16)
        greeting = l10n.text(QStringLiteral("Good Afternoon, "), QStringLiteral("Barka da rana, "));
    else if (hour >= 17 && hour <= 19)
        greeting = l10n.text(QStringLiteral("Good Evening, "), QStringLiteral("Barka da yamma, "));
    else
        greeting = l10n.text(QStringLiteral("Good Night, "), QStringLiteral("Barka da dare, "));
    // The greeting brings its own comma and space, so an empty name leaves them at the end.
    return greeting + name;
}

QString saleCountText(const AppLocalizations& l10n, qint64 count) {
    // Exactly 1 takes the singular, and 0 reads "0 sales". The Hausa number follows its noun, so
    // each language needs a pattern of its own.
    if (count == 1) return l10n.text(QStringLiteral("1 sale"), QStringLiteral("ciniki 1"));
    return l10n.text(QStringLiteral("%1 sales").arg(count),
                     QStringLiteral("cinikai %1").arg(count));
}

QString itemCountText(const AppLocalizations& l10n, qint64 count) {
    if (count == 1) return l10n.text(QStringLiteral("1 item"), QStringLiteral("kaya 1"));
    return l10n.text(QStringLiteral("%1 items").arg(count), QStringLiteral("kaya %1").arg(count));
}

std::optional<double> yesterdayFigure(const std::vector<SalesChart>& chart, const QDateTime& now) {
    // A fixed span of 24 hours, not one calendar day back; the two agree wherever the local day is
    // 24 hours long.
    const QDate yesterday = now.toLocalTime().addSecs(-24 * 3600).date();
    Number taken;
    for (const auto& entry : chart) {
        if (!entry.date || localDay(*entry.date) != yesterday) continue;
        // There is no break, so a later entry replaces an earlier one even when its own figure is
        // empty: 500 followed by an empty entry yields nothing.
        taken = entry.sales;
    }
    // Written as a negated "greater than" so that NaN is turned away along with zero and negative
    // amounts.
    if (!taken || !(valueOf(taken) > 0)) return std::nullopt;
    return valueOf(taken);
}

qint64 lowStockCountOf(const std::optional<Dashboard>& figures) {
    return figures ? wholePart(figures->lowStockFigure()) : 0;
}

QString lowStockMessage(const AppLocalizations& l10n, qint64 count) {
    if (count == 1)
        return l10n.text(QStringLiteral("1 product is running low. Restock it soon."),
                         QStringLiteral("Kaya 1 ya kusa ƙarewa. Ku ƙara shi nan ba da jimawa ba."));
    return l10n.text(
        QStringLiteral("%1 products are running low. Restock them soon.").arg(count),
        QStringLiteral("Kaya %1 sun kusa ƙarewa. Ku ƙara su nan ba da jimawa ba.").arg(count));
}

// neutral leaves the switch and is answered by the last line, as is a value outside the enum. With
// no default label, a compiler can warn when a tone is added without a name.
QString toneName(BrandStatTone tone) {
    switch (tone) {
        case BrandStatTone::accent:
            return QStringLiteral("accent");
        case BrandStatTone::ok:
            return QStringLiteral("ok");
        case BrandStatTone::credit:
            return QStringLiteral("credit");
        case BrandStatTone::danger:
            return QStringLiteral("danger");
        case BrandStatTone::info:
            return QStringLiteral("info");
        case BrandStatTone::neutral:
            break;
    }
    return QStringLiteral("neutral");
}

QString toneText(BrandStatTone tone) { return QStringLiteral("BrandStatTone.") + toneName(tone); }

// Each role test adds its tile in place, so the order of these blocks is the order of the list.
// With both flags set there are five tiles, with isManagerOrAdmin alone four, with neither three.
QList<StatTile> summaryTiles(const AppLocalizations& l10n, const std::optional<Dashboard>& figures,
                             bool isAdmin, bool isManagerOrAdmin) {
    // The conditional makes a temporary optional, and the const reference keeps it alive to the
    // end of the function.
    const auto& sales = figures ? figures->sales : std::nullopt;
    const auto& inventory = figures ? figures->inventory : std::nullopt;
    QList<StatTile> tiles;
    if (isAdmin) {
        tiles.append({QStringLiteral("tileTodayProfit"),
                      l10n.text(QStringLiteral("Today's profit"), QStringLiteral("Ribar yau")),
                      QStringLiteral("trending_up"),
                      BrandStatTone::ok,
                      valueOf(sales ? sales->todayProfit : std::nullopt),
                      {},
                      QStringLiteral("/sales/history"),
                      true});
    }
    // The count as the number's plain text: 12 as "12", 2.5 as "2.5".
    const Number products = inventory ? inventory->totalProducts : std::nullopt;
    // Integers are printed as qint64 because QString::number writes a double of 1000000 as
    // "1e+06". A missing figure, or one that is not a number, stays "0".
    QString productCount = QStringLiteral("0");
    if (products && products->is_number_integer())
        productCount = QString::number(products->get<qint64>());
    else if (products && products->is_number())
        productCount = QString::number(products->get<double>());
    tiles.append({QStringLiteral("tileProducts"),
                  l10n.text(QStringLiteral("Products"), QStringLiteral("Kayayyaki")),
                  QStringLiteral("inventory"), BrandStatTone::neutral, std::nullopt, productCount,
                  QStringLiteral("/inventory"), false});
    if (isManagerOrAdmin) {
        // The amount is set even when no figures are held, since an empty one would switch the
        // tile to its count text.
        tiles.append(
            {QStringLiteral("tileStockValue"),
             l10n.text(QStringLiteral("Stock value"), QStringLiteral("Darajar kaya a ajiya")),
             QStringLiteral("chart"),
             BrandStatTone::info,
             valueOf(inventory ? inventory->inventoryValue : std::nullopt),
             {},
             QStringLiteral("/inventory"),
             false});
    }
    tiles.append({QStringLiteral("tilePendingDebts"),
                  l10n.text(QStringLiteral("Pending debts"), QStringLiteral("Bashin da ake bi")),
                  QStringLiteral("wallet"),
                  BrandStatTone::credit,
                  valueOf(figures ? figures->pendingDebts : std::nullopt),
                  {},
                  QStringLiteral("/debts"),
                  false});
    const qint64 low = lowStockCountOf(figures);
    // The count was cut to a whole number, so a figure of 0.5 stays neutral and danger starts at
    // 1.
    tiles.append({QStringLiteral("tileLowStock"),
                  l10n.text(QStringLiteral("Low stock"), QStringLiteral("Kaya sun kusa ƙarewa")),
                  QStringLiteral("shield_alert"),
                  low < 1 ? BrandStatTone::neutral : BrandStatTone::danger, std::nullopt,
                  itemCountText(l10n, low), QStringLiteral("/inventory/low-stock"), true});
    return tiles;
}

RecentSaleRow recentSaleRow(const AppLocalizations& l10n, const RecentSale& sale,
                            const QDateTime& now) {
    RecentSaleRow row;
    // A missing name and an empty one are treated alike; a name made of blanks is shown as it is.
    row.customer = sale.customerName && !sale.customerName->isEmpty()
                       ? *sale.customerName
                       : l10n.text(QStringLiteral("Walk-in customer"),
                                   QStringLiteral("Abokin ciniki na wucewa"));
    row.detail = itemCountText(l10n, wholePart(sale.items));
    if (sale.createdAt) {
        // Both times are moved to local time first, so "today" is the user's own day even for a
        // sale stored in UTC.
        const bool today = sale.createdAt->toLocalTime().date() == now.toLocalTime().date();
        row.detail += QStringLiteral(" · ") + (today ? DateTimeExtentions::toTime(*sale.createdAt)
                                                     : DateTimeExtentions::toDate(*sale.createdAt));
    }
    row.amount = valueOf(sale.totalAmount);
    return row;
}

bool isAdminRefusal(const std::optional<QString>& errorText) {
    return errorText && failure_rules::speaksOfAdminRefusal(*errorText);
}

}  // namespace pazuno::dashboard
