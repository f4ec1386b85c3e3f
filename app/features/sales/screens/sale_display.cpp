/*
 * Turns a recorded sale into the texts, tones and maps the sales screens show, in English or Hausa
 * through appStrings(). The free functions hold the rules and work on typed values; the
 * SaleDisplay methods are thin adapters that convert what QML passes, then call the matching
 * function. saleReceiptView builds on the others: receipt number, payment label, debt id and sync
 * explanation come from the same functions that serve the rest of the screens. Nothing is cached,
 * so each call works from the sale it is given and asks for the texts again.
 */
#include "features/sales/screens/sale_display.h"

#include <QJSValue>
#include <QJsonDocument>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/extensions.h"
#include "core/widgets/pazuno_money.h"
#include "core/widgets/pazuno_status.h"
#include "features/auth/controllers/auth_controller.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace {

QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

QVariantMap pair(const QString& label, const QString& value) {
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// The count of a line in its selling unit: unitQuantity, else quantity, else 0.
double lineCount(const Item& item) {
    if (item.unitQuantity) return sale_json::toDouble(item.unitQuantity);
    return sale_json::toDouble(item.quantity);
}

}  // namespace

bool saleSyncFailed(const Sale& sale) {
    // The flag wins over the status: a synced sale does not count as failed even if "error" is
    // still on it. Below, the status is compared as it stands, so "Error" would not match.
    if (sale.isSynced) return false;
    return sale.syncStatus == QLatin1String("conflict") ||
           sale.syncStatus == QLatin1String("error");
}

QString salePaymentMethodLabel(const Sale& sale) {
    // A pending payment status hides the method altogether: a pending sale with the method
    // "transfer" reads Credit. A partly paid sale goes on and shows its method.
    if (sale.paymentStatus.value_or(QString()).toLower() == QLatin1String("pending"))
        return text(QStringLiteral("Credit"), QStringLiteral("Bashi"));
    QString method = sale.paymentMethod.value_or(QStringLiteral("cash")).trimmed();
    method.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Reached by a method that is present but blank; a missing one became "cash" above and gets
    // its label from the table.
    if (method.isEmpty()) return text(QStringLiteral("Cash"), QStringLiteral("Kuɗi hannu"));
    const QString lower = method.toLower();
    if (lower == QLatin1String("pos")) return QStringLiteral("POS");
    for (const auto& entry : kLocalizedPaymentMethodLabels) {
        if (lower == QLatin1String(entry.key))
            return text(QString::fromUtf8(entry.english), QString::fromUtf8(entry.hausa));
    }
    return method.left(1).toUpper() + method.mid(1).toLower();
}

QString saleReceiptNumber(const Sale& sale) {
    if (!sale.id) return QStringLiteral("-");
    // A short id keeps its case: "ab12" stays "ab12", while "9f3c2a71" becomes "9F3C2A".
    if (sale.id->size() < 6) return *sale.id;
    return sale.id->left(6).toUpper();
}

SaleBadgeView salePaymentBadge(const std::optional<QString>& paymentStatus,
                               std::optional<double> outstandingBalance, bool fullLabel) {
    // Trimmed and lower-cased once for all the comparisons below, so " Paid " and "PAID" take the
    // same branch.
    const QString status = paymentStatus.value_or(QString()).trimmed().toLower();
    const double balance = outstandingBalance.value_or(0);
    const auto withBalance = [&](QString label) {
        // The balance joins only the full label, and only when above zero. With fullLabel and 500
        // outstanding, "Part paid" is followed by " · ", the formatted 500 and " outstanding"; in
        // a list it stays "Part paid".
        if (fullLabel && balance > 0)
            label += QStringLiteral(" · ") + PazunoMoney::format(balance) +
                     text(QStringLiteral(" outstanding"), QStringLiteral(" da ya rage"));
        return label;
    };
    if (status == QLatin1String("paid"))
        return {fullLabel ? text(QStringLiteral("Paid in full"), QStringLiteral("An biya duka"))
                          : text(QStringLiteral("Paid"), QStringLiteral("An biya")),
                QStringLiteral("success")};
    if (status == QLatin1String("partial"))
        return {
            withBalance(text(QStringLiteral("Part paid"), QStringLiteral("An biya wani ɓangare"))),
            QStringLiteral("warning")};
    if (status == QLatin1String("pending") || status == QLatin1String("credit") ||
        status == QLatin1String("unpaid"))
        return {withBalance(text(QStringLiteral("On credit"), QStringLiteral("Bashi"))),
                QStringLiteral("warning")};
    if (status == QLatin1String("refunded"))
        return {text(QStringLiteral("Refunded"), QStringLiteral("An mayar da kuɗi")),
                QStringLiteral("info")};
    // Catches a missing status as well as a blank one, so the dereference of paymentStatus below
    // has a value to read.
    if (status.isEmpty())
        return {text(QStringLiteral("Unknown"), QStringLiteral("Ba a sani ba")),
                QStringLiteral("neutral")};
    // Statuses this function has no branch for are labelled by the shared badge, which gets the
    // trimmed text in its own case.
    const PazunoStatusBadge kit = PazunoStatusBadge::fromString(paymentStatus->trimmed());
    return {kit.label, toneName(kit.tone)};
}

