// The encrypted store behind "pazuno/secure_storage", driven over a
// LocalMessenger as the application drives it. No desktop keyring here: the
// key-file path runs for real and the keyring is a scripted vault.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include "core/plugins/platform_channel.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/secure_storage.h"
#include "pazuno/plugins/secure_store.h"
#include "support/file_size_limit.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

using namespace pazuno::plugins::secure_storage;
using pazuno::engine::ChannelReply;
using pazuno::engine::LocalMessenger;

namespace {

// A keyring whose answers the test decides.
class ScriptedVault final : public KeyVault {
public:
    // The state lives outside the vault because each vault is handed over to a store, while the
    // keyring it stands for has to outlast that store. A test keeps its own pointer, so it can
    // flip the flags between runs and look at the key afterwards. The defaults describe a working
    // keyring with no key in it yet.
    struct Shared {
        std::optional<QByteArray> key;
        bool down = false;         // read fails
        bool silent = false;       // read never answers
        bool refuseWrite = false;  // write fails
        int writes = 0;
    };
    explicit ScriptedVault(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    void read(std::function<void(ReadResult)> done) override {
        auto shared = m_shared;
        // The callback is dropped here, so whoever asked stays waiting. This differs from down,
        // which does answer, with a failure.
        if (shared->silent) return;
        // The answer comes from the event loop, after read() has returned, as a real keyring's
        // would. The lambda holds its own reference to the shared state and does not touch the
        // vault, which may be gone by the time it runs.
        QTimer::singleShot(0, [shared, done] {
            if (shared->down) return done({Status::failed, {}, QStringLiteral("no keyring")});
            if (!shared->key) return done({Status::notFound, {}, {}});
            done({Status::found, *shared->key, {}});
        });
    }
    void write(const QByteArray& key, std::function<void(bool, QString)> done) override {
        auto shared = m_shared;
        QTimer::singleShot(0, [shared, key, done] {
            // Counted before the refusal is looked at, so a refused attempt counts too.
            // keyFileWhenTheKeyringFails relies on this when it expects 1.
            ++shared->writes;
            if (shared->refuseWrite) return done(false, QStringLiteral("refused"));
            shared->key = key;
            done(true, {});
        });
    }

private:
    std::shared_ptr<Shared> m_shared;
};

// One store on its own messenger, as one run of the application sees it.
struct Run {
    // Without a vault the keyring option stays unset, and the store has just its key file to work
    // with. Several runs on one folder stand for successive starts of the application.
    explicit Run(const QString& folder, std::shared_ptr<ScriptedVault::Shared> vault = nullptr) {
        SecureStore::Options options;
        options.folder = folder;
        if (vault) options.keyring = std::make_unique<ScriptedVault>(vault);
        store = new SecureStore(std::move(options), &context);
        attachSecureStore(messenger, store, store);
    }
    // Waits for the reply and returns it, so a test reads as a plain sequence of steps. Tests that
    // need several calls in flight go to the messenger directly.
    ChannelReply call(const QString& method, const QVariantMap& args = {}) {
        pazuno::PlatformChannel channel(QString::fromLatin1(pazuno::engine::channel::secureStorage),
                                        &messenger);
        return pazuno::test::await(channel.invoke(method, args));
    }
    ChannelReply write(const QString& key, const QString& value) {
        return call("write", {{"key", key}, {"value", value}});
    }
    QVariantMap all() {
        const auto reply = call("readAll");
        // An empty map is also what an empty store gives, so the warning is what tells a failed
        // call apart in the test log.
        if (!reply.ok()) qWarning() << "readAll failed:" << reply.error.code << reply.error.message;
        return reply.value.toMap();
    }

    LocalMessenger messenger;
    // Parent of the store. Members are destroyed in reverse order, so the context deletes the
    // store while the messenger declared before it still exists. Swapping the two would leave the
    // store attached to a dead messenger.
    QObject context;
    SecureStore* store = nullptr;
};

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper alone: a failed open marks the test as failed, but the caller
// carries on. The bytes reach the disk when the file object closes at the end of the function.
void overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A set-aside file keeps the store's file name and gains a ".damaged-" suffix. The pattern leaves
// the ending open, so tests find the file without knowing its exact name.
QStringList setAsideFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("secure_store.bin.damaged-*")}, QDir::Files);
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. The tests work on real files, and they imitate a restart by ending one Run and opening
// another on the same folder.
class TestSecureStore : public QObject {
    Q_OBJECT

