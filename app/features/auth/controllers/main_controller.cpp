/*
 * Builds the shell's tab menu from the current role and works out the action button that goes with
 * the page shown. The menu and its list of paths are rebuilt together whenever the signed-in user
 * changes, and the button is worked out afresh on each request. Two numberings meet here: a menu
 * index counts the entries this role sees, a branch number counts the fixed list of branch paths,
 * and the path is what links them. Role and branch come from the sources given at construction,
 * else from the session and the router.
 */
#include "features/auth/controllers/main_controller.h"

#include "core/network/session_hooks.h"
#include "core/routing/app_router.h"
#include "core/routing/route_bindings.h"
#include "core/utils/role_helper.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

namespace {

// Fallback for role(): empty when no AuthController is registered or nobody is signed in.
std::optional<QString> sessionRole() {
    if (auto* auth = registry().maybeFind<AuthController>(); auth && auth->currentUser())
        return auth->currentUser()->role;
    return std::nullopt;
}

}  // namespace

// The comparison is case-sensitive after trimming. An unknown role keeps its own text with a
// capital first letter ("cashier" gives "Cashier"); the empty check has to come before at(0).
QString shellRoleLabel(const QString& role) {
    const QString trimmed = role.trimmed();
    if (trimmed == QLatin1String("admin")) return QStringLiteral("Shop owner");
    if (trimmed == QLatin1String("manager")) return QStringLiteral("Manager");
    if (trimmed == QLatin1String("salesperson")) return QStringLiteral("Salesperson");
    if (trimmed.isEmpty()) return QStringLiteral("Team member");
    return trimmed.at(0).toUpper() + trimmed.mid(1);
}

MainController::MainController(RoleSource role, QObject* parent)
    : MainController(std::move(role), {}, parent) {}

MainController::MainController(RoleSource role, BranchSource branch, QObject* parent)
    : QObject(parent), m_role(std::move(role)), m_branch(std::move(branch)) {}

MainController::~MainController() = default;

void MainController::onInit() {
    initializeMenuItems();
    if (auto* auth = registry().maybeFind<AuthController>()) {
        connect(auth, &AuthController::currentUserChanged, this,
                &MainController::initializeMenuItems);
    }
    // Recorded before the router is followed, so that a router change which stays on this branch
    // announces nothing.
    m_lastBranch = shownBranch();
    if (!m_branch) {
        if (auto* router = AppRouter::current())
            connect(router, &AppRouter::changed, this, &MainController::followBranch);
    }
}

// A negative result means that no branch is known; fabIndex() then falls back to the selected
// entry.
int MainController::shownBranch() const {
    if (m_branch) return m_branch();
    const auto* router = AppRouter::current();
    return router ? router->currentBranch() : -1;
}

void MainController::followBranch() {
    const int branch = shownBranch();
    if (branch == m_lastBranch) return;
    m_lastBranch = branch;
    emit fabChanged();
}

std::optional<QString> MainController::role() const { return m_role ? m_role() : sessionRole(); }

// The position in this list is the branch number used by menuIndexForBranch() and branchForPath(),
// so reordering it changes both translations.
const QStringList& MainController::branchPaths() {
    static const QStringList paths{QStringLiteral("/dashboard"), QStringLiteral("/sales"),
                                   QStringLiteral("/inventory"), QStringLiteral("/debts"),
                                   QStringLiteral("/settings")};
    return paths;
}

// A role that is neither administrator nor manager gets Sales, Debts and Settings. Both lists are
// filled through one helper and replaced before the signals, so they stay the same length and
// listeners read the new menu.
void MainController::initializeMenuItems() {
    const auto user = role();
    const bool admin = RoleHelper::isAdmin(user);
    const bool managerOrAdmin = RoleHelper::isManagerOrAdmin(user);
    QList<MenuItem> menu;
    QStringList paths;
    const auto add = [&](const char* key, const char* icon, const char* path) {
        menu.append({QString::fromLatin1(key), QString::fromLatin1(icon)});
        paths.append(QString::fromLatin1(path));
    };
    if (admin) add("Dashboard", "assets/home.svg", "/dashboard");
    add("Sales", "assets/sales.svg", "/sales");
    if (managerOrAdmin) add("Inventory", "assets/inventory.svg", "/inventory");
    add("Debts", "assets/invoices.svg", "/debts");
    add("Settings", "assets/settings.svg", "/settings");
    m_menu = std::move(menu);
    m_paths = std::move(paths);
    // Team management's controllers are ready for an administrator's later look-up.
    if (admin) RouteBindings::app().apply({QStringLiteral("TeamBinding")});
    emit menuChanged();
    emit fabChanged();
}

