#pragma once
// The application's one router. It keeps the pages on screen as stacks: the root
// stack (everything outside the tab shell, covering it) and one stack per shell
// branch (five, each kept while the user works in another). Every navigation passes
// the redirect guard first (RouteResolver: at most five redirects, a loop or an
// unknown location ends on the error page); a refused role gets its refusal text as
// an error toast once the new page has been drawn. The guard runs again on the
// current location whenever the session token, the user's role or the app lock
// changes, so a sign-out, a role change or locking moves the user at once.
//
// A page runs its route's bindings each time it is built; the pages of routes that
// hold a controller create it when they are built and delete it when they leave
// their stack (RouteBindings). QML draws the stacks (RouterOutlet, MainScreen) from
// the page lists; each page's component receives its route in `route`.
//
// Navigation: go (the location replaces the current stack), push (a page on top; the
// C++ form completes with the value the page is popped with), the same by route name
// with parameters, pop, canPop. A page that declares `allowsBack: false` (the lock,
// maintenance and connection-error pages, the introduction) cannot be left backwards:
// while it is on top, pop, the system back key and Escape are refused; only a go (or
// the guard) moves away from it. A navigation that the guard redirects is a go to the
// guard's answer, never a push: a page pushed past the lock could be popped back to.
//
// The user's back navigations (Escape or the system back key that no page took,
// Alt+Left) go through back(): a page that takes its own back step (its `goBack`, the
// product question flow's) is asked to take it instead of being popped. A page is told
// when it is popped (pagePopped), which a go, a tab switch or a redirect never does: the
// pushed till empties its cart only then.

#include <qcoro/qcorotask.h>

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/network/session_hooks.h"
#include "core/routing/route_bindings.h"
#include "core/routing/route_pages.h"
#include "core/routing/route_resolver.h"
#include "core/services/telemetry/screen_tracker.h"
#include "core/utils/completer.h"

namespace pazuno {

class CrashlyticsService;

// One page on a stack.
struct RoutedPage {
    int id = 0;
    QString name;      // the route's name (its pattern); "" for the error page; "shell"
    QString location;  // as shown
    QVariantMap params;
    QVariantMap query;
    QVariant extra;
    int branch = -1;
    RoutePage page;
    QString heldController;
    QString error;           // set on the error page: why it shows
    bool animated = false;   // enters with the default page transition (else none)
    bool allowsBack = true;  // false: back, Escape and pop are refused while it is on top
    bool ownsBack = false;   // true: a back navigation asks the page instead of popping it
    // Made beneath the page pushed in the same navigation (goAndPush): its host builds it
    // once that page has been drawn.
    bool beneath = false;
    std::shared_ptr<Completer<QVariant>> popped;
};

// A stack of pages as a list model for QML (bottom first).
class RoutePageList final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        PageIdRole = Qt::UserRole + 1,
        ComponentRole,
        TitleRole,
        NameRole,
        LocationRole,
        DeferredModuleRole,
        BuiltRole,
        RouteRole,     // the map every page component receives as `route`
        AnimatedRole,  // the page enters with the default page transition
        BeneathRole,   // made beneath the page pushed with it (RoutedPage::beneath)
    };
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_pages.size()); }
    [[nodiscard]] const QList<RoutedPage>& pages() const { return m_pages; }
    // The route map of the page at index, as the page component receives it.
    Q_INVOKABLE QVariantMap routeAt(int index) const;

    void append(RoutedPage page);
    // The page with this id, or null.
    RoutedPage* byId(int id);
    RoutedPage takeLast();
    // Removes every page and returns them, top first.
    QList<RoutedPage> takeAll();

signals:
    void countChanged();

private:
    QList<RoutedPage> m_pages;
};

class AppRouter final : public QObject, public RouteStateSource, public AppNavigator {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString currentName READ currentName NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY changed)
    Q_PROPERTY(QObject* rootPages READ rootPagesObject CONSTANT)