SaleChipView saleSyncChip(const Sale& sale) {
    if (sale.isSynced) return {0, text(QStringLiteral("Synced"), QStringLiteral("An daidaita"))};
    // Failure is tested before waiting because a failed sale is unsynced too; in the other order
    // both would show state 2.
    if (saleSyncFailed(sale))
        return {3, text(QStringLiteral("Sync failed"), QStringLiteral("Daidaitawa ta kasa"))};
    return {2, text(QStringLiteral("Not synced yet"), QStringLiteral("Ba a daidaita ba tukuna"))};
}

// Splits the sales in the same three ways as saleSyncChip, so the sentence fits the chip above it.
// A new sync state has to be added to both.
QString saleSyncExplanation(const Sale& sale) {
    if (sale.isSynced) return {};
    if (saleSyncFailed(sale))
        return text(QStringLiteral("This sale couldn't sync. It's still saved on this phone. Try "
                                   "again, or check Sync issues."),
                    QStringLiteral("Wannan sayarwar ba ta daidaita ba. Har yanzu tana nan a "
                                   "wannan wayar. Sake gwadawa, ko duba Matsalolin daidaitawa."));
    return text(QStringLiteral("Not synced yet. It will sync when you're back online."),
                QStringLiteral("Ba a daidaita ba tukuna. Za a daidaita idan kun dawo kan layi."));
}

// Builds the whole map in one pass. A row the card should leave out is given as an empty string,
// not as a missing key, so the map has the same keys for every sale.
QVariantMap saleReceiptView(const Sale& sale, const std::optional<Business>& business) {
    QVariantMap view;
    // Header.
    const QString name = business ? business->name.value_or(QString()) : QString();
    view[QStringLiteral("title")] = name.isEmpty() ? QStringLiteral("Pazuno") : name;
    QStringList subtitle;
    if (business) {
        // Trimming removes the joining space when one half is missing: no address and the state
        // "Kano" give "Kano". With neither, the place is empty and is skipped below.
        const QString place = (business->address.value_or(QString()) + QLatin1Char(' ') +
                               business->state.value_or(QString()))
                                  .trimmed();
        if (!place.isEmpty()) subtitle << place;
        const QString phone = business->phone.value_or(QString());
        if (!phone.isEmpty()) subtitle << phone;
    }
    view[QStringLiteral("subtitle")] = subtitle.join(QStringLiteral(" · "));
    view[QStringLiteral("receiptNumber")] = saleReceiptNumber(sale);
    view[QStringLiteral("date")] = saleTimeText(sale);

    // Details grid, in order; the screen pairs them two per row.
    const QString paymentLabel = salePaymentMethodLabel(sale);
    // Customer, served by and payment are present on each card; phone and email join only when
    // filled. That makes 3 to 5 cells, and the payment cell has no fixed index.
    QVariantList cells;
    const QString customer = sale.customerName.value_or(QString());
    cells << pair(text(QStringLiteral("Customer"), QStringLiteral("Abokin ciniki")),
                  customer.isEmpty() ? text(QStringLiteral("Walk-in customer"),
                                            QStringLiteral("Mai saye kai tsaye"))
                                     : customer);
    const QString servedBy =
        sale.createdByDetails ? sale.createdByDetails->name.value_or(QString()) : QString();
    cells << pair(text(QStringLiteral("Served by"), QStringLiteral("Wanda ya sayar")),
                  servedBy.isEmpty() ? QStringLiteral("-") : servedBy);
    if (const QString phone = sale.customerPhone.value_or(QString()); !phone.isEmpty())
        cells << pair(text(QStringLiteral("Phone"), QStringLiteral("Waya")), phone);
    if (const QString email = sale.customerEmail.value_or(QString()); !email.isEmpty())
        cells << pair(text(QStringLiteral("Email"), QStringLiteral("Imel")), email);
    cells << pair(text(QStringLiteral("Payment"), QStringLiteral("Biya")), paymentLabel);
    view[QStringLiteral("cells")] = cells;

    // Item lines.
    QVariantList items;
    // Sums the lines as a fallback for the subtotal, used only when the sale carries none of its
    // own.
    double linesTotal = 0;
    for (const Item& item : sale.items) {
        const double count = lineCount(item);
        const double price = sale_json::toDouble(item.unitPrice);
        // Worked out here, not read from the line: 3 units at 250 give 750. The count is in the
        // selling unit, so unitPrice is taken as the price of one such unit.
        const double total = count * price;
        linesTotal += total;
        QString detail = NumExtensions::toCleanQuantity(count);
        // Without a unit its leading space is left out too, so the detail reads "3 × ..." instead
        // of "3 bag × ...".
        if (const QString unit = item.unit.value_or(QString()); !unit.isEmpty())
            detail += QLatin1Char(' ') + unit;
        detail += QStringLiteral(" × ") + PazunoMoney::format(price);
        items << QVariantMap{{QStringLiteral("name"), item.productName.value_or(QString())},
                             {QStringLiteral("detail"), detail},
                             {QStringLiteral("total"), PazunoMoney::format(total)}};
    }
    view[QStringLiteral("items")] = items;

    // Summary.
    const double subtotal = sale.subtotal ? sale_json::toDouble(sale.subtotal) : linesTotal;
    view[QStringLiteral("subtotal")] = PazunoMoney::format(subtotal);
    const double paid = sale_json::toDouble(sale.amountPaid);
    // A zero or negative amount becomes an empty string, which stands for no row on the card; the
    // balance below follows the same rule.
    view[QStringLiteral("amountPaid")] = paid > 0 ? PazunoMoney::format(paid) : QString();
    view[QStringLiteral("paidLabel")] =
        text(QStringLiteral("Paid · "), QStringLiteral("An biya · ")) + paymentLabel;
    const double balance = sale_json::toDouble(sale.outstandingBalance);
    view[QStringLiteral("balanceDue")] = balance > 0 ? PazunoMoney::format(balance) : QString();
    view[QStringLiteral("debtId")] = saleDebtId(sale);
    // Handed over as a plain number, unlike the formatted amounts above, so whoever shows it has
    // to format it.
    view[QStringLiteral("total")] = sale_json::toDouble(sale.totalAmount);

    view[QStringLiteral("synced")] = sale.isSynced;
    view[QStringLiteral("syncExplanation")] = saleSyncExplanation(sale);
    view[QStringLiteral("notes")] = sale.notes.value_or(QString());
    return view;
}

