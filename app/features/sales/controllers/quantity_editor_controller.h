#pragma once
// QuantityEditorController: how much of one product goes into the cart, in which
// selling unit (the base unit or a packaging size) and at which price per
// selling unit.
//
// One controller serves one open editor and starts fresh with the next one.
// Counts are held in the selected unit (1.5 Cartons); stock and the cart line's
// quantity are in base units (count x the unit's conversion factor). Counts move
// in whole steps above 1 and in quarters, halves and three quarters below,
// only where they give whole base units. The price must stay above the cost of
// the selected unit. Confirming hands the choice to PosController::addItemToCart,
// which adds, merges or replaces the cart line and reports its own outcome.
//
// Everything the editor shows (labels, enabled states, the preset chips, the
// stock line) is derived here, so the screens only lay it out.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/submit_gate.h"
#include "features/inventory/models/inventory_model.h"
#include "features/sales/models/sale_item.h"

namespace pazuno {

class QuantityEditorController : public QObject, public RegistryLifecycle, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString productName READ productName NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(double unitQuantity READ unitQuantity NOTIFY changed)
    Q_PROPERTY(QString selectedUnit READ selectedUnit NOTIFY changed)
    Q_PROPERTY(QString priceError READ priceErrorText NOTIFY changed)
    Q_PROPERTY(QString quantityError READ quantityErrorText NOTIFY changed)
    Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
    Q_PROPERTY(QString quantityText READ quantityText NOTIFY changed)
    Q_PROPERTY(QVariantList unitChoices READ unitChoices NOTIFY changed)
    Q_PROPERTY(bool showsUnitChoice READ showsUnitChoice NOTIFY changed)
    Q_PROPERTY(QString priceLabel READ priceLabel NOTIFY changed)
    Q_PROPERTY(QString defaultPriceHint READ defaultPriceHint NOTIFY changed)
    Q_PROPERTY(bool showsPriceReset READ showsPriceReset NOTIFY changed)
    Q_PROPERTY(QString quantityLabel READ quantityLabel NOTIFY changed)
    Q_PROPERTY(bool canIncrement READ canIncrement NOTIFY changed)
    Q_PROPERTY(bool canDecrement READ canDecrement NOTIFY changed)
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    Q_PROPERTY(QString baseEquivalentText READ baseEquivalentText NOTIFY changed)
    Q_PROPERTY(QString stockText READ stockText NOTIFY changed)
    Q_PROPERTY(bool exceedsStock READ exceedsStock NOTIFY changed)
    Q_PROPERTY(double lineTotal READ lineTotal NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    // The signed-in user's role; by default the registered AuthController's current user.
    using RoleSource = std::function<std::optional<QString>()>;

    explicit QuantityEditorController(QObject* parent = nullptr);
    explicit QuantityEditorController(RoleSource role, QObject* parent = nullptr);
    ~QuantityEditorController() override;

    // Prepares the editor for the product (adding) or for its cart line (editing). The
    // work up to the unit fetch happens at once; the task completes when the units,
    // the selected unit and the price are in place.
    QCoro::Task<void> init(inventory::Product product,
                           std::optional<SaleItem> existingLine = std::nullopt);
    // For screens: the product of that id (the till's results or the loaded catalogue)
    // and, when editing, its cart line. False when no such product is known, or when a
    // product to add has no price the till may charge (PosController::mayOffer: the
    // refusal is shown and the editor stays empty).
    Q_INVOKABLE bool open(const QString& productId, bool editLine);
    // For screens holding the product's wire form (a product row's map); false as open.
    Q_INVOKABLE bool openProduct(const QVariantMap& product, bool editLine);

    // ---- state
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] const inventory::Product& product() const { return m_product; }
    [[nodiscard]] QString productName() const { return m_product.name.value_or(QString()); }
    [[nodiscard]] bool editing() const { return m_existingLine.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString submitLabel() const;
    [[nodiscard]] double unitQuantity() const { return m_unitQuantity; }
    [[nodiscard]] QString selectedUnit() const { return m_selectedUnit; }
    [[nodiscard]] const std::optional<QString>& priceError() const { return m_priceError; }
    [[nodiscard]] const std::optional<QString>& quantityError() const { return m_quantityError; }
    [[nodiscard]] QString priceErrorText() const { return m_priceError.value_or(QString()); }
    [[nodiscard]] QString quantityErrorText() const { return m_quantityError.value_or(QString()); }
    [[nodiscard]] const std::vector<inventory::UnitDefinition>& units() const { return m_units; }
    [[nodiscard]] QString priceText() const { return m_priceText; }
    [[nodiscard]] QString quantityText() const { return m_quantityText; }

    // ---- derived values
    // The entry of units named exactly selectedUnit, else the base unit with factor 1.
    [[nodiscard]] inventory::UnitDefinition currentUnit() const;
    [[nodiscard]] qint64 factor() const { return currentUnit().conversionFactor; }
    [[nodiscard]] double stock() const;
    [[nodiscard]] double unitCost() const;
    [[nodiscard]] double defaultPrice() const;
    // The price as typed, else the default price.
    [[nodiscard]] double price() const;
    [[nodiscard]] double baseQuantity() const { return m_unitQuantity * double(factor()); }
    [[nodiscard]] double lineTotal() const { return m_unitQuantity * price(); }
    [[nodiscard]] bool mayManagePrices() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool canIncrement() const;
    [[nodiscard]] bool canDecrement() const;
    [[nodiscard]] bool exceedsStock() const { return baseQuantity() > stock(); }
    [[nodiscard]] bool showsUnitChoice() const { return m_units.size() > 1; }
    [[nodiscard]] bool showsPriceReset() const;
    // [{name, label}] per unit: "Carton (24 Bottles)", "Bottle (base unit)".
    [[nodiscard]] QVariantList unitChoices() const;
    [[nodiscard]] QString priceLabel() const;
    [[nodiscard]] QString defaultPriceHint() const;
    [[nodiscard]] QString quantityLabel() const;
    // [{count, label, enabled, selected}] of the offered presets (none at factor 1).
    [[nodiscard]] QVariantList presets() const;
    // "= 12 Bottles", empty at factor 1.
    [[nodiscard]] QString baseEquivalentText() const;
    [[nodiscard]] QString stockText() const;

    // The next lower count: one less above 1, else the first of 0.75, 0.5, 0.25 below
    // the count that gives whole base units; none when there is none.
    static std::optional<double> nextLowerStep(qint64 factor, double count);
    // Prices are written whole when whole, else with two decimals (1500, 12.50).
    static QString priceTextOf(double price);
    // What the two fields keep of a typed text: the price only digits and points; the
    // count its longest leading run of digits with at most one point.
    Q_INVOKABLE static QString filterPriceText(const QString& text);
    Q_INVOKABLE static QString filterQuantityText(const QString& text);
    static constexpr double presetCounts[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 5};

    // ---- operations
    // Sets or clears the quantity error for the current count and unit.
    void validateQuantity();
    // Counts not above 0 are ignored; otherwise the count, its text, and validation.
    Q_INVOKABLE void setUnitQuantity(double count);
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();
    // The count field was edited.
    Q_INVOKABLE void onQuantityChanged(const QString& text);
    // Another selling unit: its default price replaces the typed one; the count stays.
    Q_INVOKABLE void onUnitChanged(const QString& unitName);
    // The price field was edited: its text and the price check.
    Q_INVOKABLE void onPriceChanged(const QString& text);
    // The default price of the current unit back into the field.
    Q_INVOKABLE void resetPrice();
    // When the editor is valid: hands the line to the till and asks to close; else false.
    // One line per opening: once handed over, every further submit (a second Enter
    // while the editor closes) is ignored.
    Q_INVOKABLE bool submit();

signals:
    void changed();
    // The editor's host closes the dialog or the sheet.
    void closeRequested();

private:
    void setPriceField(const QString& text);
    void setQuantityField(const QString& text);
    void setQuantityError(std::optional<QString> error);
    void setPriceError(std::optional<QString> error);
    [[nodiscard]] std::optional<inventory::UnitDefinition> unitNamedIgnoringCase(
        const QString& name) const;

    RoleSource m_role;
    inventory::Product m_product;
    std::optional<SaleItem> m_existingLine;
    bool m_ready = false;
    double m_unitQuantity = 1.0;
    QString m_selectedUnit;
    std::optional<QString> m_priceError;
    std::optional<QString> m_quantityError;
    std::vector<inventory::UnitDefinition> m_units;
    QString m_priceText;
    QString m_quantityText;
    SubmitGate m_submit;
};

}  // namespace pazuno
