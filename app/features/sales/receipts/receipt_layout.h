#pragma once
// The two receipt documents as a list of blocks, top to bottom: what each shows,
// in which font, size and colour. paintReceiptPdf (receipt_painter.h) turns a document
// into one PDF page; tests read the blocks. Sizes are PDF points.

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QString>

#include "features/sales/receipts/receipt_data.h"

namespace pazuno {

// The six bundled faces a receipt is drawn with.
enum class ReceiptFontRole {
    regular,
    semiBold,
    headingBold,
    headingExtraBold,
    monoRegular,
    monoSemiBold
};

struct ReceiptText {
    QString text;
    ReceiptFontRole font = ReceiptFontRole::regular;
    double size = 8;
    QColor color = Qt::black;
};

struct ReceiptBlock {
    enum class Kind {
        space,       // height of blank space
        logo,        // the logo fitted to size x size, centred (thermal)
        centered,    // texts[0] centred
        text,        // texts[0] at the left
        row,         // texts[0] at the left taking the free width, texts[1] right-aligned
        rule,        // a rule across the width: dashed or solid, thickness thick
        boxed,       // texts[0] centred in an outlined box (thermal "ON CREDIT")
        cardHeader,  // the card's dark band: texts[0] name, texts[1] details (may be absent)
        metaRow,  // two cells side by side: texts[0..1] label and value, texts[2..3] (empty: none)
        item,     // texts[0] name over texts[1] detail at the left, texts[2] total at the right
        total,    // texts[0] label, texts[1] amount, bottoms aligned, under a thick rule
        pill,     // texts[0] in a rounded pill filled with fill, dot in texts[0].color
        cardEnd,  // the thank-you strip that closes the card: texts[0]
        footer,   // the application logo and texts[0], centred under the card
    };
    Kind kind = Kind::space;
    QList<ReceiptText> texts;
    double height = 0;     // space: its height; logo: its box
    double thickness = 0;  // rule
    bool dashed = false;   // rule
    QColor fill;           // pill background, rule colour
    double spaceAbove = 0;
    double spaceBelow = 0;
};

struct ReceiptDocument {
    ReceiptLayout layout = ReceiptLayout::card;
    QString title;  // "Receipt AB12CD"
    double pageWidth = 0;
    QMarginsF margins;          // the page's margins
    bool businessLogo = false;  // card: the header shows the business logo
    QList<ReceiptBlock> blocks;
};

namespace ReceiptColors {
inline const QColor ink{0x04, 0x11, 0x07};
inline const QColor secondary{0x3F, 0x4B, 0x44};
inline const QColor muted{0x5B, 0x66, 0x60};
inline const QColor line{0xD6, 0xE0, 0xD8};
inline const QColor page{0xF8, 0xFA, 0xF8};
inline const QColor band{0x0B, 0x3D, 0x1E};
inline const QColor bandText{0xA9, 0xC9, 0xB3};
inline const QColor balance{0xB4, 0x53, 0x09};
}  // namespace ReceiptColors

// The pill of the card for a receipt's status: label, background, foreground.
struct ReceiptPill {
    QString label;
    QColor background;
    QColor foreground;
};
ReceiptPill receiptPill(const ReceiptData& data);

// 80 mm wide; webAddress is printed on the last line.
ReceiptDocument buildThermalReceipt(const ReceiptData& data, const QString& webAddress);
// 100 mm wide; businessLogo: whether the header shows the shop's logo (else the app's).
ReceiptDocument buildCardReceipt(const ReceiptData& data, bool businessLogo);

}  // namespace pazuno
