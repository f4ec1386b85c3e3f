/*
 * Turns a receipt document into a one-page PDF, a PDF's first page into a PNG, and the
 * application's SVG logo into an image. paintReceiptPdf runs two walkers over the document: the
 * first has no painter and finds the page height and the card's bottom edge, the second paints
 * with both known. A walker moves a y position down the blocks, and each block helper returns the
 * height it used. That height must never depend on whether there is a painter. Font metrics come
 * from the PDF writer, so its resolution has to be set before the first walk.
 */
#include "features/sales/receipts/receipt_painter.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <stdexcept>

namespace pazuno {

namespace {

using Kind = ReceiptBlock::Kind;
// Added to the flags in both height() and draw(), so a text breaks at the same words when it is
// measured and when it is painted.
constexpr int kWrap = Qt::TextWordWrap;
constexpr double kCardPadding = 14;  // page space around the card column
constexpr double kBodyInset = 16;    // the card body's left and right space
// Side of the square logo in the card header, and so the least height of the header's content.
constexpr double kMarkSize = 30;

// Measures (painter null) or draws a document; both passes walk the same code, so
// the page height always matches what is drawn.
class Walker {
public:
    // The document, fonts and images are held by reference and must outlive the walker. The device
    // is needed even when the painter is null, because font metrics are taken from it.
    Walker(const ReceiptDocument& doc, const ReceiptFonts& fonts, const ReceiptImages& images,
           QPaintDevice* device, QPainter* painter)
        : m_doc(doc), m_fonts(fonts), m_images(images), m_device(device), m_p(painter) {}

    // The page height. cardBottomHint is where the measuring pass found the card to end
    // (cardBottom()); the drawing pass draws the card's frame down to it.
    double run(double cardBottomHint = 0) {
        m_cardBottom = cardBottomHint;
        return m_doc.layout == ReceiptLayout::thermal ? thermal() : card();
    }
    // A y position on the page, not a height. It is set when run() passes a cardEnd block; without
    // one it stays 0, and the drawing pass then leaves out the page colour and the card's frame.
    [[nodiscard]] double cardBottom() const { return m_y_cardBottom; }

private:
    // At the writer's 72 dots per inch a point size is also a size in layout units, so text and
    // geometry share one scale.
    QFont fontOf(const ReceiptText& t) const {
        QFont f = m_fonts.font(t.font);
        f.setPointSizeF(t.size);
        return f;
    }
    // Width of the text on a single line, before wrapping. Callers that size a box from it add 0.5
    // or 1, so rounding does not push the last word onto a second line.
    double advance(const ReceiptText& t) const {
        return QFontMetricsF(fontOf(t), m_device).horizontalAdvance(t.text);
    }
    // An empty text still takes the height of one line. Otherwise the text is wrapped at width in
    // a box 1e6 high, which leaves its height unlimited.
    double height(const ReceiptText& t, double width, int flags = Qt::AlignLeft) const {
        if (t.text.isEmpty()) return QFontMetricsF(fontOf(t), m_device).height();
        return QFontMetricsF(fontOf(t), m_device)
            .boundingRect(QRectF(0, 0, width, 1e6), flags | kWrap, t.text)
            .height();
    }
    // The rect should have the width that was given to height(); a narrower one could wrap into
    // more lines than the layout reserved.
    void draw(const ReceiptText& t, const QRectF& rect, int flags) const {
        if (!m_p) return;
        m_p->setFont(fontOf(t));
        m_p->setPen(t.color);
        m_p->drawText(rect, flags | kWrap, t.text);
    }
    // Keeps the proportions and centres the result: a 200 x 100 image in a 30 x 30 box becomes 30
    // x 15 with 7.5 free above and below. A null image draws nothing, but the caller still
    // reserves its space.
    void drawImageFit(const QImage& image, const QRectF& box) const {
        if (!m_p || image.isNull()) return;
        QSizeF size = image.size();
        size.scale(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - size.width() / 2,
                            box.center().y() - size.height() / 2, size.width(), size.height());
        m_p->drawImage(target, image);
    }
    void drawRule(const ReceiptBlock& block, double x, double y, double width) const {
        if (!m_p) return;
        // The dash pattern counts in pen widths, hence the division: a thickness of 0.5 gives 6
        // and 6, which is 3 units on the page. Flat caps keep the dashes from growing into the
        // gaps. A dashed rule needs a thickness above zero.
        QPen pen(block.fill);
        pen.setWidthF(block.thickness);
        pen.setCapStyle(Qt::FlatCap);
        // Dashes of 3 with gaps of 3, in units of the pen's width.
        if (block.dashed) pen.setDashPattern({3 / block.thickness, 3 / block.thickness});
        m_p->setPen(pen);
        // A pen paints half its width on each side of the line, so this offset makes the rule fill
        // exactly y to y + thickness, the height block() reports.
        const double mid = y + block.thickness / 2;
        m_p->drawLine(QPointF(x, mid), QPointF(x + width, mid));
    }

