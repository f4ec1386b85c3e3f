/*
 * Keeps the application's navigation as stacks of pages, one root stack and one for each branch,
 * and offers them to QML as list models. When the shell page is last on the root stack, the page
 * shown is the last of the current branch; otherwise it is the last of the root stack. A requested
 * location goes through the resolver and its guard, then the leaving pages are released, the new
 * ones are built, and notify tells the listeners. Changes of token, role or lock resolve the shown
 * location again. Pages are built by makePage or makeShellPage and should leave through
 * removePages, which releases what they hold.
 */
#include "core/routing/app_router.h"

#include <QDebug>
#include <QPointer>
#include <QQmlEngine>

#include "core/routing/session_guard_state.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/session_watch.h"
#include "core/services/user_settings/app_lock_service.h"
#include "core/utils/memory_release.h"
#include "core/utils/ui_utils.h"

namespace pazuno {

// ---- RoutePageList

int RoutePageList::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which would be a row of this list, has no children.
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariantMap RoutePageList::routeAt(int index) const {
    // An index out of range gives an empty map.
    if (index < 0 || index >= m_pages.size()) return {};
    const RoutedPage& page = m_pages.at(index);
    return {
        {QStringLiteral("pageId"), page.id},         {QStringLiteral("name"), page.name},
        {QStringLiteral("location"), page.location}, {QStringLiteral("params"), page.params},
        {QStringLiteral("query"), page.query},       {QStringLiteral("extra"), page.extra},
        {QStringLiteral("title"), page.page.title},  {QStringLiteral("error"), page.error},
        {QStringLiteral("branch"), page.branch},
    };
}

QVariant RoutePageList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_pages.size()) return {};
    const RoutedPage& page = m_pages.at(index.row());
    switch (role) {
        case PageIdRole:
            return page.id;
        case ComponentRole:
            return page.page.component;
        case TitleRole:
            return page.page.title;
        case NameRole:
            return page.name;
        case LocationRole:
            return page.location;
        case DeferredModuleRole:
            return page.page.deferredModule;
        case BuiltRole:
            return page.page.built;
        case RouteRole:
            return routeAt(index.row());
        case AnimatedRole:
            return page.animated;
        case BeneathRole:
            return page.beneath;
        default:
            return {};
    }
}

QHash<int, QByteArray> RoutePageList::roleNames() const {
    return {{PageIdRole, "pageId"},     {ComponentRole, "component"},
            {TitleRole, "title"},       {NameRole, "name"},
            {LocationRole, "location"}, {DeferredModuleRole, "deferredModule"},
            {BuiltRole, "built"},       {RouteRole, "route"},
            {AnimatedRole, "animated"}, {BeneathRole, "beneath"}};
}

void RoutePageList::append(RoutedPage page) {
    const int row = int(m_pages.size());
    // Views must be told the range before the list changes and again after it. The new row is the
    // old count: with two pages present it is row 2.
    beginInsertRows({}, row, row);
    m_pages.append(std::move(page));
    endInsertRows();
    emit countChanged();
}

RoutedPage* RoutePageList::byId(int id) {
    // The pointer refers into the list's own storage, so it must not be kept across a change of
    // the list.
    for (RoutedPage& page : m_pages)
        if (page.id == id) return &page;
    return nullptr;
}

// The list must not be empty. The page is handed to the caller, who still has to pass it to
// removePages so that its controller is released and its waiter answered.
RoutedPage RoutePageList::takeLast() {
    const int row = int(m_pages.size()) - 1;
    beginRemoveRows({}, row, row);
    RoutedPage page = m_pages.takeLast();
    endRemoveRows();
    emit countChanged();
    return page;
}

QList<RoutedPage> RoutePageList::takeAll() {
    QList<RoutedPage> taken;
    // An empty list returns early because there is no valid row range to announce.
    if (m_pages.isEmpty()) return taken;
    beginRemoveRows({}, 0, int(m_pages.size()) - 1);
    // The top page comes first: [A, B, C] is returned as C, B, A, so controllers are released from
    // the top down.
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it) taken.append(std::move(*it));
    m_pages.clear();
    endRemoveRows();
    emit countChanged();
    return taken;
}

