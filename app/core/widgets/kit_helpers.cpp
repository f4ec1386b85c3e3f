/*
 * Stateless helpers that QML calls for formatting, checking and stepping; input they cannot use
 * comes back as an empty URL or -1 rather than as an error. The choice between two texts depends
 * on the object itself, since it looks up the strings through this.
 */
#include "core/widgets/kit_helpers.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/theme/design_fonts.h"
#include "core/widgets/remote_images.h"
#include "l10n/l10n.h"

namespace pazuno {

QColor KitHelpers::alpha(const QColor& color, double opacity) const {
    QColor result = color;
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QString KitHelpers::naira(double amount) {
    const bool negative = amount < 0;
    const QString fixed = QString::number(std::fabs(amount), 'f', 2);
    QString whole = fixed.left(fixed.size() - 3);
    // Runs from the right, so an insertion does not shift the positions still to come: 1234567
    // becomes 1234,567 and then 1,234,567. The sign is kept apart, so it is not counted as a
    // digit.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + QChar(0x20A6) + whole + fixed.right(3);
}

bool KitHelpers::isNairaText(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+\\-\\x{2212}]\\s*)?\\x{20A6}"));
    return pattern.match(text).hasMatch();
}

QString KitHelpers::escape(const QString& text) { return text.toHtmlEscaped(); }

QString KitHelpers::tr(const QString& english, const QString& hausa) const {
    return AppLocalizationsX::l10n(this)->text(english, hausa);
}

QUrl KitHelpers::imageSource(const QString& text) { return remoteImageSource(text); }

QUrl KitHelpers::assetUrl(const QString& relativePath) {
    const QString folder = DesignFonts::assetFolder();
    if (folder.isEmpty() || relativePath.isEmpty() || QDir::isAbsolutePath(relativePath)) return {};
    const QString path = QDir::cleanPath(QDir(folder).filePath(relativePath));
    // Compared after cleaning, when any ".." is already resolved; the added slash keeps a sibling
    // such as assets-old from passing for assets.
    if (!path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/'))) return {};
    return QUrl::fromLocalFile(path);
}

int KitHelpers::pagedRow(int key, int from, int count, int rowsPerPage) {
    if (count <= 0) return -1;
    const int page = std::max(1, rowsPerPage);
    const int start = std::clamp(from, -1, count - 1);
    int to = -1;
    switch (key) {
        case Qt::Key_PageDown:
            to = start < 0 ? page - 1 : start + page;
            break;
        case Qt::Key_PageUp:
            to = start < 0 ? 0 : start - page;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = count - 1;
            break;
        default:
            return -1;
    }
    // With 25 rows and 10 to a page, Page Down leads from -1 to row 9, and from 20 to 30, which is
    // held to 24; Page Up from 4 gives -6, held to 0.
    return std::clamp(to, 0, count - 1);
}

}  // namespace pazuno
