#pragma once
// One tab of the signed-in shell: the key that names it (also its English label and
// how the action button and the dashboard recognise it) and its icon.

#include <QString>

namespace pazuno {

struct MenuItem {
    QString labelKey;   // "Dashboard", "Sales", "Inventory", "Debts" or "Settings"
    QString iconAsset;  // "assets/home.svg", …
    // The label shown for the tab; a key outside the five is returned unchanged.
    [[nodiscard]] QString label() const { return labelKey; }
};

}  // namespace pazuno
