// The catalogue endpoints of the local API: products, their stock adjustments and units.

#include <QUrl>
#include <limits>

#include "support/local_api/local_api_model.h"

namespace pazuno::test {

// ---------------------------------------------------------------- catalogue

void LocalApi::State::requireStockAdjuster(const Caller& c) {
    // Refuses this one role by name, so a caller with another role gets through. requireManager
    // works the other way round and names the roles it lets in.
    if (c.role == QLatin1String("salesperson"))
        fail(403, "FORBIDDEN", QStringLiteral("You do not have permission to adjust stock"));
}

// Changes the stock of one product and appends a record of it to the product's adjustments. The
// role is not checked here, so a caller must run requireStockAdjuster first. The reference given
// back is the live product with its new quantity, not a copy.
Product& LocalApi::State::adjustStock(const Caller& c, const QString& productId, const Json& body) {
    Product* p = product(c.business->id, productId);
    if (!p) notFound(QStringLiteral("Product"));
    const double quantity = requiredNumber(body, "quantity");
    // The quantity is a count without a sign, and the type gives the direction. Zero, -3 and 2.5
    // are refused here, before the cast to qint64 below could cut a fraction off.
    if (quantity <= 0 || !isWhole(quantity))
        invalid(QStringLiteral("quantity must be a whole number above 0"));
    const QString typeField = optionalText(body, "type");
    const QString adjustmentType = optionalText(body, "adjustmentType");
    // "type" wins when both names are sent. With neither, the text is empty and fails the check
    // below, so the direction must be given.
    const QString type = typeField.isEmpty() ? adjustmentType : typeField;
    if (type != QLatin1String("add") && type != QLatin1String("subtract"))
        invalid(QStringLiteral("type must be \"add\" or \"subtract\""));
    const QString reason = optionalText(body, "reason");
    const QString unitName = optionalText(body, "unitName");
    // The unit name and unit quantity are only noted in the record. The stock moves by quantity as
    // it stands, so two cartons of 24 must arrive as quantity 48.
    const double unitQuantity = optionalNumber(body, "unitQuantity").value_or(0);
    const auto delta = static_cast<qint64>(quantity);
    // Taking out everything is allowed: with 5 in stock, 5 leaves 0 and 6 is a 409.
    if (type == QLatin1String("subtract") && delta > p->quantity)
        fail(409, "INSUFFICIENT_STOCK",
             QStringLiteral("Only %1 %2 of %3 left in stock")
                 .arg(p->quantity)
                 .arg(p->baseUnit, p->name));
    // The room left is worked out by subtraction, so no sum above the limit is ever formed.
    // Reaching kMaxQuantity exactly is accepted.
    if (type == QLatin1String("add") && delta > kMaxQuantity - p->quantity)
        invalid(QStringLiteral("The stock of %1 cannot go above %2 %3")
                    .arg(p->name)
                    .arg(kMaxQuantity)
                    .arg(p->baseUnit));

    // Every field is read and checked: now the stock changes.
    const qint64 previous = p->quantity;
    // The old quantity has to be read before this line, because the record states both sides of
    // the change.
    p->quantity += type == QLatin1String("add") ? delta : -delta;
    p->updatedAt = now();
    Json entry = Json::object();
    entry["id"] = s(newId("adj"));
    entry["productId"] = s(p->id);
    entry["businessId"] = s(p->businessId);
    // Name, SKU and category are written into the record as they are now, so a later rename of the
    // product leaves past adjustments as they were.
    entry["productName"] = s(p->name);
    entry["productSku"] = s(p->sku);
    entry["productCategory"] = s(p->category);
    entry["type"] = s(type);
    // Stays positive for both types. Subtracting 3 from 10 records quantity 3, previousQuantity 10
    // and newQuantity 7.
    entry["quantity"] = delta;
    entry["previousQuantity"] = previous;
    entry["newQuantity"] = p->quantity;
    entry["reason"] = s(reason);
    entry["adjustedBy"] = s(c.account->uid);
    // Trimming removes the joining space when the first or last name is empty.
    entry["adjustedByName"] = s((c.account->firstName + u' ' + c.account->lastName).trimmed());
    if (!unitName.isEmpty()) {
        entry["unitName"] = s(unitName);
        entry["unitQuantity"] = amount(unitQuantity);
    }
    entry["createdAt"] = s(isoText(now()));
    p->adjustments.push_back(std::move(entry));
    return *p;
}

void LocalApi::State::installCatalogue() {
    // Fixed paths registered further down, such as /inventory/low-stock, fit this pattern too, so
    // they are reached only if the router does not simply take the first match.
    on("GET", QStringLiteral("/inventory/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        return okAnswer(productDetailJson(*p), QStringLiteral("Product"));
    });

    on("GET", QStringLiteral("/inventory"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const Page page = pageOf(r);
        const QString search = r.query.value(QStringLiteral("search")).trimmed();
        const QString category = r.query.value(QStringLiteral("category")).trimmed();
        const std::vector<const Product*>& listed = sortedProducts(c.business->id);
        // A missing category and "All" in any letter case both mean no category filter.
        const bool everyCategory =
            category.isEmpty() || category.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0;
        // Without a filter the sorted list is paged as it is, and no second list is built.
        if (search.isEmpty() && everyCategory) {
            const Json answer = pageAnswer(page, static_cast<int>(listed.size()),
                                           [&listed](int i) { return productJson(*listed[i]); });
            return okAnswer(answer, QStringLiteral("Products"));
        }
        std::vector<const Product*> found;
        for (const Product* p : listed) {
            // The category must match as a whole, while the search text may sit anywhere in the
            // name, SKU or category; letter case is ignored in both. "Drink" as a category misses
            // "Drinks", but as a search it finds it. When both are sent, a product must pass both.
            if (!everyCategory && p->category.compare(category, Qt::CaseInsensitive) != 0)
                continue;
            if (!search.isEmpty() && !p->name.contains(search, Qt::CaseInsensitive) &&
                !p->sku.contains(search, Qt::CaseInsensitive) &&
                !p->category.contains(search, Qt::CaseInsensitive))
                continue;
            found.push_back(p);
        }
        // Only the page's products are put into JSON.
        const Json answer = pageAnswer(page, static_cast<int>(found.size()),
                                       [&found](int i) { return productJson(*found[i]); });
        return okAnswer(answer, QStringLiteral("Products"));
    });

    on("GET", QStringLiteral("/inventory/low-stock"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Json items = Json::array();
        // Walks the products in the order they are stored and answers them all at once, without
        // the sorting and paging of the main list.
        for (const auto& p : products) {
            if (p->businessId != c.business->id) continue;
            if (p->isLowStock()) items.push_back(productJson(*p));
        }
        return okAnswer(Json{{"items", items}}, QStringLiteral("Low stock"));
    });

    on("GET", QStringLiteral("/inventory/categories"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        // The map puts the categories in name order. Its keys are exact, so "Food" and "food" are
        // counted apart, although the list's category filter treats them as one.
        std::map<QString, int> counts;
        for (const auto& p : products) {
            if (p->businessId == c.business->id && !p->category.isEmpty()) ++counts[p->category];
        }
        Json list = Json::array();
        for (const auto& [name, count] : counts)
            list.push_back(Json{{"name", s(name)}, {"productCount", count}});
        return okAnswer(list, QStringLiteral("Categories"));
    });

    on("POST", QStringLiteral("/inventory/{id}/adjust-stock"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireStockAdjuster(c);
        const QString id = r.params.value(QStringLiteral("id"));
        const Json body = bodyObject(r);
        const QString key = QString::fromLatin1(r.header("X-Idempotency-Key"));
        // A key that was already applied changes nothing again: an "add" of 5 sent twice with one
        // key raises the stock by 5. Without a key, each request is applied.
        if (!key.isEmpty()) {
            if (const auto* done = sync->find(key)) {
                Product* p = product(c.business->id, id);
                // A known key is accepted as a repeat only for the same operation on the same
                // product, and only while the caller's business still has that product.
                if (!p || !sameUse(*done, QStringLiteral("inventory.adjustStock"), id))
                    keyUsedElsewhere();
                sync->noteReceipt(key);
                // The repeat is answered with the product as it is now, which may differ from the
                // first answer if the stock has moved since.
                return okAnswer(productDetailJson(*p), QStringLiteral("Stock adjusted"));
            }
        }
        // A refused adjustment leaves before the key is recorded, so after a 409 for too little
        // stock the same key can be sent again.
        const Json product = productDetailJson(adjustStock(c, id, body));
        if (!key.isEmpty()) {
            // The product's id comes from the path and may be absent from the body, so it is added
            // to a copy before the payload is recorded.
            Json payload = body;
            payload["productId"] = s(id);
            sync->recordApplied(key, QStringLiteral("inventory.adjustStock"), payload,
                                newId("adj"));
        }
        return okAnswer(product, QStringLiteral("Stock adjusted"));
    });
}

// ---------------------------------------------------------------- catalogue writes

void LocalApi::State::requireManager(const Caller& c) {
    // Every role not named here is refused, so a new role cannot change products until it is
    // added.
    if (c.role != QLatin1String("admin") && c.role != QLatin1String("manager"))
        fail(403, "FORBIDDEN",
             QStringLiteral("Only managers and administrators can change products"));
}

namespace {

// A whole number from minimum to maximum, or a 400 naming the field.
std::optional<qint64> wholeField(const Json& body, const char* key, qint64 minimum,
                                 qint64 maximum = kMaxQuantity - 1) {
    // A field without a value gives nullopt instead of an error, which leaves the caller to keep
    // the old value, use a default or refuse.
    const auto value = optionalNumber(body, key);
    if (!value) return std::nullopt;
    // The range is compared as doubles before the cast, because casting a double that does not fit
    // a qint64 is undefined.
    if (!isWhole(*value) || *value < double(minimum) || *value > double(maximum))
        invalid(QStringLiteral("%1 must be a whole number from %2 to %3")
                    .arg(QLatin1String(key))
                    .arg(minimum)
                    .arg(maximum));
    return qint64(*value);
}

// A packaging size is kept as an int.
constexpr qint64 kMaxConversionFactor = std::numeric_limits<int>::max();

// Reads the packaging units, each as a number of base units. With base "Bottle", the entries
// bottle 1, Carton 24 and a Pack without a factor give just Carton 24. A missing or null list
// gives an empty one, so an update that sends null clears the product's units.
QList<LocalApi::UnitSeed> unitsField(const Json& body, const QString& baseUnit) {
    QList<LocalApi::UnitSeed> units;
    const auto list = body.find("units");
    if (list == body.end() || list->is_null()) return units;
    if (!list->is_array()) invalid(QStringLiteral("units must be a list"));
    for (const Json& entry : *list) {
        if (!entry.is_object()) invalid(QStringLiteral("every unit must be an object"));
        const QString name = requiredText(entry, "name").trimmed();
        const auto factor =
            wholeField(entry, "conversionFactor", 1, kMaxConversionFactor).value_or(1);
        // A missing factor counts as 1, and such a unit adds nothing to the base unit, so it is
        // dropped quietly. This comes before the duplicate check, so naming the base unit twice is
        // no error.
        if (name.compare(baseUnit, Qt::CaseInsensitive) == 0 || factor < 2) continue;
        for (const auto& u : units)
            if (u.name.compare(name, Qt::CaseInsensitive) == 0)
                invalid(QStringLiteral("unit %1 is listed twice").arg(name));
        // The cast fits because wholeField has already held the factor to kMaxConversionFactor.
        units.append({name, int(factor)});
    }
    return units;
}

// Starts from an explicit array so that a product without units answers an empty list and not
// null.
Json unitsJson(const QList<LocalApi::UnitSeed>& units) {
    Json list = Json::array();
    for (const auto& u : units)
        list.push_back(
            Json{{"name", u.name.toStdString()}, {"conversionFactor", u.conversionFactor}});
    return list;
}

}  // namespace

// Writes each field into p as soon as it is read, so a refusal halfway leaves p partly changed.
// Callers therefore pass a product that is not yet in the catalogue, or a copy.
void LocalApi::State::readProductFields(Product& p, const Json& body, bool creating) {
    if (creating || body.contains("name")) {
        const QString name = requiredText(body, "name").trimmed();
        if (name.isEmpty()) invalid(QStringLiteral("name must not be empty"));
        p.name = name;
    }
    // A field that is present but empty clears the old text; an absent one keeps it.
    if (body.contains("category")) p.category = optionalText(body, "category").trimmed();
    if (body.contains("sku")) p.sku = optionalText(body, "sku").trimmed();
    // Sets the stock outright and adds no adjustment record, unlike adjustStock.
    if (const auto q = wholeField(body, "quantity", 0)) p.quantity = *q;
    for (const char* key : {"costPrice", "sellingPrice"}) {
        if (const auto v = optionalNumber(body, key)) {
            if (*v < 0) invalid(QStringLiteral("%1 must not be negative").arg(QLatin1String(key)));
            (std::string_view(key) == "costPrice" ? p.costPrice : p.sellingPrice) = *v;
        }
    }
    // "baseUnit" wins over "unit". When both are empty the product keeps the base unit it has, and
    // one without any gets "Piece".
    QString base = optionalText(body, "baseUnit").trimmed();
    if (base.isEmpty()) base = optionalText(body, "unit").trimmed();
    if (!base.isEmpty()) p.baseUnit = base;
    if (p.baseUnit.isEmpty()) p.baseUnit = QStringLiteral("Piece");
    // Must follow the base unit, because unitsField drops entries that carry its name.
    if (body.contains("units")) p.units = unitsField(body, p.baseUnit);
    // Null and absent differ here: null removes the threshold, absent leaves it alone.
    if (body.contains("lowStockThreshold")) {
        const auto it = body.find("lowStockThreshold");
        p.lowStockThreshold =
            it->is_null() ? std::nullopt : wholeField(body, "lowStockThreshold", 0);
    }
    if (const auto it = body.find("allowOnMarketplace"); it != body.end() && !it->is_null()) {
        if (!it->is_boolean()) invalid(QStringLiteral("allowOnMarketplace must be true or false"));
        p.allowOnMarketplace = it->get<bool>();
    }
}

void LocalApi::State::installCatalogueWrites() {
    on("POST", QStringLiteral("/inventory"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        const Json body = bodyObject(r);
        // The product is built outside the catalogue, so a refused field discards it and nothing
        // is added.
        auto p = std::make_unique<Product>();
        readProductFields(*p, body, /*creating=*/true);
        p->id = newId("prd");
        p->businessId = c.business->id;
        // Dropping the first four characters removes "prd" and one separator: an id of prd_1a
        // would give SKU-1A.
        if (p->sku.isEmpty()) p->sku = QStringLiteral("SKU-") + p->id.mid(4).toUpper();
        p->createdAt = p->updatedAt = now();
        // The answer is made before the move below, which leaves p null.
        const Json answer = productJson(*p);
        products.push_back(std::move(p));
        catalogueChanged();
        return okAnswer(answer, QStringLiteral("Product created"), 201);
    });

    on("PUT", QStringLiteral("/inventory/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        const Json body = bodyObject(r);
        Product changed = *p;  // nothing changes unless every field reads
        readProductFields(changed, body, /*creating=*/false);
        changed.updatedAt = now();
        *p = changed;
        catalogueChanged();
        return okAnswer(productJson(*p), QStringLiteral("Product updated"));
    });

    on("DELETE", QStringLiteral("/inventory/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        const QString id = r.params.value(QStringLiteral("id"));
        Product* p = product(c.business->id, id);
        if (!p) notFound(QStringLiteral("Product"));
        // The product list works with raw pointers to products, so the change is announced in the
        // same request that frees one.
        catalogueChanged();
        // Erasing the owning pointer destroys the product, so p must not be used after this line.
        std::erase_if(products, [p](const std::unique_ptr<Product>& e) { return e.get() == p; });
        return okAnswer(Json{{"message", "Product deleted successfully"}},
                        QStringLiteral("Product deleted successfully"));
    });

    on("GET", QStringLiteral("/inventory/{id}/units"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        return okAnswer(unitsJson(p->units), QStringLiteral("Units"));
    });

    on("POST", QStringLiteral("/inventory/{id}/units"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        const Json body = bodyObject(r);
        const QString name = requiredText(body, "name").trimmed();
        if (name.isEmpty()) invalid(QStringLiteral("name must not be empty"));
        // The minimum is 2 because a factor of 1 is the base unit itself. A list of units sent
        // with the product skips such an entry, while here it is refused.
        const auto factor = wholeField(body, "conversionFactor", 2, kMaxConversionFactor);
        if (!factor) invalid(QStringLiteral("conversionFactor is required"));
        // Names are compared without regard to case, so "carton" clashes with "Carton". The delete
        // endpoint finds units by the same rule and relies on names being distinct this way.
        if (name.compare(p->baseUnit, Qt::CaseInsensitive) == 0 ||
            std::any_of(p->units.begin(), p->units.end(), [&](const UnitSeed& u) {
                return u.name.compare(name, Qt::CaseInsensitive) == 0;
            }))
            fail(409, "UNIT_EXISTS",
                 QStringLiteral("%1 already has a unit named %2").arg(p->name, name));
        p->units.append({name, int(*factor)});
        p->updatedAt = now();
        return okAnswer(unitsJson(p->units), QStringLiteral("Unit added"), 201);
    });

    on("DELETE", QStringLiteral("/inventory/{id}/units/{name}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        // Unit names may hold spaces or other characters that a path must encode: "Half%20Bag"
        // becomes "Half Bag".
        const QString name =
            QUrl::fromPercentEncoding(r.params.value(QStringLiteral("name")).toUtf8());
        // An unchanged size after the removal means that no unit had this name, which is answered
        // as not found.
        const auto before = p->units.size();
        p->units.removeIf(
            [&](const UnitSeed& u) { return u.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (p->units.size() == before) notFound(QStringLiteral("Unit"));
        p->updatedAt = now();
        return okAnswer(unitsJson(p->units), QStringLiteral("Unit removed"));
    });

    on("GET", QStringLiteral("/inventory/unit-suggestions"), [this](const RecordedRequest& r) {
        // The caller is not used in the answer, which is the same for every business; the call
        // stays for the requests it refuses.
        caller(r);
        struct Suggestion {
            const char* category;
            const char* base;
            QList<UnitSeed> units;
        };
        // Each number is a count of the row's base unit: a Carton of Drinks is 24 Bottles, not 24
        // Packs.
        const Suggestion table[] = {
            {"Drinks", "Bottle", {{QStringLiteral("Pack"), 6}, {QStringLiteral("Carton"), 24}}},
            {"Food", "Piece", {{QStringLiteral("Bag"), 10}, {QStringLiteral("Carton"), 50}}},
            {"Pharmacy", "Tablet", {{QStringLiteral("Strip"), 10}, {QStringLiteral("Pack"), 100}}},
        };
        Json list = Json::array();
        int n = 0;
        for (const auto& row : table) {
            Json config = Json{{"baseUnit", row.base}, {"units", unitsJson(row.units)}};
            // The id comes from the row's position, cat_1 for the first, so reordering the table
            // changes the ids. suggestedUnits is a list holding one configuration.
            list.push_back(Json{{"id", QStringLiteral("cat_%1").arg(++n).toStdString()},
                                {"name", row.category},
                                {"suggestedUnits", Json::array({config})}});
        }
        return okAnswer(list, QStringLiteral("Unit suggestions"));
    });
}

}  // namespace pazuno::test