// With the paths /sales, /debts and /settings, branch 3 (/debts) gives index 1. Branch 2
// (/inventory) is not in that menu and gives 0, as does a number out of range.
int MainController::menuIndexForBranch(int branch) const {
    if (branch < 0 || branch >= branchPaths().size()) return 0;
    const auto index = m_paths.indexOf(branchPaths().at(branch));
    return index < 0 ? 0 : int(index);
}

std::optional<QString> MainController::tabPathForIndex(int index) const {
    if (index < 0 || index >= m_paths.size()) return std::nullopt;
    return m_paths.at(index);
}

void MainController::changeTab(int index) {
    if (index < 0 || index >= m_menu.size()) return;
    if (m_selectedIndex != index) {
        m_selectedIndex = index;
        emit selectedIndexChanged();
        emit fabChanged();
    }
    // Sent even when the entry was already selected, so choosing the same tab again still reaches
    // the listeners.
    emit tabChosen(index);
}

// The key is compared when a tab is chosen, because a rebuilt menu can move an entry to another
// index. The connection ends with the context object; without a registered shell an empty
// connection is returned.
QMetaObject::Connection MainController::whenEntryChosen(QObject* context, const QString& labelKey,
                                                       std::function<void()> chosen) {
    auto* shell = registry().maybeFind<MainController>();
    if (!shell) return {};
    return connect(shell, &MainController::tabChosen, context,
                   [shell, labelKey, chosen = std::move(chosen)](int index) {
                       const auto& menu = shell->menu();
                       if (index < 0 || index >= menu.size()) return;
                       if (menu.at(index).labelKey != labelKey) return;
                       chosen();
                   });
}

// The branch on screen takes precedence over the last chosen tab, since navigation can change the
// branch without going through changeTab().
int MainController::fabIndex() const {
    const int branch = shownBranch();
    return branch < 0 ? m_selectedIndex : menuIndexForBranch(branch);
}

std::optional<FabConfig> MainController::fabConfig() const {
    const int index = fabIndex();
    // A rebuilt menu can be shorter than the selected index; there is no button then.
    if (index < 0 || index >= m_menu.size()) return std::nullopt;
    const QString& key = m_menu.at(index).labelKey;
    const auto pushing = [](const QString& route) {
        return [route] {
            // The navigator is looked up at the press, not when the button is described; without
            // one the press does nothing.
            if (auto* navigator = registry().maybeFind<AppNavigator>()) navigator->push(route);
        };
    };
    const QString checkout = QStringLiteral("/sales/checkout");
    if (key == QLatin1String("Dashboard"))
        return FabConfig{QStringLiteral("cart_add"), QStringLiteral("New sale"), checkout,
                         pushing(checkout)};
    // The role is read again here, while the menu dates from its last rebuild.
    if (key == QLatin1String("Inventory") && RoleHelper::isManagerOrAdmin(role())) {
        const QString create = QStringLiteral("/inventory/create");
        return FabConfig{QStringLiteral("add"), QStringLiteral("Add product"), create,
                         pushing(create)};
    }
    if (key == QLatin1String("Debts"))
        return FabConfig{QStringLiteral("cart_add"), QStringLiteral("Credit sale"), checkout,
                         pushing(checkout)};
    return std::nullopt;
}

bool MainController::pressFab() {
    const auto fab = fabConfig();
    if (!fab) return false;
    fab->onPressed();
    return true;
}

// For a manager's menu (Sales, Inventory, Debts, Settings), index 1 gives /inventory and so branch
// 2. An index outside the menu changes nothing and returns -1.
int MainController::chooseTab(int index) {
    changeTab(index);
    const auto path = tabPathForIndex(index);
    if (!path) return -1;
    return branchForPath(*path);
}

// Only a whole path from the list matches; anything else falls back to branch 0.
int MainController::branchForPath(const QString& path) {
    if (path == QLatin1String("/")) return 0;
    const auto index = branchPaths().indexOf(path);
    return index < 0 ? 0 : int(index);
}

QVariantList MainController::menuItemsVariant() const {
    QVariantList items;
    for (qsizetype i = 0; i < m_menu.size(); ++i) {
        const MenuItem& item = m_menu.at(i);
        items.append(QVariantMap{{QStringLiteral("labelKey"), item.labelKey},
                                 {QStringLiteral("label"), item.label()},
                                 {QStringLiteral("iconAsset"), item.iconAsset},
                                 {QStringLiteral("path"), m_paths.at(i)}});
    }
    return items;
}

// Carries only what is drawn; the action stays behind and is run through pressFab(). The map is
// empty when the page has no button.
QVariantMap MainController::fabVariant() const {
    const auto fab = fabConfig();
    if (!fab) return {};
    return {{QStringLiteral("icon"), fab->icon}, {QStringLiteral("label"), fab->label}};
}

}  // namespace pazuno
