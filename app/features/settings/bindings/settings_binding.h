#pragma once
// The binding of the settings pages ("/settings", "/settings/security",
// "/settings/devices", "/settings/preferences"): registers the hub's controller for
// creation at its first look-up, built again after sign-out or a business switch
// deleted it. It creates nothing itself, and a second run changes nothing.

namespace pazuno {

struct SettingsBinding {
    static void dependencies();
};

}  // namespace pazuno