public:
    static constexpr auto initialLocation = "/auth/login";
    static constexpr auto shellName = "shell";

    struct Options {
        const RouteTable* table = nullptr;  // null: RouteTable::app()
        const RoutePages* pages = nullptr;  // null: RoutePages::app()
        RouteBindings* bindings = nullptr;  // null: RouteBindings::app()
        // What the guard reads; null: the session's (SessionGuardState).
        std::shared_ptr<GuardState> guard;
        // Shows a refusal text; null: the error toast once the next frame is drawn.
        std::function<void(const QString&)> refusal;
    };

    AppRouter() : AppRouter(Options()) {}
    explicit AppRouter(Options options);
    ~AppRouter() override;

    // The application's router, built on first read: it follows the session and the
    // lock when they are registered and starts at "/auth/login". Never rebuilt.
    static AppRouter& router();
    // The router the QML singleton answers with (the application's, or a test's).
    static AppRouter* current();
    // The signed-in user's role as the guard reads it (SessionWatch::sessionRole): the
    // session controller's user, else the stored one; nothing without a session controller.
    static std::optional<QString> sessionRole();
    static void setCurrent(AppRouter* router);

    // Reads the extra: the extra itself when it already holds a T; else, with a reader,
    // the reader's answer for a map with text keys; else nothing. A reader that fails
    // gives nothing, reported as a non-fatal error first. Never throws.
    template <class T>
    static std::optional<T> extraAs(
        const QVariant& extra, std::function<std::optional<T>(const QVariantMap&)> reader = {});
    // A reader for extraAs that accepts a map only when its "id" entry is the path id.
    template <class T>
    static std::function<std::optional<T>(const QVariantMap&)> forId(
        const QString& pathId, std::function<std::optional<T>(const QVariantMap&)> reader);

    // ---- navigation
    Q_INVOKABLE void go(const QString& location, const QVariant& extra);
    void go(const QString& location) override { go(location, QVariant()); }
    [[nodiscard]] QString currentLocation() const override { return location(); }
    Q_INVOKABLE void push(const QString& location, const QVariant& extra);
    void push(const QString& location) override { push(location, QVariant()); }
    // Completes with the value the pushed page is popped with (null when it leaves
    // otherwise, or when the navigation was redirected).
    QCoro::Task<QVariant> pushAndWait(QString location, QVariant extra = {});
    Q_INVOKABLE bool pushNamed(const QString& name, const QVariantMap& params = {},
                               const QVariantMap& query = {}, const QVariant& extra = {});
    // The location a route name builds with these values; none (and a warning) when no
    // route has that name or a path value is empty.
    [[nodiscard]] std::optional<QString> namedLocation(const QString& name,
                                                       const QVariantMap& params,
                                                       const QVariantMap& query) const;
    // A go to `location` and a push of `pushed` (with `extra`) over it, as one navigation:
    // where `location` is a shell branch's page and `pushed` a page over the shell, both
    // reached without a redirect, the page pushed joins the root stack before the branch's
    // page is made, so that page is made beneath it (its page host builds it once the page
    // in front has been drawn). Otherwise the same as go and then push.
    void goAndPush(const QString& location, const QString& pushed, const QVariant& extra = {});
    Q_INVOKABLE bool pop(const QVariant& result = {});
    [[nodiscard]] bool canPop() const;
    // The page's own say on leaving it backwards (its `allowsBack`, read by the page
    // host once the page is built). Unknown ids are ignored.
    Q_INVOKABLE void setAllowsBack(int pageId, bool allows);
    // A back navigation of the user: the page on top is asked to take its own back step
    // (backRequested) when it has one, else popped. False when nothing happened.
    Q_INVOKABLE bool back();
    // Whether the page takes its own back step (its `goBack`, seen by the page host once
    // the page is built). Unknown ids are ignored.
    Q_INVOKABLE void setOwnsBack(int pageId, bool owns);
    // Asks the page hosts to give the keyboard back to the page shown (one beneath took it).
    Q_INVOKABLE void focusShownPage() { emit shownPageFocusRequested(); }

    // The shell: shows branch (0..4) where it was left, or, with initialLocation (or
    // when it is the branch already shown), at its default location.
    Q_INVOKABLE void goBranch(int branch, bool initialLocation = false);
    [[nodiscard]] int currentBranch() const { return m_currentBranch; }
    Q_INVOKABLE QObject* branchPages(int branch);
    [[nodiscard]] RoutePageList& rootPages() { return m_root; }
    [[nodiscard]] RoutePageList& branchList(int branch) { return *m_branches.at(branch); }

    // ---- state
    [[nodiscard]] QString location() const;
    // The name of the route on top ("" before the first navigation or on the error page).
    [[nodiscard]] QString currentName() const;
    [[nodiscard]] const RoutedPage* top() const;

    // Runs the guard again on the current location and follows its answer.
    Q_INVOKABLE void refresh();
    // Refresh on every change of the token, of the role (lower case, when it differs
    // from the last one) and of the lock (when it differs); router() connects them.
    void onTokenChanged();
    void onRoleChanged(const std::optional<QString>& role);
    void onLockChanged(bool locked);

    // ---- RouteStateSource
    [[nodiscard]] QString fullPathPattern() const override;
    int addStateListener(std::function<void()> listener) override;
    void removeStateListener(int id) override;

