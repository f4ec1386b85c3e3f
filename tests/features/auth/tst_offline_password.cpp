/*
 * Checks how an offline password is turned into a stored text, how a later entry is compared with
 * that text, and how wrong entries lead to longer and longer locks. The verifier tests call static
 * functions and need only their arguments. The throttle test also uses the secure store and the
 * fake clock, which init() builds anew before each test function and data row: the failure count
 * sits in that store, and the test ends each lock by advancing the clock. Each _data function
 * supplies the rows for the function it is named after.
 */
#include <QtTest>

#include "core/services/secure_storage_harness.h"
#include "features/auth/utils/offline_password.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;

class TestOfflinePassword : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    pazuno::test::PersistedStores stores;
    std::unique_ptr<pazuno::test::SecureStorageHarness> harness;
    std::unique_ptr<pazuno::test::FakeClock> clock;

private slots:
    void init() {
        stores = {};
        stores.preferencesPath = dir.filePath(QStringLiteral("prefs.ini"));
        harness = std::make_unique<pazuno::test::SecureStorageHarness>(stores);
        clock = std::make_unique<pazuno::test::FakeClock>();
    }
    void cleanup() {
        harness.reset();
        clock.reset();
    }

    // Keys are written as 64 lower-case hex digits, the form toHex() gives for 32 bytes. The last
    // row differs from the first only in the password.
    void pbkdf2MatchesPublishedVectors_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("1 round")
            << "password" << QByteArray("salt") << 1
            << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::newRow("2 rounds")
            << "password" << QByteArray("salt") << 2
            << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::newRow("4096 rounds")
            << "password" << QByteArray("salt") << 4096
            << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        QTest::newRow("passwd")
            << "passwd" << QByteArray("salt") << 1
            << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    }

    void pbkdf2MatchesPublishedVectors() {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, rounds);
        QFETCH(QByteArray, key);
        QCOMPARE(OfflinePasswordVerifier::_pbkdf2(password, salt, rounds).toHex(), key);
    }

    void createdVerifierChecksOnlyItsPassword() {
        const QString text = await(OfflinePasswordVerifier::create(QStringLiteral("s3cret!")));
        const QStringList parts = text.split(u'$');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0], QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(parts[1], QStringLiteral("100000"));
        // Base64 turns 3 bytes into 4 characters and pads the last group, so an 8-byte salt takes
        // 3 groups, 12 characters, and a 32-byte key takes 11 groups, 44 characters.
        QCOMPARE(parts[2].size(), 12);
        QCOMPARE(parts[3].size(), 44);
        QVERIFY(!OfflinePasswordVerifier::needsUpgrade(text));
        QVERIFY(await(OfflinePasswordVerifier::verify(QStringLiteral("s3cret!"), text)));
        QVERIFY(!await(OfflinePasswordVerifier::verify(QStringLiteral("s3cret"), text)));
        // Two verifiers of one password differ by their salt.
        QVERIFY(await(OfflinePasswordVerifier::create(QStringLiteral("s3cret!"))) != text);
    }

    void damagedVerifiersNeverMatch_data() {
        QTest::addColumn<QString>("stored");
        // A fixed salt and 3 rounds keep the rows quick and repeatable. The rows after the control
        // spoil one thing each, so a match there points at the one check that let it through.
        const QString good = OfflinePasswordVerifier::_create(QStringLiteral("pw"), "12345678", 3);
        QStringList p = good.split(u'$');
        QTest::newRow("control: intact") << good;
        QTest::newRow("three parts") << QStringList{p[0], p[1], p[2]}.join(u'$');
        QTest::newRow("five parts") << good + QStringLiteral("$x");
        QTest::newRow("other scheme") << QStringList{"pbkdf2-sha1", p[1], p[2], p[3]}.join(u'$');
        QTest::newRow("zero rounds") << QStringList{p[0], "0", p[2], p[3]}.join(u'$');
        QTest::newRow("rounds not a number") << QStringList{p[0], "x", p[2], p[3]}.join(u'$');
        QTest::newRow("salt not base64") << QStringList{p[0], p[1], "***", p[3]}.join(u'$');
        QByteArray key = QByteArray::fromBase64(p[3].toLatin1());
        // Index 31 is the last of the 32 key bytes. Flipping its lowest bit keeps the length, so
        // the comparison has to reach the very end of the key.
        key[31] = char(key[31] ^ 1);
        QTest::newRow("one key bit changed")
            << QStringList{p[0], p[1], p[2], QString::fromLatin1(key.toBase64())}.join(u'$');
        // The salt keeps its length and stays valid base64, but the key part still belongs to
        // 12345678, so the newly derived key differs.
        QTest::newRow("other salt")
            << QStringList{p[0], p[1], QString::fromLatin1(QByteArray("12345679").toBase64()), p[3]}
                   .join(u'$');
    }

    void damagedVerifiersNeverMatch() {
        QFETCH(QString, stored);
        // The row's name decides the expected result: a name starting with "control" must match,
        // others must not. Without the control row, a check that refused everything would pass.
        const bool intact = QByteArray(QTest::currentDataTag()).startsWith("control");
        QCOMPARE(OfflinePasswordVerifier::_verify(QStringLiteral("pw"), stored), intact);
    }

    void upgradeIsNeededBelowTheCurrentRounds_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("needed");
        // The salt and key are just a and b here: the answer depends on the round count, and
        // 100000 itself is already enough.
        QTest::newRow("one below") << "pbkdf2-sha256$99999$a$b" << true;
        QTest::newRow("current") << "pbkdf2-sha256$100000$a$b" << false;
        QTest::newRow("above") << "pbkdf2-sha256$200000$a$b" << false;
        QTest::newRow("no separator") << "plain" << true;
        QTest::newRow("rounds not a number") << "pbkdf2-sha256$many$a$b" << true;
    }

    void upgradeIsNeededBelowTheCurrentRounds() {
        QFETCH(QString, stored);
        QFETCH(bool, needed);
        QCOMPARE(OfflinePasswordVerifier::needsUpgrade(stored), needed);
    }

    void throttleLocksLongerAndDeletesAtTheTenth() {
        auto& store = harness->service();
        const QString email = QStringLiteral("ade@shop.ng");
        // A placeholder is enough, since the throttle test only looks at whether this entry is
        // deleted in the end.
        await(store.setString(OfflinePasswordVerifier::storageKey(email), QStringLiteral("v")));
        OfflineLoginThrottle throttle(store, *clock);
        const QString key = QStringLiteral("offline_login_failures_ade@shop.ng");
        for (int n = 1; n <= 4; ++n) {
            // Blanks and capitals in the address must not open a second count: these four failures
            // land under the trimmed, lower-case key.
            QVERIFY(!await(throttle.recordFailure(QStringLiteral(" ADE@shop.ng "))));
            QVERIFY(!throttle.lockedFor(email));
        }
        // The stored text is the count, a bar and the lock part, which stays empty while fewer
        // than five failures are recorded.
        QCOMPARE(store.getString(key), std::optional<QString>(QStringLiteral("4|")));
        // The lock doubles with each failure from the fifth on: n = 5 gives 1 minute, n = 9 gives
        // 16.
        const int minutes[] = {1, 2, 4, 8, 16};
        for (int n = 5; n <= 9; ++n) {
            QVERIFY(!await(throttle.recordFailure(email)));
            const auto left = throttle.lockedFor(email);
            QVERIFY(left);
            QCOMPARE(*left, std::chrono::milliseconds(std::chrono::minutes(minutes[n - 5])));
            QCOMPARE(store.getString(key)->section(u'|', 0, 0), QString::number(n));
            // The lock runs out; the count stays.
            clock->advance(std::chrono::minutes(minutes[n - 5]));
            // The clock stands exactly at the end of the lock, and that moment already counts as
            // unlocked.
            QVERIFY(!throttle.lockedFor(email));
        }
        // True reports that the limit was reached; the count and the stored verifier are both gone
        // afterwards.
        QVERIFY(await(throttle.recordFailure(email)));
        QVERIFY(!store.getString(key));
        QVERIFY(!store.getString(OfflinePasswordVerifier::storageKey(email)));
    }

    void lockTexts_data() {
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<QString>("text");
        const QString head = QStringLiteral("Too many wrong passwords. Try again in ");
        const QString tail = QStringLiteral(", or connect to the internet.");
        QTest::newRow("61 s") << 61 << head + "2 minutes" + tail;
        QTest::newRow("60 s") << 60 << head + "1 minute" + tail;
        QTest::newRow("16 min") << 960 << head + "16 minutes" + tail;
    }

    void lockTexts() {
        QFETCH(int, secondsLeft);
        QFETCH(QString, text);
        // The extra 400 ms must not count: 60.4 s still reads as 1 minute, while 61.4 s goes up to
        // 2.
        QCOMPARE(OfflineLoginThrottle::lockText(std::chrono::seconds(secondsLeft) + 400ms), text);
    }
};

PAZUNO_TEST_MAIN(TestOfflinePassword)
#include "tst_offline_password.moc"
