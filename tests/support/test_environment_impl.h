/*
 * Lets plain test code wait for a coroutine: a wrapper coroutine keeps the task's value or
 * exception and raises a flag, while the caller processes events until the flag or the timeout.
 */
#pragma once
#include <QElapsedTimer>
#include <QEventLoop>

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace pazuno::test {

template <class T>
T await(QCoro::Task<T>&& task, std::chrono::milliseconds timeout) {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Stored> value;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                value.emplace();
            } else {
                value.emplace(co_await std::move(task));
            }
        } catch (...) {
            error = std::current_exception();
        }
        // Reached after a throw too, so a failed task ends the wait at once.
        done = true;
    };
    auto driver = runner();
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < timeout.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    if (!done) {
        QTest::qFail("awaited task did not finish in time", __FILE__, __LINE__);
        // qFail() only records the failure; the throw is what leaves the caller.
        throw std::runtime_error("awaited task did not finish in time");
    }
    // Must precede the dereference: a task that threw left value empty.
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
}

}  // namespace pazuno::test
