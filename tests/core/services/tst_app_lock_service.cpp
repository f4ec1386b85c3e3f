// The app lock over a real SecureStorageService, a FakeClock, its own
// life-cycle source and a scripted device-authentication channel. In this
// build `supported` is never set, so the engaging paths are driven by setting it
// from the test.

#include <QSignalSpy>
#include <QtTest>

#include "core/services/session/session_watch.h"
#include "core/services/user_settings/app_lock_service.h"
#include "secure_storage_harness.h"
#include "support/fake_clock.h"

using pazuno::AppLifecycle;
using pazuno::AppLockService;
using pazuno::LocalAuthClient;
using pazuno::engine::AppLifecycleState;
using pazuno::engine::ChannelReply;
using pazuno::test::await;
using pazuno::test::FakeChannel;
using pazuno::test::FakeClock;
using pazuno::test::PersistedStores;
using pazuno::test::SecureStorageHarness;
using namespace std::chrono_literals;

namespace {
// Stands in for the signed-in user: it starts with one, and signOut() is the only way to lose it.
class FakeSession final : public pazuno::SessionWatch {
public:
    [[nodiscard]] bool hasCurrentUser() const override { return m_user; }
    void signOut() {
        // The flag changes before the signal goes out, so a slot that calls hasCurrentUser() while
        // handling it already gets false.
        m_user = false;
        emit currentUserChanged();
    }

private:
    bool m_user = true;
};
}  // namespace

// A case calls prepare() first, which builds fresh collaborators, and then registerLock(), which
// builds the service over them. The service gets the clock and the life-cycle source from these
// members, so they have to outlive it.
class TestAppLockService : public QObject {
    Q_OBJECT

    int m_count = 0;
    // Stands for what is on the device. Cases fill or read its secure map directly to set up or
    // check what the service sees through m_storage.
    std::unique_ptr<PersistedStores> m_stores;
    std::unique_ptr<SecureStorageHarness> m_storage;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<AppLifecycle> m_lifecycle;
    std::unique_ptr<pazuno::engine::LocalMessenger> m_messenger;
    std::unique_ptr<FakeChannel> m_auth;

    // An unset storedSwitch writes nothing, which the service treats as switched on; true and
    // false are stored as text. The session is represented by a stored token.
    void prepare(bool session, std::optional<bool> storedSwitch = std::nullopt) {
        m_stores = std::make_unique<PersistedStores>();
        // The counter gives each call its own preferences path, lock1, lock2 and so on, so data
        // rows of one test don't share a file either.
        m_stores->preferencesPath =
            pazuno::test::privateRoot() + QString("/config/lock%1/preferences.ini").arg(++m_count);
        if (session) m_stores->secure.insert("token", "t-1");
        if (storedSwitch)
            m_stores->secure.insert("pazuno_app_lock", *storedSwitch ? "true" : "false");
        m_storage = std::make_unique<SecureStorageHarness>(*m_stores);
        m_clock = std::make_unique<FakeClock>();
        m_lifecycle = std::make_unique<AppLifecycle>();
        m_messenger = std::make_unique<pazuno::engine::LocalMessenger>();
        m_auth = std::make_unique<FakeChannel>(*m_messenger, pazuno::engine::channel::localAuth);
    }
    // Support is set before init(), so the service starts with that answer in place and locked()
    // can be checked as soon as this returns. The registry keeps the shared pointer, so the
    // reference holds until cleanup() clears it.
    AppLockService& registerLock(bool supported) {
        auto lock = std::make_shared<AppLockService>(
            m_storage->service(), LocalAuthClient(m_messenger.get()), *m_clock, *m_lifecycle);
        lock->setSupported(supported);
        lock->init();
        return pazuno::registry().put<AppLockService>(lock);
    }

private slots:
    // The registry goes first because the service in it uses the other objects. The channel and
    // the storage harness are dropped here because the next prepare() replaces the messenger and
    // the stores they were built on before it replaces them.
    void cleanup() {
        pazuno::registry().clear();
        m_auth.reset();
        m_storage.reset();
    }

