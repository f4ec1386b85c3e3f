/*
 * Builds an in-memory shop API on a FakeApiServer and gives tests a direct way to the same
 * records. The LocalApi constructor creates State and calls install, which registers the endpoint
 * groups; their handlers come back to State through callbacks that hold its raw pointer, so they
 * are usable only while the LocalApi exists. The public methods skip HTTP and work on that State
 * directly, so a seeded record is what a later request finds. Lookups of an unknown id or e-mail
 * give an empty result, while seeding calls such as addSale and addDebt throw
 * std::invalid_argument when what they refer to is missing.
 */
#include "support/local_api/local_api.h"

#include "support/local_api/local_api_model.h"

namespace pazuno::test {

// The debt, notification, business and account endpoints all register through here by way of their
// own "on" callback, so a change to how handlers are wrapped belongs in this one place.
void LocalApi::State::on(const QByteArray& method, const QString& pattern,
                         std::function<FakeResponse(const RecordedRequest&)> handler) {
    guardedRoute(server, method, pattern, std::move(handler));
}

// ---------------------------------------------------------------- debts

void LocalApi::State::installDebts() {
    // DebtBook reaches the rest of the state through these callbacks alone. They look up the
    // clock, the sync API and the sale at the time of the call, not now.
    DebtBook::Host host;
    host.caller = [this](const RecordedRequest& r) { return caller(r); };
    host.now = [this] { return now(); };
    host.sync = [this]() -> FakeSyncApi& { return *sync; };
    host.sale = [this](const QString& businessId, const QString& id) -> Json* {
        return saleRecord(businessId, id);
    };
    host.on = [this](const QByteArray& method, const QString& pattern,
                     std::function<FakeResponse(const RecordedRequest&)> handler) {
        on(method, pattern, std::move(handler));
    };
    debtBook = std::make_unique<DebtBook>(std::move(host));
    // The book must be in debtBook before anything asks for debts: the notification and business
    // callbacks, and the public debt methods, dereference it without a null check.
    debtBook->install();
}

void LocalApi::State::install() {
    installSync();
    installAccounts();
    installRegistration();
    installCatalogue();
    installCatalogueWrites();
    installSales();
    installDebts();
    // The callbacks are matched by position, so their order has to follow the declaration of
    // AccountDesk. The same goes for the list given to installNotifications below.
    installPasswordRecovery(
        server,
        AccountDesk{
            [this] { return now(); }, options.challengeSeconds,
            [this](const QString& email) { return accountByEmail(email); },
            [this](Account& account, const QString& password) { setPassword(account, password); },
            [this](const QString& contact, const QString& code) { deliverCode(contact, code); }});
    installAttribution(server);
    installNotifications({[this](const QByteArray& method, const QString& pattern,
                                 std::function<FakeResponse(const RecordedRequest&)> handler) {
                              on(method, pattern, std::move(handler));
                          },
                          [this](const RecordedRequest& r) { return caller(r); },
                          [this] { return now(); },
                          [this](const QString& businessId) { return salesOf(businessId); },
                          [this](const QString& businessId) {
                              // Hands out raw pointers to debts that debtBook still owns; the list
                              // is built anew on each call, so it reflects debts added since the
                              // last one.
                              QList<const Debt*> out;
                              for (const auto& d : debtBook->debts)
                                  if (d->businessId == businessId) out << d.get();
                              return out;
                          }});
    installBusinessEndpoints(businessModel());
    installTeamEndpoints(*this);
    installAccountEndpoints(accountModel());
}

// Collects what the account endpoints may do with the state. The lambdas capture this, so the
// model can be copied or moved freely but must not be used after the State is gone.
AccountModel LocalApi::State::accountModel() {
    AccountModel m;
    m.on = [this](const QByteArray& method, const QString& pattern,
                  std::function<FakeResponse(const RecordedRequest&)> h) {
        on(method, pattern, std::move(h));
    };
    m.caller = [this](const RecordedRequest& r) { return caller(r); };
    m.now = [this] { return now(); };
    m.baseUrl = [this] { return server.baseUrl().toString(); };
    // The given password is hashed with the account's own salt and the two hashes are compared;
    // the stored password itself is not available to compare with.
    m.passwordMatches = [this](const Account& a, const QString& password) {
        return sameBytes(hash(password, a.salt), a.passwordHash);
    };
    m.setPassword = [this](Account& a, const QString& password) { setPassword(a, password); };
    m.provenContact = [this](const QString& token) -> std::optional<QString> {
        const auto it = contactProofs.constFind(token);
        // An unknown token and an expired one both give nullopt. The end is exclusive: a proof
        // that expires at 12:00:00 counts at 11:59:59 and no longer at 12:00:00.
        if (it == contactProofs.cend() || it->expires <= now()) return std::nullopt;
        return it->contact;
    };
    // Reading a proof does not use it up. The endpoint spends it separately, once its change has
    // been made, so a request refused for another reason leaves the token usable.
    m.spendProof = [this](const QString& token) { contactProofs.remove(token); };
    m.sessionsOf = [this](const QString& uid) {
        QList<Session*> found;
        // Sessions already closed are included too; callers that set open to false on them change
        // nothing.
        for (auto& session : sessions)
            if (session->uid == uid) found << session.get();
        return found;
    };
    m.account = [this](const QString& uid) { return accountById(uid); };
    return m;
}

// The counterpart of accountModel for the business endpoints. Its lists are filtered copies of
// pointers, while the records stay owned by the State.
BusinessModel LocalApi::State::businessModel() {
    BusinessModel m;
    m.on = [this](const QByteArray& method, const QString& pattern, BusinessModel::Handler h) {
        on(method, pattern, std::move(h));
    };
    m.caller = [this](const RecordedRequest& r) { return caller(r); };
    m.now = [this] { return now(); };
    m.baseUrl = [this] { return server.baseUrl().toString(); };
    m.businesses = [this] {
        std::vector<Business*> all;
        for (auto& b : businesses) all.push_back(b.get());
        return all;
    };
    m.products = [this](const QString& id) {
        std::vector<const Product*> found;
        for (const auto& p : products)
            if (p->businessId == id) found.push_back(p.get());
        return found;
    };
    m.sales = [this](const QString& id) {
        // Sales are stored by value, so these pointers lead into the container itself, unlike
        // those to products and debts, which have their own allocations. Use them before the list
        // of sales changes.
        std::vector<const Json*> found;
        for (const Json& sale : sales)
            if (sale.value("businessId", std::string()) == s(id)) found.push_back(&sale);
        return found;
    };
    m.debts = [this](const QString& id) {
        std::vector<const Debt*> found;
        for (const auto& d : debtBook->debts)
            if (d->businessId == id) found.push_back(d.get());
        return found;
    };
    m.memberCount = [this](const QString& id) {
        int count = 0;
        // Counts accounts with a membership in the business, whatever their role; the owner and
        // inactive accounts are counted too.
        for (const auto& a : accounts) count += a->membership(id) ? 1 : 0;
        return count;
    };
    m.owns = [this](const QString& accountId, const QString& businessId) {
        const Account* a = accountById(accountId);
        // An unknown account or one without a membership there ends as a null pointer, which the
        // return line turns into false.
        const auto* membership = a ? a->membership(businessId) : nullptr;
        return membership && membership->owner;
    };
    m.profileJson = [](const Business& b) { return profileBusinessJson(b); };
    m.provenContact = [this](const QString& token) -> std::optional<QString> {
        const auto it = contactProofs.constFind(token);
        if (it == contactProofs.cend() || it->expires <= now()) return std::nullopt;
        return it->contact;
    };
    m.spendProof = [this](const QString& token) { contactProofs.remove(token); };
    return m;
}

// ---------------------------------------------------------------- public face

LocalApi::LocalApi(FakeApiServer& server, LocalApiOptions options)
    : d(std::make_unique<State>(server, std::move(options))) {
    // Runs after State is fully constructed, because the registered callbacks capture its address.
    d->install();
}

// Defined here and not in the header, since State is incomplete there and unique_ptr needs the
// whole type to delete it.
LocalApi::~LocalApi() = default;

QDateTime LocalApi::now() const { return d->now(); }

QString LocalApi::totpCode(const QString& base32Secret, const QDateTime& at) {
    return local_api::totpCodeAt(base32Secret, at);
}

QStringList LocalApi::deletionRequests(const QString& email) const {
    const Account* a = d->accountByEmail(email);
    return a ? a->deletionRequests : QStringList();
}

bool LocalApi::hasSecondFactor(const QString& email) const {
    const Account* a = d->accountByEmail(email);
    return a && a->secondFactor;
}

QString LocalApi::addPasskey(const QString& email, const QString& name, const QDateTime& createdAt) {
    Account* a = d->accountByEmail(email);
    if (!a) throw std::invalid_argument("no such account");
    const QString id = local_api::newId("pk");
    // The id is made here and returned, so a test can delete the passkey through the API
    // afterwards.
    a->passkeys << Account::Passkey{id, name, createdAt};
    return id;
}

void LocalApi::addDevice(const QString& email, const QString& deviceId, const QString& deviceName,
                         const QString& os, const QDateTime& lastActiveAt) {
    Account* a = d->accountByEmail(email);
    if (!a) throw std::invalid_argument("no such account");
    a->devices << Account::Device{deviceId, deviceName, os, QStringLiteral("App"), lastActiveAt,
                                  lastActiveAt};
}

FakeSyncApi& LocalApi::sync() { return *d->sync; }

QString LocalApi::addBusiness(const BusinessSeed& seed) { return d->createBusiness(seed).id; }

QString LocalApi::addAccount(const AccountSeed& seed) { return d->createAccount(seed).uid; }

// The business id is stored as given, without a lookup. Creation and update time are the same
// instant, taken from the server's clock.
QString LocalApi::addProduct(const QString& businessId, const ProductSeed& seed) {
    auto p = std::make_unique<Product>();
    p->id = newId("prd");
    p->businessId = businessId;
    p->name = seed.name;
    p->category = seed.category;
    p->sku = seed.sku;
    p->baseUnit = seed.baseUnit;
    p->quantity = seed.quantity;
    p->costPrice = seed.costPrice;
    p->sellingPrice = seed.sellingPrice;
    p->units = seed.units;
    p->lowStockThreshold = seed.lowStockThreshold;
    p->images = seed.images;
    p->createdAt = p->updatedAt = now();
    d->products.push_back(std::move(p));
    // Called once the product is in the list, so that whatever follows from a catalogue change
    // sees it. After the move p is null, hence the id is read back from the list.
    d->catalogueChanged();
    return d->products.back()->id;
}

// Builds the JSON a client would send and passes it to recordSale with a Caller made by hand, so a
// seeded sale goes through the same recording code and its checks.
QString LocalApi::addSale(const SaleSeed& seed) {
    Caller c;
    c.business = d->business(seed.businessId);
    c.account = d->accountById(seed.cashierId);
    // An unknown business, an unknown cashier and a cashier without a membership there all leave m
    // null and end in the same exception.
    const auto* m = c.account && c.business ? c.account->membership(c.business->id) : nullptr;
    if (!m) throw std::invalid_argument("the cashier does not work in that business");
    c.role = m->role;
    Json payload = Json::object();
    Json items = Json::array();
    for (const auto& line : seed.lines) {
        Json item = Json{{"productId", s(line.productId)}, {"quantity", line.quantity}};
        if (!line.unit.isEmpty()) item["unit"] = s(line.unit);
        items.push_back(item);
    }
    payload["items"] = items;
    payload["paymentMethod"] = s(seed.paymentMethod);
    // No value and 0 differ: without one the field is left out and the whole total counts as paid,
    // while 0 is sent on as a sale with nothing paid.
    if (seed.amountPaid) payload["amountPaid"] = amount(*seed.amountPaid);
    if (!seed.customerName.isEmpty()) payload["customerName"] = s(seed.customerName);
    if (!seed.customerPhone.isEmpty()) payload["customerPhone"] = s(seed.customerPhone);
    const QString id = newRecordId();
    try {
        d->recordSale(c, payload, id, seed.createdAt.isValid() ? seed.createdAt : now());
    } catch (const ApiError& e) {
        // ApiError belongs to the HTTP side; seeding code gets the same exception type here as for
        // a bad cashier, with the message kept.
        throw std::invalid_argument(e.what());
    }
    return id;
}

std::optional<Json> LocalApi::product(const QString& id) const {
    for (const auto& p : d->products)
        if (p->id == id) return State::productJson(*p);
    return std::nullopt;
}

std::optional<Json> LocalApi::sale(const QString& id) const {
    for (const Json& sale : d->sales)
        if (sale.value("id", std::string()) == s(id)) return sale;
    return std::nullopt;
}

std::optional<Json> LocalApi::debt(const QString& id) const {
    for (const auto& x : d->debtBook->debts)
        if (x->id == id) return d->debtBook->debtJson(*x);
    return std::nullopt;
}

QList<Json> LocalApi::sales(const QString& businessId) const {
    QList<Json> out;
    // Walks the storage backwards. createdAt is not compared, so a sale seeded with an old date
    // keeps the place in which it was stored.
    for (auto it = d->sales.rbegin(); it != d->sales.rend(); ++it)
        if (it->value("businessId", std::string()) == s(businessId)) out << *it;
    return out;
}

QList<Json> LocalApi::debts(const QString& businessId) const {
    QList<Json> out;
    const auto& all = d->debtBook->debts;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->businessId == businessId) out << d->debtBook->debtJson(**it);
    return out;
}

