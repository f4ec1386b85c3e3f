/*
 * Serves a shop's dashboard, sales analytics, referral list, profile changes and logo from a
 * shared BusinessModel. Apart from the logo, each route first resolves the caller through the
 * model, then builds its data and wraps it in one success envelope. The figures are worked out
 * anew for each request from the model's sales, products and debts, so there is no stored total to
 * keep in step. A profile change runs in two stages: the request, JSON or multipart, is read and
 * checked whole, and only then written to the business and its contact proofs spent.
 */
#include "support/local_api/local_api_business.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace pazuno::test::local_api {

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// The envelope of the JSON answers here, with status 200. The time is passed in so that the
// timestamp comes from the model's clock and not from the system's.
FakeResponse answer(const Json& data, const char* message, const QDateTime& now) {
    return FakeResponse::json(200, Json{{"success", true},
                                        {"message", message},
                                        {"data", data},
                                        {"timestamp", s(isoText(now))}});
}

// Stops the request with 403 unless the caller is an admin. The text in what completes the
// sentence "Only shop admins can ...", so it has to start with a verb.
void requireAdmin(const Caller& c, const char* what) {
    if (c.role != QLatin1String("admin"))
        fail(403, "FORBIDDEN", QStringLiteral("Only shop admins can %1.").arg(QLatin1String(what)));
}

// A sale of the model as the figures need it.
struct SaleFigures {
    QDate day;  // its local calendar day
    // The exact moment of the sale. The referral list sorts by it to find a shop's first sale, for
    // which the day alone would be too coarse.
    QDateTime at;
    double total = 0;
    double profit = 0;
};

// Reads one sale of the model; a missing amount counts as 0. The stored time is turned into local
// time before its date is taken: where local time is one hour ahead of UTC, a sale at 23:30 UTC on
// 5 March belongs to 6 March.
SaleFigures figuresOf(const Json& sale) {
    SaleFigures f;
    f.at = QDateTime::fromString(json::toQString(sale.value("createdAt", std::string())),
                                 Qt::ISODateWithMs);
    f.day = f.at.toLocalTime().date();
    f.total = sale.value("totalAmount", 0.0);
    f.profit = sale.value("profit", 0.0);
    return f;
}

QString dayText(const QDate& day) { return day.toString(Qt::ISODate); }

// ------------------------------------------------------------------ dashboard