// ---- AppRouter

namespace {

// The router that current() returns. setCurrent replaces it without taking ownership, and a router
// that is destroyed clears it if it is the one set.
AppRouter* g_current = nullptr;

}  // namespace

std::optional<QString> AppRouter::sessionRole() {
    if (const auto* session = registry().maybeFind<SessionWatch>()) return session->sessionRole();
    return std::nullopt;
}

namespace {

// Roles are compared in lower case, so a change from "Editor" to "editor" is not a change of role.
// No role stays distinct from an empty one.
std::optional<QString> lowerRole(const std::optional<QString>& role) {
    if (!role) return std::nullopt;
    return role->toLower();
}

QVariantMap toMap(const QHash<QString, QString>& hash) {
    QVariantMap map;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) map.insert(it.key(), it.value());
    return map;
}

}  // namespace

// A part missing from the options is replaced by the application's own. Members are initialised in
// the order in which the class declares them, and this relies on it: the table, pages, bindings
// and guard read m_options, and the resolver is built from the guard and the table.
AppRouter::AppRouter(Options options)
    : m_options(std::move(options)),
      m_table(m_options.table ? *m_options.table : RouteTable::app()),
      m_pages(m_options.pages ? *m_options.pages : RoutePages::app()),
      m_bindings(m_options.bindings ? *m_options.bindings : RouteBindings::app()),
      m_guard(m_options.guard ? m_options.guard
                              : std::make_shared<SessionGuardState>(&AppRouter::sessionRole)),
      m_resolver(RouteResolver::guarded(*m_guard, m_table)) {
    // QML reads the lists through calls, which would otherwise hand them to its collector.
    QQmlEngine::setObjectOwnership(&m_root, QQmlEngine::CppOwnership);
    // The lists are created once and afterwards only emptied, so a pointer given out by
    // branchPages stays valid as long as the router does.
    for (int i = 0; i < RouteTable::branchCount; ++i) {
        m_branches.push_back(std::make_unique<RoutePageList>());
        QQmlEngine::setObjectOwnership(m_branches.back().get(), QQmlEngine::CppOwnership);
    }
}

AppRouter::~AppRouter() {
    // Without this, current() would go on returning a destroyed router.
    if (g_current == this) g_current = nullptr;
    // A caller still waiting for a page's result (pushAndWait) gets none: no page of this
    // router can pop any more.
    for (const auto& branch : m_branches)
        for (const RoutedPage& page : branch->pages())
            if (page.popped) page.popped->complete(QVariant());
    for (const RoutedPage& page : m_root.pages())
        if (page.popped) page.popped->complete(QVariant());
}

AppRouter& AppRouter::router() {
    // The first call builds the router, connects it and opens the initial location; later calls
    // return the same object.
    static AppRouter* built = [] {
        auto* router = new AppRouter();  // lives for the run
        // The refresh sources exist only with a session controller (always, in the
        // application); without one the router follows nothing, the lock included.
        if (auto* session = registry().maybeFind<SessionWatch>()) {
            QObject::connect(session, &SessionWatch::accessTokenChanged, router,
                             [router] { router->onTokenChanged(); });
            // The present role is recorded before the signal is connected, so a later signal that
            // repeats it causes no refresh.
            router->m_lastRole = lowerRole(sessionRole());
            router->m_roleKnown = true;
            QObject::connect(session, &SessionWatch::currentUserChanged, router,
                             [router, session] { router->onRoleChanged(session->currentRole()); });
            if (auto* lock = registry().maybeFind<AppLockService>()) {
                router->m_lastLocked = lock->locked();
                QObject::connect(lock, &AppLockService::lockedChanged, router,
                                 [router, lock] { router->onLockChanged(lock->locked()); });
            }
        }
        // Set before the first navigation, so that code run by it can reach this router through
        // current(). Such code must not call router(), whose static is still being initialised. A
        // router already set by setCurrent is left in place.
        if (!g_current) g_current = router;
        router->go(QString::fromLatin1(initialLocation));
        return router;
    }();
    return *built;
}

AppRouter* AppRouter::current() { return g_current; }

