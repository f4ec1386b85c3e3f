/*
 * Turns a sale and the session facts into the plain strings and numbers a receipt prints, and
 * decides the name and type it is saved under. ReceiptData::from flattens optional fields to empty
 * strings and puts a fallback word where the receipt needs one, so the layout builders can test
 * for emptiness instead of handling optionals. Total, paid and balance are taken from the sale as
 * recorded, while line totals are worked out here.
 */
#include "features/sales/receipts/receipt_data.h"

#include <QFileInfo>

#include "core/utils/extensions.h"

namespace pazuno {

namespace {
QString textOf(const std::optional<QString>& value) { return value.value_or(QString()); }
}  // namespace

QString receiptLayoutText(ReceiptLayout layout) {
    return layout == ReceiptLayout::card ? QStringLiteral("ReceiptLayout.card")
                                         : QStringLiteral("ReceiptLayout.thermal");
}

QString ReceiptData::methodLabel(const QString& method) {
    // Lower-casing comes before the comparison, so "POS" and "pos" both match, and only the first
    // letter is raised afterwards: "BANK_TRANSFER" becomes "bank transfer", then "Bank transfer".
    const QString label = method.trimmed().replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
    if (label.isEmpty()) return QStringLiteral("Cash");
    if (label == QLatin1String("pos")) return QStringLiteral("POS");
    return label.left(1).toUpper() + label.mid(1);
}

ReceiptData ReceiptData::from(const Sale& sale, const ReceiptSession& session) {
    ReceiptData data;
    // Normalised once, because the comparisons below and in the layout code use lower-case
    // literals.
    data.status = textOf(sale.paymentStatus).trimmed().toLower();

    const QString businessName = textOf(session.businessName);
    data.businessName = businessName.isEmpty() ? QStringLiteral("Pazuno") : businessName;
    // Trimming after the join drops the separating space when one part is missing; with both
    // missing the result is empty and the layouts leave the line out.
    data.businessAddress =
        (textOf(session.businessAddress) + QLatin1Char(' ') + textOf(session.businessState))
            .trimmed();
    data.businessPhone = textOf(session.businessPhone);
    data.receiptNo = ReceiptNames::receiptNo(sale);

    data.dateText = saleTimeText(sale);

    const QString customer = textOf(sale.customerName);
    data.customerName = customer.isEmpty() ? QStringLiteral("Walk-in customer") : customer;
    data.customerPhone = textOf(sale.customerPhone);

    const QString cashier = sale.createdByDetails ? textOf(sale.createdByDetails->name) : QString();
    const QString user =
        (session.userFirstName + QLatin1Char(' ') + session.userLastName).trimmed();
    // The first non-empty name wins. createdBy is dereferenced only after textOf has shown that it
    // holds text.
    if (!cashier.isEmpty())
        data.servedBy = cashier;
    else if (!user.isEmpty())
        data.servedBy = user;
    else if (!textOf(sale.createdBy).isEmpty())
        data.servedBy = *sale.createdBy;
    else
        data.servedBy = QStringLiteral("Salesperson");

    // A pending sale reads "Credit" whatever its method; a "partial" one still names the method.
    data.paymentLabel = data.status == QLatin1String("pending")
                            ? QStringLiteral("Credit")
                            : methodLabel(sale.paymentMethod.value_or(QStringLiteral("cash")));

    double linesTotal = 0;
    for (const Item& item : sale.items) {
        ReceiptLine line;
        line.name = textOf(item.productName);
        // One count feeds both the printed quantity and the line total, so they agree:
        // unitQuantity 2 beside quantity 24, at a unit price of 500, gives 1000.
        const double count = item.unitQuantity ? sale_json::toDouble(item.unitQuantity)
                                               : sale_json::toDouble(item.quantity);
        line.quantityText = NumExtensions::toCleanQuantity(count);
        if (!textOf(item.unit).isEmpty()) line.quantityText += QLatin1Char(' ') + *item.unit;
        line.unitPrice = sale_json::toDouble(item.unitPrice);
        line.lineTotal = count * line.unitPrice;
        linesTotal += line.lineTotal;
        data.lines.push_back(line);
    }
    // The sum of the lines stands in only when the sale has no subtotal: lines of 1000 and 250
    // give 1250.
    data.subtotal = sale.subtotal ? sale_json::toDouble(sale.subtotal) : linesTotal;
    data.total = sale_json::toDouble(sale.totalAmount);
    data.paid = sale_json::toDouble(sale.amountPaid);
    data.balance = sale_json::toDouble(sale.outstandingBalance);
    static const QStringList creditStatuses{QStringLiteral("pending"), QStringLiteral("partial"),
                                            QStringLiteral("credit"), QStringLiteral("unpaid")};
    // A balance above 0 is enough, even with a status outside the list; a listed status is enough,
    // even with a balance of 0.
    data.isCredit = data.balance > 0 || creditStatuses.contains(data.status);
    return data;
}

namespace ReceiptNames {

QString receiptNo(const Sale& sale) {
    if (!sale.id) return QStringLiteral("-");
    const QString& id = *sale.id;
    return id.size() >= 6 ? id.left(6).toUpper() : id;
}

QString suggestedFileName(const Sale& sale) {
    QString kept;
    for (const QChar c : receiptNo(sale)) {
        const char16_t u = c.unicode();
        // Compared by code unit, so accented letters and other scripts are dropped too: "AB/12É"
        // keeps "AB12".
        const bool ascii = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                           (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (ascii) kept += c;
    }
    return kept.isEmpty() ? QStringLiteral("Receipt.pdf")
                          : QStringLiteral("Receipt-") + kept + QStringLiteral(".pdf");
}

QString naira(double amount) { return NairaFormat::withKobo(amount); }

QString SaveTarget::mimeType() const {
    return png ? QStringLiteral("image/png") : QStringLiteral("application/pdf");
}

SaveTarget saveTarget(const QString& chosenPath, bool pngTypeChosen) {
    const QString suffix = QFileInfo(chosenPath).suffix().toLower();
    SaveTarget target;
    if (suffix == QLatin1String("png"))
        target.png = true;
    else if (suffix == QLatin1String("pdf"))
        target.png = false;
    else
        target.png = pngTypeChosen;
    const QString expected = target.png ? QStringLiteral("png") : QStringLiteral("pdf");
    // "r.PDF" is kept as typed, since only the lower-cased suffix is compared; "r" with the PNG
    // type chosen becomes "r.png".
    target.path = suffix == expected ? chosenPath : chosenPath + QLatin1Char('.') + expected;
    return target;
}

}  // namespace ReceiptNames

}  // namespace pazuno