Json dashboardOf(const BusinessModel& m, const Caller& c) {
    // Goes through the sales once for the totals and the week, then through products and debts.
    // Today and the week are taken from the model's clock in local time, in the same way as the
    // day of each sale.
    const QString id = c.business->id;
    const QDate today = m.now().toLocalTime().date();
    // Qt numbers the days from Monday = 1 to Sunday = 7. On a Wednesday this adds 1 - 3 = -2 days,
    // and on a Sunday 1 - 7 = -6, so Sunday closes the week and does not start one.
    const QDate monday = today.addDays(1 - today.dayOfWeek());

    double todayTotal = 0, todayProfit = 0, allTotal = 0, costOfSales = 0;
    int todayCount = 0;
    std::map<QDate, std::pair<double, int>> week;
    const auto sales = m.sales(id);
    for (const Json* sale : sales) {
        const SaleFigures f = figuresOf(*sale);
        allTotal += f.total;
        // The cost of a sale is what remains after its profit: a sale of 1000 with a profit of 300
        // adds 700. The sum is used for the inventory turnover below.
        costOfSales += f.total - f.profit;
        if (f.day == today) {
            todayTotal += f.total;
            todayProfit += f.profit;
            ++todayCount;
        }
        if (f.day >= monday && f.day < monday.addDays(7)) {
            week[f.day].first += f.total;
            week[f.day].second += 1;
        }
    }
    Json chart = Json::array();
    // The chart has seven entries, Monday to Sunday, whatever was sold. A day without sales is
    // missing from the map and is written with zeros.
    for (int i = 0; i < 7; ++i) {
        const QDate day = monday.addDays(i);
        const auto it = week.find(day);
        chart.push_back(Json{{"date", s(dayText(day))},
                             {"sales", amount(it == week.end() ? 0 : it->second.first)},
                             {"count", it == week.end() ? 0 : it->second.second}});
    }

    const auto products = m.products(id);
    int low = 0;
    double stockValue = 0;
    // A second list of the same pointers, so that sorting by value leaves the order of products as
    // it was.
    std::vector<const Product*> byValue(products.begin(), products.end());
    for (const Product* p : products) {
        if (p->isLowStock()) ++low;
        // Stock is valued at cost price here, while the top products are ranked at selling price.
        // Ten pieces bought at 50 and sold at 80 count as 500 in the inventory value and as 800 in
        // the ranking.
        stockValue += static_cast<double>(p->quantity) * p->costPrice;
    }
    // Stable, so products of equal value keep the order the model gives them and the top five do
    // not change between two equal requests.
    std::stable_sort(byValue.begin(), byValue.end(), [](const Product* a, const Product* b) {
        return static_cast<double>(a->quantity) * a->sellingPrice >
               static_cast<double>(b->quantity) * b->sellingPrice;
    });
    Json top = Json::array();
    for (size_t i = 0; i < byValue.size() && i < 5; ++i) {
        const Product& p = *byValue[i];
        top.push_back(Json{{"id", s(p.id)},
                           {"name", s(p.name)},
                           {"quantity", p.quantity},
                           {"sellingPrice", amount(p.sellingPrice)},
                           {"stockValue", amount(static_cast<double>(p.quantity) * p.sellingPrice)},
                           {"category", s(p.category)}});
    }

    double outstanding = 0;
    int openDebts = 0;
    for (const Debt* d : m.debts(id)) {
        // Amounts are doubles, so a paid debt can keep a tiny remainder. Up to 0.004 counts as
        // settled: 0.003 is skipped, while 0.01 is still an open debt.
        if (d->outstanding() <= 0.004) continue;
        outstanding += d->outstanding();
        ++openDebts;
    }

    // The five newest sales, newest first.
    Json recent = Json::array();
    // Walks from the back, so it relies on the model listing the sales from oldest to newest. With
    // fewer than five sales the list is simply shorter.
    for (auto it = sales.rbegin(); it != sales.rend() && recent.size() < 5; ++it) {
        const Json& sale = **it;
        recent.push_back(Json{{"id", sale.value("id", Json(nullptr))},
                              {"customerName", sale.value("customerName", Json(nullptr))},
                              {"totalAmount", sale.value("totalAmount", Json(0))},
                              {"items", sale.value("items", Json::array()).size()},
                              {"createdAt", sale.value("createdAt", Json(nullptr))},
                              {"status", sale.value("paymentStatus", Json(nullptr))}});
    }

    const int members = m.memberCount(id);
    const auto count = static_cast<int>(products.size());
    Json data = Json::object();
    // An amount of money, the sum over all sales. In the analytics answer the same key,
    // totalSales, holds the number of sales.
    data["totalSales"] = amount(allTotal);
    data["totalProducts"] = count;
    data["lowStockProducts"] = low;
    data["pendingDebts"] = amount(outstanding);
    data["sales"] = Json{{"today", amount(todayTotal)},
                         {"todayProfit", amount(todayProfit)},
                         {"todayCount", todayCount}};
    data["inventory"] = Json{{"totalProducts", count},
                             {"lowStockProducts", low},
                             {"inventoryValue", amount(stockValue)}};
    data["debts"] = Json{{"totalOutstanding", amount(outstanding)}, {"count", openDebts}};
    data["team"] = Json{{"totalMembers", members}};
    data["recentSales"] = recent;
    data["topProducts"] = top;
    data["salesChart"] = chart;
    // Each ratio has its own guard, so an empty shop shows 0 and does not divide by zero. With a
    // cost of sales of 700 and stock worth 500 the turnover is 1.4; 2 low products out of 8 give
    // 25 percent.
    data["insights"] =
        Json{{"averageSaleValue", amount(sales.empty() ? 0 : allTotal / sales.size())},
             {"inventoryTurnover", amount(stockValue > 0 ? costOfSales / stockValue : 0)},
             {"lowStockPercentage", amount(count > 0 ? 100.0 * low / count : 0)}};
    // These flat keys repeat figures already given in the nested objects above. A change to how
    // one is worked out has to reach both places, which is why both read the same variable.
    data["todaySales"] = amount(todayTotal);
    data["todayTransactionCount"] = todayCount;
    data["outstandingDebt"] = amount(outstanding);
    data["lowStockCount"] = low;
    data["teamMemberCount"] = members;
    data["recentActivity"] = Json::array();
    return data;
}