void AppRouter::setCurrent(AppRouter* router) { g_current = router; }

void AppRouter::reportUnreadableExtra(const QString& typeName, const QString& error) {
    QString name = typeName;
    const auto scope = name.lastIndexOf(QLatin1String("::"));
    // Only the last part of a qualified name is reported: "pazuno::Thing" becomes "Thing". A name
    // without a scope is kept whole.
    if (scope >= 0) name = name.mid(scope + 2);
    if (auto* crash = registry().maybeFind<CrashlyticsService>()) {
        // The recording is started but not awaited, so navigation does not wait for the report.
        auto recording = crash->recordError(
            error, QString(), QStringLiteral("Unreadable route extra for ") + name, false);
        Q_UNUSED(recording);
    }
}

RoutedPage AppRouter::makePage(const RouteResolution& resolution, const QVariant& extra) {
    const RouteDefinition& route = resolution.page();
    RoutedPage page;
    // One counter serves the root stack, the branches and the shell, so an id names one page
    // across all of them; setOwnsBack and setAllowsBack search by it.
    page.id = m_nextPageId++;
    page.name = route.name();
    page.location = resolution.location;
    page.extra = extra;
    page.branch = route.branch;
    page.page = m_pages.pageFor(route);
    page.heldController = route.heldController;
    page.error = resolution.error;
    page.animated = route.transition == RouteTransition::platformDefault;
    // Without a match the parameters and the query stay empty. When a query key is repeated the
    // last one wins: a=1&a=2 gives a = 2.
    if (resolution.match) {
        page.params = toMap(resolution.match->pathParameters);
        for (const auto& [key, value] : resolution.match->location.queryItems)
            page.query.insert(key, value);
    }
    page.popped = std::make_shared<Completer<QVariant>>();
    // Bindings first, then the page's own controller (its look-up creates it).
    m_bindings.apply(route.bindings);
    // Balanced by the release in removePages; a page dropped without passing through there would
    // keep its controller held.
    if (!page.heldController.isEmpty()) m_bindings.acquire(page.heldController);
    return page;
}

// The shell has neither a location nor a held controller. The rest of the router recognises it by
// its name alone.
RoutedPage AppRouter::makeShellPage() {
    RoutedPage page;
    page.id = m_nextPageId++;
    page.name = QString::fromLatin1(shellName);
    page.page.component = m_pages.shellPage();
    page.page.title = QStringLiteral("Pazuno");
    page.page.built = true;
    page.animated = true;
    page.popped = std::make_shared<Completer<QVariant>>();
    m_bindings.apply(m_table.shellBindings());
    return page;
}

// The result belongs to the first page of the list, so callers pass the top page first; the others
// are answered with an invalid QVariant. Controllers are released in the same order.
void AppRouter::removePages(QList<RoutedPage> pages, const QVariant& result) {
    bool first = true;
    for (RoutedPage& page : pages) {
        if (!page.heldController.isEmpty()) m_bindings.release(page.heldController);
        if (page.popped) page.popped->complete(first ? result : QVariant());
        first = false;
    }
    // A page left lets go of its items, its rows and its controller's lists: a burst of
    // frees in the middle of the heap that the C library would otherwise keep. One release
    // is asked for, after the page's host has destroyed it.
    if (!pages.isEmpty()) memory::releaseFreedSoon();
}

void AppRouter::clearBranches() {
    for (auto& branch : m_branches) removePages(branch->takeAll());
    // -1 means that no branch is shown. top() then finds no page behind the shell, and canPop does
    // not index the branches with it.
    m_currentBranch = -1;
}