QString LocalApi::addDebt(const DebtSeed& seed) {
    if (!d->business(seed.businessId)) throw std::invalid_argument("no such business");
    // The name is trimmed first, so one made of spaces is refused as well.
    if (seed.customerName.trimmed().isEmpty() || seed.totalAmount <= 0)
        throw std::invalid_argument("a debt needs a customer and an amount above 0");
    return d->debtBook->addDebt(seed, d->accountById(seed.recordedBy));
}

QString LocalApi::accountId(const QString& email) const {
    const Account* a = d->accountByEmail(email);
    return a ? a->uid : QString();
}

QString LocalApi::lastCodeSentTo(const QString& email) const {
    return d->lastCode.value(normalEmail(email));
}

LocalApi::Tokens LocalApi::openSession(const QString& email, const QString& businessId) {
    Account* a = d->accountByEmail(email);
    if (!a) throw std::invalid_argument("no such account");
    // With no business named, the account's default one is used. A given id goes on as it is,
    // without a check that the account works there.
    const QString business = businessId.isEmpty() ? d->defaultBusinessOf(*a) : businessId;
    const Session& session = d->openSession(*a, business);
    return {session.accessToken, session.refreshToken};
}

void LocalApi::expireAccessTokens() {
    // Puts the end one second in the past. The refresh tokens keep their own expiry, so a client
    // can be tested on renewing its access.
    for (auto& session : d->sessions) session->accessExpires = now().addSecs(-1);
}

void LocalApi::invalidateSessions(const QString& email) {
    const Account* a = d->accountByEmail(email);
    // Unlike openSession, an unknown e-mail is ignored here. Matching sessions are marked closed
    // but stay in the list.
    if (!a) return;
    for (auto& session : d->sessions)
        if (session->uid == a->uid) session->open = false;
}

}  // namespace pazuno::test
