/*
 * Runs the form that adds or edits a product one question at a time, in English or Hausa. Opening
 * loads the route's product into the form controller; after that the page list is worked out
 * afresh from the form's answers, and m_step is an index into it. Answers go into the form, whose
 * change signal clamps the step and has QML read the wording, notes and review rows again. Opening
 * stock differs: its boxes are held here and reach the form as one total when next() leaves that
 * page. An answer reopened from the review leads back there.
 */
#include "features/inventory/screens/product_flow_state.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/routing/route_bindings.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/extensions.h"
#include "core/utils/spawn.h"
#include "features/inventory/bindings/product_form_binding.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/screens/inventory_screen_states.h"
#include "l10n/app_localizations.h"

namespace pazuno::inventory {

namespace {

using Q = ProductFlowState::Q;

// Chooses the language at the moment of the call, so wording is never stored and a getter that is
// read again follows the current language.
QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

// Finds the language by passing the two codes through the same choice that picks the wording, so
// this test cannot disagree with text().
bool isHausa() { return appStrings()->text(QStringLiteral("en"), QStringLiteral("ha")) == "ha"; }

// The plural label of a unit: the English plural, the Hausa name unchanged.
QString unitPlural(const QString& name) {
    return isHausa() ? name.trimmed() : pluralUnitName(name.trimmed());
}

std::optional<double> readReal(const QString& value) {
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The fixed format with two decimals matters: the default of QString::number would turn 1234567
// into "1.23457e+06" before the currency formatting sees it.
QString currency(double amount) {
    return StringExtensions::toCurrency(QString::number(amount, 'f', 2));
}

// A price of the review, with its kobo as every other price the program shows ("₦180.00");
// text that is no number reads ₦0.00.
QString reviewPrice(const QString& typed) {
    return NairaFormat::withKobo(readReal(typed).value_or(0));
}

// Trimmed, blank dropped, later duplicates (ignoring case) dropped; order kept.
QStringList unique(const QStringList& names) {
    QStringList out;
    QStringList seen;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        // The first spelling wins. Since suggestions() puts the category's preset units ahead of
        // the general list, a preset "Pack" keeps its place and a later "pack" is dropped.
        if (name.isEmpty() || seen.contains(name.toLower())) continue;
        seen << name.toLower();
        out << name;
    }
    return out;
}

QVariantMap note(const QString& message, bool warning) {
    return {{QStringLiteral("text"), message}, {QStringLiteral("warning"), warning}};
}

// The most base units one size may hold. isValid() and notes() both use it, so the warning appears
// exactly when the size is refused for being too big; 100,000 itself is still accepted.
constexpr qint64 sizeLimit = 100'000;

AppRouter& router() {
    AppRouter* r = AppRouter::current();
    return r ? *r : AppRouter::router();
}

}  // namespace

// The array is indexed by the enum value, so its order must match the order of the Q enumerators.
// The strings are also the keys that goTo() and edit() accept and that the review rows carry, so
// renaming one means renaming it at each of those uses.
QString ProductFlowState::questionName(Q q) {
    static const char* names[] = {"name",   "category", "baseUnit", "packs", "packName", "packQty",
                                  "bigger", "cost",     "sell",     "stock", "lowStock", "review"};
    return QString::fromLatin1(names[int(q)]);
}

std::optional<Q> ProductFlowState::questionFrom(const QString& name) const {
    // The loop ends at review, so review has to stay the last enumerator; one placed after it
    // could not be found by name.
    for (int i = 0; i <= int(Q::review); ++i)
        if (questionName(Q(i)) == name) return Q(i);
    return std::nullopt;
}

ProductFlowState::ProductFlowState(QObject* parent)
    : QObject(parent), m_form(&boundController<ProductFormController>(&ProductFormBinding::dependencies)) {
    // The step is clamped before QML is told to read again, because an answer can remove pages.
    // Storing the clamped value also matters: step() clamps only while reading, so an unstored old
    // index would jump forward again if the pages came back.
    connect(m_form, &ProductFormController::formChanged, this, [this] {
        normalise();
        emit changed();
    });
    connect(m_form, &ProductFormController::submittingChanged, this, &ProductFlowState::changed);
    // Both services are optional here. Without them the flow still runs: categories() is empty and
    // online() answers true.
    if (auto* inv = registry().maybeFind<InventoryController>()) {
        connect(inv, &InventoryController::stateChanged, this, &ProductFlowState::changed);
        connect(inv, &InventoryController::categoriesChanged, this, &ProductFlowState::changed);
    }
    if (auto* network = registry().maybeFind<NetworkService>())
        connect(network, &NetworkService::isOnlineChanged, this, &ProductFlowState::changed);
}

// QML calls this once the object's initial properties are set, so open() can rely on the route id
// and the extra; the constructor would be too early for them.
void ProductFlowState::componentComplete() { open(); }

void ProductFlowState::open() {
    // The flow opens once; running it again would replace the answers already typed with the
    // product's stored values.
    if (m_opened || !m_form) return;
    m_opened = true;
    std::optional<Product> product;
    // The extra passed by the caller is preferred. With a route id it must be that same product;
    // without an id it is taken as it is. Only when this yields nothing and an id is known is the
    // loaded list searched, and if that fails too the form starts with no product.
    if (m_routeExtra.isValid() && !m_routeExtra.isNull())
        product = m_routeId.isEmpty() ? productFromVariant(m_routeExtra)
                                      : productFromRoute(m_routeExtra, m_routeId);
    if (!product && !m_routeId.isEmpty())
        if (auto* inv = registry().maybeFind<InventoryController>())
            for (const Product& p : inv->products())
                if (p.id == m_routeId) {
                    product = p;
                    break;
                }
    m_form->init(product);
    // An edit starts on the review. The page count is read after init() because it depends on the
    // form: editing leaves out the stock page and each pack size adds three. A product without
    // packs has 8 pages when edited, so the step becomes 7.
    if (m_form->isEditing()) m_step = int(pages().size()) - 1;
    emit changed();
}

// ---------------------------------------------------------------- pages

std::vector<ProductFlowState::Page> ProductFlowState::pages() const {
    // The order of this list is the order of the questions. Adding a product gives 4 + 3 x sizes +
    // 5 pages: 9 without packs, 12 with one size, 15 with two. The list is never empty, which
    // page() relies on when it indexes it.
    std::vector<Page> out{{Q::name}, {Q::category}, {Q::baseUnit}, {Q::packs}};
    // Each size brings its name, its count and the question about a bigger one. The row index
    // travels with the page, since the same question occurs once per size.
    if (m_form && m_form->sellsInPacks())
        for (int i = 0; i < m_form->rowCount(); ++i) {
            out.push_back({Q::packName, i});
            out.push_back({Q::packQty, i});
            out.push_back({Q::bigger, i});
        }
    out.push_back({Q::cost});
    out.push_back({Q::sell});
    // Stock is asked for only while adding. An existing product's stock is changed through the
    // adjust-stock screen, which the review offers instead.
    if (!m_form || !m_form->isEditing()) out.push_back({Q::stock});
    out.push_back({Q::lowStock});
    out.push_back({Q::review});
    return out;
}

void ProductFlowState::normalise() {
    // Example: on the review with one size the step is 11; if packs are switched off, 9 pages
    // remain and the step becomes 8, the review again.
    const int last = int(pages().size()) - 1;
    if (m_step > last) m_step = last;
}

// Clamped on reading too, so page() stays in range even when the form has changed and normalise()
// has not run yet.
int ProductFlowState::step() const { return std::min(m_step, int(pages().size()) - 1); }
ProductFlowState::Page ProductFlowState::page() const { return pages()[std::size_t(step())]; }
QString ProductFlowState::question() const { return questionName(page().question); }
QString ProductFlowState::pageKey() const {
    // The size index keeps the keys of repeated questions apart: the count page of the first size
    // is "packQty-0" and that of the second "packQty-1".
    return question() + QLatin1Char('-') + QString::number(page().size);
}

int ProductFlowState::section() const {
    // Groups the pages into five parts, 0 to 4, with the review as the last. The switch has no
    // default, so a compiler that warns about unhandled enumerators will point here when a
    // question is added.
    switch (page().question) {
        case Q::name:
        case Q::category:
            return 0;
        case Q::baseUnit:
        case Q::packs:
        case Q::packName:
        case Q::packQty:
        case Q::bigger:
            return 1;
        case Q::cost:
        case Q::sell:
            return 2;
        case Q::stock:
        case Q::lowStock:
            return 3;
        case Q::review:
            break;
    }
    return 4;
}

bool ProductFlowState::isValid(const Page& p) const {
    if (!m_form) return false;
    const auto& f = *m_form;
    switch (p.question) {
        case Q::name:
            return f.name().trimmed().size() >= 2;
        case Q::category:
            return f.category().trimmed().size() >= 2;
        case Q::baseUnit:
            return !f.baseUnit().trimmed().isEmpty();
        case Q::packName: {
            // Names are compared trimmed and in lower case, so "Carton " clashes with "carton". A
            // size may share its name with neither the base unit nor another size, because counts
            // and units are looked up by name.
            const QString own = f.rowName(p.size).trimmed().toLower();
            if (own.isEmpty() || own == f.baseUnitText().toLower()) return false;
            for (int i = 0; i < f.rowCount(); ++i)
                if (i != p.size && f.rowName(i).trimmed().toLower() == own) return false;
            return true;
        }
        case Q::packQty:
            // The two checks use different numbers: at least 2 of the size below, but at most the
            // limit when counted in base units.
            return f.rowFactor(p.size) >= 2 && f.rowBaseFactor(p.size) <= sizeLimit;
        case Q::cost:
            // Blank or unreadable text counts as 0 and is therefore refused like a typed 0.
            return readReal(f.costPrice()).value_or(0) > 0;
        case Q::sell: {
            const auto sell = readReal(f.sellingPrice());
            // Strictly more than the cost: with a cost of 150, a price of 150 is refused and 151
            // accepted.
            return sell && *sell > readReal(f.costPrice()).value_or(0);
        }
        case Q::packs:
        case Q::bigger:
        case Q::stock:
        case Q::lowStock:
        case Q::review:
            return true;
    }
    return true;
}

bool ProductFlowState::continuesSizes(const Page& p) const {
    // Tells whether the page after this one still belongs to the size questions. next() uses it so
    // that a size reopened from the review is asked about completely before returning. For
    // "bigger" a further row must exist: with two rows, size 0 continues (1 < 2) and size 1 does
    // not.
    switch (p.question) {
        case Q::packName:
        case Q::packQty:
            return true;
        case Q::packs:
            return m_form && m_form->sellsInPacks();
        case Q::bigger:
            return m_form && p.size + 1 < m_form->rowCount();
        default:
            return false;
    }
}

bool ProductFlowState::hasBottomButton() const {
    // These three pages move on through the pick itself: choosePacks(), chooseBigger() and
    // pickCategory() each lead to another page.
    const Q q = page().question;
    return q != Q::packs && q != Q::bigger && q != Q::category;
}

bool ProductFlowState::online() const {
    const auto* network = registry().maybeFind<NetworkService>();
    return !network || network->isOnline();
}

bool ProductFlowState::saving() const {
    // Either source counts: this form submitting, or the inventory controller saving. save()
    // refuses to start while one of them is busy.
    if (m_form && m_form->submitting()) return true;
    const auto* inv = registry().maybeFind<InventoryController>();
    return inv && inv->isSaving();
}

QString ProductFlowState::buttonLabel() const {
    const Page p = page();
    if (p.question == Q::review) {
        if (!online())
            return text(QStringLiteral("Offline. Reconnect to save"),
                        QStringLiteral("Babu intanet. Ku sake haɗawa don ajiyewa"));
        return m_form && m_form->isEditing()
                   ? text(QStringLiteral("Save changes"), QStringLiteral("Ajiye canje-canje"))
                   : text(QStringLiteral("Save product"), QStringLiteral("Ajiye kaya"));
    }
    // This is the opposite of the condition under which next() returns to the review, so "Done"
    // appears only when the button really leads back there. Change both together.
    if (!m_backToReview || continuesSizes(p))
        return text(QStringLiteral("Continue"), QStringLiteral("Ci gaba"));
    return text(QStringLiteral("Done"), QStringLiteral("An gama"));
}

QString ProductFlowState::title() const {
    return m_form && m_form->isEditing()
               ? text(QStringLiteral("Edit product"), QStringLiteral("Gyara kaya"))
               : text(QStringLiteral("Add product"), QStringLiteral("Ƙara kaya"));
}

QString ProductFlowState::offlineText() const {
    return m_form && m_form->isEditing()
               ? text(QStringLiteral("Changing a product needs an internet connection. Reconnect, "
                                     "then save."),
                      QStringLiteral("Canza kaya yana buƙatar intanet. Ku sake haɗawa, sannan ku "
                                     "ajiye."))
               : text(QStringLiteral("Adding a new product needs an internet connection. "
                                     "Reconnect, then save."),
                      QStringLiteral("Ƙara sabon kaya yana buƙatar intanet. Ku sake haɗawa, "
                                     "sannan ku ajiye."));
}

bool ProductFlowState::hasAnswers() const {
    if (!m_form) return false;
    // While editing, reopening any answer through edit() counts as a change, whether or not a
    // value was altered. While adding, everything counts except the first page with a blank name.
    if (m_form->isEditing()) return m_changed;
    return !(step() == 0 && m_form->name().trimmed().isEmpty());
}

// ---------------------------------------------------------------- moving

void ProductFlowState::next() {
    const Page p = page();
    // The total must be in the form before the page changes, because the review row reads the
    // form's stock and not the boxes.
    if (p.question == Q::stock) saveStock();
    if (m_backToReview && !continuesSizes(p)) {
        goTo(QStringLiteral("review"));
        return;
    }
    // On the last page nothing happens; leaving the review is the work of save() or back(). The
    // step is logged after the move, so the log names the question arrived at.
    if (step() < int(pages().size()) - 1) {
        m_step = step() + 1;
        if (m_form) m_form->logStep(question());
        emit changed();
    }
}

void ProductFlowState::back() {
    // This case has to come first: an edit starts on the review with every other page in front of
    // it, so a plain step back would lead to the low-stock question instead of closing.
    if (m_form && m_form->isEditing() && page().question == Q::review) {
        requestClose();
    } else if (m_backToReview) {
        goTo(QStringLiteral("review"));
    } else if (step() == 0) {
        requestClose();
    } else {
        m_step = step() - 1;
        emit changed();
    }
}

// Moves to the first page with that question, which for a size question means the first size. An
// unknown name, or a question the current pages do not hold, such as "stock" while editing, leaves
// the step alone.
void ProductFlowState::goTo(const QString& name) {
    const auto q = questionFrom(name);
    if (!q) return;
    const auto list = pages();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const Page& p) { return p.question == *q; });
    if (found == list.end()) return;
    m_step = int(found - list.begin());
    // Reaching the review ends the detour; with the flag still set, back() would keep leading to
    // the review.
    if (*q == Q::review) m_backToReview = false;
    emit changed();
}