// The one path by which go, push and a refresh that has to move change the stacks. Mode go
// replaces what is shown, and push lays the page over it. The returned completer finishes when the
// page leaves, or at once when the request was redirected.
std::shared_ptr<Completer<QVariant>> AppRouter::navigate(const QString& requested,
                                                         const QVariant& extra, Mode mode) {
    const RouteResolution resolution = m_resolver.resolve(requested);
    if (resolution.refusal) {
        const QString text = *resolution.refusal;
        if (m_options.refusal) {
            m_options.refusal(text);
        } else {
            // The toast waits until the frame is over; the text is captured by copy because the
            // resolution is gone by then.
            FrameScheduler::instance().addPostFrameCallback([text] { errorToast(text); });
        }
    }
    const bool redirected = resolution.chain.size() > 1 || resolution.isError();
    // A redirected or failed push becomes a go, so the page the guard chose does not lie over
    // pages that back could return to.
    if (redirected) mode = Mode::go;
    const int branch = resolution.page().branch;

    // The pages that leave go first (their held controllers are deleted), then the new
    // ones are built (their bindings run, the shell's before its branch page's).
    std::optional<RoutedPage> shell;
    if (branch >= 0) {
        const bool shellOnRoot =
            m_root.count() > 0 && m_root.pages().first().name == QLatin1String(shellName);
        if (shellOnRoot) {
            // The shell alone on the root stack; the other branches keep their places.
            while (m_root.pages().last().name != QLatin1String(shellName))
                removePages({m_root.takeLast()});
        } else if (mode == Mode::go) {
            removePages(m_root.takeAll());
            clearBranches();
        }
        // A push leaves the branch's pages in place and lands on top of them; a go starts the
        // branch anew.
        if (mode == Mode::go) removePages(m_branches.at(branch)->takeAll());
        if (!shellOnRoot) shell = makeShellPage();
    } else if (mode == Mode::go) {
        removePages(m_root.takeAll());
        clearBranches();
    }

    // The extra was meant for the location asked for, so a page reached by a redirect does not
    // receive it.
    RoutedPage page = makePage(resolution, redirected ? QVariant() : extra);
    // Taken now because the page is moved into its stack below.
    auto popped = page.popped;
    if (shell) m_root.append(std::move(*shell));
    if (branch >= 0) {
        m_currentBranch = branch;
        m_branches.at(branch)->append(std::move(page));
    } else {
        m_root.append(std::move(page));
    }
    // Told only after the stacks and the current branch agree, since listeners may read location()
    // or top().
    notify();
    // The page asked for was not shown, so pushAndWait returns at once with an invalid value
    // instead of waiting for the page that took its place.
    if (redirected) popped->complete(QVariant());
    return popped;
}

void AppRouter::go(const QString& location, const QVariant& extra) {
    navigate(location, extra, Mode::go);
}

void AppRouter::push(const QString& location, const QVariant& extra) {
    navigate(location, extra, Mode::push);
}

// location and extra are taken by value so that they outlive the caller's variables during the
// wait. The local popped keeps the completer alive after the page itself has gone.
QCoro::Task<QVariant> AppRouter::pushAndWait(QString location, QVariant extra) {
    auto popped = navigate(location, extra, Mode::push);
    auto waiting = popped->wait();
    co_await waiting;
    co_return popped->value();
}

// Has the effect of a go followed by a push, but in the plain case it changes the stacks in one
// step and notifies once, so listeners do not see the page beneath as the one shown.
void AppRouter::goAndPush(const QString& location, const QString& pushed, const QVariant& extra) {
    const RouteResolution beneath = m_resolver.resolve(location);
    const RouteResolution front = m_resolver.resolve(pushed);
    const auto plain = [](const RouteResolution& resolution) {
        return !resolution.isError() && !resolution.refusal && resolution.chain.size() <= 1;
    };
    const int branch = beneath.page().branch;
    const bool shellOnRoot =
        m_root.count() > 0 && m_root.pages().first().name == QLatin1String(shellName);
    // The short way needs a branch page beneath, a root page in front, the shell already in place,
    // and neither location redirected, refused or in error. Anything else takes the two ordinary
    // steps, which handle those cases.
    if (!plain(beneath) || !plain(front) || branch < 0 || front.page().branch >= 0 ||
        !shellOnRoot) {
        go(location);
        push(pushed, extra);
        return;
    }
    // As a go to the branch's page: the pages over the shell and the branch's own leave.
    while (m_root.pages().last().name != QLatin1String(shellName)) removePages({m_root.takeLast()});
    removePages(m_branches.at(branch)->takeAll());
    // Built in the order a go and a push build them (their bindings run in that order)...
    RoutedPage under = makePage(beneath, QVariant());
    RoutedPage over = makePage(front, extra);
    // Passed to QML through BeneathRole, so the view can tell that this page was made under
    // another one.
    under.beneath = true;
    // ...but the page in front takes its place first: the shell is covered when the
    // branch's page is made.
    m_root.append(std::move(over));
    m_currentBranch = branch;
    m_branches.at(branch)->append(std::move(under));
    notify();
}

