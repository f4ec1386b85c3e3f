#pragma once
// A request's outcome in a test: the answer, or the transport error it raised.

#include "core/network/api_types.h"
#include "support/test_environment.h"

#include <stdexcept>
#include <variant>

namespace pazuno::test {

using Outcome = std::variant<ApiResponse, TransportError>;

inline Outcome outcomeOf(QCoro::Task<ApiResponse>&& task) {
    try {
        return await(std::move(task));
    } catch (const TransportError& e) {
        return e;
    }
}

inline const TransportError& errorOf(const Outcome& o) {
    if (!std::holds_alternative<TransportError>(o))
        throw std::runtime_error("expected a transport error");
    return std::get<TransportError>(o);
}

}  // namespace pazuno::test
