#pragma once
// The product question flow: one question per page in a fixed order, ending on a review
// from which the product is saved. A new product walks every question; an edit opens on
// the review, reopens single answers from there and comes back to it. The answers live
// in ProductFormController; this object keeps the page list, decides when the user may
// go on, moves between pages, words the notes and the review, and leaves the screen
// (asking first when answers would be lost).

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

#include "features/inventory/controllers/product_form_controller.h"
#include "features/inventory/models/stock_count.h"

namespace pazuno::inventory {

class ProductFlowState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(pazuno::inventory::ProductFormController* form READ form CONSTANT)
    Q_PROPERTY(QString routeId READ routeId WRITE setRouteId NOTIFY changed)
    Q_PROPERTY(QVariant routeExtra READ routeExtra WRITE setRouteExtra NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(int size READ size NOTIFY changed)
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY changed)
    Q_PROPERTY(int section READ section NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(bool backToReview READ backToReview NOTIFY changed)
    Q_PROPERTY(bool hasBottomButton READ hasBottomButton NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString offlineText READ offlineText NOTIFY changed)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(QString pageSubtitle READ pageSubtitle NOTIFY changed)
    Q_PROPERTY(QVariantList notes READ notes NOTIFY changed)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categories NOTIFY changed)
    Q_PROPERTY(QVariantList reviewRows READ reviewRows NOTIFY changed)
    Q_PROPERTY(QVariantList countingSizes READ countingSizesList NOTIFY changed)
    Q_PROPERTY(QStringList lowStockUnits READ lowStockUnits NOTIFY changed)
    Q_PROPERTY(QString lowStockUnitLabel READ lowStockUnitLabel NOTIFY changed)
    Q_PROPERTY(QString sizeName READ sizeName NOTIFY changed)

public:
    enum class Q {
        name,
        category,
        baseUnit,
        packs,
        packName,
        packQty,
        bigger,
        cost,
        sell,
        stock,
        lowStock,
        review
    };
    struct Page {
        Q question;
        int size = 0;
        bool operator==(const Page&) const = default;
    };

    explicit ProductFlowState(QObject* parent = nullptr);

    void classBegin() override {}
    // Opens the flow once the route's id and product are set.
    void componentComplete() override;
    // The same from C++ (tests).
    void open();

    [[nodiscard]] ProductFormController* form() const { return m_form; }
    [[nodiscard]] QString routeId() const { return m_routeId; }
    void setRouteId(const QString& id) { m_routeId = id; }
    [[nodiscard]] QVariant routeExtra() const { return m_routeExtra; }
    void setRouteExtra(const QVariant& extra) { m_routeExtra = extra; }

    [[nodiscard]] std::vector<Page> pages() const;
    [[nodiscard]] int step() const;
    [[nodiscard]] Page page() const;
    [[nodiscard]] QString question() const;
    [[nodiscard]] int size() const { return page().size; }
    [[nodiscard]] QString pageKey() const;
    [[nodiscard]] int section() const;
    [[nodiscard]] bool valid() const { return isValid(page()); }
    [[nodiscard]] bool isValid(const Page& page) const;
    [[nodiscard]] bool continuesSizes(const Page& page) const;
    [[nodiscard]] bool backToReview() const { return m_backToReview; }
    [[nodiscard]] bool hasBottomButton() const;
    [[nodiscard]] QString buttonLabel() const;
    [[nodiscard]] bool online() const;
    [[nodiscard]] bool saving() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString offlineText() const;
    [[nodiscard]] QString pageTitle() const;
    [[nodiscard]] QString pageSubtitle() const;
    // The notes under the page: maps of text and warning.
    [[nodiscard]] QVariantList notes() const;
    [[nodiscard]] QStringList suggestions() const;
    [[nodiscard]] QStringList categories() const;
    // The review's rows: label, value, question to reopen (empty: none), note, action.
    [[nodiscard]] QVariantList reviewRows() const;
    [[nodiscard]] QVariantList countingSizesList() const;
    [[nodiscard]] QStringList lowStockUnits() const;
    [[nodiscard]] QString lowStockUnitLabel() const;
    [[nodiscard]] QString sizeName() const;
    // Whether leaving would lose answers.
    [[nodiscard]] bool hasAnswers() const;

    // ---- moving
    Q_INVOKABLE void next();
    // Returns true when the screen should be left (the caller asks first when
    // hasAnswers(); see requestClose).
    Q_INVOKABLE void back();
    Q_INVOKABLE void goTo(const QString& question);
    Q_INVOKABLE void edit(const QString& question);
    // Leaving: asks through discardRequested when answers would be lost, else leaves.
    Q_INVOKABLE void requestClose();
    // Leaves without asking (the dialog's "Discard").
    Q_INVOKABLE void leave();

    // ---- choices of the pages
    Q_INVOKABLE void pickCategory(const QString& category);
    Q_INVOKABLE void pickBaseUnit(const QString& unit);
    Q_INVOKABLE void choosePacks(bool packs);
    Q_INVOKABLE void pickPackName(const QString& name);
    Q_INVOKABLE void chooseBigger(bool bigger);
    Q_INVOKABLE void skipLowStock();
    Q_INVOKABLE void pickLowStockUnit(const QString& label);
    // The opening stock's count boxes (StockCountBoxes draws them over countingSizes).
    Q_INVOKABLE QString countText(const QString& sizeName) const;
    Q_INVOKABLE void setCount(const QString& sizeName, const QString& text);
    [[nodiscard]] qint64 stockTotal() const;
    // Saves through the form; leaves on success.
    Q_INVOKABLE void save();
    Q_INVOKABLE void openAdjustStock();

    static QString questionName(Q q);

signals:
    void changed();
    // Ask before leaving: title, message (confirm "Discard", cancel "Keep going").
    void discardRequested(const QString& title, const QString& message);
    void left();
    // A count box changed (or was emptied).
    void totalChanged();

private:
    void normalise();
    void saveStock();
    void leaveThen(std::function<void()> then);
    void closeThen(std::function<void()> then);
    [[nodiscard]] std::vector<UnitDefinition> sizesForCounting() const;
    [[nodiscard]] std::optional<Q> questionFrom(const QString& name) const;

    QPointer<ProductFormController> m_form;
    QString m_routeId;
    QVariant m_routeExtra;
    int m_step = 0;
    bool m_backToReview = false;
    bool m_changed = false;
    bool m_opened = false;
    std::function<void()> m_afterLeave;
    // The opening stock's boxes; asking for a box makes it, hence mutable.
    mutable StockCount m_stockCount;
};

}  // namespace pazuno::inventory
