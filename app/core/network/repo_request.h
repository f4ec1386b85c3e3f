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

#include <functional>
#include <optional>

#include "core/network/api_types.h"
#include "core/network/failure.h"
#include "core/network/result.h"

namespace pazuno::repo {

// read gets the answer to itself: a reader of a long list may let each entry of the parsed
// body go as soon as its record is made.
template <class T>
QCoro::Task<Result<T>> request(std::function<QCoro::Task<ApiResponse>()> send,
                               std::function<T(ApiResponse&)> read) {
    try {
        std::optional<T> value;
        {
            // The answer and its parsed body go as soon as they are read: a long list's
            // parsed form is larger than the records made of it.
            QCoro::Task<ApiResponse> call = send();
            ApiResponse response = co_await call;
            value.emplace(read(response));
        }
        co_return Success<T>{std::move(*value)};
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
