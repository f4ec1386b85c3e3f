#pragma once
// The binding of "/notifications", "/notifications/settings" and the preferences page:
// registers the inbox and the topic-settings controllers for creation at their first
// look-up, each built again after it was deleted. It starts nothing, and a second run
// changes nothing.

namespace pazuno {

struct NotificationBinding {
    static void dependencies();
};

}  // namespace pazuno
