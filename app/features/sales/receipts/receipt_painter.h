#pragma once
// Draws a receipt document on one PDF page as tall as its content, with the
// bundled faces, and rasterises a PDF's first page to PNG.

#include <QByteArray>
#include <QImage>

#include "features/sales/receipts/receipt_fonts.h"
#include "features/sales/receipts/receipt_layout.h"

namespace pazuno {

struct ReceiptImages {
    QImage appLogo;       // the card's header (without a business logo) and footer
    QImage thermalLogo;   // the thermal receipt's head, in black and white
    QImage businessLogo;  // null: none
};

// The PDF bytes of doc: one page doc.pageWidth wide. Throws std::runtime_error when
// the document cannot be written.
QByteArray paintReceiptPdf(const ReceiptDocument& doc, const ReceiptFonts& fonts,
                           const ReceiptImages& images);

// The PNG bytes of page 1 of pdf at dpi. Throws std::runtime_error with "Receipt PDF
// has no pages to rasterise." for a document without pages, or the reader's failure.
QByteArray receiptPdfToPng(const QByteArray& pdf, int dpi = 250);

// The application's logo drawn at size x size from the asset folder's icon; a thermal
// logo is black on white.
QImage receiptLogo(const QString& assetFolder, int size, bool thermal);

}  // namespace pazuno