    // A monospaced value (a receipt number, a date, a phone number) read as one piece:
    // when it is a little wider than its cell it is set smaller, down to three quarters
    // of its size, rather than broken over two lines ("11:45" above "AM").
    ReceiptText oneLine(const ReceiptText& t, double width) const {
        // Text in the other fonts is returned unchanged and left to wrap.
        if (t.font != ReceiptFontRole::monoRegular && t.font != ReceiptFontRole::monoSemiBold)
            return t;
        const double wide = advance(t);
        if (wide <= width) return t;
        ReceiptText smaller = t;
        // For size 10 in a width of 60, a text 75 wide gets 10 * 59.5 / 75, about 7.9. One 100
        // wide would need 5.95, is held at 7.5 and still wraps.
        smaller.size = std::max(t.size * 0.75, t.size * (width - 0.5) / wide);
        return smaller;
    }

    // A label taking the free width and a right-aligned value, tops aligned.
    double row(const ReceiptBlock& block, double x, double y, double width, double gap) {
        // The value gets its natural width up to 60 percent of the row, so a long one cannot
        // squeeze out the label. With width 200 and gap 6, a value 150 wide is cut to 120 and
        // wraps, leaving 74 for the label.
        const double valueWidth = std::min(advance(block.texts[1]) + 0.5, width * 0.6);
        const double labelWidth = width - valueWidth - gap;
        const double h = std::max(height(block.texts[0], labelWidth),
                                  height(block.texts[1], valueWidth, Qt::AlignRight));
        draw(block.texts[0], QRectF(x, y, labelWidth, h), Qt::AlignLeft | Qt::AlignTop);
        draw(block.texts[1], QRectF(x + width - valueWidth, y, valueWidth, h),
             Qt::AlignRight | Qt::AlignTop);
        return h;
    }

