#pragma once
// The answers of one product while the question-by-question product screen adds or edits
// it, and their save.
//
// Packaging sizes are a chain of rows: each row names a size and says how many of the
// next smaller size (the row it is counted in, or the base unit) it holds, so a size's
// factor to the base unit is the product of the counts along the chain. A built-in table
// suggests the base unit for a category and the usual count of a named size.
//
// Saving goes through the shared InventoryController: a new product in one call; an edit
// first brings the product's packaging units on the server in line with the rows and
// then updates the product. The unit save removes every outdated size before it adds any
// (a size whose factor changed is removed and added again): the server's unit list is
// keyed by name, and this order never leaves two sizes of one name. All of it is online
// only; the inventory controller refuses offline calls with its own messages.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/submit_gate.h"
#include "features/inventory/models/inventory_model.h"

namespace pazuno::inventory {

class InventoryController;

// One packaging size being edited.
struct UnitRowData {
    QString name;        // as typed
    QString factorText;  // how many of `countedIn` one of this size holds, as typed
    // The row this size is counted in; null means the base unit.
    std::weak_ptr<UnitRowData> countedIn;

    // The trimmed count read as a whole number; 0 when it is not one.
    [[nodiscard]] qint64 factor() const;
    // 0 when factor() is below 1; else factor() times the countedIn row's base factor
    // (recursively), or factor() alone when counted in the base unit.
    [[nodiscard]] qint64 baseFactor() const;
};

// The category presets: a base unit and the usual sizes of a category.
namespace CategoryUnitPresets {
// The first preset (in table order) whose lower-cased key contains the trimmed,
// lower-cased category or is contained in it; none for a blank category.
std::optional<UnitSuggestionConfig> getPresetForCategory(const QString& category);
}  // namespace CategoryUnitPresets

class ProductFormController : public QObject, public RegistryLifecycle, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY formChanged)
    Q_PROPERTY(QString stock READ stock WRITE setStock NOTIFY formChanged)
    Q_PROPERTY(QString costPrice READ costPrice WRITE setCostPrice NOTIFY formChanged)
    Q_PROPERTY(QString sellingPrice READ sellingPrice WRITE setSellingPrice NOTIFY formChanged)
    Q_PROPERTY(QString baseUnit READ baseUnit WRITE setBaseUnit NOTIFY formChanged)
    Q_PROPERTY(QString lowStock READ lowStock WRITE setLowStock NOTIFY formChanged)
    Q_PROPERTY(int unitsRevision READ unitsRevision NOTIFY formChanged)
    Q_PROPERTY(bool sellsInPacks READ sellsInPacks NOTIFY formChanged)
    Q_PROPERTY(bool allowOnMarketplace READ allowOnMarketplace WRITE setAllowOnMarketplace NOTIFY
                   formChanged)
    Q_PROPERTY(QString openingStockUnitName READ openingStockUnitName WRITE setOpeningStockUnitName
                   NOTIFY formChanged)
    Q_PROPERTY(
        QString lowStockUnitName READ lowStockUnitName WRITE setLowStockUnitName NOTIFY formChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY formChanged)
    Q_PROPERTY(bool baseUnitLocked READ baseUnitLocked NOTIFY formChanged)
    Q_PROPERTY(QString baseUnitText READ baseUnitText NOTIFY formChanged)

