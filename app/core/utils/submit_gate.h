#pragma once
// One submit per intent. A form's controller holds one gate, and its submit enters it
// first: every road to that submit (Enter in a field, the dialog's own Enter, the
// button, a shortcut) meets the same gate. While a submit is under way the gate is
// shut: enter() gives nothing and the extra press is ignored, so a second Enter can
// never send a second request, open a second question or write a second queue row.
//
//   SubmitGate m_submit{[this] { emit busyChanged(); }};
//
//   QCoro::Task<bool> Form::submit() {
//       auto pass = m_submit.enter();
//       if (!pass) co_return false;     // the first submit is still under way
//       ...                             // validate, send, await
//   }                                   // the pass ends with the coroutine: open again
//
// The pass keeps the gate shut for as long as it lives: moved into the coroutine that
// does the work, until that work has ended, also when it ends by an exception. A form
// whose submit finishes it (an editor that closes once its line is in the cart) seals
// the pass: the gate stays shut for the rest of the form's life. The gate's busy() is
// what the screen shows on its button; `changed` runs whenever it flips. A pass that
// outlives its gate (the controller deleted while its request was under way) changes
// nothing when it ends.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace pazuno {

class SubmitGate {
    struct State {
        bool busy = false;
        std::function<void()> changed;
        void set(bool value) {
            if (busy == value) return;
            busy = value;
            if (changed) changed();
        }
    };

public:
    class Pass {
    public:
        Pass(Pass&& other) noexcept : m_state(std::exchange(other.m_state, nullptr)) {}
        Pass& operator=(Pass&& other) noexcept {
            if (this != &other) {
                release();
                m_state = std::exchange(other.m_state, nullptr);
            }
            return *this;
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() { release(); }

        // The form is done: its gate stays shut from now on.
        void seal() { m_state.reset(); }
        // Opens the gate before the pass ends (a submit that turned out to do nothing).
        void release() {
            if (auto state = std::exchange(m_state, nullptr)) state->set(false);
        }

    private:
        friend class SubmitGate;
        explicit Pass(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    explicit SubmitGate(std::function<void()> changed = {})
        : m_state(std::make_shared<State>()) {
        m_state->changed = std::move(changed);
    }
    ~SubmitGate() { m_state->changed = nullptr; }
    SubmitGate(const SubmitGate&) = delete;
    SubmitGate& operator=(const SubmitGate&) = delete;

    // A pass while the gate is open (which shuts it), nothing while a submit is under way.
    [[nodiscard]] std::optional<Pass> enter() {
        if (m_state->busy) return std::nullopt;
        m_state->set(true);
        return Pass(m_state);
    }
    [[nodiscard]] bool busy() const { return m_state->busy; }
    // A new form on the same controller: open, whatever an earlier submit left (a pass
    // still out no longer counts).
    void reset() {
        auto fresh = std::make_shared<State>();
        fresh->changed = std::exchange(m_state->changed, nullptr);
        const bool wasBusy = m_state->busy;
        m_state = std::move(fresh);
        if (wasBusy && m_state->changed) m_state->changed();
    }

private:
    std::shared_ptr<State> m_state;
};

}  // namespace pazuno