    // Blocks shared by both layouts, and those of the card body.
    double block(const ReceiptBlock& b, double x, double y, double width) {
        // Each case returns its own height without spaceAbove and spaceBelow, which the callers
        // add. Texts are indexed without a check, so a block must bring as many as its kind uses:
        // three for an item, two for a row or a total, one for centered, text, boxed and pill.
        switch (b.kind) {
            case Kind::space:
                return b.height;
            case Kind::logo:
                drawImageFit(m_images.thermalLogo,
                             QRectF(x + (width - b.height) / 2, y, b.height, b.height));
                return b.height;
            case Kind::centered: {
                const double h = height(b.texts[0], width, Qt::AlignHCenter);
                draw(b.texts[0], QRectF(x, y, width, h), Qt::AlignHCenter | Qt::AlignTop);
                return h;
            }
            case Kind::text: {
                const double h = height(b.texts[0], width);
                draw(b.texts[0], QRectF(x, y, width, h), Qt::AlignLeft | Qt::AlignTop);
                return h;
            }
            case Kind::row:
                return row(b, x, y, width, 6);
            case Kind::rule:
                drawRule(b, x, y, width);
                return b.thickness;
            case Kind::boxed: {
                const ReceiptText& t = b.texts[0];
                const double w = advance(t) + 12 + 1;
                const double h = height(t, w) + 2;
                const QRectF box(x + (width - w) / 2, y, w, h);
                if (m_p) {
                    QPen pen(Qt::black);
                    pen.setWidthF(b.thickness);
                    m_p->setPen(pen);
                    m_p->setBrush(Qt::NoBrush);
                    m_p->drawRect(box);
                }
                draw(t, box, Qt::AlignCenter);
                // The outline is centred on the box's edge and sticks out by half its thickness
                // above and below, so one whole thickness is added.
                return h + b.thickness;
            }
            case Kind::metaRow: {
                const double cell = (width - 10) / 2;
                double h = 0;
                // Texts alternate label and value, one pair to a cell, and c / 2 is an integer
                // division. With width 210 a cell is 100 wide, so c = 0 starts at x and c = 2 at x
                // + 110; a third pair would start beyond the width. A last label without a value
                // is skipped.
                for (int c = 0; c + 1 < b.texts.size(); c += 2) {
                    const double cx = x + c / 2 * (cell + 10);
                    const ReceiptText value = oneLine(b.texts[c + 1], cell);
                    const double lh = height(b.texts[c], cell);
                    const double vh = height(value, cell);
                    draw(b.texts[c], QRectF(cx, y, cell, lh), Qt::AlignLeft | Qt::AlignTop);
                    draw(value, QRectF(cx, y + lh + 1, cell, vh), Qt::AlignLeft | Qt::AlignTop);
                    h = std::max(h, lh + 1 + vh);
                }
                return h;
            }
            case Kind::item: {
                // The total keeps its full width, and the name and details wrap in what is left. A
                // total 39.5 wide in a width of 200 takes 40 and leaves 150 after the gap of 10.
                const double totalWidth = advance(b.texts[2]) + 0.5;
                const double left = width - totalWidth - 10;
                const double nh = height(b.texts[0], left);
                const double dh = height(b.texts[1], left);
                const double th = height(b.texts[2], totalWidth);
                draw(b.texts[0], QRectF(x, y, left, nh), Qt::AlignLeft | Qt::AlignTop);
                draw(b.texts[1], QRectF(x, y + nh, left, dh), Qt::AlignLeft | Qt::AlignTop);
                draw(b.texts[2], QRectF(x + width - totalWidth, y, totalWidth, th),
                     Qt::AlignRight | Qt::AlignTop);
                return std::max(nh + dh, th);
            }
            case Kind::total: {
                drawRule(b, x, y, width);
                const double top = y + b.thickness + 8;
                // Both texts share one rect and sit on its bottom, so a small label and a larger
                // amount end at the same lower edge.
                const double h = std::max(height(b.texts[0], width), height(b.texts[1], width));
                draw(b.texts[0], QRectF(x, top, width, h), Qt::AlignLeft | Qt::AlignBottom);
                draw(b.texts[1], QRectF(x, top, width, h), Qt::AlignRight | Qt::AlignBottom);
                return b.thickness + 8 + h;
            }
            case Kind::pill: {
                const ReceiptText& t = b.texts[0];
                // Never less than 5, the diameter of the dot drawn beside the text.
                const double th = std::max(height(t, width), 5.0);
                // Left padding, dot, gap, text with 1 spare, right padding. A text 40 wide gives a
                // pill of 69; its rect starts at x + 19 and is 69 - 28 = 41 wide, the text plus
                // the spare unit. Changing one of these numbers means changing the text rect below
                // too.
                const double w = 9 + 5 + 5 + advance(t) + 1 + 9;
                const QRectF pill(x, y, std::min(w, width), th + 8);
                if (m_p) {
                    m_p->setPen(Qt::NoPen);
                    m_p->setBrush(b.fill);
                    m_p->drawRoundedRect(pill, 9, 9);
                    m_p->setBrush(t.color);
                    m_p->drawEllipse(QRectF(x + 9, pill.center().y() - 2.5, 5, 5));
                    m_p->setBrush(Qt::NoBrush);
                }
                draw(t, QRectF(x + 19, y + 4, pill.width() - 28, th),
                     Qt::AlignLeft | Qt::AlignVCenter);
                return pill.height();
            }
            case Kind::cardHeader:
            case Kind::cardEnd:
            case Kind::footer:
                break;  // drawn by card()
        }
        // In a thermal document the kinds that card() draws would therefore add only their
        // spacing.
        return 0;
    }

    // Neighbouring spacings add up rather than merge: a spaceBelow of 4 followed by a spaceAbove
    // of 6 leaves 10 units.
    double thermal() {
        const QMarginsF& m = m_doc.margins;
        const double x = m.left();
        const double width = m_doc.pageWidth - m.left() - m.right();
        double y = m.top();
        for (const ReceiptBlock& b : m_doc.blocks) {
            y += b.spaceAbove;
            y += block(b, x, y, width);
            y += b.spaceBelow;
        }
        return y + m.bottom();
    }

