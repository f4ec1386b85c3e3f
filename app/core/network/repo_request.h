#pragma once
// The one shape of a repository request: send, read the answer, and turn any error of
// either step (a transport error, a refused request, an answer of the wrong shape) into
// the FailureResult that Failure::fromException makes of it. Never throws.

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/network/api_types.h"
#include "core/network/result.h"

namespace pazuno::repo {

template <class T>
QCoro::Task<Result<T>> request(std::function<QCoro::Task<ApiResponse>()> send,
                               std::function<T(const ApiResponse&)> read) {
    try {
        QCoro::Task<ApiResponse> call = send();
        const ApiResponse response = co_await call;
        co_return Success<T>{read(response)};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

}  // namespace pazuno::repo