// Parameter and query values are converted to text. QVariantMap is ordered by key, so the query
// items come out sorted: {b: 2, a: 1} is passed on as a, then b.
std::optional<QString> AppRouter::namedLocation(const QString& name, const QVariantMap& params,
                                                const QVariantMap& query) const {
    QHash<QString, QString> parameters;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        parameters.insert(it.key(), it.value().toString());
    QList<std::pair<QString, QString>> items;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        items.append({it.key(), it.value().toString()});
    auto location = m_table.locationOf(name, parameters, items);
    if (!location) qWarning().noquote() << QStringLiteral("[Routing] no route named %1").arg(name);
    return location;
}

bool AppRouter::pushNamed(const QString& name, const QVariantMap& params, const QVariantMap& query,
                          const QVariant& extra) {
    const auto location = namedLocation(name, params, query);
    // An unknown name moves nothing; namedLocation has already logged it.
    if (!location) return false;
    push(*location, extra);
    return true;
}

bool AppRouter::canPop() const {
    if (m_root.count() == 0) return false;
    // A page that refuses to be left backwards holds its place until a go moves it.
    if (const RoutedPage* shown = top(); shown && !shown->allowsBack) return false;
    // Over the shell or without one, the root stack needs a second page: [shell, A] can pop, a
    // lone [A] cannot. With the shell on top the branch decides: [X, Y] can pop, [X] cannot.
    if (m_root.pages().last().name != QLatin1String(shellName)) return m_root.count() > 1;
    // The shell itself cannot be popped: only its branch's pages can.
    return m_currentBranch >= 0 && m_branches.at(m_currentBranch)->count() > 1;
}

bool AppRouter::pop(const QVariant& result) {
    if (!canPop()) return false;
    // Told while it still stands, so its screen can act on being left backwards.
    const int leaving = top()->id;
    emit pagePopped(leaving);
    // Should that have moved the router already, the page is gone and nothing more is.
    if (const RoutedPage* shown = top(); !shown || shown->id != leaving) return true;
    // Chosen after the signal, so it reflects where the stacks stand now.
    RoutePageList& stack = m_root.pages().last().name != QLatin1String(shellName)
                               ? m_root
                               : *m_branches.at(m_currentBranch);
    removePages({stack.takeLast()}, result);
    notify();
    return true;
}

// Returns whether the request was taken up. A page that disallows going back gives false; one that
// owns it is only sent a signal and stays until it acts itself; otherwise this is a pop without a
// result.
bool AppRouter::back() {
    const RoutedPage* shown = top();
    if (!shown || !shown->allowsBack) return false;
    if (shown->ownsBack) {
        emit backRequested(shown->id);
        return true;
    }
    return pop();
}

// The root stack is searched first, then the branches until one has the page; an unknown id is
// ignored. No signal is sent, because canPop does not depend on this flag.
void AppRouter::setOwnsBack(int pageId, bool owns) {
    RoutedPage* page = m_root.byId(pageId);
    for (auto it = m_branches.begin(); !page && it != m_branches.end(); ++it)
        page = (*it)->byId(pageId);
    if (page) page->ownsBack = owns;
}

void AppRouter::setAllowsBack(int pageId, bool allows) {
    RoutedPage* page = m_root.byId(pageId);
    for (auto it = m_branches.begin(); !page && it != m_branches.end(); ++it)
        page = (*it)->byId(pageId);
    // Setting the same value again is silent, so QML is not made to read its bindings anew for
    // nothing.
    if (!page || page->allowsBack == allows) return;
    page->allowsBack = allows;
    emit changed();  // canPop may change; the location did not, so no listener runs
}