void ProductFlowState::edit(const QString& name) {
    // Both flags are set before goTo(), since it emits changed and QML then reads the button
    // label, which depends on m_backToReview.
    m_backToReview = true;
    m_changed = true;
    goTo(name);
}

// The empty action replaces one left over from an earlier question that was declined. Without it,
// closing after a declined stock adjustment would still open that adjustment.
void ProductFlowState::requestClose() { closeThen({}); }

void ProductFlowState::closeThen(std::function<void()> then) {
    // The action is kept in a member because the discard question is answered later, by QML:
    // leave() then picks it up. With nothing to lose, leave() runs at once.
    m_afterLeave = std::move(then);
    if (hasAnswers()) {
        const bool editing = m_form && m_form->isEditing();
        emit discardRequested(
            editing ? text(QStringLiteral("Discard your changes?"),
                           QStringLiteral("A watsar da canje-canjenku?"))
                    : text(QStringLiteral("Discard this product?"),
                           QStringLiteral("A watsar da wannan kayan?")),
            editing ? text(QStringLiteral("Your changes to this product won't be saved."),
                           QStringLiteral("Canje-canjen da kuka yi wa wannan kaya ba za a ajiye "
                                          "su ba."))
                    : text(QStringLiteral("What you've entered so far won't be saved."),
                           QStringLiteral("Abin da kuka rubuta zuwa yanzu ba za a ajiye shi "
                                          "ba.")));
        return;
    }
    leave();
}

