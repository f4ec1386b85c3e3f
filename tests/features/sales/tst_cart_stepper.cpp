// The cart line's stepper: one selling unit more or less per tap, the half step for
// selling units of more than one base unit, removal at the bottom, the stock refusal
// with its toast, and the cart label.

#include <QtTest>

#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/sales/controllers/cart_stepper.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/sales_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

// `base` is the amount in base units and `count` the amount in selling units. Neither is derived
// from the other, so a caller has to pass a matching pair: 48 and 2 describe a Carton of 24. The
// product id is fixed to "p1", the id the step tests pass to the stepper.
SaleItem line(double base, double count, const QString& unit, double unitPrice) {
    SaleItem item;
    item.productId = QStringLiteral("p1");
    item.productName = QStringLiteral("Malt");
    item.quantity = base;
    item.unitQuantity = count;
    item.unit = unit;
    item.unitPrice = unitPrice;
    item.costPrice = 1;
    return item;
}

}  // namespace

class TestCartStepper : public QObject {
    Q_OBJECT
    FakeClock m_clock;
    std::shared_ptr<ToastCenter> m_toasts;
    // Declared before m_sales, so that the controller is destroyed first even where cleanup() has
    // not run.
    std::unique_ptr<EmptySalesServer> m_server;
    std::unique_ptr<SalesController> m_sales;

    int m_toastsBefore = 0;
    // The toasts shown since the cart was filled (adding says so itself).
    QStringList toasts() const {
        QStringList out;
        const QVariantList all = m_toasts->toasts();
        // Starting at the remembered count skips the toast that fill() caused. This relies on
        // newer toasts standing at the end of the list.
        for (qsizetype i = m_toastsBefore; i < all.size(); ++i)
            out << all[i].toMap().value("title").toString();
        return out;
    }
    // The 1e9 is far above any quantity in the rows, so stock plays no part in filling the cart.
    // The toast count is taken after the add; taken before it, the add's own toast would show up
    // in toasts().
    void fill(const SaleItem& l) {
        m_sales->addToCart(l, 1e9, QStringLiteral("Bottle"));
        m_toastsBefore = int(m_toasts->toasts().size());
    }
    // The cart's one line as "count unit = base", or "none".
    QString cart() const {
        if (m_sales->cartItems().empty()) return QStringLiteral("none");
        const SaleItem& l = m_sales->cartItems().front();
        // QString::number drops trailing zeros, so 12.0 reads "12" and 1.5 reads "1.5" in the
        // expected strings.
        return CartStepper::cartLabel(l.unitQuantity, l.unit) + QStringLiteral(" = ") +
               QString::number(l.quantity);
    }

private slots:
    void init() {
        registry().clear();
        m_toasts = std::make_shared<ToastCenter>(m_clock);
        m_toasts->attachHost();
        registry().put<ToastCenter>(m_toasts);
        resetVisibleToasts();
        // Needed by a test that never calls fill(): its toasts() then counts from the first toast.
        m_toastsBefore = 0;
        // The constructor registers an ApiClient for its own address, so it has to run after the
        // registry is cleared and before the controller is created.
        m_server = std::make_unique<EmptySalesServer>(m_clock);
        m_sales = std::make_unique<SalesController>(m_clock);
    }
    // Tears down in the reverse of init(): the controller, then the registry with its ApiClient,
    // and last the server which that client points at.
    void cleanup() {
        m_sales.reset();
        registry().clear();
        m_server.reset();
    }

    void cartLabel_data() {
        QTest::addColumn<double>("count");
        QTest::addColumn<bool>("hausa");
        QTest::addColumn<QString>("label");
        QTest::newRow("one") << 1.0 << false << "1 Pack";
        QTest::newRow("one and a half") << 1.5 << false << "1.5 Packs";
        QTest::newRow("two") << 2.0 << false << "2 Packs";
        // Less than one still takes the plural; in these rows only exactly 1 goes without the
        // ending.
        QTest::newRow("half") << 0.5 << false << "0.5 Packs";
        // Hausa never adds a plural ending.
        QTest::newRow("hausa two") << 2.0 << true << "2 Pack";
        QTest::newRow("hausa one") << 1.0 << true << "1 Pack";
    }
    void cartLabel() {
        QFETCH(double, count);
        QFETCH(bool, hausa);
        QFETCH(QString, label);
        QCOMPARE(CartStepper::cartLabel(count, QStringLiteral("Pack"), hausa), label);
    }