void AppRouter::goBranch(int branch, bool initialLocation) {
    if (branch < 0 || branch >= RouteTable::branchCount) return;
    RoutePageList& stack = *m_branches.at(branch);
    // Choosing the branch already shown takes it back to its default page, and a branch with no
    // pages has nowhere else to go.
    const bool reset = initialLocation || branch == m_currentBranch || stack.count() == 0;
    if (reset) {
        go(m_table.branchDefaultLocation(branch));
        return;
    }
    // Back to where the branch was left, through the guard like any navigation.
    const QString where = stack.pages().last().location;
    const RouteResolution resolution = m_resolver.resolve(where);
    // The guard may have changed its answer since the branch was left. go then resolves the
    // location again and replaces the stacks as needed.
    if (resolution.isError() || resolution.chain.size() > 1) {
        go(where);
        return;
    }
    // Only pages over the shell leave. The branch keeps its whole stack, so its pages are shown
    // again rather than rebuilt.
    while (m_root.count() > 0 && m_root.pages().last().name != QLatin1String(shellName))
        removePages({m_root.takeLast()});
    m_currentBranch = branch;
    notify();
}

QObject* AppRouter::branchPages(int branch) {
    if (branch < 0 || branch >= RouteTable::branchCount) return nullptr;
    return m_branches.at(branch).get();
}

// The result points into a stack and is valid only until that stack changes. It is null before the
// first navigation and when the shell has no branch page to show.
const RoutedPage* AppRouter::top() const {
    if (m_root.count() == 0) return nullptr;
    const RoutedPage& last = m_root.pages().last();
    if (last.name == QLatin1String(shellName)) {
        if (m_currentBranch < 0 || m_branches.at(m_currentBranch)->count() == 0) return nullptr;
        return &m_branches.at(m_currentBranch)->pages().last();
    }
    return &last;
}

QString AppRouter::location() const {
    const RoutedPage* page = top();
    return page ? page->location : QString();
}

QString AppRouter::currentName() const {
    const RoutedPage* page = top();
    return page ? page->name : QString();
}

// Resolves the shown location again after something the guard depends on may have changed. A page
// that must leave is replaced through a go, without its extra.
void AppRouter::refresh() {
    const RoutedPage* page = top();
    if (!page) return;
    const QString current = page->location;
    const RouteResolution resolution = m_resolver.resolve(current);
    // A redirect moves the page in any case. An error moves it only if it has a name, so a
    // nameless page is not rebuilt at each refresh.
    const bool stays =
        resolution.chain.size() <= 1 && (!resolution.isError() || page->name.isEmpty());
    if (stays) return;
    navigate(current, QVariant(), Mode::go);
}

void AppRouter::onTokenChanged() { refresh(); }

void AppRouter::onRoleChanged(const std::optional<QString>& role) {
    const auto lower = lowerRole(role);
    // Until a first role has been recorded there is nothing to compare with, so the first call
    // refreshes whatever the role is.
    if (m_roleKnown && lower == m_lastRole) return;
    m_roleKnown = true;
    m_lastRole = lower;
    refresh();
}

void AppRouter::onLockChanged(bool locked) {
    // Only a real change of the lock is worth a refresh.
    if (m_lastLocked == locked) return;
    m_lastLocked = locked;
    refresh();
}

// Gives the name of the page shown. Unlike currentName, it throws when there is none, so it must
// not be called before the first navigation.
QString AppRouter::fullPathPattern() const {
    const RoutedPage* page = top();
    if (!page) throw std::logic_error("the router has not shown a page yet");
    return page->name;
}

int AppRouter::addStateListener(std::function<void()> listener) {
    // Ids count upwards and are not reused, so removing with an old id cannot hit a newer
    // listener.
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void AppRouter::removeStateListener(int id) { m_listeners.erase(id); }

void AppRouter::notify() {
    emit changed();
    // Because the loop runs over this copy, a listener removed during the round by another one may
    // still be called once more, and one added during it waits for the next.
    const auto listeners = m_listeners;  // a listener may remove itself
    for (const auto& [id, listener] : listeners) {
        if (listener) listener();
    }
}

}  // namespace pazuno