void ProductFlowState::leave() {
    // The action is taken out and the member cleared before leaving, so it can run only once. A
    // moved-from std::function has an unspecified value, hence the explicit reset.
    auto then = std::move(m_afterLeave);
    m_afterLeave = {};
    leaveThen(std::move(then));
}

void ProductFlowState::leaveThen(std::function<void()> then) {
    // The order matters. The action runs last, because a route it pushed before the pop would
    // itself be the one on top and be removed. It is held in the parameter and not in a member, so
    // running it needs nothing from this object after the pop.
    if (m_form) m_form->resetForm();
    emit left();
    router().pop();
    if (then) then();
}

// ---------------------------------------------------------------- choices

void ProductFlowState::pickCategory(const QString& category) {
    // The same minimum of two characters as in isValid(), because a pick moves on without the
    // bottom button.
    if (!m_form || category.trimmed().size() < 2) return;
    m_form->onCategoryPicked(category);
    next();
}

void ProductFlowState::pickBaseUnit(const QString& unit) {
    if (!m_form) return;
    m_form->setBaseUnit(unit);
    next();
}

void ProductFlowState::choosePacks(bool packs) {
    if (!m_form) return;
    m_form->chooseSellsInPacks(packs);
    next();
}

void ProductFlowState::pickPackName(const QString& name) {
    if (!m_form) return;
    // The page's size index is read once, before the form changes, since page() is worked out from
    // the form on each call.
    const int i = page().size;
    m_form->setRowName(i, name);
    // The usual count is only a suggestion for a blank box; a count that was typed or loaded
    // earlier is kept when the name changes.
    if (m_form->rowFactorText(i).trimmed().isEmpty())
        if (const auto usual = m_form->usualCountFor(i, name))
            m_form->setRowFactorText(i, QString::number(*usual));
    next();
}

