#pragma once
// Runs a coroutine to its end from a benchmark's plain code. QCoro::waitFor never
// returns when the task throws, so the task is wrapped and its error re-thrown here.

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace pazuno::bench {

template <class T>
T wait(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    auto guarded = [&]() -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await task;
        } catch (...) {
            error = std::current_exception();
            co_return std::nullopt;
        }
    };
    auto result = QCoro::waitFor(guarded());
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

inline void wait(QCoro::Task<void>&& task) {
    std::exception_ptr error;
    auto guarded = [&]() -> QCoro::Task<bool> {
        try {
            co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        co_return true;
    };
    QCoro::waitFor(guarded());
    if (error) std::rethrow_exception(error);
}

}  // namespace pazuno::bench