// ------------------------------------------------------------------ analytics

QDate queryDate(const RecordedRequest& r, const char* key) {
    // A missing parameter reads as empty text and fails the shape test. Both tests are needed: the
    // pattern fixes the written form, and isValid turns down a date that does not exist, such as
    // 2024-02-30.
    const QString text = r.query.value(QString::fromLatin1(key)).trimmed();
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!shape.match(text).hasMatch() || !day.isValid())
        invalid(QStringLiteral("%1 must be a date like 2024-03-05").arg(QLatin1String(key)));
    return day;
}

// Sums the sales from start to end, both days included. Unlike the dashboard's week chart,
// salesByDate lists only days that had sales; the map keeps them in date order.
Json analyticsOf(const BusinessModel& m, const Caller& c, const QDate& start, const QDate& end) {
    std::map<QDate, std::tuple<double, double, int>> days;
    double revenue = 0, profit = 0;
    int count = 0;
    for (const Json* sale : m.sales(c.business->id)) {
        const SaleFigures f = figuresOf(*sale);
        if (f.day < start || f.day > end) continue;
        // The names are references into the map entry, so the lines below change the stored
        // figures. The first sale of a day creates the entry with zeros.
        auto& [dayRevenue, dayProfit, dayCount] = days[f.day];
        dayRevenue += f.total;
        dayProfit += f.profit;
        ++dayCount;
        revenue += f.total;
        profit += f.profit;
        ++count;
    }
    Json byDate = Json::array();
    for (const auto& [day, figures] : days) {
        byDate.push_back(Json{{"date", s(dayText(day))},
                              {"revenue", amount(std::get<0>(figures))},
                              {"profit", amount(std::get<1>(figures))},
                              {"count", std::get<2>(figures)}});
    }
    // totalSales is a count here, and the money is in totalRevenue. The range is sent back as it
    // was read from the request.
    return Json{{"salesByDate", byDate},
                {"totalRevenue", amount(revenue)},
                {"totalProfit", amount(profit)},
                {"totalSales", count},
                {"dateRange", Json{{"start", s(dayText(start))}, {"end", s(dayText(end))}}}};
}

// ------------------------------------------------------------------ referrals