signals:
    void changed();
    // The page on top takes its own back step now (see back()).
    void backRequested(int pageId);
    // The page is being popped (it is still on its stack while this is emitted).
    void pagePopped(int pageId);
    void shownPageFocusRequested();

private:
    enum class Mode { go, push };
    QObject* rootPagesObject() { return &m_root; }
    std::shared_ptr<Completer<QVariant>> navigate(const QString& location, const QVariant& extra,
                                                  Mode mode);
    RoutedPage makePage(const RouteResolution& resolution, const QVariant& extra);
    RoutedPage makeShellPage();
    void removePages(QList<RoutedPage> pages, const QVariant& result = {});
    void clearBranches();
    void notify();
    static void reportUnreadableExtra(const QString& typeName, const QString& error);

    Options m_options;
    const RouteTable& m_table;
    const RoutePages& m_pages;
    RouteBindings& m_bindings;
    std::shared_ptr<GuardState> m_guard;
    RouteResolver m_resolver;
    RoutePageList m_root;
    std::vector<std::unique_ptr<RoutePageList>> m_branches;
    int m_currentBranch = -1;
    int m_nextPageId = 1;
    int m_nextListener = 1;
    std::map<int, std::function<void()>> m_listeners;
    std::optional<QString> m_lastRole;
    bool m_roleKnown = false;
    std::optional<bool> m_lastLocked;
};

template <class T>
std::optional<T> AppRouter::extraAs(const QVariant& extra,
                                    std::function<std::optional<T>(const QVariantMap&)> reader) {
    if (extra.metaType() == QMetaType::fromType<T>()) return extra.value<T>();
    if (!reader) return std::nullopt;
    const int type = extra.typeId();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash) return std::nullopt;
    try {
        // A hash is copied into a map with text keys first.
        const QVariantMap map = type == QMetaType::QVariantMap ? extra.toMap() : [&] {
            QVariantMap copy;
            const QVariantHash hash = extra.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                copy.insert(it.key(), it.value());
            return copy;
        }();
        return reader(map);
    } catch (const std::exception& error) {
        reportUnreadableExtra(QString::fromLatin1(QMetaType::fromType<T>().name()),
                              QString::fromUtf8(error.what()));
    } catch (...) {
        reportUnreadableExtra(QString::fromLatin1(QMetaType::fromType<T>().name()),
                              QStringLiteral("unknown error"));
    }
    return std::nullopt;
}

template <class T>
std::function<std::optional<T>(const QVariantMap&)> AppRouter::forId(
    const QString& pathId, std::function<std::optional<T>(const QVariantMap&)> reader) {
    return [pathId, reader = std::move(reader)](const QVariantMap& map) -> std::optional<T> {
        if (map.value(QStringLiteral("id")).toString() != pathId) return std::nullopt;
        return reader ? reader(map) : std::nullopt;
    };
}

}  // namespace pazuno