    // As built: nothing marks verification supported, so nothing ever locks.
    void neverEngagesInThisBuild() {
        prepare(true);
        auto& lock = registerLock(false);
        QVERIFY(lock.enabled());
        QVERIFY(!lock.supported());
        QVERIFY(!lock.locked());
        m_lifecycle->setState(AppLifecycleState::paused);
        // Ten minutes is far beyond the one-minute limit, so only the missing support can keep the
        // lock open here.
        m_clock->advance(10min);
        m_lifecycle->setState(AppLifecycleState::resumed);
        QVERIFY(!lock.locked());
        // Without support unlock() succeeds at once, and the empty call list shows that the device
        // was never asked.
        QVERIFY(await(lock.unlock("Unlock Pazuno")));
        QCOMPARE(m_auth->calls().size(), 0);
    }

    // Locking at start needs support, the switch and a session together. The first row has all
    // three, and each later row takes away exactly one.
    void startsLockedOnlyWhenActiveWithASession_data() {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QVariant>("storedSwitch");  // null: nothing stored (on)
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("locked");
        QTest::newRow("active with session") << true << QVariant() << true << true;
        QTest::newRow("switch off") << true << QVariant(false) << true << false;
        QTest::newRow("no session") << true << QVariant(true) << false << false;
        QTest::newRow("unsupported") << false << QVariant(true) << true << false;
    }
    void startsLockedOnlyWhenActiveWithASession() {
        QFETCH(bool, supported);
        QFETCH(QVariant, storedSwitch);
        QFETCH(bool, session);
        QFETCH(bool, locked);
        // The null check has to come first: toBool() on a null variant gives false, which would
        // store the switch as off instead of leaving it out.
        prepare(session,
                storedSwitch.isNull() ? std::nullopt : std::optional<bool>(storedSwitch.toBool()));
        QCOMPARE(registerLock(supported).locked(), locked);
    }

    // The limit is inclusive: 59 s stays open and 60 s locks. Steps are flat pairs, so {hidden,
    // 30, paused, 30} means 30 s hidden and then 30 s paused.
    void locksAfterAMinuteInTheBackground_data() {
        QTest::addColumn<QList<int>>("steps");  // state, seconds to wait after it, ...
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("locked");
        const int hidden = int(AppLifecycleState::hidden), paused = int(AppLifecycleState::paused),
                  inactive = int(AppLifecycleState::inactive);
        QTest::newRow("59 s") << QList<int>{paused, 59} << true << false;
        QTest::newRow("60 s") << QList<int>{paused, 60} << true << true;
        QTest::newRow("60 s hidden") << QList<int>{hidden, 60} << true << true;
        // The time runs from the first background state: 30 + 30 reaches 60. If paused restarted
        // the count, only 30 s would be seen and the lock would stay open.
        QTest::newRow("first of two background phases counts")
            << QList<int>{hidden, 30, paused, 30} << true << true;
        QTest::newRow("inactive is not background") << QList<int>{inactive, 120} << true << false;
        QTest::newRow("no session") << QList<int>{paused, 600} << false << false;
    }
    void locksAfterAMinuteInTheBackground() {
        QFETCH(QList<int>, steps);
        QFETCH(bool, session);
        QFETCH(bool, locked);
        prepare(session);
        auto& lock = registerLock(true);
        lock.unlocked();  // a start with a session begins locked
        QVERIFY(!lock.locked());
        // Each round takes a state and the wait after it, so a row needs an even number of
        // entries.
        for (int i = 0; i < steps.size(); i += 2) {
            m_lifecycle->setState(AppLifecycleState(steps[i]));
            m_clock->advance(std::chrono::seconds(steps[i + 1]));
        }
        m_lifecycle->setState(AppLifecycleState::resumed);
        QCOMPARE(lock.locked(), locked);
    }

