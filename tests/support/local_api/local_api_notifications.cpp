// The "/notifications" family of the local API: every user's inbox, newest first, paged
// by cursor, and the notification topics with the user's subscriptions. An inbox is
// seeded at the user's first request: two dozen notifications over the last month (sales,
// payments, stock, credit, sync, team and news), the five newest unread. Every handler
// reads and checks the whole request before it changes anything.

#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <cmath>
#include <memory>
#include <vector>

#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

namespace {

// One inbox entry. After seeding, read is the only field the handlers change. The owner and the
// business are not kept here; notificationJson takes them from the caller when it writes the
// answer.
struct Notification {
    QString id;
    QString title;
    QString body;
    QString category;
    QString eventId;
    Json data;
    bool read = false;
    QDateTime sentAt;
};

// isDefault marks a topic the user can neither join nor leave: both subscribe handlers refuse it.
// It does not mean "subscribed from the start"; those topics are named in inboxOf.
struct Topic {
    QString id;
    QString name;
    QString slug;
    QString description;
    bool isDefault = false;
    qint64 subscriberCount = 0;
};

// The state all handlers share, kept for as long as they are. An inbox is keyed by uid alone, and
// having a key in inboxes is what marks a user as seeded.
struct Model {
    QHash<QString, std::vector<Notification>> inboxes;  // uid -> newest first
    QHash<QString, QSet<QString>> subscriptions;        // uid -> topic ids
    // Unsubscribing leaves the entry here. That does no harm, because the time is read only for
    // topics still in subscriptions, and subscribing again overwrites it.
    QHash<QString, QDateTime> subscribedAt;             // uid + "|" + topic id
    std::vector<Topic> topics;
};

// Eight random bytes in hex, so "ntf" gives "ntf_" and 16 hex digits. The array may start
// uninitialized because generate() writes every byte before it is read.
QString randomId(const char* prefix) {
    QByteArray raw(8, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QLatin1String(prefix) + u'_' + QString::fromLatin1(raw.toHex());
}

FakeResponse answer(const Json& data, const QString& message) {
    return FakeResponse::ok(data, s(message));
}

// The order here is the order both topic listings answer in. inboxOf repeats three of these ids as
// literals, so renaming one here without changing it there would leave new users subscribed to a
// topic that no listing shows.
std::vector<Topic> seededTopics() {
    return {
        {QStringLiteral("top_general"), QStringLiteral("General"), QStringLiteral("general"),
         QStringLiteral("News and tips from Pazuno."), false, 1204},
        {QStringLiteral("top_sales"), QStringLiteral("Sales"), QStringLiteral("sales"),
         QStringLiteral("Every sale recorded in your shop."), false, 845},
        {QStringLiteral("top_inventory"), QStringLiteral("Stock alerts"),
         QStringLiteral("inventory"), QStringLiteral("When products run low or run out."), false,
         930},
        {QStringLiteral("top_team"), QStringLiteral("Team"), QStringLiteral("team"),
         QStringLiteral("When staff join your shop or their access changes."), false, 402},
        {QStringLiteral("top_promotions"), QStringLiteral("Offers"), QStringLiteral("promotions"),
         QStringLiteral("Discounts and offers from our partners."), false, 311},
        {QStringLiteral("top_system"), QStringLiteral("Account and security"),
         QStringLiteral("system"), QStringLiteral("Sign-ins, password changes and your account."),
         true, 1530},
    };
}

// "₦4,500" or "₦3,250.50", as the shop's notifications write money.
QString naira(double value) {
    // Only a fraction brings decimals, and then exactly two, rounded: 99.999 is not whole and
    // prints as 100.00.
    const bool whole = std::floor(value) == value;
    // 0x20A6 is the naira sign. The English locale is named so that the thousands comma and the
    // decimal point do not depend on the machine's settings.
    return QString(QChar(0x20A6)) + QLocale(QLocale::English).toString(value, 'f', whole ? 0 : 2);
}

// Trimmed first because section() would count a leading space as a separator and give an empty
// first word. Empty text gives empty text.
QString firstWord(const QString& text) { return text.trimmed().section(u' ', 0, 0); }

QString itemCount(std::size_t n) {
    return n == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(n);
}

// What a seeded notification says of the shop itself: one of its sales, a customer who
// paid, one who bought on credit, one who is late. Each is taken once, in order; a seed
// with nothing left of its kind says it in general words, naming nobody.
class ShopFacts {
public:
    // Sorts the debts into the kinds the seeds speak of, keeping the order given. One debt may
    // land in several lists: a sale on credit, partly paid and past its due date, is in all three.
    // The debts are borrowed, not copied, so they must outlive this object.
    ShopFacts(QList<Json> sales, QList<const Debt*> debts, const QDateTime& now)
        : m_sales(std::move(sales)) {
        for (const Debt* d : debts) {
            if (d->paidAmount > 0) m_payers << d;
            if (d->source == QLatin1String("sale")) m_credit << d;
            // A balance of up to 0.004 counts as settled, so a rounding remainder in the doubles
            // makes nobody late. A debt without a due date is never late, and the test for one
            // must come before it is read.
            if (d->outstanding() > 0.004 && d->dueDate && *d->dueDate < now) m_late << d;
        }
    }
    // Gives the next sale and moves on, or null when none is left. The pointer is into m_sales, so
    // it must not be kept longer than this object.
    const Json* nextSale() {
        return m_nextSale < m_sales.size() ? &m_sales[m_nextSale++] : nullptr;
    }
    const Debt* nextPayer() { return next(m_payers, m_nextPayer); }
    const Debt* nextCredit() { return next(m_credit, m_nextCredit); }
    const Debt* nextLate() { return next(m_late, m_nextLate); }

private:
    // The position is passed by reference, so each list advances on its own: taking a payer does
    // not skip a credit customer. Once a list is used up it keeps giving null.
    static const Debt* next(const QList<const Debt*>& list, qsizetype& at) {
        return at < list.size() ? list[at++] : nullptr;
    }
    QList<Json> m_sales;
    QList<const Debt*> m_payers;
    QList<const Debt*> m_credit;
    QList<const Debt*> m_late;
    qsizetype m_nextSale = 0;
    qsizetype m_nextPayer = 0;
    qsizetype m_nextCredit = 0;
    qsizetype m_nextLate = 0;
};

// The newest payment in a debt's ledger (newest first), or 0.
double lastPayment(const Debt& d) {
    // The ledger may hold entries of other types, which are skipped. As it runs newest first, the
    // first payment met is the latest, and the loop can stop there.
    for (const Json& entry : d.transactions)
        if (entry.value("type", std::string()) == "payment") return entry.value("amount", 0.0);
    return 0;
}

// A seed's body and payload from the shop's own records, when it has one to name.
void fillFromShop(const char* type, QString& body, Json& payload, ShopFacts& facts) {
    // Four types draw on the shop's records. For any other type, or when the facts of its kind
    // have run out, the function leaves body and payload as the seed wrote them.
    const QString kind = QString::fromLatin1(type);
    if (kind == QLatin1String("new_sale")) {
        const Json* sale = facts.nextSale();
        if (!sale) return;
        const double total = sale->value("totalAmount", 0.0);
        // The key may be present without holding an object, null for example, and value() throws
        // on anything that is not an object. Hence the is_object() test before the name is read.
        const Json by = sale->value("createdByDetails", Json::object());
        const QString cashier =
            QString::fromStdString(by.is_object() ? by.value("name", std::string()) : "");
        // Counts the lines of the sale, not the units sold: twelve tins on one line are "1 item".
        const std::size_t lines = sale->value("items", Json::array()).size();
        body = (cashier.isEmpty() ? QStringLiteral("A cashier") : firstWord(cashier)) +
               QStringLiteral(" sold %1 for %2.").arg(itemCount(lines), naira(total));
        // Replaces the seed's payload as a whole. The body gives only the cashier's first name,
        // while the payload carries the full one, and has no cashier key when the name is unknown.
        payload = Json{{"saleId", sale->value("id", std::string())}, {"amount", amount(total)}};
        if (!cashier.isEmpty()) payload["cashier"] = s(cashier);
    } else if (kind == QLatin1String("payment_received")) {
        const Debt* d = facts.nextPayer();
        if (!d) return;
        const double paid = lastPayment(*d);
        // The same 0.004 margin as in ShopFacts decides the wording. With 3,000 still owed after a
        // last payment of 2,000, it reads "paid ₦2,000 of what they owe"; with 0.003 left, the
        // debt is cleared.
        body =
            d->outstanding() > 0.004
                ? QStringLiteral("%1 paid %2 of what they owe.").arg(d->customerName, naira(paid))
                : QStringLiteral("%1 cleared their debt.").arg(d->customerName);
        // amountPaid is the latest payment alone, not the sum of all payments on the debt.
        payload = Json{{"customerName", s(d->customerName)},
                       {"amountPaid", amount(paid)},
                       {"balance", amount(d->outstanding())}};
    } else if (kind == QLatin1String("credit_sale")) {
        const Debt* d = facts.nextCredit();
        if (!d) return;
        // The body names what is outstanding at seeding time, while the payload carries the debt's
        // totalAmount, so the two figures can differ.
        body = QStringLiteral("%1 bought on credit and owes %2.")
                   .arg(d->customerName, naira(d->outstanding()));
        payload =
            Json{{"customerName", s(d->customerName)}, {"totalAmount", amount(d->totalAmount)}};
    } else if (kind == QLatin1String("overdue_debt")) {
        const Debt* d = facts.nextLate();
        if (!d) return;
        body =
            QStringLiteral("%1 is late paying %2.").arg(d->customerName, naira(d->outstanding()));
        payload =
            Json{{"customerName", s(d->customerName)}, {"outstanding", amount(d->outstanding())}};
    }
}

// The seeded inbox of a user at now: newest first, the five newest unread. The sales and
// customers it names are the shop's own.
std::vector<Notification> seededInbox(const QDateTime& now, ShopFacts facts) {
    // One row of the table below. body and payload are the general version, which fillFromShop may
    // replace; title and type stay as written.
    struct Seed {
        qint64 minutesAgo;
        const char* type;
        const char* title;
        const char* body;  // in general words: the shop's records, when there are, replace it
        Json payload;
    };
    // Rows must stay in order of rising minutesAgo: the inbox is built in this order and is not
    // sorted afterwards, and the first five rows become the unread ones. The order also decides
    // which row gets which record: a shop with two sales has them named in the rows of 5 minutes
    // and 20 hours ago, and the other four sale rows keep their general words.
    const std::vector<Seed> seeds{
        {5, "new_sale", "Sale recorded", "A sale was recorded at the counter.", Json::object()},
        {42, "low_stock", "Peak Milk is running low", "Only 4 tins left. Restock soon.",
         Json{{"productName", "Peak Milk Tin 160g"}, {"quantity", 4}}},
        {130, "payment_received", "Debt repaid", "A customer paid part of what they owe.",
         Json::object()},
        {300, "credit_sale", "Credit sale", "A customer bought on credit.", Json::object()},
        {540, "sync_error", "A sale did not sync",
         "One offline sale was refused. Review it under Sync issues.", Json::object()},
        {60 * 20, "new_sale", "Sale recorded", "A sale was recorded.", Json::object()},
        {60 * 22, "announcement", "Share receipts as pictures",
         "You can now save a receipt as a picture and send it on WhatsApp.", Json::object()},
        {60 * 26, "low_stock", "Golden Penny Semovita is out of stock",
         "No bags left. Customers cannot buy it until you restock.",
         Json{{"productName", "Golden Penny Semovita 1kg"}, {"quantity", 0}}},
        {60 * 50, "overdue_debt", "Debt overdue", "A debt is more than 30 days old.",
         Json::object()},
        {60 * 75, "team_invite", "Tolu joined your team",
         "Tolu Ade can now record sales in your shop.", Json{{"memberName", "Tolu Ade"}}},
        {60 * 98, "payment_received", "Debt repaid", "A customer cleared their debt.",
         Json::object()},
        {60 * 120, "new_sale", "Sale recorded", "A sale was recorded.", Json::object()},
        {60 * 140, "success", "Stock count saved", "Your stock adjustments were saved.",
         Json::object()},
        {60 * 24 * 8, "new_sale", "Sale recorded", "A sale was recorded.", Json::object()},
        {60 * 24 * 9, "low_stock", "Dangote Sugar is running low", "Only 6 packs left.",
         Json{{"productName", "Dangote Sugar 500g"}, {"quantity", 6}}},
        {60 * 24 * 10, "announcement", "Tutorials are here",
         "Short videos in Help show you how Pazuno works.", Json::object()},
        {60 * 24 * 12, "payment_received", "Debt repaid", "A customer paid what they owe.",
         Json::object()},
        {60 * 24 * 14, "credit_sale", "Credit sale", "A customer bought on credit.",
         Json::object()},
        {60 * 24 * 16, "warning", "Offline for two days",
         "Connect soon: offline sales pause after three days without contact.", Json::object()},
        {60 * 24 * 18, "new_sale", "Sale recorded", "A sale was recorded.", Json::object()},
        {60 * 24 * 21, "team_invite", "Amina joined your team",
         "Amina Bello can now record sales in your shop.", Json{{"memberName", "Amina Bello"}}},
        {60 * 24 * 24, "alert", "Password changed", "Your password was changed on a new device.",
         Json::object()},
        {60 * 24 * 27, "new_sale", "Sale recorded", "A sale was recorded.", Json::object()},
        {60 * 24 * 30, "announcement", "Welcome to Pazuno",
         "Record sales, follow debts and keep your stock in one place.", Json::object()},
    };
    std::vector<Notification> inbox;
    int index = 0;
    for (const Seed& seed : seeds) {
        QString body = QString::fromUtf8(seed.body);
        Json payload = seed.payload;
        // Must run before n is filled, since it may rewrite both body and payload. It also moves
        // facts forward, so a later row of the same type gets the next record.
        fillFromShop(seed.type, body, payload, facts);
        Notification n;
        n.id = randomId("ntf");
        n.title = QString::fromUtf8(seed.title);
        n.body = body;
        n.category = QStringLiteral("shop");
        // Runs from evt_1000 upwards and is the same for every user, so it does not identify an
        // entry; the random id does.
        n.eventId = QStringLiteral("evt_%1").arg(1000 + index);
        // The type and the payload end up side by side in one flat object, such as type
        // "low_stock" with productName and quantity 4. A payload key called "type" would overwrite
        // the seed's type.
        n.data = Json{{"type", seed.type}};
        for (const auto& [key, value] : payload.items()) n.data[key] = value;
        // Rows 0 to 4 are unread, everything older is read, so a fresh inbox has an unread count
        // of five.
        n.read = index >= 5;
        // minutesAgo is turned into seconds: 42 becomes 2,520 seconds before now. The time comes
        // from the row, even when the body names a real sale or debt.
        n.sentAt = now.addSecs(-60 * seed.minutesAgo);
        inbox.push_back(std::move(n));
        ++index;
    }
    return inbox;
}

// userId and businessId come from the caller of this request. An inbox read while signed in to
// another business therefore shows that business's id, although its contents were drawn from the
// one it was seeded in.
Json notificationJson(const Notification& n, const QString& uid, const QString& businessId) {
    Json out = Json::object();
    out["id"] = s(n.id);
    out["userId"] = s(uid);
    out["businessId"] = s(businessId);
    out["title"] = s(n.title);
    out["body"] = s(n.body);
    out["category"] = s(n.category);
    out["eventId"] = s(n.eventId);
    out["data"] = n.data;
    out["read"] = n.read;
    out["sentAt"] = s(isoText(n.sentAt));
    out["successCount"] = 1;
    out["failureCount"] = 0;
    return out;
}

Json topicJson(const Topic& t) {
    return Json{{"id", s(t.id)},
                {"name", s(t.name)},
                {"slug", s(t.slug)},
                {"description", s(t.description)},
                {"isDefault", t.isDefault},
                {"isActive", true},
                {"subscriberCount", t.subscriberCount}};
}

// "true", "false" or nothing; anything else is refused.
std::optional<bool> readFilter(const RecordedRequest& r) {
    // A missing isRead means both kinds are wanted. The match is exact, so "True", "1" or an empty
    // value is refused.
    const auto it = r.query.constFind(QStringLiteral("isRead"));
    if (it == r.query.constEnd()) return std::nullopt;
    if (*it == QLatin1String("true")) return true;
    if (*it == QLatin1String("false")) return false;
    // Nothing is returned after this line, so the function relies on invalid() not coming back.
    invalid(QStringLiteral("isRead must be true or false"));
}

}  // namespace

void installNotifications(const Endpoints& endpoints) {
    // Each handler holds a share of this model through its captures, which keeps it alive after
    // this function returns. Every call makes a new one, with no inbox seeded.
    auto model = std::make_shared<Model>();
    model->topics = seededTopics();
    // The callbacks are copied out because the handlers run later, when the endpoints reference
    // may no longer be valid.
    const auto now = endpoints.now;
    const auto caller = endpoints.caller;

    // The caller's inbox, seeded on first use; their default subscriptions with it.
    const auto sales = endpoints.sales;
    const auto debts = endpoints.debts;
    // The return type is spelled out because a lambda would otherwise return a copy, and marks
    // made by the handlers would be lost. Use the reference within the one request: seeding
    // another user's inbox can make the QHash move its values.
    const auto inboxOf = [model, now, sales, debts](const Caller& c) -> std::vector<Notification>& {
        const QString uid = c.account->uid;
        auto it = model->inboxes.find(uid);
        // Tests for the key, so seeding happens once per user. A sale or payment made later adds
        // nothing to an inbox that already exists.
        if (it == model->inboxes.end()) {
            const QString shop = c.business->id;
            it = model->inboxes.insert(
                uid, seededInbox(now(), ShopFacts(sales(shop), debts(shop), now())));
            // Adds the starting topics only when the user has no entry at all, so handlers must
            // call inboxOf before they touch subscriptions. These three can be dropped again;
            // top_system, the one always on, is not stored in the set.
            if (!model->subscriptions.contains(uid)) {
                for (const char* topic : {"top_general", "top_sales", "top_inventory"}) {
                    model->subscriptions[uid].insert(QString::fromLatin1(topic));
                    model->subscribedAt.insert(uid + u'|' + QString::fromLatin1(topic),
                                               now().addDays(-30));
                }
            }
        }
        return *it;
    };
    // Gives a reference into the model's topics, which stay unchanged after installation, so it
    // remains valid throughout the handler. An unknown id ends in notFound(), which must not
    // return.
    const auto topicOf = [model](const QString& id) -> const Topic& {
        for (const Topic& topic : model->topics) {
            if (topic.id == id) return topic;
        }
        notFound(QStringLiteral("Topic"));
    };

    endpoints.on("GET", QStringLiteral("/notifications/user"),
                 [caller, inboxOf](const RecordedRequest& r) {
                     const Caller c = caller(r);
                     // The page and the filter are read before inboxOf, so a request refused for
                     // either seeds nothing.
                     const Page page = pageOf(r);
                     const std::optional<bool> filter = readFilter(r);
                     QList<Json> shown;
                     for (const Notification& n : inboxOf(c)) {
                         // Filtering comes before paging, so pages are cut from matching entries
                         // only. On a fresh inbox, isRead=false leaves five to page through.
                         if (filter && n.read != *filter) continue;
                         shown << notificationJson(n, c.account->uid, c.business->id);
                     }
                     return answer(pageAnswer(page, shown),
                                   QStringLiteral("Notifications retrieved"));
                 });

    endpoints.on("GET", QStringLiteral("/notifications/unread-count"),
                 [caller, inboxOf](const RecordedRequest& r) {
                     const Caller c = caller(r);
                     qint64 unread = 0;
                     // Counts by going through the inbox each time, so there is no separate total
                     // to keep in step with the read marks. A first request seeds the inbox and
                     // answers five.
                     for (const Notification& n : inboxOf(c)) unread += n.read ? 0 : 1;
                     return answer(Json{{"count", unread}}, QStringLiteral("Unread count"));
                 });

    endpoints.on("PATCH", QStringLiteral("/notifications/mark-all-read"),
                 [caller, inboxOf](const RecordedRequest& r) {
                     const Caller c = caller(r);
                     qint64 marked = 0;
                     // Taken by reference so that the marks reach the stored inbox. Entries
                     // already read are passed over, and the count covers only what changed: five
                     // on a fresh inbox, zero if the call is repeated.
                     for (Notification& n : inboxOf(c)) {
                         if (n.read) continue;
                         n.read = true;
                         ++marked;
                     }
                     return answer(Json{{"message", "All notifications marked as read"},
                                        {"count", marked}},
                                   QStringLiteral("All notifications marked as read"));
                 });

    endpoints.on("PATCH", QStringLiteral("/notifications/{id}/read"),
                 [caller, inboxOf](const RecordedRequest& r) {
                     const Caller c = caller(r);
                     const QString id = r.params.value(QStringLiteral("id"));
                     std::vector<Notification>& inbox = inboxOf(c);
                     // Searches the caller's own inbox only, so the id of another user's
                     // notification is answered as not found.
                     const auto it = std::find_if(inbox.begin(), inbox.end(),
                                                  [&](const Notification& n) { return n.id == id; });
                     if (it == inbox.end()) notFound(QStringLiteral("Notification"));
                     // Marking an entry that is already read changes nothing and gets the same
                     // answer, so a client may repeat the request.
                     it->read = true;
                     return answer(Json{{"message", "Notification marked as read"}},
                                   QStringLiteral("Notification marked as read"));
                 });

    endpoints.on("GET", QStringLiteral("/notifications/topics"),
                 [caller, model](const RecordedRequest& r) {
                     // Called only for its refusal of requests that are not signed in; the list is
                     // the same for everyone and seeds no inbox.
                     caller(r);
                     Json items = Json::array();
                     for (const Topic& topic : model->topics) items.push_back(topicJson(topic));
                     return answer(Json{{"items", items}}, QStringLiteral("Topics retrieved"));
                 });

    endpoints.on("GET", QStringLiteral("/notifications/topics/my"),
                 [caller, model, inboxOf](const RecordedRequest& r) {
                     const Caller c = caller(r);
                     inboxOf(c);  // a first request seeds the default subscriptions
                     const QString uid = c.account->uid;
                     Json list = Json::array();
                     // Walks the topics rather than the user's set, because a QSet has no fixed
                     // order and the answer would otherwise vary. Topics that are always on do not
                     // appear, as they are never in the set.
                     for (const Topic& topic : model->topics) {
                         if (!model->subscriptions.value(uid).contains(topic.id)) continue;
                         // The subscription's id is built from uid and topic id, so it stays the
                         // same between requests and after leaving and joining again.
                         list.push_back(Json{
                             {"id", s(uid + u'_' + topic.id)},
                             {"userId", s(uid)},
                             {"topicId", s(topic.id)},
                             {"topicSlug", s(topic.slug)},
                             {"subscribedAt",
                              timestampObject(model->subscribedAt.value(uid + u'|' + topic.id))},
                             {"email", s(c.account->email)}});
                     }
                     return answer(list, QStringLiteral("Subscriptions retrieved"));
                 });

    endpoints.on("POST", QStringLiteral("/notifications/topics/{topicId}/subscribe"),
                 [caller, model, inboxOf, topicOf, now](const RecordedRequest& r) {
                     const Caller c = caller(r);
                     const Json body = bodyObject(r);
                     optionalText(body, "fcmToken");  // text or absent; no push on desktop
                     // Together with the checks around it, this comes before any change, so an
                     // unknown or always-on topic leaves the user's state untouched.
                     const Topic& topic = topicOf(r.params.value(QStringLiteral("topicId")));
                     if (topic.isDefault)
                         invalid(QStringLiteral("This topic is always on"));
                     // Must come before the insert below. If a new user's first request were a
                     // subscription and the set were made here first, inboxOf would later find an
                     // entry and skip the three starting topics.
                     inboxOf(c);
                     const QString uid = c.account->uid;
                     // The set takes a topic once, so subscribing again adds no duplicate, but the
                     // line below still moves the subscription time to now.
                     model->subscriptions[uid].insert(topic.id);
                     model->subscribedAt.insert(uid + u'|' + topic.id, now());
                     return answer(Json{{"message", "Subscribed to topic successfully"}},
                                   QStringLiteral("Subscribed"));
                 });

    endpoints.on("DELETE", QStringLiteral("/notifications/topics/{topicId}/subscribe"),
                 [caller, model, inboxOf, topicOf](const RecordedRequest& r) {
                     const Caller c = caller(r);
                     const Topic& topic = topicOf(r.params.value(QStringLiteral("topicId")));
                     if (topic.isDefault)
                         invalid(QStringLiteral("This topic is always on"));
                     // Seeds first for the same reason as in subscribing: operator[] below creates
                     // an empty set when there is none. A new user whose first request leaves
                     // top_sales so keeps top_general and top_inventory.
                     inboxOf(c);
                     // Removing a topic the user does not follow does nothing, and the answer is
                     // the same.
                     model->subscriptions[c.account->uid].remove(topic.id);
                     return answer(Json{{"message", "Unsubscribed from topic successfully"}},
                                   QStringLiteral("Unsubscribed"));
                 });
}

}  // namespace pazuno::test::local_api
