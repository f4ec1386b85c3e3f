#include "core/widgets/js_completion.h"

#include <qcoro/qcorosignal.h>

#include <QJSEngine>

#include "core/services/session/liveness_guard.h"

namespace pazuno {

namespace {
// Receives the settlement of a promise from JavaScript.
class Settlement : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void resolve() { settle({}); }
    Q_INVOKABLE void reject(const QString& error) {
        settle(error.isEmpty() ? QStringLiteral("rejected") : error);
    }
    // The engine is being destroyed: its promises will never settle, so the waiting
    // coroutine is ended instead of staying suspended for good. The object leaves the
    // engine's children first: its signal reaches the coroutine from the event loop,
    // after the engine has gone.
    void abandon() {
        setParent(nullptr);
        settle(QStringLiteral("the callback's engine went away"));
    }
    bool settled = false;
    std::optional<QString> failure;
signals:
    void done();

private:
    void settle(std::optional<QString> error) {
        if (settled) return;
        settled = true;
        failure = std::move(error);
        emit done();
    }
};
}  // namespace

QCoro::Task<std::optional<QString>> callAndSettle(QJSEngine* engine, QJSValue callback,
                                                  QJSValueList arguments) {
    if (!callback.isCallable()) co_return std::nullopt;
    const QJSValue result = callback.call(arguments);
    if (result.isError()) co_return result.toString();
    if (!result.isObject() || !result.property(QStringLiteral("then")).isCallable())
        co_return std::nullopt;
    // Owned by the engine until it settles, so it never outlives the engine unnoticed.
    auto* settlement = new Settlement(engine);
    QJSEngine::setObjectOwnership(settlement, QJSEngine::CppOwnership);
    const LivenessGuard guard(settlement);
    QJSValue handlers;
    if (engine) {
        QObject::connect(engine, &QObject::destroyed, settlement,
                         [settlement] { settlement->abandon(); });
        handlers = engine->evaluate(
            QStringLiteral("(function (s, p) { p.then(function () { s.resolve(); },"
                           " function (e) { s.reject(e === undefined ? '' : String(e)); }); })"));
        handlers.call({engine->newQObject(settlement), result});
    }
    if (!engine || handlers.isError()) {
        delete settlement;
        co_return QStringLiteral("the callback's result cannot be awaited");
    }
    if (!guard) co_return QStringLiteral("the callback's engine went away");
    if (!settlement->settled) {
        auto done = qCoro(settlement, &Settlement::done);
        co_await done;
    }
    if (!guard) co_return QStringLiteral("the callback's engine went away");
    auto failure = settlement->failure;
    settlement->deleteLater();
    co_return failure;
}

}  // namespace pazuno

#include "js_completion.moc"
