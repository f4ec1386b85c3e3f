#pragma once
// The state of the signed-in tab shell: the tabs the user's role allows (in the fixed
// order Dashboard, Sales, Inventory, Debts, Settings; administrators have five,
// managers four, everyone else three), the menu index of the tab last chosen, and
// the action button of that tab.
//
// A menu index and a branch index differ for users who lack some tabs:
// menuIndexForBranch and tabPathForIndex translate. selectedIndex changes only
// through changeTab (a tap on a tab); opening a branch any other way leaves it. The
// action button is that of the tab highlighted for the branch shown, however the branch
// was opened: the dashboard's "Today's sales" plate opens Sales, which has none, so no
// "New sale" lies over the till (pressed there it would push a second till over the
// first, sharing its cart). Every choice of a tab, the one already chosen included, is
// told as tabChosen (a page may take it as a reload). One controller at a time, in the
// service registry; sign-out deletes it, so each session starts afresh.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "core/services/lifecycle/service_registry.h"
#include "features/auth/models/menu_item_model.h"

namespace pazuno {

// The drawer header's label of a role: the trimmed role compared exactly ("admin" →
// "Shop owner", "manager" → "Manager", "salesperson" → "Salesperson"), any other text
// with its first letter upper-cased, "Team member" when empty.
QString shellRoleLabel(const QString& role);

struct FabConfig {
    QString icon;  // a PazunoIcon name
    QString label;
    QString route;  // pushed on the application's router when pressed
    std::function<void()> onPressed;
};

class MainController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QVariantList menuItems READ menuItemsVariant NOTIFY menuChanged)
    Q_PROPERTY(QStringList menuPaths READ menuPaths NOTIFY menuChanged)
    // {icon, label} of the action button, or an empty map when the tab has none.
    Q_PROPERTY(QVariantMap fab READ fabVariant NOTIFY fabChanged)

public:
    // The signed-in user's role, or nothing without a user.
    using RoleSource = std::function<std::optional<QString>()>;
    // The branch the shell shows (0..4), or -1 before it shows one.
    using BranchSource = std::function<int()>;

    // null role: the registered session controller's user (no user without one). null
    // branch: the current router's branch, followed through its changes from onInit.
    explicit MainController(RoleSource role = {}, QObject* parent = nullptr);
    MainController(RoleSource role, BranchSource branch, QObject* parent = nullptr);
    ~MainController() override;

    void onInit() override;

    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    [[nodiscard]] const QList<MenuItem>& menu() const { return m_menu; }
    [[nodiscard]] const QStringList& menuPaths() const { return m_paths; }

    // Builds the menu again from the current user (selectedIndex is kept).
    void initializeMenuItems();

    Q_INVOKABLE int menuIndexForBranch(int branch) const;
    [[nodiscard]] std::optional<QString> tabPathForIndex(int index) const;
    Q_INVOKABLE void changeTab(int index);
    // The action button of the tab highlighted for the branch shown
    // (menuIndexForBranch); before any branch is shown, that of the tab chosen last.
    [[nodiscard]] std::optional<FabConfig> fabConfig() const;
    // Runs the action button shown; false when there is none.
    Q_INVOKABLE bool pressFab();
    // A tap on menu entry index: changeTab, then the branch of its path, or -1 when the
    // index is outside the menu. The shell then switches to that branch.
    Q_INVOKABLE int chooseTab(int index);

    // Runs `chosen` at every choice of the menu entry labelled labelKey (the one already
    // chosen included) while context lives: how a tab's page hears that its entry was
    // chosen again. No connection when no shell controller is registered.
    static QMetaObject::Connection whenEntryChosen(QObject* context, const QString& labelKey,
                                                   std::function<void()> chosen);

    // "/dashboard" and "/" → 0, "/sales" 1, "/inventory" 2, "/debts" 3, "/settings" 4,
    // anything else 0.
    Q_INVOKABLE static int branchForPath(const QString& path);
    static const QStringList& branchPaths();

signals:
    void selectedIndexChanged();
    // A tab was chosen through changeTab, whether or not it was the chosen one already.
    void tabChosen(int index);
    void menuChanged();
    void fabChanged();

private:
    [[nodiscard]] std::optional<QString> role() const;
    [[nodiscard]] int shownBranch() const;
    // The menu index whose action button shows.
    [[nodiscard]] int fabIndex() const;
    // Tells fabChanged when the branch shown has changed.
    void followBranch();
    [[nodiscard]] QVariantList menuItemsVariant() const;
    [[nodiscard]] QVariantMap fabVariant() const;

    RoleSource m_role;
    BranchSource m_branch;
    int m_selectedIndex = 0;
    int m_lastBranch = -1;
    QList<MenuItem> m_menu;
    QStringList m_paths;
};

}  // namespace pazuno