void ProductFlowState::chooseBigger(bool bigger) {
    if (!m_form) return;
    const int i = page().size;
    if (bigger) {
        // A row is added only on the last size; otherwise the bigger size exists already and
        // next() just moves to it. It must be added before next(): with one size, page 7 is the
        // cost question, and the new row puts its name question there. The added row also makes
        // continuesSizes() true, so a flow from the review stays with the sizes.
        if (i == m_form->rowCount() - 1) m_form->addBiggerSize();
        next();
        return;
    }
    m_form->keepSizesUpTo(i);
    // Answering no ends the size questions, so the next page is chosen by name.
    goTo(m_backToReview ? QStringLiteral("review") : QStringLiteral("cost"));
}

void ProductFlowState::skipLowStock() {
    if (!m_form) return;
    // An empty threshold means no alert; the review shows it as "Not set".
    m_form->setLowStock(QString());
    next();
}

void ProductFlowState::pickLowStockUnit(const QString& label) {
    if (!m_form) return;
    // The picker hands back the plural label made by lowStockUnits(), so each unit's label is
    // built the same way and compared to find the real name. A label that matches no unit changes
    // nothing.
    for (const UnitDefinition& u : m_form->getAvailableUnits())
        if (unitPlural(u.name) == label) {
            m_form->setLowStockUnitName(u.name);
            return;
        }
}