Json referralsOf(const BusinessModel& m, const Caller& c) {
    // Lists the shops whose referredBy is this shop and gives each one a single status. The counts
    // under stats are built from those same statuses, so the five of them add up to totalReferred.
    const Business& self = *c.business;
    Json list = Json::array();
    std::map<std::string, int> counts;
    for (const Business* other : m.businesses()) {
        if (other->referredBy != self.id) continue;
        std::vector<SaleFigures> sold;
        // Copied so that they can be sorted by time here. The first entry then dates the
        // conversion, whatever order the model's list has.
        for (const Json* sale : m.sales(other->id)) sold.push_back(figuresOf(*sale));
        std::sort(sold.begin(), sold.end(),
                  [](const SaleFigures& a, const SaleFigures& b) { return a.at < b.at; });
        // A shop referred by its own owner earns nothing; a suspended one is held for
        // review; otherwise its trade decides.
        std::string status;
        // The first test that holds decides, so a suspended shop of the same owner is no_reward
        // and not flagged. After these two, the number of sales decides: 0 is pending, 1 to 9
        // converted, 10 or more completed.
        if (!other->ownerId.isEmpty() && m.owns(other->ownerId, self.id))
            status = "no_reward";
        else if (other->status != QLatin1String("active"))
            status = "flagged";
        else if (sold.empty())
            status = "pending";
        else if (sold.size() < 10)
            status = "converted";
        else
            status = "completed";
        ++counts[status];
        // Only these two statuses carry a convertedAt. A flagged or no_reward shop shows null
        // there even when it has sales.
        const bool converted = status == "converted" || status == "completed";
        list.push_back(
            Json{{"referredBusinessId", s(other->id)},
                 {"referredBusinessName", s(other->name)},
                 {"status", status},
                 {"joinedAt", s(isoText(other->createdAt))},
                 {"convertedAt",
                  converted && !sold.empty() ? Json(s(isoText(sold.front().at))) : Json(nullptr)}});
    }
    // Looking up a status that no shop has creates it with 0, so every count appears in the answer
    // as a number.
    const auto countOf = [&counts](const char* status) { return counts[status]; };
    return Json{{"referralCode", s(self.referralCode)},
                {"stats", Json{{"totalReferred", list.size()},
                               {"pending", countOf("pending")},
                               {"converted", countOf("converted")},
                               {"completed", countOf("completed")},
                               {"flagged", countOf("flagged")},
                               {"noReward", countOf("no_reward")}}},
                {"referrals", list}};
}

// ------------------------------------------------------------------ profile

QString nationalPhone(const QString& phone) {
    // Brings a number into the form that starts with 0: "+234 801 234 5678" loses its spaces, then
    // the four characters +234, and becomes 08012345678. Other text passes through without the
    // separators, so the caller still has to test the shape.
    QString digits = phone;
    digits.remove(QRegularExpression(QStringLiteral("[\\s\\-()]")));
    if (digits.startsWith(QLatin1String("+234")))
        digits = u'0' + digits.mid(4);
    else if (digits.startsWith(QLatin1String("234")))
        digits = u'0' + digits.mid(3);
    return digits;
}

