// The guard over the real secure storage service: what the stored session keys
// mean for routing, and the safe answer before any storage exists.

#include <QtTest>

#include "core/routing/route_resolver.h"
#include "core/routing/session_guard_state.h"
#include "core/services/secure_storage_harness.h"
#include "core/services/user_settings/app_lock_service.h"

using pazuno::RouteResolver;
using pazuno::SessionGuardState;
using pazuno::test::PersistedStores;
using pazuno::test::SecureStorageHarness;

// The counter numbers the preferences files. Qt Test uses one object for the whole run, so the
// number keeps rising from row to row.
class TestSessionGuardState : public QObject {
    Q_OBJECT
    int m_count = 0;

    // Each call raises m_count, giving "guard1", "guard2" and so on, so no row reads preferences
    // left by another.
    std::unique_ptr<PersistedStores> stores(const QMap<QString, QString>& secure) {
        return pazuno::test::storesWith(secure, QStringLiteral("guard"), m_count);
    }

private slots:
    // Runs after each test and each data row, so a lock service registered by one does not reach
    // the next.
    void cleanup() { pazuno::registry().clear(); }

    void storedSession_data() {
        QTest::addColumn<QVariantMap>("secure");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("ends");
        QTest::newRow("no token") << QVariantMap{} << "/sales"
                                  << "/auth/login";
        // A stored but empty token counts as no token.
        QTest::newRow("empty token") << QVariantMap{{"token", ""}} << "/sales"
                                     << "/auth/login";
        QTest::newRow("token") << QVariantMap{{"token", "t-1"}} << "/sales"
                               << "/sales";
        // The flag is stored as text. While it is "false" the introduction stays open without a
        // token; once "true" the request ends at the login.
        QTest::newRow("introduction not seen")
            << QVariantMap{{"has_seen_onboarding", "false"}} << "/onboarding"
            << "/onboarding";
        QTest::newRow("introduction seen")
            << QVariantMap{{"has_seen_onboarding", "true"}} << "/onboarding"
            << "/auth/login";
        // The test compares this tag to decide on the role, so renaming it here alone would drop
        // the Admin role.
        QTest::newRow("role from the session layer")
            << QVariantMap{{"token", "t-1"}} << "/auth/login"
            << "/";
    }
    void storedSession() {
        QFETCH(QVariantMap, secure);
        QFETCH(QString, requested);
        QFETCH(QString, ends);
        QMap<QString, QString> values;
        for (auto it = secure.cbegin(); it != secure.cend(); ++it)
            values.insert(it.key(), it.value().toString());
        auto persisted = stores(values);
        // The harness keeps a reference to the stores, so they are declared first and destroyed
        // last.
        SecureStorageHarness storage(*persisted);
        const bool admin = QByteArray(QTest::currentDataTag()) == "role from the session layer";
        // Stands in for the session layer: Admin for the one tagged row, no role for the others.
        // The plain token row still reaches "/sales".
        SessionGuardState state([admin]() -> std::optional<QString> {
            if (admin) return QString("Admin");
            return std::nullopt;
        });
        QCOMPARE(RouteResolver::guarded(state).resolve(requested).location, ends);
    }

    // The lock service as built here never engages; registered or not, nothing is locked.
    void lockFollowsTheService() {
        auto persisted = stores({{"token", "t-1"}});
        SecureStorageHarness storage(*persisted);
        SessionGuardState state;
        // No lock service is registered yet, and that reads as not locked.
        QVERIFY(!state.isLocked());
        auto lock = std::make_shared<pazuno::AppLockService>(storage.service());
        lock->init();
        pazuno::registry().put<pazuno::AppLockService>(lock);
        QCOMPARE(state.isLocked(), lock->locked());
        // Built without a role source, the state has no role even though a token is stored.
        QVERIFY(!state.role());
    }

    // No harness is created, so there is no storage to read the token from.
    void withoutStorageOnlyPublicPages() {
        SessionGuardState state;
        // Each call covers one message and fails the test if it does not come, so it is repeated
        // before the second resolve.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^GoAuthGuard: could not read the session \\("));
        QCOMPARE(RouteResolver::guarded(state).resolve("/sales").location, QString("/auth/login"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^GoAuthGuard: could not read the session \\("));
        QCOMPARE(RouteResolver::guarded(state).resolve("/terms").location, QString("/terms"));
    }
};

PAZUNO_TEST_MAIN(TestSessionGuardState)
#include "tst_session_guard_state.moc"