// The same counting as the adjust-stock screen: largest size first, the base unit last.
std::vector<UnitDefinition> ProductFlowState::sizesForCounting() const {
    if (!m_form) return countingSizes({}, QStringLiteral("Unit"));
    return countingSizes(m_form->getEffectiveUnits(), m_form->baseUnitText());
}

QString ProductFlowState::countText(const QString& sizeName) const {
    return m_stockCount.text(sizeName);
}

void ProductFlowState::setCount(const QString& sizeName, const QString& value) {
    // Unchanged text emits nothing, so a box that writes back the value it was just given does not
    // start another round of updates.
    if (m_stockCount.text(sizeName) == value) return;
    m_stockCount.setText(sizeName, value);
    emit totalChanged();
    emit changed();
}

qint64 ProductFlowState::stockTotal() const { return m_stockCount.total(sizesForCounting()); }

void ProductFlowState::saveStock() {
    if (!m_form) return;
    const qint64 total = stockTotal();
    // The total is in base units, so the base unit has to be saved beside it: 2 cartons of 24 and
    // 3 bottles are stored as 51 bottles. A total of 0 is stored as empty text, which the review
    // reads as 0.
    m_form->setStock(total == 0 ? QString() : QString::number(total));
    m_form->setOpeningStockUnitName(m_form->baseUnitText());
}

void ProductFlowState::save() {
    // The check on saving() keeps a second tap from submitting the product twice.
    if (!m_form || saving()) return;
    // The submission can outlast the screen, so the task holds the form weakly and a guard for
    // this object. The callback touches this object only after the guard has been checked.
    QPointer<ProductFormController> form = m_form;
    spawn(
        [this, guard = LivenessGuard(this), form]() -> QCoro::Task<> {
            if (!form) co_return;
            auto submit = form->submitProduct([this, guard] {
                if (!guard) return;  // the screen has gone: nothing to pop
                emit left();
                router().pop();
            });
            co_await submit;
        },
        QStringLiteral("[ProductFlow]"));
}

void ProductFlowState::openAdjustStock() {
    // The adjustment needs a stored product; one without an id has no route to open.
    if (!m_form || !m_form->product() || !m_form->product()->id) return;
    // A copy is needed: leaving resets the form, and the action runs after that, when the form's
    // own product can no longer be relied on.
    const Product product = *m_form->product();
    const auto adjust = [product] {
        pushInventoryRoute(QString::fromLatin1(AppRoutes::stockAdjust), product.id,
                           productToVariant(product));
    };
    // Asks first when an answer was reopened; the adjustment opens once the flow has left.
    closeThen(adjust);
}

// ---------------------------------------------------------------- wording

QString ProductFlowState::sizeName() const {
    return m_form ? m_form->rowName(page().size).trimmed() : QString();
}

