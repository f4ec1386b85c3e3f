/*
 * Builds the two receipts as ordered lists of blocks, without measuring or drawing. The thermal
 * builder uses the black monospaced helpers, and the card builder uses the coloured ones together
 * with receiptPill. Optional lines are left out rather than added empty, so the number of blocks
 * varies with the data. Within a block the meaning of a text depends on its position, so the order
 * in which texts are added must match what ReceiptBlock::Kind describes.
 */
#include "features/sales/receipts/receipt_layout.h"

namespace pazuno {

namespace {

using Kind = ReceiptBlock::Kind;
using Role = ReceiptFontRole;

// Points per millimetre, from 72 points and 25.4 mm to the inch: about 2.835, so 80 mm is about
// 226.8 points and 100 mm about 283.5.
constexpr double kMm = 72.0 / 25.4;

// ---- thermal: black monospaced text; bold is the semi-bold face
ReceiptText mono(const QString& text, double size, bool bold = false) {
    return {text, bold ? Role::monoSemiBold : Role::monoRegular, size, Qt::black};
}
ReceiptBlock space(double height) {
    ReceiptBlock block;
    block.kind = Kind::space;
    block.height = height;
    return block;
}
ReceiptBlock thermalRow(const QString& label, const QString& value, bool bold = false,
                        double size = 8) {
    // Filled by position: kind and texts have to stay the first two members of ReceiptBlock for
    // this and the similar initialisers to work.
    return {Kind::row, {mono(label, size, bold), mono(value, size, bold)}};
}
ReceiptBlock thermalCenter(const QString& text, bool bold = false, double size = 6.8) {
    return {Kind::centered, {mono(text, size, bold)}};
}
// The solid form is also the heavier one, 1.2 against 0.8 points, and sets off the total; the
// dashed form separates the sections.
ReceiptBlock thermalRule(bool solid = false) {
    ReceiptBlock block{Kind::rule};
    block.dashed = !solid;
    block.thickness = solid ? 1.2 : 0.8;
    block.fill = Qt::black;
    block.spaceAbove = 5;
    block.spaceBelow = 5;
    return block;
}

// ---- card
ReceiptText cardText(const QString& text, double size, Role font = Role::regular,
                     const QColor& color = ReceiptColors::ink) {
    return {text, font, size, color};
}
ReceiptBlock sumRow(const QString& label, double amount, bool bold = false,
                    const QColor& color = ReceiptColors::secondary) {
    // The label is set in the proportional face and the amount in the monospaced one, whose equal
    // digit widths keep right-aligned amounts in columns. bold switches both faces together.
    ReceiptBlock block{Kind::row,
                       {cardText(label, 8.5, bold ? Role::semiBold : Role::regular, color),
                        cardText(ReceiptNames::naira(amount), 8.5,
                                 bold ? Role::monoSemiBold : Role::monoRegular, color)}};
    block.spaceAbove = 4;
    return block;
}
// Returns exactly two texts, label then value. buildCardReceipt joins two cells into one metaRow,
// where the second cell is expected at positions 2 and 3.
QList<ReceiptText> metaCell(const QString& label, const QString& value, bool monoValue = false) {
    return {cardText(label, 7, Role::regular, ReceiptColors::muted),
            cardText(value, 8.5, monoValue ? Role::monoSemiBold : Role::semiBold)};
}

// Carries its own leading separator, so it can be appended directly: a balance of 1500 gives " ·
// ₦1,500.00 outstanding", and a balance of 0 leaves the label alone.
QString outstandingSuffix(const ReceiptData& data) {
    return data.balance > 0 ? QStringLiteral(" · ") + ReceiptNames::naira(data.balance) +
                                  QStringLiteral(" outstanding")
                            : QString();
}

}  // namespace

// A recognised status decides before isCredit is looked at, so a refunded sale with a balance
// still reads "Refunded". The status must already be trimmed and lower-cased, as ReceiptData::from
// leaves it.
ReceiptPill receiptPill(const ReceiptData& data) {
    const ReceiptPill paid{QStringLiteral("Paid in full"), QColor(0xE8, 0xF5, 0xE9),
                           QColor(0x1B, 0x7A, 0x32)};
    const QColor amberBack(0xFE, 0xF3, 0xC7);
    const QColor amber(0xB4, 0x53, 0x09);
    const QString& s = data.status;
    if (s == QLatin1String("paid")) return paid;
    if (s == QLatin1String("partial"))
        return {QStringLiteral("Part paid") + outstandingSuffix(data), amberBack, amber};
    if (s == QLatin1String("pending") || s == QLatin1String("credit") ||
        s == QLatin1String("unpaid"))
        return {QStringLiteral("On credit") + outstandingSuffix(data), amberBack, amber};
    if (s == QLatin1String("refunded"))
        return {QStringLiteral("Refunded"), QColor(0xE0, 0xF2, 0xFE), QColor(0x07, 0x59, 0x85)};
    // Reached only with a status not named above: an unlisted one with a balance of 200 gives "On
    // credit · ₦200.00 outstanding".
    if (data.isCredit)
        return {QStringLiteral("On credit") + outstandingSuffix(data), amberBack, amber};
    // An empty or unlisted status without credit ends up as paid.
    return paid;
}

ReceiptDocument buildThermalReceipt(const ReceiptData& data, const QString& webAddress) {
    ReceiptDocument doc;
    doc.layout = ReceiptLayout::thermal;
    doc.title = QStringLiteral("Receipt ") + data.receiptNo;
    doc.pageWidth = 80 * kMm;
    // The order is left, top, right, bottom, so the extra 2 mm are at the foot; 72 mm of the 80
    // remain for the content.
    doc.margins = QMarginsF(4 * kMm, 4 * kMm, 4 * kMm, 6 * kMm);
    // A reference, so that each append goes into the document being returned.
    auto& b = doc.blocks;

    ReceiptBlock logo{Kind::logo};
    logo.height = 26;
    logo.spaceBelow = 3;
    b << logo;
    b << thermalCenter(data.businessName.toUpper(), true, 9.5);
    // ReceiptData uses an empty string for a missing detail; the test keeps a blank line off the
    // roll.
    if (!data.businessAddress.isEmpty()) b << thermalCenter(data.businessAddress);
    if (!data.businessPhone.isEmpty())
        b << thermalCenter(QStringLiteral("Tel: ") + data.businessPhone);
    b << thermalRule();
    b << thermalRow(QStringLiteral("Receipt"), data.receiptNo, true);
    b << thermalRow(QStringLiteral("Date"), data.dateText);
    b << thermalRow(QStringLiteral("Cashier"), data.servedBy);
    b << thermalRow(QStringLiteral("Customer"), data.customerName);
    if (!data.customerPhone.isEmpty()) b << thermalRow(QStringLiteral("Phone"), data.customerPhone);
    b << thermalRule();
    // Each item takes two lines, the name with its line total and then the sum behind it, such as
    // "2 Carton x ₦500.00", followed by a small gap.
    for (const ReceiptLine& line : data.lines) {
        b << thermalRow(line.name, ReceiptNames::naira(line.lineTotal));
        b << ReceiptBlock{
            Kind::text,
            {mono(line.quantityText + QStringLiteral(" x ") + ReceiptNames::naira(line.unitPrice),
                  6.8)}};
        b << space(2);
    }
    b << thermalRule();
    b << thermalRow(QStringLiteral("Subtotal"), ReceiptNames::naira(data.subtotal));
    b << thermalRule(true);
    b << thermalRow(QStringLiteral("TOTAL"), ReceiptNames::naira(data.total), true, 10.5);
    b << thermalRule(true);
    // Left out when nothing was paid; otherwise the method is named in the label, as in "Paid
    // (Bank transfer)".
    if (data.paid > 0)
        b << thermalRow(QStringLiteral("Paid (") + data.paymentLabel + QLatin1Char(')'),
                        ReceiptNames::naira(data.paid));
    if (data.status == QLatin1String("refunded"))
        b << thermalCenter(QStringLiteral("REFUNDED"), true, 8);
    if (data.balance > 0)
        b << thermalRow(QStringLiteral("BALANCE DUE"), ReceiptNames::naira(data.balance), true);
    // Separate from the balance row: a sale with status "credit" and a balance of 0 gets this box
    // but no "BALANCE DUE".
    if (data.isCredit) {
        ReceiptBlock box{Kind::boxed, {mono(QStringLiteral("ON CREDIT"), 8, true)}};
        box.thickness = 1.2;
        box.spaceAbove = 5;
        b << box;
    }
    b << thermalRule();
    b << thermalCenter(QStringLiteral("Thank you for your purchase"));
    b << space(4);
    b << thermalCenter(QStringLiteral("Powered by Pazuno"), true);
    b << thermalCenter(webAddress);
    return doc;
}

ReceiptDocument buildCardReceipt(const ReceiptData& data, bool businessLogo) {
    ReceiptDocument doc;
    doc.layout = ReceiptLayout::card;
    doc.title = QStringLiteral("Receipt ") + data.receiptNo;
    doc.pageWidth = 100 * kMm;
    // Only passed on in the document; no logo is loaded or checked here.
    doc.businessLogo = businessLogo;
    auto& b = doc.blocks;

    // Header: the name and, when there is any, "address · phone". No-break spaces hold the
    // separator to both neighbours, so a wrapped line never ends (or starts) with it.
    QStringList details;
    if (!data.businessAddress.isEmpty()) details << data.businessAddress;
    if (!data.businessPhone.isEmpty()) details << data.businessPhone;
    ReceiptBlock header{
        Kind::cardHeader,
        {cardText(data.businessName, 14, Role::headingExtraBold, ReceiptColors::page)}};
    // With neither address nor phone the header keeps a single text, which marks the details as
    // absent.
    if (!details.isEmpty())
        header.texts << cardText(details.join(QStringLiteral("\u00A0·\u00A0")), 7.5, Role::regular,
                                 ReceiptColors::bandText);
    b << header;

    // Meta block: two cells to a row; an odd last cell beside an empty half.
    QList<QList<ReceiptText>> cells{metaCell(QStringLiteral("Receipt"), data.receiptNo, true),
                                    metaCell(QStringLiteral("Date"), data.dateText, true),
                                    metaCell(QStringLiteral("Customer"), data.customerName),
                                    metaCell(QStringLiteral("Served by"), data.servedBy)};
    if (!data.customerPhone.isEmpty())
        cells << metaCell(QStringLiteral("Phone"), data.customerPhone, true);
    // Added after the optional phone, so the pairing shifts: with a phone there are six cells in
    // three full rows, without one there are five and "Payment" stands alone in the last row.
    cells << metaCell(QStringLiteral("Payment"), data.paymentLabel);
    for (qsizetype i = 0; i < cells.size(); i += 2) {
        ReceiptBlock row{Kind::metaRow, cells[i]};
        // With five cells the last round has i = 4, and the test keeps cells[5] from being read;
        // the row then holds two texts instead of four.
        if (i + 1 < cells.size()) row.texts << cells[i + 1];
        row.spaceAbove = i == 0 ? 14 : 0;  // the body's top padding
        row.spaceBelow = 6;
        b << row;
    }
    ReceiptBlock metaRule{Kind::rule};
    metaRule.thickness = 1;
    metaRule.fill = ReceiptColors::line;
    metaRule.spaceAbove = 4;
    b << metaRule;

    // Items.
    b << space(6);
    for (const ReceiptLine& line : data.lines) {
        // The order is name, detail, total: the first two are stacked at the left and the third
        // goes to the right.
        ReceiptBlock item{Kind::item,
                          {cardText(line.name, 9),
                           cardText(line.quantityText + QStringLiteral(" × ") +
                                        ReceiptNames::naira(line.unitPrice),
                                    7.5, Role::monoRegular, ReceiptColors::muted),
                           cardText(ReceiptNames::naira(line.lineTotal), 9, Role::monoRegular)}};
        item.spaceAbove = 4;
        item.spaceBelow = 4;
        b << item;
    }
    // Copied from metaRule so that both rules share thickness and colour; only the space above
    // differs.
    ReceiptBlock itemsRule = metaRule;
    itemsRule.spaceAbove = 6;
    b << itemsRule;

    // Summary.
    b << space(6);
    b << sumRow(QStringLiteral("Subtotal"), data.subtotal);
    if (data.paid > 0) b << sumRow(QStringLiteral("Paid · ") + data.paymentLabel, data.paid);
    // Shown bold and in the balance colour to stand out from the plain rows above; left out when
    // nothing is owed.
    if (data.balance > 0)
        b << sumRow(QStringLiteral("Balance due"), data.balance, true, ReceiptColors::balance);

    // Total under a thick rule.
    ReceiptBlock total{Kind::total,
                       {cardText(QStringLiteral("Total"), 11, Role::headingBold),
                        cardText(ReceiptNames::naira(data.total), 18, Role::headingExtraBold)}};
    // Belongs to the rule drawn above the total, which is part of this block, so no separate rule
    // block is added before it.
    total.thickness = 3;
    total.fill = ReceiptColors::ink;
    total.spaceAbove = 10;
    b << total;

    // The foreground colours both the label and the dot, because the dot takes the colour of
    // texts[0]; the background goes into fill.
    const ReceiptPill pill = receiptPill(data);
    ReceiptBlock pillBlock{Kind::pill,
                           {cardText(pill.label, 8, Role::headingBold, pill.foreground)}};
    pillBlock.fill = pill.background;
    pillBlock.spaceAbove = 10;
    pillBlock.spaceBelow = 16;  // the body's bottom padding
    b << pillBlock;

    // Closes the card, so blocks that belong inside it have to be added before this one; the
    // footer after it stands under the card.
    b << ReceiptBlock{Kind::cardEnd,
                      {cardText(QStringLiteral("Thank you for your purchase"), 8, Role::regular,
                                ReceiptColors::muted)}};
    ReceiptBlock footer{Kind::footer,
                        {cardText(QStringLiteral("Powered by Pazuno"), 8, Role::headingBold,
                                  ReceiptColors::muted)}};
    footer.height = 12;
    footer.spaceAbove = 12;
    b << footer;
    return doc;
}

}  // namespace pazuno