    // A device without any credential lets the user in and turns support off, since there is
    // nothing to verify against. The other failures keep both the lock and the support.
    void unlocksThroughThePlatform_data() {
        QTest::addColumn<QVariant>("answer");  // bool: success; text: error code; null: no plug-in
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("stillLocked");
        QTest::addColumn<bool>("stillSupported");
        QTest::newRow("verified") << QVariant(true) << true << false << true;
        QTest::newRow("declined") << QVariant(false) << false << true << true;
        QTest::newRow("no credential on the device")
            << QVariant("no_credentials") << true << false << false;
        QTest::newRow("other platform error") << QVariant("not_supported") << false << true << true;
        QTest::newRow("no plug-in") << QVariant() << false << true << true;
    }
    void unlocksThroughThePlatform() {
        QFETCH(QVariant, answer);
        QFETCH(bool, result);
        QFETCH(bool, stillLocked);
        QFETCH(bool, stillSupported);
        prepare(true);
        // The type of the answer chooses the reply: a bool is a successful call carrying that
        // result, text is an error code, and a null variant leaves the method unanswered, which
        // the service reports as not_implemented.
        if (answer.typeId() == QMetaType::Bool) {
            m_auth->answer("authenticate", ChannelReply::success(answer));
        } else if (!answer.isNull()) {
            m_auth->answer("authenticate", ChannelReply::failure(answer.toString(), "refused"));
            // The expected warning must be announced before unlock() runs, and the test fails if
            // it never appears.
            QTest::ignoreMessage(QtWarningMsg, qPrintable("AppLockService: unlock failed (" +
                                                          answer.toString() + ")"));
        } else {
            QTest::ignoreMessage(QtWarningMsg, "AppLockService: unlock failed (not_implemented)");
        }
        auto& lock = registerLock(true);
        QVERIFY(lock.locked());
        QSignalSpy unlocking(&lock, &AppLockService::unlockingChanged);

        QCOMPARE(await(lock.unlock("Unlock Pazuno")), result);
        QCOMPARE(lock.locked(), stillLocked);
        QCOMPARE(lock.supported(), stillSupported);
        QVERIFY(!lock.unlocking());
        // One change when the prompt opens and one when it ends, in the failing rows as well, so
        // an error can't leave the service stuck in the unlocking state.
        QCOMPARE(unlocking.count(), 2);
        QCOMPARE(m_auth->callCount("authenticate"), 1);
        const auto args = m_auth->calls().first().arguments.toMap();
        QCOMPARE(args.value("reason").toString(), QString("Unlock Pazuno"));
        // The whole map is compared, so an added, missing or changed option fails the test.
        QCOMPARE(args.value("options").toMap(), (QVariantMap{{"useErrorDialogs", false},
                                                             {"stickyAuth", false},
                                                             {"sensitiveTransaction", true},
                                                             {"biometricOnly", false}}));
    }

    // One prompt at a time; life-cycle changes while it is open are ignored.
    void admitsOnePromptAtATime() {
        prepare(true);
        m_auth->answer("authenticate", ChannelReply::success(true));
        auto& lock = registerLock(true);
        // The task is kept without waiting, so the first prompt is still open when the second
        // request arrives.
        auto first = lock.unlock("first");
        QVERIFY(lock.unlocking());
        // The second caller gets false straight away; the single call counted below shows that it
        // never reached the device.
        QVERIFY(!await(lock.unlock("second")));
        m_lifecycle->setState(AppLifecycleState::paused);  // ignored: the prompt took focus
        QVERIFY(await(std::move(first)));
        QVERIFY(!lock.locked());
        QCOMPARE(m_auth->callCount("authenticate"), 1);
        // Had the pause during the prompt been recorded, these five minutes would exceed the limit
        // and the resume would lock.
        m_clock->advance(5min);
        m_lifecycle->setState(AppLifecycleState::resumed);
        QVERIFY(!lock.locked());
    }

    void switchOffAndSignOutUnlock() {
        prepare(true);
        auto session = std::make_shared<FakeSession>();
        // The session watch is registered before the service is built, so it is there to be found
        // when the service starts.
        pazuno::registry().put<pazuno::SessionWatch>(session);
        auto& lock = registerLock(true);
        QVERIFY(lock.locked());
        // Switching off opens a lock that is already engaged and stores the choice as text.
        await(lock.setEnabled(false));
        QVERIFY(!lock.locked());
        QCOMPARE(m_stores->secure.value("pazuno_app_lock"), QString("false"));
        QVERIFY(!m_storage->plain("pazuno_app_lock"));  // secure store only

        await(lock.setEnabled(true));
        m_lifecycle->setState(AppLifecycleState::paused);
        // 61 s is just over the limit, so the lock engages again and the sign-out below has
        // something to release.
        m_clock->advance(61s);
        m_lifecycle->setState(AppLifecycleState::resumed);
        QVERIFY(lock.locked());
        // Nothing is awaited between the sign-out and the check: the lock has to open while the
        // signal is being handled.
        session->signOut();
        QVERIFY(!lock.locked());
    }
};

PAZUNO_TEST_MAIN(TestAppLockService)
#include "tst_app_lock_service.moc"
