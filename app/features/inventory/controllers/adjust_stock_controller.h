#pragma once
// The state of the adjust-stock screen: the product being adjusted, the direction,
// the sizes it is counted in and their count boxes, the reason, the amount in base
// units with the stock it leads to, and the product's adjustment history. All checks
// live here; the screen draws these properties and forwards the user's actions.
//
// The one InventoryController records the change (made and registered when none is).

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/single_flight.h"
#include "core/utils/submit_gate.h"
#include "features/inventory/models/inventory_model.h"
#include "features/inventory/models/stock_count.h"

namespace pazuno::inventory {

class InventoryController;

class AdjustStockController : public QObject, public RegistryLifecycle, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool hasProduct READ hasProduct NOTIFY productChanged)
    Q_PROPERTY(QString productId READ productId NOTIFY productChanged)
    Q_PROPERTY(QString productName READ productName NOTIFY productChanged)
    Q_PROPERTY(QString productCategory READ productCategory NOTIFY productChanged)
    Q_PROPERTY(QString baseUnit READ baseUnit NOTIFY productChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY typeChanged)
    Q_PROPERTY(QVariantList units READ unitsForView NOTIFY unitsChanged)
    Q_PROPERTY(QStringList sizeChips READ sizeChips NOTIFY unitsChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY totalChanged)
    Q_PROPERTY(qint64 currentStock READ currentStock NOTIFY productChanged)
    Q_PROPERTY(qint64 projectedStock READ projectedStock NOTIFY totalChanged)
    Q_PROPERTY(QString currentStockText READ currentStockText NOTIFY displayChanged)
    Q_PROPERTY(QString previewText READ previewText NOTIFY displayChanged)
    Q_PROPERTY(QString previewNote READ previewNote NOTIFY displayChanged)
    Q_PROPERTY(bool removesTooMuch READ removesTooMuch NOTIFY displayChanged)
    Q_PROPERTY(QString reasonText READ reasonText WRITE setReasonText NOTIFY reasonChanged)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY reasonChanged)
    Q_PROPERTY(QStringList reasonSuggestions READ reasonSuggestions NOTIFY typeChanged)
    Q_PROPERTY(QVariantList history READ historyForView NOTIFY historyChanged)
    Q_PROPERTY(bool isLoadingHistory READ isLoadingHistory NOTIFY historyChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY savingChanged)

public:
    explicit AdjustStockController(QObject* parent = nullptr);
    ~AdjustStockController() override;

    void onClose() override;

    // ---- state
    [[nodiscard]] const std::optional<Product>& product() const { return m_product; }
    [[nodiscard]] bool hasProduct() const { return m_product.has_value(); }
    [[nodiscard]] QString productId() const;
    [[nodiscard]] QString productName() const;
    [[nodiscard]] QString productCategory() const;
    [[nodiscard]] QString baseUnit() const;
    [[nodiscard]] QString type() const { return m_type; }
    void setType(const QString& type);
    [[nodiscard]] bool adding() const { return m_type == QLatin1String("add"); }
    [[nodiscard]] const std::vector<UnitDefinition>& units() const { return m_units; }
    [[nodiscard]] qint64 total() const { return m_total; }
    [[nodiscard]] qint64 currentStock() const;
    [[nodiscard]] qint64 projectedStock() const;
    [[nodiscard]] const std::vector<StockAdjustment>& adjustmentHistory() const {
        return m_history;
    }
    [[nodiscard]] bool isLoadingHistory() const { return m_isLoadingHistory; }
    [[nodiscard]] bool isSaving() const;
    [[nodiscard]] StockCount& stockCount() { return m_stockCount; }
    [[nodiscard]] QString reasonText() const { return m_reason; }
    void setReasonText(const QString& text);
    [[nodiscard]] QString reasonError() const { return m_reasonError; }
    [[nodiscard]] QStringList reasonSuggestions() const;

    // ---- what the screen prints
    [[nodiscard]] QVariantList unitsForView() const;
    [[nodiscard]] QStringList sizeChips() const;
    [[nodiscard]] QString currentStockText() const;
    [[nodiscard]] QString previewText() const;
    [[nodiscard]] QString previewNote() const;
    [[nodiscard]] bool removesTooMuch() const { return projectedStock() < 0; }
    [[nodiscard]] QVariantList historyForView() const;

    // ---- actions
    void init(const Product& product);
    // The screen's opening: the routed product (the route's extra when it is this
    // product, else the loaded product with the path's id); with none the state stays.
    Q_INVOKABLE void open(const QVariant& extra, const QString& pathId);
    // A type chosen on screen: a reason that is one of the other direction's suggestions
    // only is cleared; the counts stay.
    Q_INVOKABLE void chooseType(const QString& type);
    Q_INVOKABLE QString countText(const QString& sizeName);
    // The count box's new text (digits only, at most nine are kept); the amount follows.
    Q_INVOKABLE void setCount(const QString& sizeName, const QString& text);
    Q_INVOKABLE void refreshHistory();
    // Validates and records; emits saved() after success (the screen closes then).
    Q_INVOKABLE void save();

    QCoro::Task<> loadUnits();
    QCoro::Task<> fetchAdjustmentHistory();
    qint64 onCountChanged();
    // validateForm: the screen's form check of the reason field (a caller that skips the
    // form sends the default reason for a blank one).
    QCoro::Task<bool> submit(bool validateForm = true);

signals:
    void productChanged();
    void typeChanged();
    void unitsChanged();
    void totalChanged();
    void displayChanged();
    void reasonChanged();
    void historyChanged();
    void savingChanged();
    void saved();

private:
    void setTotal(qint64 total);
    void setUnits(std::vector<UnitDefinition> units);
    void setHistoryLoading(bool loading);
    [[nodiscard]] bool anySizeAboveOne() const;
    [[nodiscard]] QString stockText(qint64 quantity, bool withTotal) const;
    InventoryController& inventory();

    std::optional<Product> m_product;
    QString m_type = QStringLiteral("add");
    std::vector<UnitDefinition> m_units;
    qint64 m_total = 0;
    std::vector<StockAdjustment> m_history;
    bool m_isLoadingHistory = false;
    StockCount m_stockCount;
    QString m_reason;
    QString m_reasonError;
    QMetaObject::Connection m_savingWatch;
    // The sizes the server gave for the product opened (asked once per opening, however
    // many times they are laid out again), and the request while it runs.
    std::optional<std::vector<UnitDefinition>> m_fetchedUnits;
    std::shared_ptr<SingleFlight<std::vector<UnitDefinition>>> m_unitsFetch;
    // Shut while a change is being saved: one change per press of Save or Enter.
    SubmitGate m_submit{[this] { emit savingChanged(); }};
};

}  // namespace pazuno::inventory