    int m_folderCount = 0;
    // The counter lives in the test object, which is shared by the tests and their data rows, so
    // each call gives a new folder: store1, store2 and so on. Nothing one row leaves behind can
    // reach the next.
    QString freshFolder() {
        const QString folder =
            pazuno::test::privateRoot() + QStringLiteral("/data/store%1").arg(++m_folderCount);
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void entriesSurviveARestart() {
        const QString folder = freshFolder();
        {
            // The block ends this run before the next one opens the folder, so what the second run
            // reads must have come from the disk.
            Run run(folder);
            QVERIFY(run.write("token", "t-1").ok());
            QVERIFY(run.write("currentUser", "{\"uid\":\"u1\"}").ok());
            QVERIFY(run.write("token", "t-2").ok());
            QVERIFY(run.call("delete", {{"key", "currentUser"}}).ok());
            // Deleting a key that does not exist counts as success.
            QVERIFY(run.call("delete", {{"key", "never-written"}}).ok());
            QCOMPARE(run.call("read", {{"key", "token"}}).value, QVariant("t-2"));
            // Reading a deleted key is not expected to give a value; containsKey below is what
            // answers the question of presence.
            QVERIFY(run.call("read", {{"key", "currentUser"}}).value.isNull());
            QCOMPARE(run.call("containsKey", {{"key", "token"}}).value, QVariant(true));
            QCOMPARE(run.call("containsKey", {{"key", "currentUser"}}).value, QVariant(false));
        }
        {
            Run run(folder);
            QCOMPARE(run.all(), (QVariantMap{{"token", "t-2"}}));
            // An empty text is a valid value, unlike an empty key, which badCalls expects to be
            // refused.
            QVERIFY(run.write("empty", "").ok());
            QVERIFY(run.call("deleteAll").ok());
            QVERIFY(run.all().isEmpty());
        }
        // A third start shows that deleteAll reached the file and did not just clear the entries
        // held by the second run.
        Run after(folder);
        QVERIFY(after.all().isEmpty());
    }

    void callsAreAnsweredInArrivalOrder() {
        Run run(freshFolder());
        QStringList answers;
        auto record = [&](const QString& tag) {
            // The tag is copied because the returned callback outlives this call; answers is taken
            // by reference and lives until the test ends. A successful write carries no text, so
            // its record is just "w1=".
            return [&answers, tag](const ChannelReply& reply) {
                answers << tag + "=" + (reply.ok() ? reply.value.toString() : reply.error.code);
            };
        };
        const QString channel = QString::fromLatin1(pazuno::engine::channel::secureStorage);
        // All issued while the store is still choosing its key.
        run.messenger.invokeMethod(channel, "write", QVariantMap{{"key", "k"}, {"value", "1"}},
                                   record("w1"));
        run.messenger.invokeMethod(channel, "read", QVariantMap{{"key", "k"}}, record("r1"));
        run.messenger.invokeMethod(channel, "write", QVariantMap{{"key", "k"}, {"value", "2"}},
                                   record("w2"));
        run.messenger.invokeMethod(channel, "read", QVariantMap{{"key", "k"}}, record("r2"));
        // The calls above do not wait, so this spins the event loop until four replies are in or
        // the time runs out.
        QTRY_COMPARE(answers.size(), 4);
        // "r1=1" is the telling entry: the first read sees the first write, though the second
        // write was already queued when the store opened.
        QCOMPARE(answers, (QStringList{"w1=", "r1=1", "w2=", "r2=2"}));
    }

    void nothingIsStoredInTheClear() {
        const QString folder = freshFolder();
        Run run(folder);
        const QString secret = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.c2VjcmV0LXRva2Vu");
        QVERIFY(run.write("token", secret).ok());
        const QByteArray first = contents(run.store->dataFilePath());
        QVERIFY(!first.isEmpty());
        // A QString holds two bytes per character, hence the doubled size. This catches a value
        // that was written out as raw string memory.
        const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
        // The last needle is "token" with a zero byte after each letter. Its length is given
        // because the constructor would otherwise stop at the first zero; the literal's nine
        // characters plus its closing zero make the 10 bytes.
        for (const QByteArray& needle :
             {secret.toUtf8(), utf16, QByteArray("token"), QByteArray("t\0o\0k\0e\0n", 10)}) {
            QVERIFY2(!first.contains(needle), needle.constData());
        }
        // Owner read and write; nothing for the group or others.
        const int ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // Qt reports the current user's rights in the 0x0700 bits as well as the owner's in
        // 0x7000, so the mask drops the former. Owner read and write is 0x6000; a file the group
        // and others could read would give 0x6044 and fail.
        QCOMPARE(int(QFileInfo(run.store->dataFilePath()).permissions()) & 0x7077, ownerOnly);
        QCOMPARE(int(QFileInfo(run.store->keyFilePath()).permissions()) & 0x7077, ownerOnly);
        // The key file holds the bare key, with no header or line end.
        QCOMPARE(QFileInfo(run.store->keyFilePath()).size(), qint64(keyBytes));

        // The same entries sealed again under a fresh nonce give other bytes.
        QVERIFY(run.write("token", "other").ok());
        // Brings the entries back to exactly what they were when first was taken, so the sizes
        // must match and a difference in the bytes can't be put down to different content.
        QVERIFY(run.write("token", secret).ok());
        const QByteArray again = contents(run.store->dataFilePath());
        QCOMPARE(again.size(), first.size());
        QVERIFY(again != first);
    }

    void badCalls_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<int>("kind");
        const int error = int(ChannelReply::Kind::error);
        // Each error row breaks one thing about the arguments. The rows with 7 and 5 show that a
        // number is refused and not turned into text.
        QTest::newRow("no key") << "read" << QVariant(QVariantMap{}) << error;
        QTest::newRow("empty key") << "containsKey" << QVariant(QVariantMap{{"key", ""}}) << error;
        QTest::newRow("key not a text") << "delete" << QVariant(QVariantMap{{"key", 7}}) << error;
        QTest::newRow("arguments not a map")
            << "read" << QVariant(QStringLiteral("token")) << error;
        QTest::newRow("no value") << "write" << QVariant(QVariantMap{{"key", "k"}}) << error;
        QTest::newRow("value not a text")
            << "write" << QVariant(QVariantMap{{"key", "k"}, {"value", 5}}) << error;
        QTest::newRow("unknown method")
            << "format" << QVariant() << int(ChannelReply::Kind::notImplemented);
    }
    void badCalls() {
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(int, kind);
        Run run(freshFolder());
        pazuno::PlatformChannel channel(QString::fromLatin1(pazuno::engine::channel::secureStorage),
                                        &run.messenger);
        // Sent on the channel itself because Run::call takes a map, and two of the rows send
        // something else: a plain text and an empty variant.
        const auto reply = pazuno::test::await(channel.invoke(method, arguments));
        QCOMPARE(int(reply.kind), kind);
        if (reply.kind == ChannelReply::Kind::error)
            QCOMPARE(reply.error.code, QString("bad_arguments"));
        // A refused call must leave no entry behind, including the writes that did carry a valid
        // key.
        QVERIFY(run.all().isEmpty());
    }

