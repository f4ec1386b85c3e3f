// The sales endpoints of the local API and the recording of a sale, online or from the
// sync batch.

#include <QDate>

#include "support/local_api/local_api_model.h"

namespace pazuno::test {

// ---------------------------------------------------------------- sales

Json LocalApi::State::recordSale(const Caller& c, const Json& payload, const QString& saleId,
                                 const QDateTime& at) {
    const auto lines = payload.find("items");
    if (lines == payload.end() || !lines->is_array() || lines->empty())
        invalid(QStringLiteral("items must be a non-empty list"));
    // One checked line of the sale. quantity counts base units and moves the stock and the cost;
    // unitQuantity counts the unit sold and goes with unitPrice.
    struct Line {
        Product* product;
        qint64 quantity;
        QString unit;
        double unitQuantity;
        double unitPrice;
        double costPrice;
    };
    std::vector<Line> read;
    // Sums what the whole sale takes of each product, since one product may stand on several
    // lines: with 10 in stock, two lines of 6 would each pass alone, but together they ask for 12
    // and are refused.
    QHash<Product*, qint64> wanted;
    for (const Json& item : *lines) {
        if (!item.is_object()) invalid(QStringLiteral("every item must be an object"));
        const QString productId = requiredText(item, "productId");
        Product* p = product(c.business->id, productId);
        if (!p) fail(404, "NOT_FOUND", QStringLiteral("Product %1 not found").arg(productId));
        const double quantity = requiredNumber(item, "quantity");
        if (quantity <= 0 || !isWhole(quantity))
            invalid(QStringLiteral("quantity must be a whole number of base units above 0"));
        QString unit = optionalText(item, "unit").trimmed();
        // A line that names no unit is sold by the base unit.
        if (unit.isEmpty()) unit = p->baseUnit;
        const auto factor = p->factorOf(unit);
        if (!factor) invalid(QStringLiteral("%1 is not sold by the %2").arg(p->name, unit));
        // quantity is in base units whatever unit is named, so the count of units sold is worked
        // out from the factor: 24 base units sold by a unit of 12 give a unitQuantity of 2.
        const double unitQuantity =
            optionalNumber(item, "unitQuantity").value_or(quantity / static_cast<double>(*factor));
        // sellingPrice is per base unit, so the default price of a larger unit is multiplied up: 5
        // each becomes 60 for a unit of 12. A price sent with the line takes precedence.
        const double unitPrice = optionalNumber(item, "unitPrice")
                                     .value_or(p->sellingPrice * static_cast<double>(*factor));
        const double costPrice = optionalNumber(item, "costPrice").value_or(p->costPrice);
        if (unitPrice < 0 || unitQuantity <= 0 || costPrice < 0)
            invalid(QStringLiteral("prices and quantities cannot be negative"));
        read.push_back(
            {p, static_cast<qint64>(quantity), unit, unitQuantity, unitPrice, costPrice});
        // Counted up to one past the bound: a thousand lines of near-bound quantities must
        // not wrap around into a figure the stock check passes.
        qint64& sum = wanted[p];
        sum = std::min(sum + static_cast<qint64>(quantity), kMaxQuantity + 1);
    }
    // Taking exactly what is left is allowed and leaves zero. When several products run short, the
    // one named in the refusal is not fixed, because a QHash has no set order.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (it.value() > it.key()->quantity)
            fail(409, "INSUFFICIENT_STOCK",
                 QStringLiteral("Only %1 %2 of %3 left in stock")
                     .arg(it.key()->quantity)
                     .arg(it.key()->baseUnit, it.key()->name));
    }
    double total = 0;
    double cost = 0;
    Json items = Json::array();
    for (const Line& line : read) {
        // Revenue goes by the unit sold and cost by the base unit: 24 pieces as 2 units at 60 make
        // 120, and at a cost of 3 a piece they cost 72.
        total += line.unitPrice * line.unitQuantity;
        cost += line.costPrice * static_cast<double>(line.quantity);
        // The name and prices are copied into the sale, so a later change to the product does not
        // rewrite past sales. The quantity kept here is also what deleting the sale puts back into
        // stock.
        items.push_back(Json{{"productId", s(line.product->id)},
                             {"productName", s(line.product->name)},
                             {"quantity", line.quantity},
                             {"unitPrice", amount(line.unitPrice)},
                             {"costPrice", amount(line.costPrice)},
                             {"unit", s(line.unit)},
                             {"unitQuantity", amount(line.unitQuantity)}});
    }
    const QString status = optionalText(payload, "paymentStatus");
    // The status sent only picks the default for amountPaid: nothing for "pending" or "partial",
    // the full total otherwise. The status stored is worked out again from the figures.
    const bool unpaid = status == QLatin1String("pending") || status == QLatin1String("partial");
    // Finite prices and quantities can still overflow to infinity when multiplied or added. This
    // has to be caught before the subtraction below, where infinity less infinity is NaN and would
    // pass for a sale with nothing owed.
    if (!std::isfinite(total) || !std::isfinite(cost))
        invalid(QStringLiteral("The sale's total is too large"));
    double paid = optionalNumber(payload, "amountPaid").value_or(unpaid ? 0.0 : total);
    if (paid < 0) invalid(QStringLiteral("amountPaid cannot be negative"));
    // An overpayment is cut to the total, so 150 handed over for 120 is stored as 120 and the
    // balance is never negative.
    paid = std::min(paid, total);
    const double outstanding = total - paid;
    const QString customerName = optionalText(payload, "customerName").trimmed();
    // Sums of doubles leave tiny remainders: prices of 0.1 and 0.2 paid with 0.3 leave about
    // 5.5e-17. Up to 0.004 therefore counts as settled. The debt and the stored status below use
    // the same bound, and the three must change together, or a sale could be "paid" and still open
    // a debt.
    if (outstanding > 0.004 && customerName.isEmpty())
        invalid(QStringLiteral("customerName is required for a sale on credit"));
    const QString customerPhone = optionalText(payload, "customerPhone").trimmed();
    const QString customerEmail = optionalText(payload, "customerEmail").trimmed();
    const QString notes = optionalText(payload, "notes");
    QString method = optionalText(payload, "paymentMethod").trimmed();
    if (method.isEmpty()) method = QStringLiteral("cash");

