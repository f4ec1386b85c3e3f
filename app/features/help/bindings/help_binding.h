#pragma once
// The binding of "/help": registers the help centre's controller for creation at its
// first look-up, built again after it was deleted. It starts nothing.

namespace pazuno {

struct HelpBinding {
    static void dependencies();
};

}  // namespace pazuno
