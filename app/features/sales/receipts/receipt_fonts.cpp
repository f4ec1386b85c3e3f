#include "features/sales/receipts/receipt_fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <stdexcept>

namespace pazuno {

namespace {
constexpr char32_t kNaira = U'\u20A6';
const QString kNairaText = QString::fromUcs4(&kNaira, 1);

int index(ReceiptFontRole role) { return static_cast<int>(role); }
}  // namespace

QString ReceiptFonts::assetPath(ReceiptFontRole role) {
    switch (role) {
        case ReceiptFontRole::regular:
            return QStringLiteral("fonts/Inter/Inter-400.ttf");
        case ReceiptFontRole::semiBold:
            return QStringLiteral("fonts/Inter/Inter-600.ttf");
        case ReceiptFontRole::headingBold:
            return QStringLiteral("fonts/PlusJakartaSans/PlusJakartaSans-700.ttf");
        case ReceiptFontRole::headingExtraBold:
            return QStringLiteral("fonts/PlusJakartaSans/PlusJakartaSans-800.ttf");
        case ReceiptFontRole::monoRegular:
            return QStringLiteral("fonts/IBMPlexMono/IBMPlexMono-400.ttf");
        case ReceiptFontRole::monoSemiBold:
            return QStringLiteral("fonts/IBMPlexMono/IBMPlexMono-600.ttf");
    }
    return {};
}

bool receiptFontDraws(const QFont& font, const QString& family, const QString& text) {
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.familyName() != family) return false;
    for (const uint code : text.toUcs4())
        if (!raw.supportsCharacter(code)) return false;
    return true;
}

ReceiptFonts ReceiptFonts::load(const QString& assetFolder) {
    ReceiptFonts fonts;
    for (int i = 0; i < 6; ++i) {
        const auto role = static_cast<ReceiptFontRole>(i);
        const QString path = QDir(assetFolder).filePath(assetPath(role));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("Receipt font missing: " + path.toStdString());
        const QByteArray bytes = file.readAll();
        const QRawFont raw(bytes, 12);
        if (!raw.isValid())
            throw std::runtime_error("Receipt font unreadable: " + path.toStdString());
        if (!raw.supportsCharacter(kNaira))
            throw std::runtime_error("Receipt font lacks the naira sign: " + path.toStdString());
        // Registering the same file again is harmless: the database answers the same face.
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty())
            throw std::runtime_error("Receipt font not accepted: " + path.toStdString());
        QFont font(families.first());
        font.setStyleName(raw.styleName());
        font.setWeight(static_cast<QFont::Weight>(raw.weight()));
        // Unshaped: every glyph is the one the face's character map gives. The PDF writer
        // finds a glyph's character only through that map, so a shaped alternate (Inter
        // sets "A" as its local form "A.1" and "+" before a digit as "plus.case"; Plus
        // Jakarta Sans joins "fi") reached the file's text as nothing: the text copied or
        // searched out of a receipt lost letters the page shows. The faces have no
        // legacy kerning table, so their text is set without kerning.
        font.setStyleStrategy(
            QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
        font.setKerning(true);
        font.setPointSizeF(12);
        if (!receiptFontDraws(font, raw.familyName(), kNairaText))
            throw std::runtime_error("Receipt font does not resolve to its own face: " +
                                     path.toStdString());
        fonts.m_fonts[static_cast<size_t>(i)] = font;
        fonts.m_families[static_cast<size_t>(i)] = raw.familyName();
    }
    return fonts;
}

QFont ReceiptFonts::font(ReceiptFontRole role) const {
    return m_fonts[static_cast<size_t>(index(role))];
}

QString ReceiptFonts::family(ReceiptFontRole role) const {
    return m_families[static_cast<size_t>(index(role))];
}

}  // namespace pazuno