    // Each step down from the first line, until the line is gone.
    void stepsDown_data() {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("unit");
        // The expected cart() text after each decrement, in order, with "none" once the line is
        // gone.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("2 Cartons of 24")
            << 48.0 << 2.0 << "Carton" << QStringList{"1 Carton = 24", "0.5 Cartons = 12", "none"};
        // 3 / 3 gives one base unit per Bottle, so 1 Bottle goes straight to removal.
        QTest::newRow("3 base units: no half step")
            << 3.0 << 3.0 << "Bottle" << QStringList{"2 Bottles = 2", "1 Bottle = 1", "none"};
        // 3 / 1 gives three base units per Pack, so the half step leaves a fractional base
        // quantity, 1.5.
        QTest::newRow("a Pack of 3 halves to 1.5 base units")
            << 3.0 << 1.0 << "Pack" << QStringList{"0.5 Packs = 1.5", "none"};
        QTest::newRow("half a Carton goes") << 12.0 << 0.5 << "Carton" << QStringList{"none"};
        // 36 / 1.5 = 24 per Carton. A whole unit comes off first, leaving 0.5 Cartons or 12 base
        // units, and the next step removes the line.
        QTest::newRow("1.5 Cartons: one down, then half")
            << 36.0 << 1.5 << "Carton" << QStringList{"0.5 Cartons = 12", "none"};
    }
    void stepsDown() {
        QFETCH(double, base);
        QFETCH(double, count);
        QFETCH(QString, unit);
        QFETCH(QStringList, steps);
        fill(line(base, count, unit, 100));
        for (const QString& expected : steps) {
            CartStepper::decrement(*m_sales, QStringLiteral("p1"));
            QCOMPARE(cart(), expected);
            const double total =
                m_sales->cartItems().empty() ? 0 : m_sales->cartItems().front().totalRevenue();
            // The controller's total has to follow every step, down to 0 when the line is removed.
            QCOMPARE(m_sales->cartTotal(), total);
        }
        QVERIFY(toasts().isEmpty());
    }

    void stepUp_data() {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("toast");
        // Stock is compared in base units: 48 + 24 = 72 is over 60, so the line stays as it was.
        QTest::newRow("2 Cartons of 24, 60 in stock: 72 refused")
            << 48.0 << 2.0 << 60.0 << "2 Cartons = 48"
            << "Only 60 left in stock.";
        // 24 + 24 = 48 equals the stock and is allowed; only going above it is refused.
        QTest::newRow("1 Carton of 24, 48 in stock: exactly the stock")
            << 24.0 << 1.0 << 48.0 << "2 Cartons = 48"
            << "";
        // The step up from a half adds a whole unit: 12 + 24 = 36 base units.
        QTest::newRow("half a Carton steps to 1.5") << 12.0 << 0.5 << 60.0 << "1.5 Cartons = 36"
                                                    << "";
        // One base unit per Carton here, so the step would reach 3, over 2.5. The toast must show
        // the fraction unrounded.
        QTest::newRow("fractional stock in the toast") << 2.0 << 2.0 << 2.5 << "2 Cartons = 2"
                                                       << "Only 2.5 left in stock.";
    }
    void stepUp() {
        QFETCH(double, base);
        QFETCH(double, count);
        QFETCH(double, stock);
        QFETCH(QString, after);
        QFETCH(QString, toast);
        fill(line(base, count, QStringLiteral("Carton"), 2400));
        const bool stepped = CartStepper::increment(*m_sales, QStringLiteral("p1"), stock);
        // An empty `toast` column also stands for an accepted step, so the return value is checked
        // against it.
        QCOMPARE(stepped, toast.isEmpty());
        QCOMPARE(cart(), after);
        // The price is per selling unit, which holds for both outcomes: 2 x 2400 = 4800 after a
        // refusal, 1.5 x 2400 = 3600 after the half Carton's step.
        QCOMPARE(m_sales->cartTotal(), m_sales->cartItems().front().unitQuantity * 2400);
        QCOMPARE(toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        // Unit, price and the rest of the line are kept.
        QCOMPARE(m_sales->cartItems().front().unit, QStringLiteral("Carton"));
        QCOMPARE(m_sales->cartItems().front().unitPrice, 2400.0);
    }

    // The limit: the loaded product's stock, else (not loaded, or no quantity) the line's
    // own quantity, so the plus of an unloaded line always refuses.
    void stockLimitAndLinesGone() {
        const SaleItem l = line(48, 2, QStringLiteral("Carton"), 100);
        inventory::Product loaded;
        loaded.id = QStringLiteral("p1");
        loaded.quantity = 60;
        inventory::Product other;
        other.id = QStringLiteral("p2");
        other.quantity = 500;
        // The product is matched by id and not by position: p2 with 500 comes first, yet the limit
        // is p1's 60.
        QCOMPARE(CartStepper::stockLimit(l, {other, loaded}), 60.0);
        QCOMPARE(CartStepper::stockLimit(l, {other}), 48.0);
        loaded.quantity.reset();
        QCOMPARE(CartStepper::stockLimit(l, {loaded}), 48.0);

        // A product without a line: nothing is written back, nothing is said.
        QVERIFY(CartStepper::increment(*m_sales, QStringLiteral("p1"), 100));
        CartStepper::decrement(*m_sales, QStringLiteral("p1"));
        QVERIFY(m_sales->cartItems().empty());
        // The controller is new from init() and nothing was added, so a revision above 0 would
        // mean that a step had written to the cart. The increment above still returned true, since
        // true means "not refused", not "changed".
        QCOMPARE(m_sales->cartRevision(), 0);
        QVERIFY(toasts().isEmpty());
    }
};

PAZUNO_TEST_MAIN(TestCartStepper)
#include "tst_cart_stepper.moc"