    // Only the horizontal extent of card is used, since its height is not known yet. The texts are
    // the name and, optionally, the details.
    double header(const ReceiptBlock& b, const QRectF& card, double y) {
        const double textX = card.left() + kBodyInset + kMarkSize + 10;
        const double textWidth = card.right() - kBodyInset - textX;
        const double nameH = height(b.texts[0], textWidth);
        const double detailsH = b.texts.size() > 1 ? 2 + height(b.texts[1], textWidth) : 0;
        // The logo and the texts are each centred in the taller of the two. With a name of 16 and
        // details of 10, the texts take 16 + 2 + 10 = 28, content is 30, the band is 60 high and
        // the texts start at y + 17.
        const double content = std::max(kMarkSize, nameH + detailsH);
        const double bandH = 16 + content + 14;
        if (m_p) {
            // Top corners rounded 12, bottom corners square.
            QPainterPath band;
            band.addRoundedRect(QRectF(card.left(), y, card.width(), bandH), 12, 12);
            QPainterPath square;
            square.addRect(QRectF(card.left(), y + 12, card.width(), bandH - 12));
            m_p->setPen(Qt::NoPen);
            m_p->setBrush(ReceiptColors::band);
            m_p->drawPath(band.united(square));
            m_p->setBrush(Qt::NoBrush);
            const QRectF mark(card.left() + kBodyInset, y + 16 + (content - kMarkSize) / 2,
                              kMarkSize, kMarkSize);
            // Both the document's flag and an actual image are required; otherwise the
            // application's logo takes the place.
            if (m_doc.businessLogo && !m_images.businessLogo.isNull()) {
                QPainterPath clip;
                clip.addRoundedRect(mark, 6, 6);
                // White goes under the business logo so that its transparent parts do not show the
                // band's colour.
                m_p->setBrush(Qt::white);
                m_p->drawPath(clip);
                // The clip must not outlive the logo, or it would cut off everything painted
                // later. Restoring also brings back the white brush set above, which is why the
                // brush is cleared again afterwards.
                m_p->save();
                m_p->setClipPath(clip);
                // Cropped to fill the square.
                QSizeF size = m_images.businessLogo.size();
                // A 200 x 100 logo becomes 60 x 30, and the clip cuts 15 from each side.
                size.scale(mark.size(), Qt::KeepAspectRatioByExpanding);
                m_p->drawImage(
                    QRectF(mark.center().x() - size.width() / 2,
                           mark.center().y() - size.height() / 2, size.width(), size.height()),
                    m_images.businessLogo);
                m_p->restore();
                m_p->setBrush(Qt::NoBrush);
            } else {
                drawImageFit(m_images.appLogo, mark);
            }
        }
        const double textTop = y + 16 + (content - (nameH + detailsH)) / 2;
        draw(b.texts[0], QRectF(textX, textTop, textWidth, nameH), Qt::AlignLeft | Qt::AlignTop);
        if (b.texts.size() > 1)
            draw(b.texts[1], QRectF(textX, textTop + nameH + 2, textWidth, detailsH - 2),
                 Qt::AlignLeft | Qt::AlignTop);
        return bandH;
    }

    double card() {
        const double pageWidth = m_doc.pageWidth;
        const QRectF column(kCardPadding, kCardPadding, pageWidth - 2 * kCardPadding, 0);
        // The frame lies under the text and has to be painted first, before this pass has reached
        // the card's end; that is why its bottom comes from the measuring pass. The measuring pass
        // itself skips this part.
        if (m_p && m_cardBottom > 0) {
            // The page height is not known here, so the fill is simply made far taller than a
            // receipt.
            m_p->fillRect(QRectF(0, 0, pageWidth, 1e5), ReceiptColors::page);
            QPen border(ReceiptColors::line);
            border.setWidthF(0.5);
            m_p->setPen(border);
            m_p->setBrush(Qt::white);
            m_p->drawRoundedRect(
                QRectF(column.left(), column.top(), column.width(), m_cardBottom - column.top()),
                12, 12);
            m_p->setBrush(Qt::NoBrush);
        }
        const double bodyX = column.left() + kBodyInset;
        const double bodyWidth = column.width() - 2 * kBodyInset;
        double y = column.top();
        for (const ReceiptBlock& b : m_doc.blocks) {
            y += b.spaceAbove;
            switch (b.kind) {
                case Kind::cardHeader:
                    y += header(b, column, y);
                    break;
                case Kind::cardEnd: {
                    // A temporary block, so drawRule() can draw a line across the whole card
                    // rather than only the body's width.
                    ReceiptBlock rule{Kind::rule};
                    rule.thickness = 1;
                    rule.fill = ReceiptColors::line;
                    drawRule(rule, column.left(), y, column.width());
                    y += 1 + 10;
                    const double h = height(b.texts[0], column.width(), Qt::AlignHCenter);
                    draw(b.texts[0], QRectF(column.left(), y, column.width(), h),
                         Qt::AlignHCenter | Qt::AlignTop);
                    y += h + 10;
                    // Taken before spaceBelow is added, so the frame ends 10 units under the text
                    // and later blocks lie below the card.
                    m_y_cardBottom = y;
                    break;
                }
                case Kind::footer: {
                    const ReceiptText& t = b.texts[0];
                    const double tw = advance(t) + 1;
                    const double th = height(t, tw);
                    const double h = std::max(b.height, th);
                    // Logo, gap and text are centred on the page as one group. On a page 300 wide
                    // with a logo of 14 and a text width of 81, the group is 100 wide, starts at
                    // 100, and its text starts at 119.
                    const double start = (pageWidth - (b.height + 5 + tw)) / 2;
                    drawImageFit(m_images.appLogo,
                                 QRectF(start, y + (h - b.height) / 2, b.height, b.height));
                    draw(t, QRectF(start + b.height + 5, y, tw, h),
                         Qt::AlignLeft | Qt::AlignVCenter);
                    y += h;
                    break;
                }
                default:
                    y += block(b, bodyX, y, bodyWidth);
            }
            y += b.spaceBelow;
        }
        return y + kCardPadding;
    }