QString ProductFlowState::pageTitle() const {
    if (!m_form) return {};
    const QString base = m_form->baseUnitText();
    const int i = page().size;
    switch (page().question) {
        case Q::name:
            return text(QStringLiteral("What's the product called?"),
                        QStringLiteral("Menene sunan kayan?"));
        case Q::category:
            return text(QStringLiteral("Which category is it?"), QStringLiteral("Wane rukuni ne?"));
        case Q::baseUnit:
            return text(QStringLiteral("What do you sell one of?"),
                        QStringLiteral("Me kuke sayarwa ɗaya-ɗaya?"));
        case Q::packs:
            return text(QStringLiteral("Do you also sell it in packs or cartons?"),
                        QStringLiteral("Kuna kuma sayar da shi a fakiti ko kwali?"));
        case Q::packName:
            return i == 0 ? text(QStringLiteral("What is the pack called?"),
                                 QStringLiteral("Menene sunan fakitin?"))
                          : text(QStringLiteral("What is the next bigger size called?"),
                                 QStringLiteral("Menene sunan ma'auni na gaba mafi girma?"));
        case Q::packQty: {
            // A size is counted in the one just below it: the first in base units, a later one in
            // the previous row. With packs and cartons of bottles this asks for bottles in a pack,
            // then for packs in a carton.
            const QString units = unitPlural(i == 0 ? base : m_form->rowName(i - 1));
            // Both values go into one arg() call, which fills the places in a single pass, so a
            // typed name that contains "%1" is not filled in again.
            return text(QStringLiteral("How many %1 are in 1 %2?").arg(units, sizeName()),
                        QStringLiteral("%1 nawa ne a cikin %2 1?").arg(units, sizeName()));
        }
        case Q::bigger:
            return text(QStringLiteral("Is there a size bigger than %1?").arg(sizeName()),
                        QStringLiteral("Akwai ma'auni mafi girma fiye da %1?").arg(sizeName()));
        case Q::cost:
            return text(QStringLiteral("How much did you buy 1 %1 for?").arg(base),
                        QStringLiteral("Nawa kuka sayi %1 1?").arg(base));
        case Q::sell:
            return text(QStringLiteral("How much do you sell 1 %1 for?").arg(base),
                        QStringLiteral("Nawa kuke sayar da %1 1?").arg(base));
        case Q::stock:
            return text(QStringLiteral("How many do you have now?"),
                        QStringLiteral("Nawa kuke da shi yanzu?"));
        case Q::lowStock:
            return text(QStringLiteral("Warn me when stock is below"),
                        QStringLiteral("Sanar da ni idan kaya sun ragu ƙasa da"));
        case Q::review:
            return m_form->isEditing()
                       ? text(QStringLiteral("Check and change"), QStringLiteral("Duba ku canza"))
                       : text(QStringLiteral("Check and save"), QStringLiteral("Duba ku ajiye"));
    }
    return {};
}

QString ProductFlowState::pageSubtitle() const {
    if (!m_form) return {};
    const int i = page().size;
    switch (page().question) {
        case Q::baseUnit:
            return text(QStringLiteral("The smallest thing a customer can buy, such as one bottle "
                                       "or one tablet."),
                        QStringLiteral("Mafi ƙanƙantar abin da abokin ciniki zai iya saya, kamar "
                                       "kwalba ɗaya ko ƙwaya ɗaya."));
        case Q::packQty: {
            const QString units =
                unitPlural(i == 0 ? m_form->baseUnitText() : m_form->rowName(i - 1));
            return text(QStringLiteral("Count only %1.").arg(units),
                        QStringLiteral("Ku ƙirga %1 kawai.").arg(units));
        }
        case Q::stock:
            return text(QStringLiteral("Count what you have. Leave a box empty if you have none."),
                        QStringLiteral("Ku ƙirga abin da kuke da shi. Ku bar akwati babu komai "
                                       "idan ba ku da shi."));
        case Q::lowStock:
            return text(QStringLiteral("We'll tell you when it's time to restock. You can skip "
                                       "this."),
                        QStringLiteral("Za mu sanar da ku idan lokacin sake saya ya yi. Kuna iya "
                                       "tsallake wannan."));
        default:
            return {};
    }
}

QVariantList ProductFlowState::notes() const {
    QVariantList out;
    if (!m_form) return out;
    const auto& f = *m_form;
    const QString base = f.baseUnitText();
    const int i = page().size;
    switch (page().question) {
        case Q::packQty: {
            const qint64 baseFactor = f.rowBaseFactor(i);
            if (baseFactor > sizeLimit) {
                const QString limit = groupDigits();
                out << note(text(QStringLiteral("That's too many. A size can hold at most %1.")
                                     .arg(limit + QLatin1Char(' ') + base + QLatin1Char('s')),
                                 QStringLiteral("Wannan ya yi yawa. Ma'auni zai iya ɗaukar %1 ne "
                                                "kawai a mafi yawa.")
                                     .arg(base + QLatin1Char(' ') + limit)),
                            true);
            } else if (f.rowFactor(i) > 1) {
                // This shows the whole size in base units, not the count that was typed: with 12
                // bottles in a pack and 5 packs in a carton, the carton's note says 60 bottles.
                // The Hausa sentence puts the unit before the number, so its arguments come in
                // another order.
                out << note(
                    text(QStringLiteral("1 %1 = %2 %3s").arg(sizeName()).arg(baseFactor).arg(base),
                         QStringLiteral("1 %1 = %2 %3").arg(sizeName(), base).arg(baseFactor)),
                    false);
            }
            break;
        }
        case Q::cost:
            // A blank box gets no warning, so the page does not open with an error.
            if (!f.costPrice().trimmed().isEmpty() && !isValid(page()))
                out << note(text(QStringLiteral("Enter a price above 0"),
                                 QStringLiteral("Saka farashi sama da 0")),
                            true);
            break;
        case Q::sell: {
            const auto sell = readReal(f.sellingPrice());
            const double cost = readReal(f.costPrice()).value_or(0);
            // Until a readable price is typed there is nothing to compare, so no note is shown.
            if (!sell) break;
            if (*sell <= cost) {
                out << note(text(QStringLiteral("Selling price must be more than the cost price"),
                                 QStringLiteral("Farashin sayarwa dole ya fi farashin sayo")),
                            true);
                break;
            }
            // Example: cost 150 and price 200 give a profit of 50.00 per base unit, and a carton
            // of 24 is then listed at 24 x 200 = 4,800.00.
            const QString profit = currency(*sell - cost);
            out << note(text(QStringLiteral("+%1 profit per %2").arg(profit, base),
                             QStringLiteral("+%1 riba a kowane %2").arg(profit, base)),
                        false);
            auto sizes = f.getEffectiveUnits();
            // Only the local copy is reversed; the form's own order of sizes stays as it is.
            std::reverse(sizes.begin(), sizes.end());
            for (const UnitDefinition& u : sizes) {
                const QString price = currency(double(u.conversionFactor) * *sell);
                out << note(text(QStringLiteral("1 %1 = %2").arg(u.name, price),
                                 QStringLiteral("%1 1 = %2").arg(u.name, price)),
                            false);
            }
            break;
        }
        case Q::stock: {
            const auto units = f.getEffectiveUnits();
            // Taken from the boxes as they are now. The form's stock would be out of date here, as
            // it is written only when next() leaves this page.
            const qint64 total = stockTotal();
            const QString shown =
                formatStock(double(total), units, base, total >= 1 && !units.empty());
            out << note(text(QStringLiteral("Pazuno will show %1").arg(shown),
                             QStringLiteral("Pazuno zai nuna %1").arg(shown)),
                        false);
            break;
        }
        default:
            break;
    }
    return out;
}