public:
    ProductFormController();
    ~ProductFormController() override;

    void onClose() override;

    // Fills every answer from the product, or clears them for a new one.
    void init(const std::optional<Product>& product);
    Q_INVOKABLE void resetForm() { init(std::nullopt); }

    // ---- answers
    [[nodiscard]] bool isEditing() const { return m_isEditing; }
    [[nodiscard]] const std::optional<Product>& product() const { return m_product; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& v);
    [[nodiscard]] QString category() const { return m_category; }
    void setCategory(const QString& v);
    [[nodiscard]] QString stock() const { return m_stock; }
    void setStock(const QString& v);
    [[nodiscard]] QString costPrice() const { return m_cost; }
    void setCostPrice(const QString& v);
    [[nodiscard]] QString sellingPrice() const { return m_sell; }
    void setSellingPrice(const QString& v);
    // Every change raises unitsRevision.
    [[nodiscard]] QString baseUnit() const { return m_baseUnit; }
    void setBaseUnit(const QString& v);
    [[nodiscard]] QString lowStock() const { return m_lowStock; }
    void setLowStock(const QString& v);
    [[nodiscard]] int unitsRevision() const { return m_unitsRevision; }
    [[nodiscard]] bool sellsInPacks() const { return m_sellsInPacks; }
    [[nodiscard]] bool allowOnMarketplace() const { return m_allowOnMarketplace; }
    void setAllowOnMarketplace(bool v);
    [[nodiscard]] QString openingStockUnitName() const { return m_openingStockUnitName; }
    void setOpeningStockUnitName(const QString& v);
    [[nodiscard]] QString lowStockUnitName() const { return m_lowStockUnitName; }
    void setLowStockUnitName(const QString& v);
    [[nodiscard]] const std::optional<QString>& presetBaseUnit() const { return m_presetBaseUnit; }

    // ---- rows
    [[nodiscard]] const std::vector<std::shared_ptr<UnitRowData>>& unitRows() const {
        return m_rows;
    }
    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }
    Q_INVOKABLE QString rowName(int i) const;
    Q_INVOKABLE void setRowName(int i, const QString& name);
    Q_INVOKABLE QString rowFactorText(int i) const;
    Q_INVOKABLE void setRowFactorText(int i, const QString& text);
    Q_INVOKABLE qint64 rowFactor(int i) const;
    Q_INVOKABLE qint64 rowBaseFactor(int i) const;
    // The trimmed name of the row i is counted in, or the base unit text.
    Q_INVOKABLE QString rowCountedInName(int i) const;

    // Rebuilds the rows from stored sizes as a chain (see the .cpp).
    void loadUnitRows(const std::optional<std::vector<UnitDefinition>>& units,
                      const QString& baseUnit);
    Q_INVOKABLE void addUnitRow();
    void onUnitRowChanged();
    // The sizes the rows define, largest first.
    [[nodiscard]] std::vector<UnitDefinition> unitsFromRows() const;
    // The trimmed base unit text, or "Unit" when blank.
    [[nodiscard]] QString baseUnitText() const;

    // ---- derived
    [[nodiscard]] std::vector<UnitDefinition> getEffectiveUnits() const;
    [[nodiscard]] std::vector<UnitDefinition> getAvailableUnits() const;
    [[nodiscard]] UnitDefinition openingStockUnit() const;
    [[nodiscard]] bool baseUnitLocked() const;
    [[nodiscard]] std::optional<qint64> usualCountFor(int index, const QString& name) const;

    // ---- choices
    Q_INVOKABLE void onCategoryPicked(const QString& category);
    Q_INVOKABLE void keepSizesUpTo(int index);
    // Appends an empty row counted in the current last row; returns its index.
    Q_INVOKABLE int addBiggerSize();
    Q_INVOKABLE void chooseSellsInPacks(bool value);
    Q_INVOKABLE void logStep(const QString& step);

    // ---- saving
    // Saves; on success resets the form and calls close (the screen's own pop, skipped by
    // the caller when the screen has gone). On failure every answer stays. One save at a
    // time: a call while one is under way is ignored (false, nothing sent).
    QCoro::Task<bool> submitProduct(std::function<void()> close = {});
    [[nodiscard]] bool submitting() const { return m_submit.busy(); }
    QCoro::Task<bool> saveUnitChanges(QString productId, std::vector<UnitDefinition> units);
    // A price for its field: empty for none or 0; naira and kobo ("1500.00", "12.50") when
    // that reads back as the same price, else the number's own text.
    static QString formatAmountText(const std::optional<Number>& amount);

signals:
    void formChanged();
    void submittingChanged();

private:
    void bump();
    [[nodiscard]] InventoryController* inventory() const;

    bool m_isEditing = false;
    std::optional<Product> m_product;
    QString m_name, m_category, m_stock, m_cost, m_sell, m_baseUnit, m_lowStock;
    std::vector<std::shared_ptr<UnitRowData>> m_rows;
    int m_unitsRevision = 0;
    bool m_sellsInPacks = false;
    bool m_allowOnMarketplace = true;
    QString m_openingStockUnitName = QStringLiteral("Unit");
    QString m_lowStockUnitName = QStringLiteral("Unit");
    std::optional<QString> m_presetBaseUnit;
    SubmitGate m_submit{[this] { emit submittingChanged(); }};
};

}  // namespace pazuno::inventory
