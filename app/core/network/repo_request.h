#pragma once
// The one shape of a repository request: send, read the answer, and turn any error of
// either step (a transport error, a refused request, an answer of the wrong shape) into
// the FailureResult that Failure::fromException makes of it. Never throws.
//
// A write (a sale, a repayment, a stock adjustment) goes through `write`: an answer with a
// success status that cannot be read still says the server applied the write, so its
// failure keeps that status (failure_rules::writeApplied) and the caller records the write
// as done instead of asking for it again.

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/network/answer_worker.h"
#include "core/network/api_types.h"
#include "core/network/failure.h"
#include "core/network/result.h"

namespace pazuno::repo {

// Sees the error a request ended with before it becomes its Failure (a repository that
// logs its failures passes one); it must not throw.
using ErrorSeen = std::function<void(const std::exception_ptr&)>;

// read gets the answer to itself: a reader of a long list may let each entry of the parsed
// body go as soon as its record is made. A value-less request (T void) only checks the
// answer with read.
template <class T>
QCoro::Task<Result<T>> request(std::function<QCoro::Task<ApiResponse>()> send,
                               std::function<T(ApiResponse&)> read, ErrorSeen seen = {}) {
    try {
        if constexpr (std::is_void_v<T>) {
            {
                QCoro::Task<ApiResponse> call = send();
                ApiResponse response = co_await call;
                read(response);
            }
            co_return Result<>::success();
        } else {
            std::optional<T> value;
            {
                // The answer and its parsed body go as soon as they are read: a long list's
                // parsed form is larger than the records made of it.
                QCoro::Task<ApiResponse> call = send();
                ApiResponse response = co_await call;
                value.emplace(read(response));
            }
            co_return Success<T>{std::move(*value)};
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (seen) seen(error);
        co_return FailureResult{Failure::fromException(error)};
    }
}

// As request, but read runs on the answer worker (core/network/answer_worker.h): a list of
// thousands takes the UI thread tens of milliseconds to read. read has the answer to itself
// (it may move the parsed body's entries out); a failure to read it comes back as the same
// Failure as on this thread. The answer is let go on the worker once read.
template <class T>
QCoro::Task<Result<T>> requestReadOnWorker(std::function<QCoro::Task<ApiResponse>()> send,
                                           std::function<T(ApiResponse&)> read) {
    try {
        auto response = std::make_shared<ApiResponse>();
        {
            QCoro::Task<ApiResponse> call = send();
            *response = co_await call;
        }
        auto value = std::make_shared<std::optional<T>>();
        auto error = std::make_shared<std::exception_ptr>();
        QCoro::Task<> reading = onAnswerWorker(
            [read = std::move(read), response = std::move(response), value, error]() mutable {
                try {
                    value->emplace(read(*response));
                } catch (...) {
                    *error = std::current_exception();
                }
                response.reset();
            });
        co_await reading;
        if (*error) std::rethrow_exception(*error);
        co_return Success<T>{std::move(**value)};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

template <class T>
QCoro::Task<Result<T>> write(std::function<QCoro::Task<ApiResponse>()> send,
                             std::function<T(const ApiResponse&)> read) {
    std::optional<int> answered;
    try {
        QCoro::Task<ApiResponse> call = send();
        const ApiResponse response = co_await call;
        answered = response.status;
        co_return Success<T>{read(response)};
    } catch (...) {
        if (answered) co_return FailureResult{Failure::unreadableAnswer(*answered)};
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

}  // namespace pazuno::repo
