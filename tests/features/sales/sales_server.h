#pragma once
// A shop server for tests that only need the sales controller to start: the fake
// API on 127.0.0.1 answering the first sales page and the summary with nothing, and
// the REST client pointed at it.

#include <memory>

#include "core/config/app_config.h"
#include "core/config/environment.h"
#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"
#include "support/fake_api_server.h"

namespace pazuno::test {

struct EmptySalesServer {
    FakeApiServer server;

    explicit EmptySalesServer(Clock& clock) {
        server.route("GET", QStringLiteral("/sales"),
                     FakeResponse::json(200, json::parse(R"({"data":[]})")));
        server.route("GET", QStringLiteral("/sales/analytics/summary"),
                     FakeResponse::json(200, json::parse(R"({"data":{}})")));
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server.baseUrl().toString();
        registry().put<ApiClient>(std::make_shared<ApiClient>(config, clock));
    }
};

}  // namespace pazuno::test
