// Who owns the offline queue: the owner key's form, which devices keep stored and so must
// never change, and the answer read from the session kept in the real secure storage
// service.

#include <QtTest>

#include "core/services/secure_storage_harness.h"
#include "core/services/session/queue_ownership.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/plain_preferences.h"
#include "support/file_size_limit.h"

using pazuno::SessionIdentity;
using pazuno::test::PersistedStores;
using pazuno::test::SecureStorageHarness;
namespace queue_ownership = pazuno::queue_ownership;

namespace {
const QString kAbsent = QStringLiteral("<absent>");
}  // namespace

class TestQueueOwnership : public QObject {
    Q_OBJECT
    int m_count = 0;

    std::unique_ptr<PersistedStores> stores(const QMap<QString, QString>& secure) {
        return pazuno::test::storesWith(secure, QStringLiteral("owner"), m_count);
    }

private slots:
    // The bytes stored under "offline_queue_owner" on devices today.
    void theOwnerKeyKeepsItsForm_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("business");  // kAbsent: none
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("a business") << "u1"
                                    << "b7" << QByteArray("u1|b7");
        QTest::newRow("no business") << "u1" << kAbsent << QByteArray("u1|");
        QTest::newRow("an empty business id") << "u1"
                                              << "" << QByteArray("u1|");
        QTest::newRow("ids as the server writes them")
            << "64f1c2a9e4b0"
            << "65a0ffee0001" << QByteArray("64f1c2a9e4b0|65a0ffee0001");
        QTest::newRow("nothing trimmed or escaped") << " u|1 "
                                                    << "b 7" << QByteArray(" u|1 |b 7");
        QTest::newRow("not ASCII, as UTF-8")
            << QString::fromUtf8("Adé") << QString::fromUtf8("ɗaya")
            << QByteArray(
                   "Ad\xc3\xa9|\xc9\x97"
                   "aya");
    }
    void theOwnerKeyKeepsItsForm() {
        QFETCH(QString, user);
        QFETCH(QString, business);
        QFETCH(QByteArray, stored);
        const std::optional<QString> businessId =
            business == kAbsent ? std::nullopt : std::optional<QString>(business);
        QCOMPARE(SessionIdentity::ownerKey(user, businessId).toUtf8(), stored);
    }

    // The session's business is the current one, else the user record's.
    void theSignedInUsersBusiness_data() {
        QTest::addColumn<QString>("current");  // kAbsent: none
        QTest::addColumn<QString>("users");    // kAbsent: none
        QTest::addColumn<QString>("owner");
        QTest::newRow("the current business") << "b7"
                                              << "b1"
                                              << "u1|b7";
        QTest::newRow("the user's business") << kAbsent << "b1"
                                             << "u1|b1";
        QTest::newRow("neither") << kAbsent << kAbsent << "u1|";
    }
    void theSignedInUsersBusiness() {
        QFETCH(QString, current);
        QFETCH(QString, users);
        QFETCH(QString, owner);
        const auto given = [](const QString& id) {
            return id == kAbsent ? std::nullopt : std::optional<QString>(id);
        };
        const SessionIdentity::SignedInUser user{QStringLiteral("u1"), given(current),
                                                 given(users)};
        QCOMPARE(SessionIdentity::ownerKey(user), owner);
    }

    void theStoredSessionOwnsTheQueue_data() {
        QTest::addColumn<QVariantMap>("secure");
        QTest::addColumn<bool>("owns");
        const QString user = R"({"uid":"u1","businessId":"b1"})";
        QTest::newRow("nobody signed in") << QVariantMap{{"offline_queue_owner", "u1|b1"}} << false;
        QTest::newRow("no token") << QVariantMap{{"currentUser", user}} << false;
        QTest::newRow("an empty token")
            << QVariantMap{{"token", ""}, {"currentUser", user}} << false;
        QTest::newRow("an empty user") << QVariantMap{{"token", "t"}, {"currentUser", ""}} << false;
        QTest::newRow("no owner recorded")
            << QVariantMap{{"token", "t"}, {"currentUser", "not json"}} << true;
        QTest::newRow("the user's business")
            << QVariantMap{{"token", "t"}, {"currentUser", user}, {"offline_queue_owner", "u1|b1"}}
            << true;
        QTest::newRow("the selected business") << QVariantMap{{"token", "t"},
                                                              {"currentUser", user},
                                                              {"currentBusiness", R"({"id":"b7"})"},
                                                              {"offline_queue_owner", "u1|b7"}}
                                               << true;
        QTest::newRow("another business") << QVariantMap{{"token", "t"},
                                                         {"currentUser", user},
                                                         {"currentBusiness", R"({"id":"b2"})"},
                                                         {"offline_queue_owner", "u1|b1"}}
                                          << false;
        QTest::newRow("another user")
            << QVariantMap{{"token", "t"}, {"currentUser", user}, {"offline_queue_owner", "u2|b1"}}
            << false;
        QTest::newRow("a business without an id")
            << QVariantMap{{"token", "t"},
                           {"currentUser", user},
                           {"currentBusiness", R"({"id":null})"},
                           {"offline_queue_owner", "u1|b1"}}
            << true;
        QTest::newRow("ids that are numbers") << QVariantMap{{"token", "t"},
                                                             {"currentUser", R"({"uid":42})"},
                                                             {"currentBusiness", R"({"id":7})"},
                                                             {"offline_queue_owner", "42|7"}}
                                              << true;
        QTest::newRow("no business anywhere") << QVariantMap{{"token", "t"},
                                                             {"currentUser", R"({"uid":"u1"})"},
                                                             {"offline_queue_owner", "u1|"}}
                                              << true;
        QTest::newRow("a business record that is no object")
            << QVariantMap{{"token", "t"},
                           {"currentUser", user},
                           {"currentBusiness", "[]"},
                           {"offline_queue_owner", "u1|b1"}}
            << false;
        QTest::newRow("an unreadable business record")
            << QVariantMap{{"token", "t"},
                           {"currentUser", user},
                           {"currentBusiness", "{"},
                           {"offline_queue_owner", "u1|b1"}}
            << false;
        QTest::newRow("an unreadable user")
            << QVariantMap{{"token", "t"}, {"currentUser", "{"}, {"offline_queue_owner", "u1|b1"}}
            << false;
        QTest::newRow("a user without an id")
            << QVariantMap{{"token", "t"},
                           {"currentUser", R"({"businessId":"b1"})"},
                           {"offline_queue_owner", "|b1"}}
            << false;
    }
    void theStoredSessionOwnsTheQueue() {
        QFETCH(QVariantMap, secure);
        QFETCH(bool, owns);
        QMap<QString, QString> values;
        for (auto it = secure.cbegin(); it != secure.cend(); ++it)
            values.insert(it.key(), it.value().toString());
        auto persisted = stores(values);
        SecureStorageHarness storage(*persisted);
        QCOMPARE(queue_ownership::storedSessionOwnsQueue(storage.service()), owns);
    }

    // When the secure store could not be read at start, "no owner" in memory says nothing:
    // the owner is unknown and the queue is no session's until one is recorded in this run
    // (or came from a legacy plain copy).
    void anOwnerThatCannotBeReadOwnsNothing_data() {
        QTest::addColumn<QString>("readFailure");  // "": the store was read
        QTest::addColumn<QString>("plainOwner");   // "": none
        QTest::addColumn<bool>("recordedThisRun");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<bool>("owns");
        QTest::newRow("store read, no owner") << ""
                                              << "" << false << false << true;
        QTest::newRow("keyring silent") << "unavailable"
                                        << "" << false << true << false;
        QTest::newRow("store's key lost") << "damaged"
                                          << "" << false << true << false;
        QTest::newRow("keyring silent, owner recorded at this sign-in")
            << "unavailable"
            << "" << true << false << true;
        QTest::newRow("keyring silent, legacy plain owner") << "unavailable"
                                                            << "u1|b1" << false << false << true;
        QTest::newRow("keyring silent, legacy plain owner of another account")
            << "unavailable"
            << "u9|b9" << false << false << false;
    }
    void anOwnerThatCannotBeReadOwnsNothing() {
        QFETCH(QString, readFailure);
        QFETCH(QString, plainOwner);
        QFETCH(bool, recordedThisRun);
        QFETCH(bool, unknown);
        QFETCH(bool, owns);
        auto persisted = stores({{"offline_queue_owner", "u9|b9"}});
        persisted->readAllFailure = readFailure;
        if (!plainOwner.isEmpty()) {
            QString error;
            auto plain = pazuno::PlainPreferences::open(persisted->preferencesPath, &error);
            QVERIFY2(plain, qPrintable(error));
            QCOMPARE(plain->set("offline_queue_owner", plainOwner), std::nullopt);
        }
        SecureStorageHarness storage(*persisted);
        auto& store = storage.service();
        QCOMPARE(store.secureStoreRead(), readFailure.isEmpty());
        if (readFailure.isEmpty()) pazuno::test::await(store.remove("offline_queue_owner"));
        // A sign-in in this run keeps its session in memory whatever the store does.
        pazuno::test::await(store.setString("token", "t"));
        pazuno::test::await(store.setString("currentUser", R"({"uid":"u1","businessId":"b1"})"));
        if (recordedThisRun) pazuno::test::await(queue_ownership::recordOwner(store, "u1|b1"));
        QCOMPARE(queue_ownership::ownerUnknown(&store), unknown);
        QCOMPARE(queue_ownership::storedSessionOwnsQueue(store), owns);
        QVERIFY(queue_ownership::ownerUnknown(nullptr));
    }

    // Every owner recorded is also kept as a plain copy, and when the secure store's owner
    // cannot be read (the keyring silent, the store's key lost and the store begun anew with
    // the owner left unknown) the copy tells it. The secure store's own owner wins whenever
    // it can be read.
    void thePlainCopyTellsTheOwnerTheStoreCannot_data() {
        QTest::addColumn<QString>("readFailure");  // "": the store is read
        QTest::addColumn<QString>("secureOwner");  // null: none in the store
        QTest::addColumn<QString>("copy");         // null: none ever recorded
        QTest::addColumn<QString>("owner");        // null: none known
        QTest::addColumn<bool>("unknown");
        QTest::newRow("store read: its owner wins") << ""
                                                    << "u1|b1"
                                                    << "u9|b9"
                                                    << "u1|b1" << false;
        QTest::newRow("store read, nothing recorded")
            << "" << QString() << QString() << QString() << false;
        QTest::newRow("owner left unknown, the copy tells") << ""
                                                            << ""
                                                            << "u1|b1"
                                                            << "u1|b1" << false;
        QTest::newRow("owner left unknown, no copy") << ""
                                                     << "" << QString() << QString() << true;
        QTest::newRow("keyring silent, the copy tells")
            << "unavailable" << QString() << "u1|b1"
            << "u1|b1" << false;
        QTest::newRow("store's key lost, another business")
            << "damaged" << QString() << "u1|b2"
            << "u1|b2" << false;
        QTest::newRow("keyring silent, no copy")
            << "unavailable" << QString() << QString() << QString() << true;
        // The store read whole, its file begun anew since the copy was written.
        QTest::newRow("store read, no owner recorded, the copy tells")
            << "" << QString() << "u1|b2"
            << "u1|b2" << false;
    }
    void thePlainCopyTellsTheOwnerTheStoreCannot() {
        QFETCH(QString, readFailure);
        QFETCH(QString, secureOwner);
        QFETCH(QString, copy);
        QFETCH(QString, owner);
        QFETCH(bool, unknown);
        auto persisted = stores({});
        if (!copy.isNull()) {
            SecureStorageHarness earlier(*persisted);
            pazuno::test::await(queue_ownership::recordOwner(earlier.service(), copy));
        }
        // What the secure store holds at this start.
        persisted->secure.clear();
        if (!secureOwner.isNull()) persisted->secure.insert("offline_queue_owner", secureOwner);
        persisted->readAllFailure = readFailure;
        SecureStorageHarness storage(*persisted);
        const queue_ownership::OwnerReading reading =
            queue_ownership::readOwner(&storage.service());
        QCOMPARE(reading.owner, owner.isNull() ? std::nullopt : std::optional<QString>(owner));
        QCOMPARE(reading.unknown, unknown);
        // Only then does the copy speak over a store that records no owner.
        QCOMPARE(reading.copyOverNone, readFailure.isEmpty() && secureOwner.isNull() && !copy.isNull());
        QVERIFY(queue_ownership::readOwner(nullptr).unknown);
    }

    // A store read whole that records no owner: the stored session owns the queue unless the
    // plain copy names another owner.
    void aCopyNamingAnotherOwnerKeepsTheQueueFromTheSession_data() {
        QTest::addColumn<QString>("copy");  // null: none
        QTest::addColumn<bool>("owns");
        QTest::newRow("no copy") << QString() << true;
        QTest::newRow("the session's own") << "u1|b1" << true;
        QTest::newRow("another business") << "u1|b2" << false;
        QTest::newRow("another user") << "u9|b1" << false;
    }
    void aCopyNamingAnotherOwnerKeepsTheQueueFromTheSession() {
        QFETCH(QString, copy);
        QFETCH(bool, owns);
        auto persisted =
            stores({{"token", "t"}, {"currentUser", R"({"uid":"u1","businessId":"b1"})"}});
        if (!copy.isNull())
            SecureStorageHarness::putPlainOnDisk(persisted->preferencesPath,
                                                 "offline_queue_owner_copy", copy);
        SecureStorageHarness storage(*persisted);
        QVERIFY(storage.service().secureStoreRead());
        QCOMPARE(queue_ownership::storedSessionOwnsQueue(storage.service()), owns);
    }

    // The copy lives in a file of its own beside the plain preferences, owner-only in an
    // owner-only folder, never in the preferences or the secure store, under a name the start
    // never moves into the store; the empty owner that keeps an owner unknown never replaces
    // it. A disk that cannot take a new owner removes the copy, which would name the earlier
    // owner, and leaves the preferences as they were: the next start that cannot read the
    // secure store finds the owner unknown.
    void thePlainCopyIsKeptApart() {
        auto persisted = stores({});
        const QString key = QStringLiteral("offline_queue_owner_copy");
        QString copyPath;
        {
            SecureStorageHarness storage(*persisted);
            auto& store = storage.service();
            pazuno::test::await(queue_ownership::recordOwner(store, "u1|b1"));
            copyPath = store.ownFilePath(key);
            QCOMPARE(QFileInfo(copyPath).absolutePath(),
                     QFileInfo(persisted->preferencesPath).absolutePath());
            QCOMPARE(storage.plain(key),
                     std::optional<pazuno::PlainPreferences::Value>(QStringLiteral("u1|b1")));
            QString error;
            auto preferences = pazuno::PlainPreferences::open(persisted->preferencesPath, &error);
            QVERIFY2(preferences, qPrintable(error));
            QVERIFY(!preferences->contains(key));
            QVERIFY(!preferences->contains("offline_queue_owner"));
            QVERIFY(!persisted->secure.contains(key));
            QVERIFY(!pazuno::SecureStorageService::isMigrated(key));
            QVERIFY(!pazuno::SecureStorageService::isMirrored(key));
            QCOMPARE(int(QFileInfo(copyPath).permissions() & 0x7777),
                     int(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                         QFileDevice::ReadUser | QFileDevice::WriteUser));
            const QFileInfo folder(QFileInfo(copyPath).absolutePath());
            QCOMPARE(int(folder.permissions() & 0x7777),
                     int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));

            pazuno::test::await(queue_ownership::recordOwner(store, QString()));
            QCOMPARE(storage.plain(key),
                     std::optional<pazuno::PlainPreferences::Value>(QStringLiteral("u1|b1")));

            QFile before(persisted->preferencesPath);
            QVERIFY(before.open(QIODevice::ReadOnly));
            const QByteArray previous = before.readAll();
            before.close();
            {
                const pazuno::test::FileSizeLimit full(1);
                QVERIFY(full.active());
                pazuno::test::await(queue_ownership::recordOwner(store, "u1|b2"));
            }
            QVERIFY(!QFile::exists(copyPath));
            QVERIFY(!store.getString(key));
            QFile after(persisted->preferencesPath);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), previous);
        }
        // The store's key file lost at the next start: nothing tells the owner.
        persisted->secure.clear();
        persisted->readAllFailure = QStringLiteral("damaged");
        SecureStorageHarness restarted(*persisted);
        const queue_ownership::OwnerReading reading = queue_ownership::readOwner(&restarted.service());
        QVERIFY(reading.unknown);
        QVERIFY(!reading.owner);
    }

    // A copy where an older version kept it (the plain preferences, the secure store) may be
    // one a failed write left behind: it tells nothing, and it is removed from there.
    void aCopyWhereAnOlderVersionKeptItTellsNothing() {
        const QString key = QStringLiteral("offline_queue_owner_copy");
        auto persisted = stores({{key, "u9|b9"}});
        {
            QString error;
            auto plain = pazuno::PlainPreferences::open(persisted->preferencesPath, &error);
            QVERIFY2(plain, qPrintable(error));
            QCOMPARE(plain->set(key, QStringLiteral("u9|b9")), std::nullopt);
        }
        SecureStorageHarness storage(*persisted);
        QVERIFY(!storage.service().getString(key));
        QVERIFY(!queue_ownership::readOwner(&storage.service()).owner);
        QString error;
        auto plain = pazuno::PlainPreferences::open(persisted->preferencesPath, &error);
        QVERIFY2(plain, qPrintable(error));
        QVERIFY(!plain->contains(key));
        QTRY_VERIFY(!persisted->secure.contains(key));
    }

    // The owner is recorded in the store under its own key, and read back from it.
    void theOwnerIsRecordedInTheStore() {
        auto persisted = stores({});
        {
            SecureStorageHarness storage(*persisted);
            QVERIFY(!queue_ownership::recordedOwner(storage.service()));
            pazuno::test::await(queue_ownership::recordOwner(storage.service(), "u1|b7"));
        }
        QCOMPARE(persisted->secure.value("offline_queue_owner"), QStringLiteral("u1|b7"));
        SecureStorageHarness restarted(*persisted);
        QCOMPARE(queue_ownership::recordedOwner(restarted.service()),
                 std::optional<QString>("u1|b7"));
    }
};

PAZUNO_TEST_MAIN(TestQueueOwnership)
#include "tst_queue_ownership.moc"
