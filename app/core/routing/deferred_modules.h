#pragma once
// Screens loaded on first use. Each deferred page names a module; the first page of a
// module to be built starts its load and every other page of that module, built
// meanwhile or later, joins it. A module loads at most once per run: once loaded,
// its pages are built at once. A failed load stays failed for every page of the
// module until one of them retries, which starts exactly one new load for all.
//
// What loading means is the loader's business. The screens' code is part of the
// application, so the application's loader completes at once; tests give one that
// waits or fails.

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace pazuno {

class DeferredModules : public QObject {
    Q_OBJECT
public:
    enum State { NotLoaded, Loading, Loaded, Failed };
    Q_ENUM(State)

    using Loader = std::function<QCoro::Task<>(QString module)>;

    explicit DeferredModules(Loader loader = {}, QObject* parent = nullptr);
    ~DeferredModules() override;

    // The application's modules.
    static DeferredModules& app();

    // Replaces what loading a module means (tests: a load that waits or fails).
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    Q_INVOKABLE int state(const QString& module) const;
    // Starts the module's load unless it is loaded or a load (running or failed) exists.
    Q_INVOKABLE void start(const QString& module);
    // After a failure: forgets the failed load and starts a new one.
    Q_INVOKABLE void retry(const QString& module);

    // How many loads of the module were started (tests).
    [[nodiscard]] int loadsStarted(const QString& module) const { return m_started.value(module); }

signals:
    void stateChanged(const QString& module);

private:
    QCoro::Task<> run(QString module, int generation);

    Loader m_loader;
    QHash<QString, State> m_states;
    QHash<QString, int> m_started;
    QHash<QString, int> m_generation;  // a retry makes an older load's outcome stale
};

}  // namespace pazuno
