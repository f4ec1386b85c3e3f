#pragma once
// The one check after a wait. Every co_await is a point where the world may change:
// the owner may be gone (destroyed or closed), a newer load may have begun, or the
// session may have changed. Take a guard before the first wait, naming what the work
// depends on, and check it after every wait:
//
//     auto guard = LivenessGuard(this).load(m_generation, generation).session();
//     const auto answer = co_await request;
//     if (!guard) co_return;          // or guard.ensure() to unwind by throwing
//
// The owner is either a QObject (watched through a QPointer) or a shared "alive" flag
// that the owner clears when it closes (watched weakly: the guard keeps nothing
// alive). The owner's own fields (the load counter, a "closed" flag) are read only
// after the owner was found alive.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/services/session_identity.h"
#include "core/utils/expected_ending.h"

namespace pazuno {

// Thrown by LivenessGuard::ensure when the work's owner, load or session is gone: the
// work unwinds without touching its owner. An expected ending, never an error.
struct EngineGone : ExpectedEnding {
    EngineGone() : ExpectedEnding("the owner of the work is gone") {}
};

class LivenessGuard {
public:
    explicit LivenessGuard(const QObject* owner) : m_object(owner), m_owner(Owner::object) {}
    explicit LivenessGuard(const std::shared_ptr<bool>& aliveFlag)
        : m_flag(aliveFlag), m_owner(Owner::flag) {}
    // Work that belongs to no object, only to the session it began in.
    [[nodiscard]] static LivenessGuard ofSession(qint64 epoch = currentSessionEpoch()) {
        LivenessGuard guard;
        guard.m_epoch = epoch;
        return guard;
    }

    // Also requires the owner's load counter to still be `generation`.
    template <typename Counter>
    LivenessGuard& load(const Counter& counter, Counter generation) & {
        m_loadCurrent = [&counter, generation] { return counter == generation; };
        return *this;
    }
    template <typename Counter>
    LivenessGuard&& load(const Counter& counter, Counter generation) && {
        return std::move(load(counter, generation));
    }
    // Also requires the owner's flag (a "closed" or "disposed" field) to stay false.
    LivenessGuard& unless(const bool& stopped) & {
        m_stopped = &stopped;
        return *this;
    }
    LivenessGuard&& unless(const bool& stopped) && { return std::move(unless(stopped)); }
    // Also requires the session to be the one of `epoch` (by default, the current one).
    LivenessGuard& session(qint64 epoch = currentSessionEpoch()) & {
        m_epoch = epoch;
        return *this;
    }
    LivenessGuard&& session(qint64 epoch = currentSessionEpoch()) && {
        return std::move(session(epoch));
    }

    // The owner alone is still there (its load and the session aside).
    [[nodiscard]] bool ownerAlive() const {
        switch (m_owner) {
            case Owner::object:
                return !m_object.isNull();
            case Owner::flag: {
                const auto flag = m_flag.lock();
                return flag && *flag;
            }
            case Owner::none:
                break;
        }
        return true;
    }
    // The owner is there, its load is still current and the session unchanged.
    [[nodiscard]] bool alive() const {
        if (!ownerAlive()) return false;
        if (m_stopped && *m_stopped) return false;
        if (m_loadCurrent && !m_loadCurrent()) return false;
        return !m_epoch || *m_epoch == currentSessionEpoch();
    }
    explicit operator bool() const { return alive(); }
    // Throws EngineGone unless alive().
    void ensure() const {
        if (!alive()) throw EngineGone();
    }
    // The epoch the guard follows, if it follows the session.
    [[nodiscard]] std::optional<qint64> epoch() const { return m_epoch; }

private:
    enum class Owner { none, object, flag };
    LivenessGuard() = default;

    QPointer<const QObject> m_object;
    std::weak_ptr<bool> m_flag;
    Owner m_owner = Owner::none;
    std::function<bool()> m_loadCurrent;
    const bool* m_stopped = nullptr;
    std::optional<qint64> m_epoch;
};

}  // namespace pazuno