// The picture's type from its first bytes; empty for anything else.
QByteArray imageType(const QByteArray& bytes) {
    // The type is read from the content and not from what the form declares, because it is stored
    // with the logo and sent back later as its Content-Type.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return "image/png";
    if (bytes.startsWith("\xff\xd8\xff")) return "image/jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return "image/gif";
    // A WebP file starts with RIFF, then four bytes of length, then WEBP at offset 8. RIFF alone
    // is not enough, since other formats use the same container.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

// 2097152 bytes; a file of exactly this size is still accepted.
constexpr qsizetype maxLogoBytes = 2 * 1024 * 1024;

// A change of the profile, read and checked whole before any of it is made.
struct ProfileChange {
    // Holds only the fields that were sent. A field that is missing here keeps its old value when
    // the change is applied.
    std::map<std::string, QString> texts;  // by profile key
    // Proofs that back a changed phone or e-mail. They are collected here and spent in apply, so a
    // request refused at a later field leaves them usable.
    QStringList spentTokens;
    // Without a value when no logo was sent, which leaves the present picture in place.
    std::optional<QByteArray> logo;
    QByteArray logoType;
};

// Turns the request into a ProfileChange or stops at the first field that is not acceptable. It
// changes nothing in the model or the business. Keys that no check below asks for are ignored,
// except that a form may not carry a file under a name other than logo.
ProfileChange readProfileChange(const BusinessModel& m, const Business& b,
                                const RecordedRequest& r) {
    // The fields as texts, from a JSON object or from a multipart form.
    std::map<std::string, QString> given;
    ProfileChange change;
    const bool form =
        r.header("Content-Type").trimmed().toLower().startsWith("multipart/form-data");
    if (form) {
        const MultipartBody body = readMultipart(r);
        // When a form repeats a field, the last value wins.
        for (const auto& [name, value] : body.fields) given[s(name)] = value;
        for (const auto& file : body.files) {
            if (file.field != QLatin1String("logo"))
                invalid(QStringLiteral("Unexpected file field %1").arg(file.field));
            if (file.bytes.isEmpty()) invalid(QStringLiteral("The logo file is empty"));
            if (file.bytes.size() > maxLogoBytes)
                invalid(QStringLiteral("The logo must be 2 MB or smaller"));
            change.logoType = imageType(file.bytes);
            if (change.logoType.isEmpty())
                invalid(QStringLiteral("The logo must be a JPEG, PNG, WebP or GIF picture"));
            change.logo = file.bytes;
        }
    } else {
        const Json body = bodyObject(r);
        for (const auto& [key, value] : body.items()) {
            // A null counts as not sent, so it does not clear a field. An empty text is a value
            // and can clear one, where the checks below allow it.
            if (value.is_null()) continue;
            if (!value.is_string())
                invalid(QStringLiteral("%1 must be a text").arg(json::toQString(key)));
            given[key] = json::toQString(value.get<std::string>());
        }
    }
    // Tells a field that was not sent (no value) from one sent empty (empty text). Values are
    // trimmed here, so the length and shape checks see the text without outer spaces.
    const auto field = [&given](const char* key) -> std::optional<QString> {
        const auto it = given.find(key);
        if (it == given.end()) return std::nullopt;
        return it->second.trimmed();
    };

    if (const auto name = field("name")) {
        if (name->size() < 2)
            invalid(QStringLiteral("Business name must be at least 2 characters"));
        change.texts["name"] = *name;
    }
    // These three have no rule of their own, so an empty text is accepted and clears the field.
    for (const char* key : {"address", "type", "description"})
        if (const auto value = field(key)) change.texts[key] = *value;
    if (const auto language = field("defaultLanguage")) {
        if (*language != QLatin1String("en") && *language != QLatin1String("ha"))
            invalid(QStringLiteral("defaultLanguage must be en or ha"));
        change.texts["defaultLanguage"] = *language;
    }
    if (const auto phone = field("phone")) {
        const QString wanted = nationalPhone(*phone);
        static const QRegularExpression shape(QStringLiteral("^0\\d{10}$"));
        if (!shape.match(wanted).hasMatch())
            invalid(QStringLiteral("Enter an 11-digit Nigerian number, like 08012345678"));
        // Both sides are compared in national form, so sending +2348012345678 for a stored
        // 08012345678 is not a change and needs no proof. The field is then still written, in the
        // national form.
        if (wanted != nationalPhone(b.phone)) {
            const QString token = field("phoneVerificationToken").value_or(QString());
            if (token.isEmpty())
                fail(400, "PHONE_VERIFICATION_REQUIRED",
                     QStringLiteral("Verify the new business number first."));
            // The contact behind the proof has to equal the new number character for character, so
            // a proof of another number or of an e-mail address is refused.
            if (m.provenContact(token) != wanted)
                fail(400, "VERIFICATION_MISMATCH",
                     QStringLiteral("The verified number is not the number you entered."));
            change.spentTokens << token;
        }
        change.texts["phone"] = wanted;
    }
    if (const auto email = field("email")) {
        // The address is compared and stored in lower case, so a change of letter case alone needs
        // no new proof. An empty text fails the @ test, which means the e-mail can be replaced but
        // not cleared.
        const QString wanted = email->toLower();
        if (!wanted.contains(u'@')) invalid(QStringLiteral("Enter a valid email address"));
        if (wanted != b.email.toLower()) {
            const QString token = field("emailVerificationToken").value_or(QString());
            if (token.isEmpty())
                fail(400, "EMAIL_VERIFICATION_REQUIRED",
                     QStringLiteral("Verify the new business email first."));
            if (m.provenContact(token) != wanted)
                fail(400, "VERIFICATION_MISMATCH",
                     QStringLiteral("The verified email is not the email you entered."));
            change.spentTokens << token;
        }
        change.texts["email"] = wanted;
    }
    return change;
}

// Writes a change that readProfileChange has already checked and makes no checks itself, so it
// should get nothing that did not come from there.
void apply(const BusinessModel& m, Business& b, const ProfileChange& change) {
    for (const auto& [key, value] : change.texts) {
        // The keys are the ones that readProfileChange puts into texts. A new key there needs a
        // branch here, since an unknown one is passed over without an error.
        if (key == "name")
            b.name = value;
        else if (key == "address")
            b.address = value;
        else if (key == "type")
            b.businessType = value;
        else if (key == "description")
            b.description = value;
        else if (key == "defaultLanguage")
            b.defaultLanguage = value;
        else if (key == "phone")
            b.phone = value;
        else if (key == "email")
            b.email = value;
    }
    if (change.logo) {
        // The bytes, their type and the address are replaced together. The address points at the
        // GET route for the logo at the end of installBusinessEndpoints, so the two paths have to
        // change together.
        b.logoBytes = *change.logo;
        b.logoType = change.logoType;
        // A new address for each upload, so no cache holds the old picture under it.
        b.logoUrl = QStringLiteral("%1/business/%2/logo?v=%3")
                        .arg(m.baseUrl(), b.id)
                        .arg(m.now().toMSecsSinceEpoch());
    }
    for (const QString& token : change.spentTokens) m.spendProof(token);
    b.updatedAt = m.now();
}

}  // namespace