QStringList ProductFlowState::suggestions() const {
    if (!m_form) return {};
    const auto preset = CategoryUnitPresets::getPresetForCategory(m_form->category());
    const int i = page().size;
    switch (page().question) {
        case Q::baseUnit: {
            QStringList list;
            if (preset) list << preset->baseUnit;
            list << text(QStringLiteral("Tablet,Pack,Piece,Bottle,Kg,Liter,Yard,Bag"),
                         QStringLiteral("Ƙwaya,Fakiti,Guda,Kwalba,Kg,Lita,Yadi,Buhu"))
                        .split(QLatin1Char(','));
            return unique(list);
        }
        case Q::packName: {
            // Names that isValid() would refuse are not offered: the base unit and those of the
            // other rows. This row's own name is left in, so a name already picked is still listed
            // on coming back.
            QStringList taken{m_form->baseUnitText().toLower()};
            for (int r = 0; r < m_form->rowCount(); ++r)
                if (r != i) taken << m_form->rowName(r).trimmed().toLower();
            QStringList list;
            if (preset)
                for (const UnitDefinition& u : preset->units) list << u.name;
            list << text(QStringLiteral("Pack,Crate,Carton,Box,Dozen,Bag,Roll,Strip"),
                         QStringLiteral("Fakiti,Kiret,Kwali,Akwati,Dazin,Buhu,Nadi,Tsiri"))
                        .split(QLatin1Char(','));
            QStringList out;
            for (const QString& name : unique(list))
                if (!taken.contains(name.toLower())) out << name;
            return out;
        }
        default:
            return {};
    }
}

QStringList ProductFlowState::categories() const {
    const auto* inv = registry().maybeFind<InventoryController>();
    return inv ? inv->availableCategories() : QStringList{};
}

QVariantList ProductFlowState::countingSizesList() const {
    QVariantList out;
    for (const UnitDefinition& u : sizesForCounting())
        out << QVariantMap{{QStringLiteral("name"), u.name},
                           {QStringLiteral("label"), unitPlural(u.name)},
                           {QStringLiteral("factor"), u.conversionFactor}};
    return out;
}

QStringList ProductFlowState::lowStockUnits() const {
    if (!m_form) return {};
    auto units = m_form->getAvailableUnits();
    // Smallest unit first, on a copy; the stable sort keeps the form's order between units of
    // equal factor.
    std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) {
        return a.conversionFactor < b.conversionFactor;
    });
    QStringList out;
    for (const UnitDefinition& u : units) out << unitPlural(u.name);
    return out;
}

QString ProductFlowState::lowStockUnitLabel() const {
    if (!m_form) return {};
    const auto units = m_form->getAvailableUnits();
    for (const UnitDefinition& u : units)
        if (u.name.toLower() == m_form->lowStockUnitName().toLower()) return unitPlural(u.name);
    // When the stored name matches no unit, perhaps because that size was removed, the first unit
    // in the form's order stands in. This needs at least one available unit.
    return unitPlural(units.front().name);
}

