// The one check after a wait: each thing the work depends on ends it when it changes,
// and nothing it does not depend on does.

#include <QObject>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "core/network/refresh_interceptor.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"

using namespace pazuno;

namespace {

struct Owner : QObject, WorkOwner {
    qint64 generation = 0;
    void close() { endWork(); }
};

// An owner that is no QObject, ending its work as it closes and again as it goes.
struct PlainOwner : WorkOwner {
    void close() { endWork(); }
};

// An owner whose destructor runs work that checks its guard (a member torn down that
// resumes a waiting coroutine): it has ended its work before that.
struct EndingOwner : QObject, WorkOwner {
    std::function<void()> whileGoing;
    ~EndingOwner() override {
        endWork();
        if (whileGoing) whileGoing();
    }
};

enum class Change { nothing, ownerDestroyed, ownerClosed, newerLoad, sessionChanged };

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestLivenessGuard : public QObject {
    Q_OBJECT

private slots:
    void foldsOwnerLoadAndSession_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("followsLoad");
        QTest::addColumn<bool>("followsSession");
        QTest::addColumn<bool>("alive");
        QTest::addColumn<bool>("ownerAlive");
        QTest::newRow("nothing changed") << Change::nothing << true << true << true << true;
        QTest::newRow("owner destroyed")
            << Change::ownerDestroyed << false << false << false << false;
        QTest::newRow("owner closed") << Change::ownerClosed << false << false << false << true;
        QTest::newRow("newer load, followed")
            << Change::newerLoad << true << false << false << true;
        QTest::newRow("newer load, not followed")
            << Change::newerLoad << false << true << true << true;
        QTest::newRow("session changed, followed")
            << Change::sessionChanged << false << true << false << true;
        QTest::newRow("session changed, not followed")
            << Change::sessionChanged << true << false << true << true;
    }

    void foldsOwnerLoadAndSession() {
        QFETCH(Change, change);
        QFETCH(bool, followsLoad);
        QFETCH(bool, followsSession);
        QFETCH(bool, alive);
        QFETCH(bool, ownerAlive);

        auto* owner = new Owner;
        const qint64 load = ++owner->generation;
        LivenessGuard guard(owner);
        if (followsLoad) guard.load(owner->generation, load);
        if (followsSession) guard.session();

        // What happens while the work waits.
        switch (change) {
            case Change::nothing:
                break;
            case Change::ownerDestroyed:
                delete owner;
                owner = nullptr;
                break;
            case Change::ownerClosed:
                owner->close();
                break;
            case Change::newerLoad:
                ++owner->generation;
                break;
            case Change::sessionChanged:
                advanceSessionEpoch();
                break;
        }

        QCOMPARE(guard.alive(), alive);
        QCOMPARE(static_cast<bool>(guard), alive);
        QCOMPARE(guard.ownerAlive(), ownerAlive);
        if (alive) {
            guard.ensure();
        } else {
            QVERIFY_THROWS_EXCEPTION(OwnerGone, guard.ensure());
        }
        delete owner;
    }

    // An owner that is not a QObject: its guard fails once it has closed, and once it is
    // gone; the guard never keeps it alive.
    void followsAnOwnerThatIsNoQObject() {
        auto owner = std::make_unique<PlainOwner>();
        const LivenessGuard guard(owner.get());
        QVERIFY(guard.alive());
        owner->close();
        QVERIFY(!guard.alive());
        QVERIFY(guard.ownerAlive());
        QVERIFY_THROWS_EXCEPTION(OwnerGone, guard.ensure());

        auto other = std::make_unique<PlainOwner>();
        const LivenessGuard released(other.get());
        other.reset();
        QVERIFY(!released.alive());
        QVERIFY(!released.ownerAlive());
    }

    // While the owner's destructor runs, its QObject part is still there, but its work
    // has ended: the guard already fails.
    void failsWhileTheOwnerIsGoing() {
        auto* owner = new EndingOwner;
        const LivenessGuard guard(owner);
        std::optional<bool> seen;
        owner->whileGoing = [&] { seen = guard.alive(); };
        delete owner;
        QCOMPARE(seen, std::optional<bool>(false));
        QVERIFY(!guard.ownerAlive());
    }

    // Work of no object ends with its session only; the epoch the guard follows can be one
    // taken earlier (the epoch a sale began in, handed down).
    void followsASessionAlone() {
        const qint64 before = currentSessionEpoch();
        const LivenessGuard now = LivenessGuard::ofSession();
        QVERIFY(now.ownerAlive());
        QVERIFY(now.alive());
        QCOMPARE(now.epoch(), std::optional<qint64>(before));
        advanceSessionEpoch();
        QVERIFY(!now.alive());
        QVERIFY(!LivenessGuard::ofSession(before).alive());
        QVERIFY(LivenessGuard::ofSession().alive());
    }

    // The session epoch has one home: the network layer's view and the identity's are the
    // same number, and a ticket taken before a change is no longer current.
    void theEpochHasOneHome() {
        const SessionIdentity::Ticket ticket = currentSessionTicket();
        QCOMPARE(ticket.epoch, currentSessionEpoch());
        QCOMPARE(RefreshInterceptor::sessionEpoch(), currentSessionEpoch());
        QVERIFY(isCurrentSession(ticket));

        advanceSessionEpoch();
        QCOMPARE(currentSessionEpoch(), ticket.epoch + 1);
        QCOMPARE(RefreshInterceptor::sessionEpoch(), currentSessionEpoch());
        QVERIFY(!isCurrentSession(ticket));

        advanceSessionEpoch();
        QCOMPARE(RefreshInterceptor::sessionEpoch(), ticket.epoch + 2);
    }
};

QTEST_GUILESS_MAIN(TestLivenessGuard)
#include "tst_liveness_guard.moc"
