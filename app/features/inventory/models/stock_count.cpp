/*
 * Supports counting stock by size and describing past adjustments. countingSizes decides which
 * boxes exist and in what order, StockCount holds what was typed in them, and total turns that
 * into base units using the same size list. The phrase helpers choose wording by language prefix,
 * and historyLine combines them with the numbers of a stored adjustment.
 */
#include "features/inventory/models/stock_count.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace pazuno::inventory {

using namespace record_json;

namespace {

// A prefix match, so regional codes such as ha_NG count too.
bool isHausa(const QString& language) { return language.startsWith(QLatin1String("ha")); }

const QChar minusSign(0x2212);

// 2 and 2.5 as they came.
QString plainNumber(const Number& value) { return jsonText(value.toJson()); }

}  // namespace

std::vector<UnitDefinition> countingSizes(const std::vector<UnitDefinition>& sizes,
                                          const QString& baseUnit) {
    const QString base = baseUnit.toLower();
    std::vector<UnitDefinition> out;
    for (const auto& size : sizes)
        if (size.conversionFactor >= 2 && size.name.toLower() != base) out.push_back(size);
    // Every size kept above has a factor of at least 2, so this entry with factor 1 ends up last
    // after the descending sort.
    out.emplace_back(baseUnit, 1);
    std::stable_sort(out.begin(), out.end(), [](const UnitDefinition& a, const UnitDefinition& b) {
        return a.conversionFactor > b.conversionFactor;
    });
    return out;
}

QString unitPlural(const QString& language, const QString& unitName) {
    if (language.startsWith(QLatin1String("en"))) return pluralUnitName(unitName);
    return unitName.trimmed();
}

QString countPhrase(const QString& language, qint64 count, const QString& unitName) {
    if (isHausa(language)) return unitName + QLatin1Char(' ') + QString::number(count);
    return QString::number(count) + QLatin1Char(' ') +
           (count == 1 ? unitName : unitName + QLatin1Char('s'));
}

QStringList addReasons(const QString& language) {
    if (isHausa(language))
        return {QStringLiteral("An sake sayo daga mai kawo kaya"),
                QStringLiteral("Abokin ciniki ya dawo da shi"),
                QStringLiteral("Gyaran ƙidayar kaya")};
    return {QStringLiteral("Restocked from supplier"), QStringLiteral("Returned by customer"),
            QStringLiteral("Stock count correction")};
}

QStringList removeReasons(const QString& language) {
    if (isHausa(language))
        return {QStringLiteral("Ya lalace"), QStringLiteral("Ya wuce wa'adi"),
                QStringLiteral("Gyaran ƙidayar kaya")};
    return {QStringLiteral("Damaged"), QStringLiteral("Expired"),
            QStringLiteral("Stock count correction")};
}

// The index operator inserts a missing key, which is why this method and total() cannot be const.
// Lower-casing here and in setText makes "Carton" and "carton" share one box.
QString StockCount::text(const QString& sizeName) { return m_boxes[sizeName.toLower()]; }

bool StockCount::setText(const QString& sizeName, const QString& text) {
    QString kept;
    // Filters instead of refusing: "12a3" is kept as "123" and the method returns false, telling
    // the caller that the kept text differs from the given one.
    for (const QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9') && kept.size() < maxDigits) kept += ch;
    m_boxes[sizeName.toLower()] = kept;
    return kept == text;
}

qint64 StockCount::total(const std::vector<UnitDefinition>& sizes) {
    qint64 sum = 0;
    // With 2 in a box of factor 24 and 5 in the base box, the sum is 48 + 5 = 53. Reading through
    // text() also creates a box for each size not seen before, so boxCount() can grow here.
    for (const auto& size : sizes) {
        bool ok = false;
        const qint64 count = text(size.name).trimmed().toLongLong(&ok);
        if (ok) sum += count * size.conversionFactor;
    }
    return sum;
}

void StockCount::clear() {
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) it.value().clear();
}

void StockCount::dispose() { m_boxes.clear(); }

HistoryLine historyLine(const QString& language, const StockAdjustment& entry,
                        const QString& baseUnit) {
    const bool added = entry.type == QStringLiteral("add");
    const qint64 quantity = entry.quantity ? entry.quantity->toWhole() : 0;
    HistoryLine line;
    // Every type other than "add" is shown as a removal.
    line.change = added ? QStringLiteral("+") : QString(minusSign);
    const bool inSize = entry.unitName && !entry.unitName->isEmpty() && entry.unitQuantity &&
                        entry.unitQuantity->toDouble() > 0;
    // The size wording needs both a name and a positive amount; otherwise the line falls back to
    // the base unit count. In Hausa an addition of 2 Carton worth 48 reads "+2 Carton (Bottle
    // 48)".
    if (inSize) {
        line.change += plainNumber(*entry.unitQuantity) + QLatin1Char(' ') + *entry.unitName +
                       QStringLiteral(" (") + countPhrase(language, quantity, baseUnit) +
                       QLatin1Char(')');
    } else {
        line.change += countPhrase(language, quantity, baseUnit);
    }
    if (entry.previousQuantity && entry.newQuantity) {
        line.movement = plainNumber(*entry.previousQuantity) + QStringLiteral(" → ") +
                        plainNumber(*entry.newQuantity) + QLatin1Char(' ') + baseUnit;
    }
    return line;
}

QString historyDateTime(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return QStringLiteral("—");
    QDateTime time = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(text->trimmed(), Qt::ISODate);
    if (!time.isValid()) return *text;
    // The English locale is fixed so that month names and AM/PM do not follow the device's
    // settings.
    return QLocale(QLocale::English)
        .toString(time.toLocalTime(), QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

}  // namespace pazuno::inventory