// Splits a multipart body into text fields and files, keeping their order. It walks from one
// boundary to the next and refuses a form that breaks off before the closing one.
MultipartBody readMultipart(const RecordedRequest& request) {
    const QByteArray type = request.header("Content-Type");
    static const QRegularExpression boundaryPattern(
        QStringLiteral("boundary=(?:\"([^\"]+)\"|([^;\\s]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = boundaryPattern.match(QString::fromLatin1(type));
    if (!match.hasMatch()) invalid(QStringLiteral("The form has no boundary"));
    // The boundary may be quoted or bare, which fills the first or the second group. In the body
    // it appears with two dashes in front: boundary=abc is searched for as --abc.
    const QByteArray boundary =
        "--" + (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toLatin1();
    const QByteArray& body = request.body;
    MultipartBody out;
    // Anything before the first boundary is skipped. From here on, each turn of the loop starts
    // with at on the first dash of a boundary.
    qsizetype at = body.indexOf(boundary);
    if (at < 0) invalid(QStringLiteral("The form is empty"));
    while (true) {
        at += boundary.size();
        if (body.mid(at, 2) == "--") break;  // the closing boundary
        if (body.mid(at, 2) != "\r\n") invalid(QStringLiteral("The form is not well formed"));
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        // The line break before a boundary belongs to the boundary and not to the content.
        // Searching for both together keeps the part's own bytes exact, which matters for
        // pictures.
        const qsizetype next = body.indexOf("\r\n" + boundary, at);
        // If the blank line comes after the next boundary, it belongs to a later part, and this
        // one has no end to its headers.
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            invalid(QStringLiteral("The form is not well formed"));
        const QString headers = QString::fromUtf8(body.mid(at, headersEnd - at));
        // The four bytes are the blank line after the headers. With headersEnd at 50 and next at
        // 60, the content starts at 54 and is 60 - 50 - 4 = 6 bytes long.
        const QByteArray content = body.mid(headersEnd + 4, next - headersEnd - 4);
        // The word boundary keeps this from matching inside filename="...", which may come before
        // the name in the same header.
        static const QRegularExpression nameOf(QStringLiteral("\\bname=\"([^\"]*)\""));
        static const QRegularExpression fileOf(QStringLiteral("\\bfilename=\"([^\"]*)\""));
        // The flags ignore letter case and let ^ match at the start of each header line, not just
        // at the start of the block.
        static const QRegularExpression typeOf(QStringLiteral("(?im)^content-type:\\s*(\\S+)"));
        const auto name = nameOf.match(headers);
        if (!name.hasMatch()) invalid(QStringLiteral("A form part has no name"));
        const auto file = fileOf.match(headers);
        // A filename, even an empty one, makes the part a file, whose bytes are kept as they are.
        // A part without one is decoded as UTF-8 text.
        if (file.hasMatch()) {
            out.files.append({name.captured(1), file.captured(1),
                              typeOf.match(headers).captured(1).toLatin1(), content});
        } else {
            out.fields.append({name.captured(1), QString::fromUtf8(content)});
        }
        // Steps over the line break, so that at is again on a boundary. As next lies beyond the
        // old position, each turn moves forward and the loop comes to an end.
        at = next + 2;
    }
    return out;
}

// Takes the model over and moves it into a shared pointer that every handler captures, so the
// model outlives this call for as long as a handler is registered.
void installBusinessEndpoints(BusinessModel model) {
    const auto m = std::make_shared<BusinessModel>(std::move(model));

    m->on("GET", QStringLiteral("/business/dashboard"), [m](const RecordedRequest& r) {
        const Caller c = m->caller(r);
        requireAdmin(c, "see the dashboard figures");
        return answer(dashboardOf(*m, c), "Dashboard", m->now());
    });

    m->on("GET", QStringLiteral("/business/analytics"), [m](const RecordedRequest& r) {
        const Caller c = m->caller(r);
        requireAdmin(c, "see the business analytics");
        const QDate start = queryDate(r, "startDate");
        const QDate end = queryDate(r, "endDate");
        if (start > end) invalid(QStringLiteral("startDate must not be after endDate"));
        // daysTo counts the steps between the two days: 1 January 2024 to 1 January 2025 is 366
        // and passes, and one day more is refused.
        if (start.daysTo(end) > 366) invalid(QStringLiteral("Choose a range of at most a year"));
        return answer(analyticsOf(*m, c, start, end), "Analytics", m->now());
    });

    m->on("GET", QStringLiteral("/business/referrals"), [m](const RecordedRequest& r) {
        const Caller c = m->caller(r);
        return answer(referralsOf(*m, c), "Referrals", m->now());
    });

    m->on("PUT", QStringLiteral("/business/profile"), [m](const RecordedRequest& r) {
        const Caller c = m->caller(r);
        requireAdmin(c, "change the business profile");
        // Reading comes first and may leave with an error; apply follows only when the whole
        // request is acceptable, so a profile is not left half changed.
        const ProfileChange change = readProfileChange(*m, *c.business, r);
        apply(*m, *c.business, change);
        return answer(m->profileJson(*c.business), "Business profile updated", m->now());
    });

    // Pictures are fetched without credentials, like any picture on the web.
    m->on("GET", QStringLiteral("/business/{id}/logo"), [m](const RecordedRequest& r) {
        const QString id = r.params.value(QStringLiteral("id"));
        for (const Business* b : m->businesses()) {
            // An unknown business and one without a picture end in the same 404. The query part of
            // the logo address is not looked at here, so an older address gives the present
            // picture.
            if (b->id != id || b->logoBytes.isEmpty()) continue;
            // Filled in by hand, because the body is the picture itself and not the JSON envelope.
            FakeResponse picture;
            picture.status = 200;
            picture.body = b->logoBytes;
            picture.headers.append({"Content-Type", b->logoType});
            return picture;
        }
        notFound(QStringLiteral("Logo"));
    });
}

}  // namespace pazuno::test::local_api