    // Every field is read and checked: now the sale takes effect.
    for (const Line& line : read) {
        // Subtracting line by line cannot take the stock below zero, because the summed quantities
        // were checked above.
        line.product->quantity -= line.quantity;
        line.product->updatedAt = now();
    }
    QString debtId;
    if (outstanding > 0.004) {
        // The debt is opened before the sale is stored, so that each can carry the other's id.
        // With nothing owed, debtId stays empty and is written as null.
        debtId = debtBook->openForSale(c, saleId, customerName, customerPhone, customerEmail,
                                       outstanding, at);
    }
    Json sale = Json::object();
    sale["id"] = s(saleId);
    sale["businessId"] = s(c.business->id);
    sale["createdBy"] = s(c.account->uid);
    sale["createdByDetails"] =
        Json{{"id", s(c.account->uid)},
             {"name", s((c.account->firstName + u' ' + c.account->lastName).trimmed())},
             {"role", s(c.role)}};
    sale["items"] = items;
    sale["subtotal"] = amount(total);
    sale["totalCost"] = amount(cost);
    sale["totalAmount"] = amount(total);
    sale["profit"] = amount(total - cost);
    sale["amountPaid"] = amount(paid);
    sale["outstandingBalance"] = amount(outstanding);
    sale["debtId"] = nullable(debtId);
    sale["customerName"] = nullable(customerName);
    sale["customerPhone"] = nullable(customerPhone);
    sale["customerEmail"] = nullable(customerEmail);
    // For a total of 120, paying 120 gives "paid", 50 gives "partial" and 0 gives "pending",
    // whatever status was sent.
    sale["paymentStatus"] = outstanding <= 0.004 ? "paid" : paid > 0 ? "partial" : "pending";
    sale["paymentMethod"] = s(method);
    sale["notes"] = nullable(notes);
    // createdAt is the time the caller gives for the sale, while updatedAt is the server's clock
    // at recording; the two can differ.
    sale["createdAt"] = s(isoText(at));
    sale["updatedAt"] = timestampObject(now());
    sales.push_back(sale);
    return sale;
}

