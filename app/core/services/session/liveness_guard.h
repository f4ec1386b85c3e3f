#pragma once
// The one check after a wait. Every co_await is a point where the world may change:
// the owner may be gone (destroyed, or closed before it is destroyed), a newer load may
// have begun, or the session may have changed. Take a guard before the first wait,
// naming what the work depends on, and check it after every wait:
//
//     auto guard = LivenessGuard(this).load(m_generation, generation).session();
//     const auto answer = co_await request;
//     if (!guard) co_return;          // or guard.ensure() to unwind by throwing
//
// The owner is a QObject, watched through a QPointer. An owner that ends its work before
// it is destroyed (closed by the registry, disposed) derives from WorkOwner too and calls
// endWork() then: its guards fail from that moment, while ownerAlive() still tells that
// the object is there. An owner that is no QObject derives from WorkOwner alone. The guard keeps
// nothing alive. The owner's own fields (the load counter) are read only after the owner was found
// alive. A bare QPointer tested after a co_await is refused by the build
// (cmake/CheckAwaitGuards.cmake).

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "core/services/session/session_identity.h"
#include "core/utils/expected_ending.h"

namespace pazuno {

// Thrown by LivenessGuard::ensure when the work's owner, load or session is gone: the
// work unwinds without touching its owner. An expected ending, never an error.
struct OwnerGone : ExpectedEnding {
    OwnerGone() : ExpectedEnding("the owner of the work is gone") {}
};

class LivenessGuard;

// The owner's side of the guard for an owner that ends its work before it is destroyed.
class WorkOwner {
protected:
    WorkOwner() = default;
    ~WorkOwner() { endWork(); }
    WorkOwner(const WorkOwner&) = delete;
    WorkOwner& operator=(const WorkOwner&) = delete;

    // From now on every guard of this owner fails.
    void endWork() { *m_working = false; }
    [[nodiscard]] bool workEnded() const { return !*m_working; }

private:
    friend class LivenessGuard;
    std::shared_ptr<bool> m_working = std::make_shared<bool>(true);
};

class LivenessGuard {
public:
    explicit LivenessGuard(const QObject* owner) : m_object(owner), m_owner(Owner::object) {}
    // An owner that may end its work first: alive while it is there and working.
    template <typename T>
    requires std::is_base_of_v<WorkOwner, T>
    explicit LivenessGuard(const T* owner)
        : m_working(static_cast<const WorkOwner*>(owner)->m_working),
          m_owner(Owner::object),
          m_watchesWork(true) {
        if constexpr (std::is_base_of_v<QObject, T>)
            m_object = static_cast<const QObject*>(owner);
        else
            m_owner = Owner::working;
    }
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
    // Also requires the session to be the one of `epoch` (by default, the current one).
    LivenessGuard& session(qint64 epoch = currentSessionEpoch()) & {
        m_epoch = epoch;
        return *this;
    }
    LivenessGuard&& session(qint64 epoch = currentSessionEpoch()) && {
        return std::move(session(epoch));
    }

    // The owner alone is still there (its load, whether it still works, and the session
    // aside).
    [[nodiscard]] bool ownerAlive() const {
        switch (m_owner) {
            case Owner::object:
                return !m_object.isNull();
            case Owner::working:
                return !m_working.expired();
            case Owner::none:
                break;
        }
        return true;
    }
    // The owner is there and working, its load is still current and the session unchanged.
    [[nodiscard]] bool alive() const {
        if (!ownerAlive()) return false;
        if (m_watchesWork) {
            const auto working = m_working.lock();
            if (!working || !*working) return false;
        }
        if (m_loadCurrent && !m_loadCurrent()) return false;
        return !m_epoch || *m_epoch == currentSessionEpoch();
    }
    explicit operator bool() const { return alive(); }
    // Throws OwnerGone unless alive().
    void ensure() const {
        if (!alive()) throw OwnerGone();
    }
    // The epoch the guard follows, if it follows the session.
    [[nodiscard]] std::optional<qint64> epoch() const { return m_epoch; }

private:
    enum class Owner { none, object, working };
    LivenessGuard() = default;

    QPointer<const QObject> m_object;
    std::weak_ptr<bool> m_working;
    Owner m_owner = Owner::none;
    bool m_watchesWork = false;
    std::function<bool()> m_loadCurrent;
    std::optional<qint64> m_epoch;
};

}  // namespace pazuno
