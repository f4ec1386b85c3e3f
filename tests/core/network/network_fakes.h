#pragma once
// Fakes of the services the request pipeline looks up in the registry. The REST
// API itself is never faked here: tests talk HTTP to the FakeApiServer.

#include "core/network/session_hooks.h"
#include "core/services/crash_reporter.h"

#include <QMap>
#include <QStringList>

#include <functional>

namespace pazuno::test {

class FakeKeyStore final : public SessionKeyStore {
public:
    std::optional<QString> getString(const QString& key) const override {
        const auto it = values.constFind(key);
        return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    QCoro::Task<> setString(const QString& key, const QString& value) override {
        values.insert(key, value);
        writes << key;
        co_return;
    }
    QCoro::Task<> remove(const QString& key) override {
        values.remove(key);
        removals << key;
        co_return;
    }
    QMap<QString, QString> values;
    QStringList writes;
    QStringList removals;
};

class FakeSession final : public SessionControl {
public:
    void updateTokenInMemory(const QString& token) override { tokensInMemory << token; }
    QCoro::Task<> logout(bool userInitiated) override {
        logouts << userInitiated;
        if (onLogout) onLogout();
        co_return;
    }
    QStringList tokensInMemory;
    QList<bool> logouts;
    std::function<void()> onLogout;
};

class FakeCrashReporter final : public CrashReporter {
public:
    void log(const QString& message) override { breadcrumbs << message; }
    void recordError(const QString& error, const QString& stackTrace, const QString& reason, bool fatal) override {
        records << Record{error, stackTrace, reason, fatal};
    }
    struct Record {
        QString error;
        QString stackTrace;
        QString reason;
        bool fatal;
    };
    QStringList breadcrumbs;
    QList<Record> records;
};

class FakeNotifier final : public ErrorNotifier {
public:
    void errorToast(const QString& message) override { shown << message; }
    QStringList shown;
};

class FakeNavigator final : public AppNavigator {
public:
    void go(const QString& location) override { locations << location; }
    QStringList locations;
};

}  // namespace pazuno::test
