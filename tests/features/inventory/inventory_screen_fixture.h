#pragma once
// What the inventory screens' tests share: the session controller signed in through the
// local API server (the demo shop: an administrator, a manager and a salesperson, and a
// few dozen products, some running low), a real database and cache, the shared
// inventory controller, and a router whose location the tests read. The API calls the
// local server does not model yet (product writes and packaging sizes) are answered by a
// small stateful catalogue on the same server.

#include <QTemporaryDir>
#include <QtTest>

#include "core/routing/app_router.h"
#include "core/routing/route_bindings.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "features/auth/signed_out_fixture.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controllers/inventory_controller.h"

using pazuno::inventory::InventoryController;
#include "support/local_api/local_api.h"
#include "support/test_environment.h"
#include "support/test_time.h"

namespace pazuno::test {

class InventoryScreenRig {
public:
    static constexpr auto password = "Demo-pass-1";

    // Product writes as the server answers them, recorded in order.
    struct Write {
        QByteArray method;
        QString path;
        Json body;
    };

    InventoryScreenRig() {
        LocalApiOptions options;
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*f.server, options);
        shop = seedDemoShop(*api, QString::fromLatin1(password));
        await(boxes.init());
        cache = std::make_shared<CacheService>(boxes);
        await(cache->init());
        registry().put<CacheService>(cache);
        routeWrites();
        AppRouter::Options routerOptions;
        routerOptions.guard = std::make_shared<SessionRole>(*f.auth);
        routerOptions.refusal = [this](const QString& text) { refusals << text; };
        router = std::make_unique<AppRouter>(routerOptions);
        AppRouter::setCurrent(router.get());
    }
    ~InventoryScreenRig() {
        settle();
        registry().remove<InventoryController>();
        AppRouter::setCurrent(nullptr);
        router.reset();
    }

    void signIn(const QString& role) {
        for (const auto& account : shop.accounts)
            if (account.role == role) {
                const auto result =
                    await(f.auth->login(account.email, QString::fromLatin1(password)));
                QVERIFY2(result.isSuccess(), qPrintable(role));
                return;
            }
        QFAIL("no account of that role");
    }
    // The shared controller after its first loads.
    InventoryController& inventory() {
        auto& c = boundController<InventoryController>(&inventory::InventoryBinding::dependencies);
        settle();
        return c;
    }
    void settle() {
        auto* c = registry().maybeFind<InventoryController>();
        settleWhile(
            [c] {
                return c && (c->isFetching() || c->isLoading() || c->isLowStockLoading() ||
                             c->isSaving());
            },
            6000);
    }
    // The loaded product of that name.
    [[nodiscard]] std::optional<inventory::Product> product(const QString& name) const {
        if (auto* c = registry().maybeFind<InventoryController>())
            for (const auto& p : c->products())
                if (p.name == name) return p;
        return std::nullopt;
    }

    SignedOutFixture f;
    std::unique_ptr<LocalApi> api;
    DemoShop shop;
    QTemporaryDir boxFolder;
    BoxStore boxes{boxFolder.path()};
    std::shared_ptr<CacheService> cache;
    std::unique_ptr<AppRouter> router;
    QStringList refusals;
    QList<Write> writes;
    // Answers with an error for the writes whose path contains this text.
    QString failWritesTo;

private:
    class SessionRole final : public GuardState {
    public:
        explicit SessionRole(AuthController& auth) : m_auth(auth) {}
        bool hasToken() const override { return m_auth.currentUser().has_value(); }
        bool hasSeenOnboarding() const override { return true; }
        std::optional<QString> role() const override {
            if (!m_auth.currentUser()) return std::nullopt;
            return m_auth.currentUser()->role;
        }
        bool isLocked() const override { return false; }

    private:
        AuthController& m_auth;
    };

    FakeResponse write(const RecordedRequest& r, Json answer) {
        Json body = r.body.isEmpty() ? Json::object() : json::parse(r.body);
        writes.append({r.method, r.apiPath, body});
        if (!failWritesTo.isEmpty() && r.apiPath.contains(failWritesTo))
            return FakeResponse::error(500, "The server could not save this.");
        return FakeResponse::ok(std::move(answer));
    }
    void routeWrites() {
        auto& server = *f.server;
        server.route("POST", QStringLiteral("/inventory"), [this](const RecordedRequest& r) {
            Json p = json::parse(r.body);
            p["id"] = "new-product";
            return write(r, p);
        });
        server.route("PUT", QStringLiteral("/inventory/{id}"), [this](const RecordedRequest& r) {
            Json p = json::parse(r.body);
            p["id"] = r.apiPath.section(QLatin1Char('/'), 2, 2).toStdString();
            return write(r, p);
        });
        server.route("DELETE", QStringLiteral("/inventory/{id}"), [this](const RecordedRequest& r) {
            return write(r, Json{{"message", "Product deleted"}});
        });
        server.route("POST", QStringLiteral("/inventory/{id}/units"),
                     [this](const RecordedRequest& r) { return write(r, Json::array()); });
        server.route("DELETE", QStringLiteral("/inventory/{id}/units/{name}"),
                     [this](const RecordedRequest& r) { return write(r, Json::array()); });
        server.route("GET", QStringLiteral("/inventory/unit-suggestions"),
                     FakeResponse::ok(Json::array()));
    }
};

}  // namespace pazuno::test