    // An unreadable file is reported once, kept aside byte for byte, and the store goes on.
    void unreadableFileIsReportedAndSetAside_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a flipped byte in the sealed body") << "flip";
        QTest::newRow("cut short") << "truncate";
        QTest::newRow("not our file") << "garbage";
        QTest::newRow("key file gone") << "lose key";
        QTest::newRow("key file damaged") << "damage key";
    }
    void unreadableFileIsReportedAndSetAside() {
        QFETCH(QString, damage);
        const QString folder = freshFolder();
        QString dataPath;
        QString keyPath;
        {
            Run run(folder);
            QVERIFY(run.write("token", "t-1").ok());
            dataPath = run.store->dataFilePath();
            keyPath = run.store->keyFilePath();
        }
        QByteArray bytes = contents(dataPath);
        if (damage == "flip") {
            // Flips a single bit 20 bytes before the end, which keeps the length intact, so the
            // damage can't be noticed from the file size.
            bytes[bytes.size() - 20] = char(bytes.at(bytes.size() - 20) ^ 0x01);
            overwrite(dataPath, bytes);
        } else if (damage == "truncate") {
            bytes.chop(5);
            overwrite(dataPath, bytes);
        } else if (damage == "garbage") {
            // Assigned to bytes as well as written out, because bytes must match what lies on the
            // disk when the set-aside copy is compared below. In the two key rows the data file is
            // untouched and bytes is still the sealed original.
            bytes = "token=t-1\n";
            overwrite(dataPath, bytes);
        } else if (damage == "lose key") {
            QVERIFY(QFile::remove(keyPath));
        } else {
            overwrite(keyPath, "short");
        }

        // There is no keyring in this test, so a lost or damaged key file leaves no other place to
        // get the key from.
        Run run(folder);
        const auto first = run.call("readAll");
        QCOMPARE(first.kind, ChannelReply::Kind::error);
        QCOMPARE(first.error.code, QString("damaged"));
        // The report may be logged or shown, so it must not carry a stored value.
        QVERIFY(!first.error.message.contains("t-1"));
        const QStringList aside = setAsideFiles(folder);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(contents(QDir(folder).filePath(aside.first())), bytes);

        // The same run answers normally from the second call on: the error is given once, and the
        // store then starts empty.
        QVERIFY(run.all().isEmpty());
        QVERIFY(run.write("token", "t-2").ok());
        // Opened while the earlier run is still alive, so the write must have been on disk when it
        // was answered, not put off until the store closes.
        Run next(folder);
        QCOMPARE(next.all(), (QVariantMap{{"token", "t-2"}}));
    }

    void keyInTheKeyring() {
        const QString folder = freshFolder();
        auto vault = std::make_shared<ScriptedVault::Shared>();
        {
            Run run(folder, vault);
            QVERIFY(run.write("refreshToken", "r-1").ok());
            // With a working keyring the key is not copied into a file.
            QVERIFY(!QFile::exists(run.store->keyFilePath()));
        }
        QCOMPARE(vault->writes, 1);
        QVERIFY(vault->key.has_value());
        Run run(folder, vault);
        QCOMPARE(run.all(), (QVariantMap{{"refreshToken", "r-1"}}));
        // Still 1: the second start found the key in the keyring and did not make or store
        // another. A new key would have made the sealed entries unreadable.
        QCOMPARE(vault->writes, 1);
    }

    // A full disk (writes fail with EFBIG past a lowered file size limit): a write is refused
    // as the store's file failing, the file keeps what it held, whole, and so does the
    // store's answer; the next start reads the previous entries.
    void aFullDiskKeepsTheStoreFile_data() {
        QTest::addColumn<int>("valueSize");
        // The two sizes make the disk fail at different moments. A value that fits in the buffer
        // fails when the buffer is flushed, a large one already while it is being written, and the
        // store has to notice both.
        QTest::newRow("small value") << 2000;  // fits in a write buffer
        QTest::newRow("large value") << 200000;
    }
    void aFullDiskKeepsTheStoreFile() {
        QFETCH(int, valueSize);
        const QString folder = freshFolder();
        const QVariantMap before{{"token", "t-1"}, {"currentUser", "{\"uid\":\"u1\"}"}};
        QByteArray file;
        {
            Run run(folder);
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QVERIFY(run.write(it.key(), it.value().toString()).ok());
            file = contents(run.store->dataFilePath());
            // Leaves room for a file of the present size plus 64 bytes. Rewriting the old entries
            // would still fit, but either value is far too long. The limit is set after the two
            // good writes, since they must succeed.
            pazuno::test::FileSizeLimit limit(rlim_t(file.size()) + 64);
            QVERIFY(limit.active());
            const ChannelReply reply = run.write("refreshToken", QString(valueSize, u'r'));
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error.code, QStringLiteral("io"));
            QCOMPARE(contents(run.store->dataFilePath()), file);
            QCOMPARE(run.all(), before);
        }
        // The exact list also shows that the failed write left no partial or temporary file under
        // another name.
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 QStringList({"secure_store.bin", "secure_store.key", "secure_store.keyplace"}));
        Run run(folder);
        QCOMPARE(run.all(), before);
        QVERIFY(setAsideFiles(folder).isEmpty());
    }

    // The key file cannot be written on a full disk: no empty or cut key file is left to be
    // taken for a lost key at the next start; that start makes the key and works.
    void aFullDiskLeavesNoBrokenKeyFile() {
        const QString folder = freshFolder();
        {
            Run run(folder);
            // Half a key fits, so writing the key file breaks off partway instead of failing at
            // the first byte.
            pazuno::test::FileSizeLimit limit(rlim_t(keyBytes) / 2);
            QVERIFY(limit.active());
            QVERIFY(!run.write("token", "t-1").ok());
            QVERIFY(!QFile::exists(run.store->keyFilePath()));
            // Without a stored key, sealed data could not be opened again, so no data file may
            // appear either.
            QVERIFY(!QFile::exists(run.store->dataFilePath()));
        }
        {
            // The limit went with the block above. This start finds neither key nor data and
            // treats the folder as a new store.
            Run run(folder);
            QVERIFY(run.write("token", "t-2").ok());
        }
        Run run(folder);
        QCOMPARE(run.all(), (QVariantMap{{"token", "t-2"}}));
        QVERIFY(setAsideFiles(folder).isEmpty());
    }

    void keyFileWhenTheKeyringFails_data() {
        // The columns fail at different steps. With down the read itself fails; with refuseWrite
        // the read reports that there is no key, and storing the new one is what fails.
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("refuseWrite");
        QTest::newRow("keyring does not answer") << true << false;
        QTest::newRow("keyring refuses the key") << false << true;
    }
    void keyFileWhenTheKeyringFails() {
        QFETCH(bool, down);
        QFETCH(bool, refuseWrite);
        const QString folder = freshFolder();
        auto vault = std::make_shared<ScriptedVault::Shared>();
        vault->down = down;
        vault->refuseWrite = refuseWrite;
        {
            Run run(folder, vault);
            QVERIFY(run.write("token", "t-1").ok());
            QVERIFY(QFile::exists(run.store->keyFilePath()));
        }
        // The key must exist in one place. A key in the keyring as well could be picked up by a
        // later start and would not fit the sealed file.
        QVERIFY(!vault->key.has_value());
        // The key file keeps serving even once the keyring works again.
        vault->down = false;
        vault->refuseWrite = false;
        Run run(folder, vault);
        QCOMPARE(run.all(), (QVariantMap{{"token", "t-1"}}));
        // The refusing row counts its one attempt from the first run. The other row stays at 0,
        // because a failed read does not lead to a write. In neither does the second start move
        // the key into the keyring that now works.
        QCOMPARE(vault->writes, refuseWrite ? 1 : 0);
    }

    // The key lives in a keyring that does not answer this time: nothing is
    // read, nothing is overwritten, nothing is set aside.
    // As the host registers it: the desktop keyring is asked (none answers in
    // the test session) and the key file in the per-user data folder serves.
    void registeredPluginServesItsChannel() {
        pazuno::test::TestRegistrar registrar("secure_storage");
        pazuno_secure_storage_plugin_register(&registrar);
        const QString channel = QString::fromLatin1(pazuno::engine::channel::secureStorage);
        QVERIFY(registrar.m_messenger.hasHandler(channel));
        pazuno::PlatformChannel client(channel, &registrar.m_messenger);
        QVERIFY(pazuno::test::await(
                    client.invoke("write", QVariantMap{{"key", "token"}, {"value", "t-1"}}))
                    .ok());
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // Guards the user's own data: the plugin picks its folder itself here, so the test checks
        // that the standard location has been redirected into the private root.
        QVERIFY(folder.startsWith(pazuno::test::privateRoot()));
        QVERIFY(QFile::exists(folder + "/secure_store.bin"));
        // The key file shows that the store fell back from the keyring.
        QVERIFY(QFile::exists(folder + "/secure_store.key"));
        registrar.shutDown();
        // After shutdown the channel must have no handler, or a late call would reach a store that
        // is gone.
        QVERIFY(!registrar.m_messenger.hasHandler(channel));
    }

    void silentKeyringLeavesTheFileAlone() {
        const QString folder = freshFolder();
        auto vault = std::make_shared<ScriptedVault::Shared>();
        QString dataPath;
        {
            Run run(folder, vault);
            QVERIFY(run.write("token", "t-1").ok());
            dataPath = run.store->dataFilePath();
        }
        const QByteArray before = contents(dataPath);
        // The key from the first run is in the vault alone, so once reads fail there is no way to
        // open the file. The store can't tell yet whether the key is lost, so it must wait and not
        // start afresh.
        vault->down = true;
        {
            Run run(folder, vault);
            // The list is built in order, so the three calls are finished before the first check.
            // Unlike the "damaged" report, which is given once, "unavailable" is repeated for as
            // long as the key is out of reach.
            for (const auto& reply :
                 {run.call("readAll"), run.write("token", "t-2"), run.call("deleteAll")}) {
                QCOMPARE(reply.kind, ChannelReply::Kind::error);
                QCOMPARE(reply.error.code, QString("unavailable"));
            }
            // A fresh key in a file would not open the existing data and would mislead later
            // starts.
            QVERIFY(!QFile::exists(run.store->keyFilePath()));
        }
        QCOMPARE(contents(dataPath), before);
        QVERIFY(setAsideFiles(folder).isEmpty());
        vault->down = false;
        Run run(folder, vault);
        QCOMPARE(run.all(), (QVariantMap{{"token", "t-1"}}));
    }

    // Where the key was put is noted beside the store, owner-only. With the keyring silent, a
    // key file that the note says held the key and that is gone costs the store once: it is
    // set aside at that start, and a fresh store works then and after. A key the note puts
    // in the keyring, or no note (a store older than the note, until a start reads its key
    // file), leaves everything as it is.
    void aLostKeyFileWhileTheKeyringIsSilent_data() {
        QTest::addColumn<bool>("keyInKeyring");  // where the first run put its key
        QTest::addColumn<QString>("note");       // "kept", "removed", "removed, then a start"
        QTest::addColumn<bool>("setAside");
        QTest::newRow("note says key file") << false << "kept" << true;
        QTest::newRow("note says keyring") << true << "kept" << false;
        QTest::newRow("no note") << false << "removed" << false;
        QTest::newRow("no note, noted again by a start")
            << false << "removed, then a start" << true;
    }
    void aLostKeyFileWhileTheKeyringIsSilent() {
        QFETCH(bool, keyInKeyring);
        QFETCH(QString, note);
        QFETCH(bool, setAside);
        const QString folder = freshFolder();
        auto vault = std::make_shared<ScriptedVault::Shared>();
        // Decides where the first run puts its key: a working vault takes it, a failing one sends
        // it to the key file.
        vault->down = !keyInKeyring;
        QString dataPath;
        QString keyPath;
        QString notePath;
        {
            Run run(folder, vault);
            QVERIFY(run.write("token", "t-1").ok());
            dataPath = run.store->dataFilePath();
            keyPath = run.store->keyFilePath();
            notePath = run.store->keyPlaceFilePath();
        }
        QCOMPARE(contents(notePath), keyInKeyring ? QByteArray("keyring\n") : QByteArray("file\n"));
        const int ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QCOMPARE(int(QFileInfo(notePath).permissions()) & 0x7077, ownerOnly);
        QCOMPARE(QFile::exists(keyPath), !keyInKeyring);
        if (note != "kept") QVERIFY(QFile::remove(notePath));
        if (note == "removed, then a start") {
            // The vault is still down here, so the key comes from its file, and that start writes
            // the missing note again. This is why this row ends like "note says key file" and not
            // like "no note".
            Run run(folder, vault);
            QCOMPARE(run.all(), (QVariantMap{{"token", "t-1"}}));
        }
        // In the keyring row there is no key file to remove; failing reads alone put the key out
        // of reach.
        if (!keyInKeyring) QVERIFY(QFile::remove(keyPath));
        const QByteArray before = contents(dataPath);
        vault->down = true;
        {
            Run run(folder, vault);
            const auto first = run.call("readAll");
            QCOMPARE(first.kind, ChannelReply::Kind::error);
            if (!setAside) {
                // Without a note naming the key file, the key may still be in the keyring, so the
                // store reports a passing condition and leaves the data alone.
                QCOMPARE(first.error.code, QString("unavailable"));
                QCOMPARE(contents(dataPath), before);
                QVERIFY(setAsideFiles(folder).isEmpty());
                // No replacement key may be made while the old one might come back.
                QVERIFY(!QFile::exists(keyPath));
                return;
            }
            QCOMPARE(first.error.code, QString("damaged"));
            // The message names the missing file, so the reader learns what was lost.
            QVERIFY2(first.error.message.contains("secure_store.key"),
                     qPrintable(first.error.message));
            QVERIFY(!first.error.message.contains("t-1"));
            const QStringList aside = setAsideFiles(folder);
            QCOMPARE(aside.size(), 1);
            QCOMPARE(contents(QDir(folder).filePath(aside.first())), before);
            QVERIFY(run.all().isEmpty());
            QVERIFY(run.write("token", "t-2").ok());
        }
        Run next(folder, vault);
        QCOMPARE(next.all(), (QVariantMap{{"token", "t-2"}}));
        // Still 1: the later start finds the new key file and opens the new data, so nothing more
        // is set aside.
        QCOMPARE(setAsideFiles(folder).size(), 1);
        QCOMPARE(contents(notePath), QByteArray("file\n"));
    }

    // The store goes (the application closes) while it still waits for the keyring: the
    // calls waiting for it are answered with an error and the lost change is logged.
    void callsWaitingForTheKeyAreAnsweredWhenTheStoreGoes() {
        const QString folder = freshFolder();
        auto vault = std::make_shared<ScriptedVault::Shared>();
        vault->silent = true;
        Run run(folder, vault);
        QList<ChannelReply> replies;
        const QString channel = QString::fromLatin1(pazuno::engine::channel::secureStorage);
        run.messenger.invokeMethod(channel, "write", QVariantMap{{"key", "token"}, {"value", "t"}},
                                   [&](const ChannelReply& reply) { replies << reply; });
        run.messenger.invokeMethod(channel, "read", QVariantMap{{"key", "token"}},
                                   [&](const ChannelReply& reply) { replies << reply; });
        // Gives the store a chance to answer, so that the empty list below means it is really
        // waiting.
        QCoreApplication::processEvents();
        QVERIFY(replies.isEmpty());  // waiting for the keyring
        // Has to be announced before the store is deleted, and QtTest fails the test if the
        // warning does not come. It counts 1 because the pending read loses nothing; only the
        // write does.
        QTest::ignoreMessage(QtWarningMsg,
                             "[SecureStore] closed before it was opened: 1 change(s) not saved");
        // Deleting a child takes it off its parent's list, so the context does not delete it
        // again. From here on run.store dangles, which is why the last check builds the path from
        // the folder.
        delete run.store;
        QTRY_COMPARE(replies.size(), 2);
        for (const ChannelReply& reply : replies) {
            QCOMPARE(reply.kind, ChannelReply::Kind::error);
            QCOMPARE(reply.error.code, QString("unavailable"));
            QCOMPARE(reply.error.message, QString("the store closed before it was opened"));
        }
        QVERIFY(!QFile::exists(QDir(folder).filePath("secure_store.bin")));
    }

    // A key file that is there but cannot be used is what the report names, not only the
    // keyring; the sealed file and the key file stay as they are for the user to look at.
    void unusableKeyFileIsNamed_data() {
        QTest::addColumn<bool>("keyringDown");
        QTest::newRow("keyring down") << true;
        QTest::newRow("no keyring") << false;
    }
    void unusableKeyFileIsNamed() {
        QFETCH(bool, keyringDown);
        const QString folder = freshFolder();
        auto vault = std::make_shared<ScriptedVault::Shared>();
        vault->down = true;  // the first run keeps its key in the file
        QString dataPath;
        QString keyPath;
        {
            Run run(folder, vault);
            QVERIFY(run.write("token", "t-1").ok());
            dataPath = run.store->dataFilePath();
            keyPath = run.store->keyFilePath();
        }
        // The file exists but holds 5 bytes, so the store finds it and still can't use it as a
        // key.
        overwrite(keyPath, "short");
        vault->down = keyringDown;
        // Without a vault the key file is the one source for the key, so this row matches "key
        // file damaged" in unreadableFileIsReportedAndSetAside, where the data is set aside.
        Run run(folder, keyringDown ? vault : nullptr);
        const auto reply = run.call("readAll");
        QCOMPARE(reply.kind, ChannelReply::Kind::error);
        QVERIFY2(reply.error.message.contains("secure_store.key"), qPrintable(reply.error.message));
        // With the keyring down the right key may still turn up, so both files must stay as they
        // are. The other row shares just the check that the message names the key file.
        if (keyringDown) {
            QCOMPARE(reply.error.code, QString("unavailable"));
            QVERIFY(QFile::exists(dataPath));
            QCOMPARE(contents(keyPath), QByteArray("short"));
        }
    }
};

PAZUNO_TEST_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