QString saleDebtId(const Sale& sale) {
    if (sale.debtId && !sale.debtId->isEmpty()) return *sale.debtId;
    // A credit sale recorded on this device keeps its debt under its own id until it syncs.
    const QString status = sale.paymentStatus.value_or(QString()).trimmed().toLower();
    const bool credit = status == QLatin1String("pending") || status == QLatin1String("partial");
    // The sale's own id serves only while the sale is unsynced, on credit and has an id. Once it
    // is synced, debtId alone can name a debt.
    if (!sale.isSynced && credit && sale.id) return *sale.id;
    return {};
}

Sale saleFromVariant(const QVariant& given) {
    QVariant value = given;
    // A JavaScript object can arrive wrapped in a QJSValue. It has to be unwrapped before the type
    // test, which would otherwise reject it as not being a map.
    if (value.typeId() == qMetaTypeId<QJSValue>()) value = value.value<QJSValue>().toVariant();
    if (value.typeId() != QMetaType::QVariantMap) return {};
    // Goes through JSON text because Sale::fromJson reads the parsed json type, not a QVariant;
    // saleToVariant makes the same trip backwards.
    const QByteArray bytes = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
    // Both the parse and the model's own reading may throw. A malformed sale then becomes an empty
    // one, so no exception reaches the QML caller.
    try {
        return Sale::fromJson(json::parse(bytes));
    } catch (const std::exception&) {
        return {};
    }
}

QVariantMap saleToVariant(const Sale& sale) {
    return QJsonDocument::fromJson(json::dumpBytes(sale.toJson())).toVariant().toMap();
}

// ---- SaleDisplay

namespace {
std::optional<Business> sessionBusiness() {
    // maybeFind lets the card work without an auth controller: with no business its title is
    // "Pazuno" and its subtitle is empty.
    if (const auto* auth = registry().maybeFind<AuthController>()) return auth->currentBusiness();
    return std::nullopt;
}
}  // namespace

QVariantMap SaleDisplay::receipt(const QVariant& sale) const {
    return saleReceiptView(saleFromVariant(sale), sessionBusiness());
}

QVariantMap SaleDisplay::paymentBadge(const QVariant& paymentStatus,
                                      const QVariant& outstandingBalance, bool fullLabel) const {
    std::optional<QString> status;
    // Only a real string counts as a status; undefined or null from QML leaves it unset, which
    // leads to the "Unknown" badge.
    if (paymentStatus.typeId() == QMetaType::QString) status = paymentStatus.toString();
    std::optional<double> balance;
    bool isNumber = false;
    const double value = outstandingBalance.toDouble(&isNumber);
    if (isNumber && outstandingBalance.typeId() != QMetaType::QString) balance = value;
    const SaleBadgeView badge = salePaymentBadge(status, balance, fullLabel);
    return {{QStringLiteral("label"), badge.label}, {QStringLiteral("tone"), badge.tone}};
}

QVariantMap SaleDisplay::syncChip(const QVariant& sale) const {
    const SaleChipView chip = saleSyncChip(saleFromVariant(sale));
    return {{QStringLiteral("state"), chip.state}, {QStringLiteral("label"), chip.label}};
}

QString SaleDisplay::paymentMethodLabel(const QVariant& sale) const {
    return salePaymentMethodLabel(saleFromVariant(sale));
}

QString SaleDisplay::receiptNumber(const QVariant& sale) const {
    return saleReceiptNumber(saleFromVariant(sale));
}

}  // namespace pazuno
