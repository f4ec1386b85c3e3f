#pragma once
// What the workspace tests share: the server's records of an account, its businesses and
// a switch answer, a catalogue loader that records its calls, and a navigator that
// records where the swap sent the user.

#include <QStringList>
#include <functional>

#include "core/network/session_hooks.h"
#include "core/sync/session_sync_control.h"
#include "core/utils/json.h"

namespace pazuno::test::workspaces {

inline Json userJson(const char* uid, const char* businessId, const char* role) {
    return Json{{"uid", uid},
                {"email", "Ade@Shop.ng"},
                {"firstName", "Ade"},
                {"phone", ""},
                {"businessId", businessId},
                {"role", role},
                {"createdAt", "2026-01-01T08:00:00.000"},
                {"updatedAt", "2026-01-01T08:00:00.000"}};
}

inline Json businessJson(const char* id, const char* name) {
    return Json{{"id", id}, {"name", name}, {"status", "active"}};
}

inline Json workspaceJson(const char* id, const char* name, const char* role,
                          bool isDefault = false) {
    return Json{
        {"businessId", id}, {"businessName", name}, {"role", role}, {"isDefault", isDefault}};
}

inline Json sessionAnswer(const char* businessId, const char* name, const char* role) {
    return Json{{"success", true},
                {"data",
                 {{"user", userJson("u1", businessId, role)},
                  {"business", businessJson(businessId, name)},
                  {"token", "access-new"},
                  {"refreshToken", "refresh-new"}}}};
}

inline QString text(const Json& j) { return QString::fromStdString(json::dump(j)); }

class FakeCatalogue final : public CatalogueRefresh {
public:
    void reset() override { calls << QStringLiteral("reset"); }
    void startHydration(bool force) override {
        calls << (force ? QStringLiteral("hydrate forced") : QStringLiteral("hydrate"));
    }
    QStringList calls;
};

// Records what the switching page saw while the swap ran.
class WatchingNavigator final : public AppNavigator {
public:
    void go(const QString& location) override {
        locations << location;
        if (onGo) onGo(location);
    }
    void push(const QString& location) override { pushed << location; }
    [[nodiscard]] QString currentLocation() const override {
        return locations.isEmpty() ? QString() : locations.last();
    }
    QStringList locations;
    QStringList pushed;
    std::function<void(const QString&)> onGo;
};

}  // namespace pazuno::test::workspaces
