#pragma once
// What the stock-adjustment form counts with: the sizes a product is counted in
// (largest first, the base unit last), the count boxes' texts and their total in
// base units, the reason suggestions, and the phrases its preview and history print.
// Pure helpers; no screen state.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "features/inventory/models/inventory_model.h"
#include "features/inventory/models/unit_definition.h"

namespace pazuno::inventory {

// The sizes of factor 2 or more whose name is not the base unit's (ignoring case), in
// their order, then the base unit with factor 1; sorted by factor, largest first (equal
// factors keep their order). The base unit always comes last and only once.
std::vector<UnitDefinition> countingSizes(const std::vector<UnitDefinition>& sizes,
                                          const QString& baseUnit);

// The label of a count box: the English plural, or in Hausa the name unchanged (trimmed).
QString unitPlural(const QString& language, const QString& unitName);

// "1 Bottle", "24 Bottles"; in Hausa the name then the count.
QString countPhrase(const QString& language, qint64 count, const QString& unitName);

// The reason suggestions of each direction, in their order.
QStringList addReasons(const QString& language);
QStringList removeReasons(const QString& language);
inline const QString& defaultStockReason() {
    static const QString text = QStringLiteral("Manual stock adjustment");
    return text;
}

// The texts of the count boxes, one per size name ignoring case. A box exists from the
// first time it is asked for until clear() or dispose().
class StockCount {
public:
    static constexpr int maxDigits = 9;

    // The box's text ("" for a box not made yet; asking makes it).
    QString text(const QString& sizeName);
    // Keeps only what a count box accepts: digits, at most nine. Returns whether the
    // text was taken as given.
    bool setText(const QString& sizeName, const QString& text);
    // Each size's count times its factor, summed; an empty or unreadable box counts 0.
    qint64 total(const std::vector<UnitDefinition>& sizes);
    // Every box emptied (the boxes stay).
    void clear();
    // Every box gone.
    void dispose();
    [[nodiscard]] int boxCount() const { return int(m_boxes.size()); }

private:
    QHash<QString, QString> m_boxes;
};

// One line of the stock history: "+2 Carton (48 Bottles)" or "−1 Bottle", and the chip
// "10 → 15 Bottle" when the entry carries both quantities.
struct HistoryLine {
    QString change;
    QString movement;  // empty when the entry lacks either quantity
};
HistoryLine historyLine(const QString& language, const StockAdjustment& entry,
                        const QString& baseUnit);

// An ISO-8601 time written "05 Mar 2026, 02:30 PM" in local time; "—" for none or blank;
// an unreadable text as it came.
QString historyDateTime(const std::optional<QString>& text);

}  // namespace pazuno::inventory
