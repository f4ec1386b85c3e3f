#pragma once
// The six bundled TrueType faces of the receipts, read from the asset folder's
// fonts/. Every face must hold the naira sign itself: the faces are used with
// font merging off, so a missing glyph would print as a box rather than borrow
// a system font, and a face without "₦" fails the load.

#include <QFont>
#include <QString>
#include <array>
#include <optional>

#include "features/sales/receipts/receipt_layout.h"

namespace pazuno {

class ReceiptFonts {
public:
    // The asset file of a face, relative to the asset folder.
    static QString assetPath(ReceiptFontRole role);
    // Reads the six faces in role order. Throws std::runtime_error naming the file that
    // is missing, unreadable, or without the naira sign.
    static ReceiptFonts load(const QString& assetFolder);

    // The face at size 12 (callers set the size); font merging and shaping are off.
    [[nodiscard]] QFont font(ReceiptFontRole role) const;
    // The family name read from the face's file.
    [[nodiscard]] QString family(ReceiptFontRole role) const;

private:
    std::array<QFont, 6> m_fonts;
    std::array<QString, 6> m_families;
};

// Whether font, as Qt resolves it, is the face named family and draws every
// character of text from that face.
bool receiptFontDraws(const QFont& font, const QString& family, const QString& text);

}  // namespace pazuno
