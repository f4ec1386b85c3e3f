#pragma once
// Shared work that runs once for any number of callers. The first caller of
// run() starts the work; callers that arrive while it is under way wait for
// the same result (or the same exception). Once it ends, the next call starts
// a new flight.

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pazuno {

template <class T>
class SingleFlight {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct Flight {
        bool done = false;
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Slot {
        std::shared_ptr<Flight> current;
    };
    struct Awaiter {
        std::shared_ptr<Flight> flight;
        bool await_ready() const noexcept { return flight->done; }
        void await_suspend(std::coroutine_handle<> h) { flight->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };

public:
    using Work = std::function<QCoro::Task<T>()>;

    SingleFlight() : m_slot(std::make_shared<Slot>()) {}
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    [[nodiscard]] bool inFlight() const { return static_cast<bool>(m_slot->current); }

    QCoro::Task<T> run(Work work) {
        std::shared_ptr<Flight> flight = m_slot->current;
        if (!flight) {
            flight = std::make_shared<Flight>();
            m_slot->current = flight;
            drive(std::weak_ptr<Slot>(m_slot), flight, std::move(work));
        }
        // A named awaiter: gcc 12 destroys a braced temporary awaiter twice, which here
        // released the flight's shared state one time too many.
        Awaiter awaiter{flight};
        co_await awaiter;
        if (flight->error) std::rethrow_exception(flight->error);
        // Returned as a const value: each waiter gets its own copy. QCoro's co_return takes
        // a non-const lvalue by moving from it, which would leave the next waiter an emptied
        // value.
        if constexpr (!std::is_void_v<T>) co_return std::as_const(*flight->value);
    }

    // Detaches the flight under way: its waiters still get its result, but the next
    // call starts a new flight.
    void reset() { m_slot->current.reset(); }

private:
    static QCoro::Task<> drive(std::weak_ptr<Slot> slot, std::shared_ptr<Flight> flight, Work work) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await work();
                flight->value.emplace();
            } else {
                flight->value.emplace(co_await work());
            }
        } catch (...) {
            flight->error = std::current_exception();
        }
        flight->done = true;
        if (auto s = slot.lock(); s && s->current == flight) s->current.reset();
        auto waiters = std::move(flight->waiters);
        for (auto handle : waiters) handle.resume();
    }

    std::shared_ptr<Slot> m_slot;
};

}  // namespace pazuno
