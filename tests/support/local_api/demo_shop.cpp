// The demo shop: a small Lagos provisions store with its three staff accounts.

#include "support/local_api/local_api.h"

namespace pazuno::test {

namespace {

// Row order matters: seedDemoShop picks products for its sales by their position in the table, so
// add new rows at the end. packFactor is the number of base units in one pack and is not read when
// packName is null. Some rows start below their lowStock on purpose of the data they give: SNK-001
// has 3 against 24, and SNK-004 has none at all.
struct DemoProduct {
    const char* name;
    const char* category;
    const char* sku;
    const char* baseUnit;
    qint64 quantity;
    double cost;
    double price;
    const char* packName;  // nullptr: sold in the base unit only
    int packFactor;
    qint64 lowStock;
};

// Prices in naira per base unit; quantities in base units.
const DemoProduct kProducts[] = {
    {"Coca-Cola 50cl", "Drinks", "DRK-001", "Bottle", 144, 180, 250, "Carton", 12, 24},
    {"Fanta Orange 50cl", "Drinks", "DRK-002", "Bottle", 96, 180, 250, "Carton", 12, 24},
    {"Sprite 50cl", "Drinks", "DRK-003", "Bottle", 60, 180, 250, "Carton", 12, 24},
    {"Eva Table Water 75cl", "Drinks", "DRK-004", "Bottle", 240, 120, 200, "Pack", 12, 36},
    {"Malta Guinness Can", "Drinks", "DRK-005", "Can", 48, 420, 550, "Carton", 24, 24},
    {"Hollandia Yoghurt 1L", "Drinks", "DRK-006", "Bottle", 18, 1450, 1800, "Carton", 6, 6},
    {"Peak Milk Tin 160g", "Dairy", "DAI-001", "Tin", 96, 520, 650, "Carton", 48, 24},
    {"Three Crowns Milk Sachet", "Dairy", "DAI-002", "Sachet", 300, 95, 130, "Bag", 50, 50},
    {"Milo Refill 400g", "Beverages", "BEV-001", "Pack", 30, 2300, 2800, "Carton", 12, 10},
    {"Lipton Yellow Label", "Beverages", "BEV-002", "Box", 40, 900, 1200, nullptr, 1, 10},
    {"Nescafe Classic Sachet", "Beverages", "BEV-003", "Sachet", 200, 45, 70, "Strip", 20, 40},
    {"Golden Penny Spaghetti", "Food", "FOD-001", "Pack", 120, 850, 1000, "Carton", 20, 20},
    {"Indomie Chicken 70g", "Food", "FOD-002", "Piece", 400, 190, 250, "Carton", 40, 80},
    {"Dangote Sugar 500g", "Food", "FOD-003", "Pack", 60, 800, 1000, "Bag", 20, 20},
    {"Mama Gold Rice 5kg", "Food", "FOD-004", "Bag", 12, 8500, 9800, nullptr, 1, 4},
    {"Honeywell Semolina 1kg", "Food", "FOD-005", "Pack", 35, 1500, 1800, "Bale", 10, 10},
    {"Kings Vegetable Oil 1L", "Food", "FOD-006", "Bottle", 24, 2600, 3000, "Carton", 12, 12},
    {"Gino Tomato Paste Sachet", "Food", "FOD-007", "Sachet", 250, 80, 120, "Box", 50, 50},
    {"Knorr Cubes", "Food", "FOD-008", "Piece", 600, 8, 15, "Pack", 100, 100},
    {"Gala Sausage Roll", "Snacks", "SNK-001", "Piece", 3, 180, 250, "Box", 24, 24},
    {"Digestive Biscuit", "Snacks", "SNK-002", "Pack", 48, 450, 600, "Carton", 24, 12},
    {"Pringles Original", "Snacks", "SNK-003", "Can", 10, 2200, 2700, nullptr, 1, 5},
    {"Plantain Chips", "Snacks", "SNK-004", "Pack", 0, 250, 400, "Bag", 30, 10},
    {"Closeup Toothpaste 140g", "Toiletries", "TOI-001", "Tube", 36, 950, 1200, "Carton", 36, 12},
    {"Dettol Soap 110g", "Toiletries", "TOI-002", "Bar", 72, 600, 800, "Carton", 72, 24},
    {"Always Pad", "Toiletries", "TOI-003", "Pack", 40, 750, 950, "Carton", 24, 12},
    {"Hypo Bleach 1L", "Household", "HOU-001", "Bottle", 20, 900, 1150, "Carton", 12, 6},
    {"Morning Fresh 500ml", "Household", "HOU-002", "Bottle", 30, 1100, 1400, "Carton", 12, 10},
    {"Ariel Detergent 900g", "Household", "HOU-003", "Pack", 25, 2400, 2900, "Bag", 10, 8},
    {"Baygon Insecticide", "Household", "HOU-004", "Can", 15, 1900, 2400, "Carton", 12, 5},
    {"Tissue Paper Roll", "Household", "HOU-005", "Roll", 96, 250, 350, "Bale", 48, 24},
    {"Candle (Big)", "Household", "HOU-006", "Piece", 5, 120, 200, "Pack", 10, 10},
};

}  // namespace

// Fills the API in order of dependence: businesses first, since accounts and products need their
// ids, then sales and debts, which need the ids of staff and products. The returned DemoShop
// carries the two business ids and each account's e-mail and role. All the accounts share the one
// password.
DemoShop seedDemoShop(LocalApi& api, const QString& password) {
    DemoShop shop;
    LocalApi::BusinessSeed business;
    business.name = QStringLiteral("Mama Tolu Provisions");
    business.businessType = QStringLiteral("Supermarket / Provisions");
    business.phone = QStringLiteral("+2348031234567");
    business.address = QStringLiteral("12 Adeniran Ogunsanya Street");
    business.city = QStringLiteral("Surulere");
    business.state = QStringLiteral("Lagos");
    shop.businessId = api.addBusiness(business);
    // The owner's second shop, where the manager works too: an account with two
    // businesses to switch between.
    LocalApi::BusinessSeed second;
    second.name = QStringLiteral("Tolu Pharmacy Yaba");
    second.businessType = QStringLiteral("Pharmacy");
    second.phone = QStringLiteral("+2348031234568");
    second.address = QStringLiteral("3 Herbert Macaulay Way");
    second.city = QStringLiteral("Yaba");
    second.state = QStringLiteral("Lagos");
    // Needs the id returned by the first addBusiness call, so the main shop has to be added before
    // this one.
    second.referredBy = shop.businessId;
    shop.secondBusinessId = api.addBusiness(second);
    // Merchants who joined with the shop's referral code: one still to trade, one held
    // for review (the owner's own second shop earns nothing).
    LocalApi::BusinessSeed referred;
    referred.name = QStringLiteral("Iya Bisi Foods");
    referred.businessType = QStringLiteral("Restaurant");
    referred.city = QStringLiteral("Ikeja");
    referred.state = QStringLiteral("Lagos");
    referred.referredBy = shop.businessId;
    api.addBusiness(referred);
    // The seed is used again: type and referredBy carry over from the merchant above, and only the
    // fields set here differ. A field added to the first merchant also reaches this one unless it
    // is reset.
    referred.name = QStringLiteral("Mallam Sani Store");
    referred.city = QStringLiteral("Kano");
    referred.state = QStringLiteral("Kano");
    referred.status = QStringLiteral("suspended");
    api.addBusiness(referred);

    struct Staff {
        const char* email;
        const char* first;
        const char* last;
        const char* phone;
        const char* role;
    };
    // ".test" is reserved for testing (RFC 2606) and short enough for the sign-in form's
    // e-mail rule, whose last label has 2 to 4 letters: "….local" could not be typed in.
    const Staff staff[] = {
        {"admin@demo.pazuno.test", "Tolu", "Adebayo", "+2348031234567", "admin"},
        {"manager@demo.pazuno.test", "Chinedu", "Okafor", "+2348052345678", "manager"},
        {"sales@demo.pazuno.test", "Amina", "Bello", "+2348073456789", "salesperson"},
    };
    // Follows the order of the staff table: ids[0] is the admin, ids[1] the manager and ids[2] the
    // salesperson. The sales and debts below rely on these positions.
    QStringList ids;
    for (const Staff& person : staff) {
        LocalApi::AccountSeed account;
        account.email = QString::fromLatin1(person.email);
        account.password = password;
        account.firstName = QString::fromLatin1(person.first);
        account.lastName = QString::fromLatin1(person.last);
        account.phone = QString::fromLatin1(person.phone);
        const QString role = QString::fromLatin1(person.role);
        // Ownership follows from the role, so the admin owns both shops, the manager belongs to
        // both without owning either, and the salesperson belongs to the first shop only.
        const bool owner = role == QLatin1String("admin");
        account.memberships = {{shop.businessId, role, owner}};
        if (role != QLatin1String("salesperson"))
            account.memberships.append(LocalApi::Membership{shop.secondBusinessId, role, owner});
        ids << api.addAccount(account);
        shop.accounts.append({account.email, role});
    }

    // Runs parallel to kProducts: products[i] is the id of row i, so products[12] is FOD-002.
    QStringList products;
    for (const DemoProduct& p : kProducts) {
        // A new seed for each row keeps one product's pack from carrying over to a product that
        // has none.
        LocalApi::ProductSeed seed;
        // Only the name is read as UTF-8; the other columns go through Latin-1, so text outside
        // ASCII would be garbled there.
        seed.name = QString::fromUtf8(p.name);
        seed.category = QString::fromLatin1(p.category);
        seed.sku = QString::fromLatin1(p.sku);
        seed.baseUnit = QString::fromLatin1(p.baseUnit);
        seed.quantity = p.quantity;
        seed.costPrice = p.cost;
        seed.sellingPrice = p.price;
        if (p.packName) seed.units = {{QString::fromLatin1(p.packName), p.packFactor}};
        seed.lowStockThreshold = p.lowStock;
        products << api.addProduct(shop.businessId, seed);
    }

    const struct {
        const char* name;
        const char* sku;
        const char* unit;
        int quantity;
        double cost;
        double price;
    } pharmacy[] = {
        {"Paracetamol 500mg", "PHA-001", "Sachet", 120, 150, 250},
        {"Vitamin C 100mg", "PHA-002", "Bottle", 30, 900, 1300},
        {"Oral Rehydration Salt", "PHA-003", "Sachet", 60, 100, 200},
    };
    // These products get no pack unit and share one category and one threshold. Their ids are not
    // kept, because the sales below all belong to the first shop.
    for (const auto& p : pharmacy) {
        LocalApi::ProductSeed seed;
        seed.name = QString::fromLatin1(p.name);
        seed.category = QStringLiteral("Pharmaceuticals");
        seed.sku = QString::fromLatin1(p.sku);
        seed.baseUnit = QString::fromLatin1(p.unit);
        seed.quantity = p.quantity;
        seed.costPrice = p.cost;
        seed.sellingPrice = p.price;
        seed.lowStockThreshold = 10;
        api.addProduct(shop.secondBusinessId, seed);
    }

    // A few days of trade, the last one on credit.
    const QDateTime now = api.now();
    // Builds the seed without adding it, so the caller can still change it, as the credit sale at
    // the end does. An age of 50 hours becomes 180000 seconds before now.
    auto sale = [&](int hoursAgo, const QString& cashier, QList<LocalApi::SaleLineSeed> lines,
                    const char* method) {
        LocalApi::SaleSeed seed;
        seed.businessId = shop.businessId;
        seed.cashierId = cashier;
        seed.lines = std::move(lines);
        seed.paymentMethod = QString::fromLatin1(method);
        seed.createdAt = now.addSecs(-3600LL * hoursAgo);
        return seed;
    };
    // Sales go in from oldest to newest, 50 hours ago down to 2, and between them use four payment
    // methods and all three staff members. An empty third value in a line names no unit. The 12
    // here equals the packFactor of row 0.
    api.addSale(sale(50, ids[2],
                     {{products[0], 12, QStringLiteral("Carton")}, {products[12], 5, {}}}, "cash"));
    api.addSale(sale(30, ids[1], {{products[6], 2, {}}, {products[13], 1, {}}}, "transfer"));
    api.addSale(sale(26, ids[2], {{products[3], 6, {}}, {products[18], 20, {}}}, "pos"));
    api.addSale(sale(5, ids[0], {{products[14], 1, {}}, {products[16], 2, {}}}, "card"));
    api.addSale(sale(2, ids[2], {{products[24], 3, {}}, {products[1], 2, {}}}, "cash"));
    // Customers who took goods on credit by hand: two of them late, one settled.
    const struct {
        const char* name;
        const char* phone;
        const char* email;
        const char* description;
        int recordedBy;  // index into ids
        QList<LocalApi::DebtItemSeed> items;
        // Both ages count back from now, so daysAgo must be the larger for the due date to follow
        // the debt. 45 and 15 mean goods taken 45 days ago with 30 days to pay.
        int daysAgo;
        int dueDaysAgo;
        QList<std::pair<double, const char*>> payments;  // amount and method, a day apart
    } byHand[] = {
        {"Alhaji Musa Danjuma", "+2348031112233", "", "Rice and oil for his canteen", 0,
         {{QStringLiteral("Mama Gold Rice 5kg"), 3, 9800},
          {QStringLiteral("Kings Vegetable Oil 1L"), 5, 3000}},
         45, 15, {{15000, "transfer"}}},
        {"Blessing Okonkwo", "+2348065554433", "blessing.okonkwo@example.com", "", 1,
         {{QStringLiteral("Peak Milk Tin 160g"), 10, 650},
          {QStringLiteral("Milo Refill 400g"), 2, 2800}},
         20, 5, {}},
        {"Emeka Nwosu", "+2348023334455", "", "", 0,
         {{QStringLiteral("Dangote Sugar 500g"), 8, 1000}}, 30, 16,
         {{5000, "cash"}, {3000, "pos"}}},
    };
    for (const auto& debt : byHand) {
        LocalApi::DebtSeed seed;
        seed.businessId = shop.businessId;
        seed.recordedBy = ids[debt.recordedBy];
        seed.customerName = QString::fromLatin1(debt.name);
        seed.customerPhone = QString::fromLatin1(debt.phone);
        seed.customerEmail = QString::fromLatin1(debt.email);
        seed.description = QString::fromLatin1(debt.description);
        seed.items = debt.items;
        // The total comes from the items, so it cannot drift from them. The first debt is 3 × 9800
        // + 5 × 3000 = 44400 with 15000 paid, the second is 12100 with nothing paid, and the third
        // is 8000, met exactly by 5000 + 3000.
        for (const auto& item : debt.items) seed.totalAmount += item.quantity * item.price;
        seed.createdAt = now.addDays(-debt.daysAgo);
        seed.dueDate = now.addDays(-debt.dueDaysAgo);
        // Counts down towards today. It is lowered before use, so the first payment falls one day
        // after the debt: for a debt 30 days old the payments are dated 29 and 28 days ago. More
        // payments than daysAgo would run into the future.
        int day = debt.daysAgo;
        for (const auto& [amount, method] : debt.payments)
            seed.payments.append({amount, QString::fromLatin1(method), now.addDays(-(--day))});
        api.addDebt(seed);
    }

    LocalApi::SaleSeed credit = sale(
        1, ids[1], {{products[11], 20, QStringLiteral("Carton")}, {products[7], 10, {}}}, "cash");
    // At the table's base-unit prices the lines come to 20 × 1000 + 10 × 130 = 21300, so 10000
    // covers only part of the sale. The customer's name and phone are set on this sale alone, to
    // say who owes the rest.
    credit.amountPaid = 10000;
    credit.customerName = QStringLiteral("Mrs. Ngozi Eze");
    credit.customerPhone = QStringLiteral("+2348091112223");
    api.addSale(credit);
    return shop;
}

// Adds a catalogue of any size to the first shop and returns the ids in creation order, so ids[0]
// is item 000001. The values depend only on i, which makes each run the same. Numbering starts at
// 1 on every call, so a second call repeats the same names and SKUs.
QStringList addGeneratedProducts(LocalApi& api, const DemoShop& shop, int count) {
    static const char* const categories[] = {"Drinks",     "Dairy",  "Grains",
                                             "Toiletries", "Snacks", "Household"};
    QStringList ids;
    ids.reserve(count);
    for (int i = 1; i <= count; ++i) {
        // Padded to six digits, 42 becomes "000042", so sorting by name or SKU as text keeps
        // numeric order up to 999999.
        const QString number = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        LocalApi::ProductSeed seed;
        seed.name = QStringLiteral("Catalogue item ") + number;
        // The 6 must match the length of categories. Item 1 gets "Dairy", and item 6 wraps round
        // to "Drinks".
        seed.category = QString::fromLatin1(categories[i % 6]);
        seed.sku = QStringLiteral("GEN-") + number;
        seed.baseUnit = QStringLiteral("Piece");
        // Runs from 0 to 96, so item 97 and its multiples have no stock, and others fall below the
        // threshold of 5.
        seed.quantity = i % 97;
        // Costs run from 100 to 599 and the price adds a quarter: item 1 costs 101 and sells at
        // 126.25.
        seed.costPrice = 100 + i % 500;
        seed.sellingPrice = seed.costPrice * 1.25;
        // Every third item also has a pack, so the catalogue mixes products with and without a
        // second unit.
        if (i % 3 == 0) seed.units = {{QStringLiteral("Carton"), 12}};
        seed.lowStockThreshold = 5;
        ids << api.addProduct(shop.businessId, seed);
    }
    return ids;
}

}  // namespace pazuno::test
