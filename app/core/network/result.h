#pragma once
// What every repository operation returns: a Success holding the value, or a
// FailureResult holding a user-facing Failure. Nothing else: the two kinds are
// the only alternatives, so fold always runs exactly one handler.

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/network/failure.h"

namespace pazuno {

template <class T = void>
struct Success {
    T value;
};
template <>
struct Success<void> {};

struct FailureResult {
    Failure failure;
};

template <class T = void>
class Result {
public:
    Result(Success<T> success) : m_state(std::move(success)) {}              // NOLINT(implicit)
    Result(FailureResult failure) : m_state(std::move(failure)) {}           // NOLINT(implicit)
    Result(Failure failure) : m_state(FailureResult{std::move(failure)}) {}  // NOLINT(implicit)

    // The constant value-less success.
    static Result success() requires std::is_void_v<T> { return Result(Success<void>{}); }

    [[nodiscard]] bool isSuccess() const { return std::holds_alternative<Success<T>>(m_state); }
    [[nodiscard]] bool isFailure() const { return std::holds_alternative<FailureResult>(m_state); }

    // Runs onValue (with the value, or without arguments for a value-less result) for a
    // Success, onFailure with the Failure for a FailureResult; returns what it returns.
    template <class OnValue, class OnFailure>
    decltype(auto) fold(OnValue&& onValue, OnFailure&& onFailure) const {
        if (m_state.valueless_by_exception()) {
            throw std::logic_error("Unknown Result subclass: valueless result");
        }
        if (const auto* s = std::get_if<Success<T>>(&m_state)) {
            if constexpr (std::is_void_v<T>) {
                return std::forward<OnValue>(onValue)();
            } else {
                return std::forward<OnValue>(onValue)(s->value);
            }
        }
        return std::forward<OnFailure>(onFailure)(std::get<FailureResult>(m_state).failure);
    }

    // The value of a Success; nothing for a FailureResult. Taken from a result that is
    // going away (std::move(result).valueOrNull()), the value is moved, not copied.
    template <class U = T>
    [[nodiscard]] std::optional<U> valueOrNull() const& requires(!std::is_void_v<U>) {
        if (const auto* s = std::get_if<Success<T>>(&m_state)) return s->value;
        return std::nullopt;
    }
    template <class U = T>
    [[nodiscard]] std::optional<U> valueOrNull() && requires(!std::is_void_v<U>) {
        if (auto* s = std::get_if<Success<T>>(&m_state)) return std::move(s->value);
        return std::nullopt;
    }

    // The Failure of a FailureResult; null for a Success.
    [[nodiscard]] const Failure* failureOrNull() const {
        const auto* f = std::get_if<FailureResult>(&m_state);
        return f ? &f->failure : nullptr;
    }

private:
    std::variant<Success<T>, FailureResult> m_state;
};

}  // namespace pazuno
