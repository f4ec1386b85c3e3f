#pragma once
// A cart line: a product counted in one selling unit. quantity is in base
// units; unitQuantity is the count in the selling unit and unitPrice the price
// of one selling unit, so the line's revenue is unitQuantity x unitPrice.

#include <QString>
#include <optional>

#include "core/utils/json.h"

namespace pazuno {

struct SaleItem {
    QString productId;
    QString productName;
    double quantity = 0;   // base units
    double unitPrice = 0;  // per selling unit
    double costPrice = 0;
    QString unit;             // selling-unit name
    double unitQuantity = 0;  // count in the selling unit

    [[nodiscard]] double totalRevenue() const { return unitQuantity * unitPrice; }
    // Keeps the id, the name and the cost price.
    [[nodiscard]] SaleItem copyWith(double newQuantity, double newUnitQuantity,
                                    std::optional<QString> newUnit = std::nullopt,
                                    std::optional<double> newUnitPrice = std::nullopt) const {
        SaleItem copy = *this;
        copy.quantity = newQuantity;
        copy.unitQuantity = newUnitQuantity;
        if (newUnit) copy.unit = *newUnit;
        if (newUnitPrice) copy.unitPrice = *newUnitPrice;
        return copy;
    }
    // The seven keys in field order; an empty unit is written as null. Cart lines are
    // never read back from JSON.
    [[nodiscard]] Json toJson() const {
        Json out = Json::object();
        out["productId"] = productId.toStdString();
        out["productName"] = productName.toStdString();
        out["quantity"] = quantity;
        out["unitPrice"] = unitPrice;
        out["costPrice"] = costPrice;
        out["unit"] = unit.isEmpty() ? Json(nullptr) : Json(unit.toStdString());
        out["unitQuantity"] = unitQuantity;
        return out;
    }
    friend bool operator==(const SaleItem&, const SaleItem&) = default;
};

}  // namespace pazuno
