#pragma once
// Fakes of what the session controller asks of others: the sync engine's
// session hooks and the dialogs. The REST API is the FakeApiServer.

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

#include "core/config/app_config.h"
#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/sync/session_sync_control.h"
#include "features/auth/utils/session_prompts.h"
#include "support/fake_api_server.h"

namespace pazuno::test {

// Registers what every session test talks to: the configuration and the REST client
// pointed at the fake server, and the test's database (not owned).
inline void registerServerAndDatabase(const FakeApiServer& server, Clock& clock,
                                      db::AppDatabase& database) {
    AppConfig config = AppConfig::fromEnvironment(Environment::prod);
    config.baseUrl = server.baseUrl().toString();
    registry().put<AppConfig>(std::make_shared<AppConfig>(config));
    registry().put<ApiClient>(std::make_shared<ApiClient>(config, clock));
    registry().put<db::AppDatabase>(
        std::shared_ptr<db::AppDatabase>(&database, [](db::AppDatabase*) {}));
}

class FakeSessionSync final : public SessionSyncControl {
public:
    QCoro::Task<> suspendForSessionChange() override {
        ++suspensions;
        ++depth;
        co_return;
    }
    void resumeAfterSessionChange() override {
        ++resumes;
        if (depth > 0) --depth;
    }
    QCoro::Task<bool> requestOfflineToken(QString email) override {
        tokenRequests << email;
        if (onTokenRequest) onTokenRequest();
        co_return grantOfflineToken;
    }
    QCoro::Task<> waitUntilIdle() override { co_return; }
    QCoro::Task<OutstandingWork> outstandingWork() override { co_return outstanding; }
    QCoro::Task<> syncNow() override {
        ++syncRuns;
        if (syncClears) outstanding = {};
        co_return;
    }
    QCoro::Task<> updateCounts() override {
        ++countUpdates;
        co_return;
    }

    int suspensions = 0;
    int resumes = 0;
    int depth = 0;
    int syncRuns = 0;
    int countUpdates = 0;
    bool syncClears = false;
    bool grantOfflineToken = true;
    OutstandingWork outstanding;
    QStringList tokenRequests;
    std::function<void()> onTokenRequest;
};

class FakePrompter final : public SessionPrompter {
public:
    [[nodiscard]] bool canAsk() const override { return screen; }
    QCoro::Task<PromptChoice> ask(PromptDialog dialog) override {
        asked.push_back(dialog);
        if (onAsk) onAsk();
        PromptChoice choice = PromptChoice::dismissed;
        if (!answers.empty()) {
            choice = answers.front();
            answers.pop_front();
        }
        co_return choice;
    }

    bool screen = true;
    std::deque<PromptChoice> answers;
    QList<PromptDialog> asked;
    // Runs while a question is on screen.
    std::function<void()> onAsk;
};

}  // namespace pazuno::test