// The handlers keep this pointer, so the state must outlive the routes. Each one resolves the
// caller first and works only on the records of that caller's business.
void LocalApi::State::installSales() {
    on("GET", QStringLiteral("/sales"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const Page page = pageOf(r);
        auto dateOf = [&](const char* key) -> std::optional<QDate> {
            const QString text = r.query.value(QLatin1String(key)).trimmed();
            if (text.isEmpty()) return std::nullopt;
            // Only the first ten characters are read, so a full ISO timestamp is accepted too, its
            // time and zone ignored.
            QDate date = QDate::fromString(text.left(10), Qt::ISODate);
            if (!date.isValid())
                invalid(QStringLiteral("%1 must be a date (yyyy-MM-dd)").arg(QLatin1String(key)));
            return date;
        };
        const auto start = dateOf("startDate");
        const auto end = dateOf("endDate");
        const QString salesperson = r.query.value(QStringLiteral("salespersonId")).trimmed();
        QList<Json> all;
        // Walks from the last recorded sale back; the stable sort below then keeps the later
        // recorded one first among sales with equal times.
        for (auto it = sales.rbegin(); it != sales.rend(); ++it) {
            if (it->value("businessId", std::string()) != s(c.business->id)) continue;
            // The day is taken in the local time zone of the machine running the server, and both
            // bounds are inclusive.
            const QDate day =
                QDateTime::fromString(QString::fromStdString(it->value("createdAt", std::string())),
                                      Qt::ISODateWithMs)
                    .toLocalTime()
                    .date();
            if (start && day < *start) continue;
            if (end && day > *end) continue;
            if (!salesperson.isEmpty() && it->value("createdBy", std::string()) != s(salesperson))
                continue;
            all << *it;
        }
        // Compares texts, not times, which gives time order only while isoText writes every time
        // in one format and zone.
        std::stable_sort(all.begin(), all.end(), [](const Json& a, const Json& b) {
            return a.value("createdAt", std::string()) > b.value("createdAt", std::string());
        });
        return okAnswer(pageAnswer(page, all), QStringLiteral("Sales"));
    });

    on("POST", QStringLiteral("/sales"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const Json body = bodyObject(r);
        const QString key = QString::fromLatin1(r.header("X-Idempotency-Key"));
        if (!key.isEmpty()) {
            // A repeated key answers with the sale already recorded, at status 200 instead of 201,
            // and takes no stock a second time. If that sale has since been deleted, or the key
            // served another operation, the request is refused.
            if (const auto* done = sync->find(key)) {
                Json* sale = saleRecord(c.business->id, done->serverId);
                if (!sale || !sameUse(*done, QStringLiteral("sale.create"), {})) keyUsedElsewhere();
                sync->noteReceipt(key);
                return okAnswer(*sale, QStringLiteral("Sale recorded"));
            }
        }
        const QString id = newRecordId();
        // A refused sale leaves by exception before the key is noted, so the client can correct
        // the request and send it again under the same key.
        Json sale = recordSale(c, body, id, now());
        if (!key.isEmpty()) sync->recordApplied(key, QStringLiteral("sale.create"), body, id);
        return okAnswer(sale, QStringLiteral("Sale recorded"), 201);
    });

    on("GET", QStringLiteral("/sales/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Json* sale = saleRecord(c.business->id, r.params.value(QStringLiteral("id")));
        if (!sale) notFound(QStringLiteral("Sale"));
        return okAnswer(*sale, QStringLiteral("Sale"));
    });

    on("DELETE", QStringLiteral("/sales/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        // Checked before the lookup, so a salesperson gets 403 whether or not the sale exists.
        if (c.role == QLatin1String("salesperson"))
            fail(403, "FORBIDDEN", QStringLiteral("You do not have permission to delete sales"));
        Json* sale = saleRecord(c.business->id, r.params.value(QStringLiteral("id")));
        if (!sale) notFound(QStringLiteral("Sale"));
        // The goods come back into stock.
        for (const Json& item : sale->at("items")) {
            // An item whose product is no longer found is passed over, and the sale is still
            // deleted.
            if (Product* p = product(c.business->id, QString::fromStdString(
                                                         item.value("productId", std::string())))) {
                p->quantity += item.value("quantity", qint64(0));
                p->updatedAt = now();
            }
        }
        // Copied out before the erase, which destroys the record that sale points to.
        const QString id = QString::fromStdString(sale->at("id").get<std::string>());
        // The index comes from pointer arithmetic, so saleRecord must return a pointer into sales
        // itself and nothing may add or remove sales in between.
        sales.erase(sales.begin() + (sale - sales.data()));
        const QString message = QStringLiteral("Sale deleted successfully");
        return okAnswer(Json{{"id", s(id)}, {"message", s(message)}}, message);
    });

    on("GET", QStringLiteral("/sales/analytics/summary"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        double revenue = 0;
        double profit = 0;
        int count = 0;
        int paid = 0;
        // Counts every sale that is not "paid", partly paid ones included, so paid and pending add
        // up to count.
        int pending = 0;
        QString first;
        QString last;
        for (const Json& sale : sales) {
            if (sale.value("businessId", std::string()) != s(c.business->id)) continue;
            ++count;
            // Takes the full total even when part is still owed: a sale of 120 with 50 paid adds
            // 120.
            revenue += sale.value("totalAmount", 0.0);
            profit += sale.value("profit", 0.0);
            (sale.value("paymentStatus", std::string()) == "paid" ? paid : pending) += 1;
            const QString at = QString::fromStdString(sale.value("createdAt", std::string()));
            if (first.isEmpty() || at < first) first = at;
            if (last.isEmpty() || at > last) last = at;
        }
        Json data = Json::object();
        data["totalRevenue"] = amount(revenue);
        data["totalProfit"] = amount(profit);
        data["totalSales"] = count;
        data["paidSales"] = paid;
        data["pendingSales"] = pending;
        // With no sales the average is 0 instead of a division by zero, and the date range is
        // null.
        data["averageOrderValue"] = amount(count ? revenue / count : 0.0);
        data["dateRange"] = count ? Json{{"start", s(first)}, {"end", s(last)}} : Json(nullptr);
        return okAnswer(data, QStringLiteral("Sales summary"));
    });
}

}  // namespace pazuno::test