    const ReceiptDocument& m_doc;
    const ReceiptFonts& m_fonts;
    const ReceiptImages& m_images;
    QPaintDevice* m_device;
    // Null while measuring, so code that paints must check it first.
    QPainter* m_p;
    // This one is the frame's bottom handed in for drawing; m_y_cardBottom is the one found during
    // the walk.
    double m_cardBottom = 0;
    double m_y_cardBottom = 0;
};

}  // namespace

QByteArray paintReceiptPdf(const ReceiptDocument& doc, const ReceiptFonts& fonts,
                           const ReceiptImages& images) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // One unit is one PDF point.
    writer.setResolution(72);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Pazuno"));

    Walker measure(doc, fonts, images, &writer, nullptr);
    // Rounded up so that a fraction of a unit at the bottom is not cut off: 400.2 becomes a page
    // of 401.
    const double pageHeight = std::ceil(measure.run());
    // An exact match keeps the measured size from being replaced by a standard paper size close to
    // it. The size must be set before the painter begins, because that starts the page.
    writer.setPageSize(QPageSize(QSizeF(doc.pageWidth, pageHeight), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch));
    // The layout counts from the page's corner and includes its own margins, so the writer must
    // add none.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);

    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("Receipt PDF could not be started.");
    painter.setRenderHint(QPainter::Antialiasing);
    Walker paint(doc, fonts, images, &writer, &painter);
    paint.run(measure.cardBottom());
    // Ending the painter completes the PDF, so it has to happen before the buffer is closed and
    // the bytes are checked.
    painter.end();
    buffer.close();
    if (bytes.isEmpty()) throw std::runtime_error("Receipt PDF could not be written.");
    return bytes;
}

QByteArray receiptPdfToPng(const QByteArray& pdf, int dpi) {
    QByteArray input = pdf;
    // The document reads from this buffer, so the buffer is declared first and is destroyed after
    // it.
    QBuffer source(&input);
    source.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&source);
    if (document.status() == QPdfDocument::Status::Error)
        throw std::runtime_error("Receipt PDF could not be read.");
    if (document.pageCount() < 1)
        throw std::runtime_error("Receipt PDF has no pages to rasterise.");
    const QSizeF points = document.pagePointSize(0);
    // PDF sizes are in points, 72 to the inch: a page 288 points wide at 250 dpi becomes 1000
    // pixels.
    const QSize pixels(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
    const QImage page = document.render(0, pixels);
    if (page.isNull()) throw std::runtime_error("Receipt PDF page could not be rasterised.");
    // A page the receipt leaves unpainted (the whole roll of a thermal receipt) is paper,
    // not a hole: a transparent picture shows black text on black in a dark viewer.
    QImage paper(page.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&paper);
        painter.drawImage(0, 0, page);
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!paper.save(&out, "PNG")) throw std::runtime_error("Receipt PNG could not be encoded.");
    return png;
}

QImage receiptLogo(const QString& assetFolder, int size, bool thermal) {
    // The mark of the screens and the window icon; its black-only colouring on a roll.
    QSvgRenderer svg(QDir(assetFolder)
                         .filePath(thermal ? QStringLiteral("icons/pazuno_thermal.svg")
                                           : QStringLiteral("icons/pazuno.svg")));
    // An icon that is missing or invalid gives a null image, which drawImageFit() skips, so the
    // receipt is still made without it.
    if (!svg.isValid()) return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!thermal) return image;
    // Roll printers print black or nothing: the logo is flattened on white, then made grey.
    QImage flat(size, size, QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter onWhite(&flat);
    onWhite.drawImage(0, 0, image);
    onWhite.end();
    flat = flat.convertToFormat(QImage::Format_Grayscale8);
    return flat;
}

}  // namespace pazuno