QVariantList ProductFlowState::reviewRows() const {
    QVariantList rows;
    if (!m_form) return rows;
    const auto& f = *m_form;
    const QString base = f.baseUnitText();
    // "edit" holds a question name for edit(), and an empty one marks a row whose question cannot
    // be reopened from here. "note" is an explanation under the value and "action" the label of
    // another way to change it.
    const auto row = [&](const QString& label, const QString& value, const QString& edit,
                         const QString& extra = {}, const QString& action = {}) {
        rows << QVariantMap{{QStringLiteral("label"), label},
                            {QStringLiteral("value"), value},
                            {QStringLiteral("edit"), edit},
                            {QStringLiteral("note"), extra},
                            {QStringLiteral("action"), action}};
    };
    row(text(QStringLiteral("Product name"), QStringLiteral("Sunan kaya")), f.name().trimmed(),
        QStringLiteral("name"));
    row(text(QStringLiteral("Category"), QStringLiteral("Rukuni")), f.category().trimmed(),
        QStringLiteral("category"));
    // While the base unit is locked, the row loses its edit key and explains why instead.
    const bool locked = f.baseUnitLocked();
    row(text(QStringLiteral("Base unit"), QStringLiteral("Asalin ma'auni")), base,
        locked ? QString() : QStringLiteral("baseUnit"),
        locked ? text(QStringLiteral("This product has stock counted in %1, so its smallest unit "
                                     "can't be changed. To change it, adjust the stock to 0 "
                                     "first or add a new product.")
                          .arg(unitPlural(base)),
                      QStringLiteral("Wannan kayan yana da kaya a ajiya da aka ƙirga da %1, don "
                                     "haka ba za a iya canza mafi ƙanƙantar ma'auninsa ba. Don "
                                     "canza shi, ku mayar da kayan a ajiya zuwa 0 tukuna ko ku "
                                     "ƙara sabon kaya.")
                          .arg(unitPlural(base)))
               : QString());
    const auto units = f.getEffectiveUnits();
    QString sizes;
    if (units.empty()) {
        sizes = text(QStringLiteral("Sold one at a time"), QStringLiteral("Ana sayarwa ɗaya-ɗaya"));
    } else {
        QStringList lines;
        for (int i = 0; i < f.rowCount(); ++i) {
            const QString name = f.rowName(i).trimmed();
            // A size still without a name, or worth no more than one base unit, is left out of the
            // list.
            if (name.isEmpty() || f.rowBaseFactor(i) <= 1) continue;
            // Here the count is in the size below, as it was asked: a carton of 5 packs reads "1
            // Carton = 5 Packs", even when notes() gave its worth in bottles. The English "s" is
            // dropped for a count of 1.
            const qint64 count = f.rowFactor(i);
            const QString in = f.rowCountedInName(i);
            lines << text(QStringLiteral("1 %1 = %2 %3%4")
                              .arg(name)
                              .arg(count)
                              .arg(in, count == 1 ? QString() : QStringLiteral("s")),
                          QStringLiteral("1 %1 = %2 %3").arg(name, in).arg(count));
        }
        sizes = lines.join(QLatin1Char('\n'));
    }
    row(text(QStringLiteral("Bigger sizes"), QStringLiteral("Manyan ma'auni")), sizes,
        QStringLiteral("packs"));
    row(text(QStringLiteral("Cost price per %1").arg(base),
             QStringLiteral("Farashin sayo na kowane %1").arg(base)),
        reviewPrice(f.costPrice()), QStringLiteral("cost"));
    row(text(QStringLiteral("Selling price per %1").arg(base),
             QStringLiteral("Farashin sayarwa na kowane %1").arg(base)),
        reviewPrice(f.sellingPrice()), QStringLiteral("sell"));
    const QString stockText =
        formatStock(readReal(f.stock()).value_or(0), units, base, !units.empty());
    // While editing there is no stock page to reopen, so the row offers the adjustment as its
    // action; while adding, it leads back to the stock question.
    if (f.isEditing())
        row(text(QStringLiteral("Current stock"), QStringLiteral("Kaya a ajiya yanzu")), stockText,
            QString(), QString(),
            text(QStringLiteral("Adjust stock"), QStringLiteral("Gyara yawan kaya")));
    else
        row(text(QStringLiteral("Opening stock"), QStringLiteral("Kayan farko a ajiya")), stockText,
            QStringLiteral("stock"));
    const QString low = f.lowStock().trimmed();
    row(text(QStringLiteral("Low-stock alert at"), QStringLiteral("Sanarwar ƙarewa a")),
        low.isEmpty() ? text(QStringLiteral("Not set"), QStringLiteral("Ba a saita ba"))
                      : low + QLatin1Char(' ') + lowStockUnitLabel(),
        QStringLiteral("lowStock"));
    return rows;
}

}  // namespace pazuno::inventory
