// SecureStorageService over a scripted secure store (a FakeChannel that keeps
// a map) and over the real plug-in, with the plain preferences as real INI
// files in the private test folders.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <map>

#include "core/services/storage/plain_preferences.h"
#include "core/services/storage/secure_storage_service.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/secure_store.h"
#include "support/fake_channel.h"
#include "support/test_environment.h"

using pazuno::PlainPreferences;
using pazuno::SecureStorageClient;
using pazuno::SecureStorageService;
using pazuno::engine::ChannelReply;
using pazuno::engine::LocalMessenger;
namespace test = pazuno::test;

namespace {

const QString channelName = QString::fromLatin1(pazuno::engine::channel::secureStorage);

// A secure store that keeps its entries in a map and can be told to fail.
class ScriptedSecureStore {
public:
    // The handlers read entries and the two flags at the time of each call, so a test can change
    // them while a service is running. They capture this object, which therefore has to stay where
    // it is.
    explicit ScriptedSecureStore(LocalMessenger& messenger) : m_channel(messenger, channelName) {
        m_channel.answer("readAll", [this](const QVariant&) {
            if (unreadable)
                return ChannelReply::failure("unavailable", "the keyring did not answer");
            QVariantMap all;
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                all.insert(it.key(), it.value());
            return ChannelReply::success(all);
        });
        m_channel.answer("write", [this](const QVariant& args) {
            if (unreadable || refuseWrites) return ChannelReply::failure("io", "disk full");
            entries.insert(args.toMap().value("key").toString(),
                           args.toMap().value("value").toString());
            return ChannelReply::success();
        });
        m_channel.answer("delete", [this](const QVariant& args) {
            if (unreadable || refuseWrites) return ChannelReply::failure("io", "disk full");
            entries.remove(args.toMap().value("key").toString());
            return ChannelReply::success();
        });
    }
    QMap<QString, QString> entries;
    bool unreadable = false;
    // Leaves readAll working, so a service can load the entries and then fail to save; unreadable
    // blocks all three calls.
    bool refuseWrites = false;

private:
    // Declared last so that it is destroyed first, while the entries its handlers use still exist.
    test::FakeChannel m_channel;
};

// Collects console lines while alive.
class ConsoleCapture {
public:
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture; the
    // static s_lines leads it to the live object. Only one capture can therefore be active at a
    // time. Lines are kept here and not passed on to the previous handler.
    ConsoleCapture() {
        s_lines = &m_lines;
        m_previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
                if (s_lines) s_lines->append(line);
            });
    }
    ~ConsoleCapture() {
        // The old handler is put back first, so no further line reaches the lambda once the list
        // is going away.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    [[nodiscard]] const QStringList& lines() const { return m_lines; }

private:
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Opens another instance on the path, next to the one a service may hold, to write test data or
// look at the result. On failure it prints the reason and returns null, so a test that
// dereferences the result at once needs a path that can be opened.
std::unique_ptr<PlainPreferences> openPreferences(const QString& path) {
    QString error;
    auto preferences = PlainPreferences::open(path, &error);
    if (!preferences) qWarning() << "cannot open preferences:" << error;
    return preferences;
}

// The closure keeps its own copy of the path, so it stays valid when the argument was a temporary,
// as with opener(freshPreferencesPath()).
SecureStorageService::PreferencesOpener opener(const QString& path) {
    return [path](QString* error) { return PlainPreferences::open(path, error); };
}

}  // namespace

class TestSecureStorageService : public QObject {
    Q_OBJECT

    int m_count = 0;
    // Each call gives a new path: the first ends in prefs1/preferences.ini, the next in
    // prefs2/preferences.ini. QtTest uses one object for all slots, so the count runs on across
    // tests and data rows and no two share a file by accident. A test that needs the same file for
    // two services keeps the path in a variable.
    QString freshPreferencesPath() {
        return test::privateRoot() +
               QStringLiteral("/config/prefs%1/preferences.ini").arg(++m_count);
    }

private slots:
    // Start-up: which keys are read from the plain preferences, which are moved
    // into the secure store, which stay; then which writes reach the plain preferences.
    void startAndWriteAcrossTheStores_data() {
        // The expected columns and plainKept describe the state after init(), before anything is
        // written; the last column tells whether a later setString also lands in the plain
        // preferences. plainKept looks at presence alone, not at the value.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("plainValue");   // legacy plain value, "" for none
        QTest::addColumn<QString>("secureValue");  // "" for none
        QTest::addColumn<bool>("secureReadable");
        QTest::addColumn<QString>("expectedMirror");  // "" for none
        QTest::addColumn<bool>("plainKept");          // the plain copy is still there after init
        QTest::addColumn<QString>("expectedSecure");  // "" for none
        QTest::addColumn<bool>("writeReachesPlain");

        // clang-format off
        // Legacy secrets move from the plain preferences into the secure store.
        QTest::newRow("token moved") << "token" << "t-old" << "" << true << "t-old" << false << "t-old" << false;
        // A value already in the secure store beats the plain one, which is dropped without being
        // copied over it: "t-new" stays and "t-old" is gone.
        QTest::newRow("token: secure copy wins") << "token" << "t-old" << "t-new" << true << "t-new" << false << "t-new" << false;
        // With the secure store unreadable the plain value is still served, and it is kept because
        // nothing else holds it. expectedSecure is "" as no copy was made.
        QTest::newRow("token: secure store unreadable") << "token" << "t-old" << "" << false << "t-old" << true << "" << false;
        QTest::newRow("refreshToken moved") << "refreshToken" << "r-1" << "" << true << "r-1" << false << "r-1" << false;
        QTest::newRow("offline_queue_owner moved") << "offline_queue_owner" << "u1|b1" << "" << true << "u1|b1" << false << "u1|b1" << false;
        QTest::newRow("offline_password_ prefix moved") << "offline_password_ada@shop.ng" << "pbkdf2-sha256$100000$c2FsdA==$a2V5" << "" << true
                                                        << "pbkdf2-sha256$100000$c2FsdA==$a2V5" << false << "pbkdf2-sha256$100000$c2FsdA==$a2V5" << false;
        QTest::newRow("offline_session_token_ prefix moved") << "offline_session_token_ada@shop.ng" << "s-1" << "" << true << "s-1" << false << "s-1" << false;
        // Neither mirrored nor migrated: left where it is, not read.
        QTest::newRow("offline_login_failures_ untouched") << "offline_login_failures_ada@shop.ng" << "3" << "" << true << "" << true << "" << false;
        // The plain "dark" is neither shown nor removed: for this key only the secure store
        // counts, as the next row shows.
        QTest::newRow("themeMode in plain ignored") << "themeMode" << "dark" << "" << true << "" << true << "" << false;
        QTest::newRow("themeMode from secure") << "themeMode" << "" << "dark" << true << "dark" << false << "dark" << false;
        // Mirrored settings: read from the plain preferences, the secure store wins.
        QTest::newRow("appLocale from plain") << "appLocale" << "ha" << "" << true << "ha" << true << "" << true;
        // Both copies stay after init(): the secure "en" wins in the mirror, and the plain entry
        // of a mirrored setting is not deleted as a secret's would be.
        QTest::newRow("appLocale: secure copy wins") << "appLocale" << "ha" << "en" << true << "en" << true << "en" << true;
        QTest::newRow("appLocale: secure store unreadable") << "appLocale" << "ha" << "en" << false << "ha" << true << "en" << true;
        // init() does not copy the secure value out to the plain preferences, hence plainKept is
        // false; only a write does that, hence the last true.
        QTest::newRow("app_device_id from secure") << "app_device_id" << "" << "d-1" << true << "d-1" << false << "d-1" << true;
        // This key has no plain copy to fall back on, so getString gives nothing although "{}" is
        // still in the store, untouched.
        QTest::newRow("session key unreadable") << "currentUser" << "" << "{}" << false << "" << false << "{}" << false;
        // clang-format on
    }
    void startAndWriteAcrossTheStores() {
        QFETCH(QString, key);
        QFETCH(QString, plainValue);
        QFETCH(QString, secureValue);
        QFETCH(bool, secureReadable);
        QFETCH(QString, expectedMirror);
        QFETCH(bool, plainKept);
        QFETCH(QString, expectedSecure);
        QFETCH(bool, writeReachesPlain);

        const QString path = freshPreferencesPath();
        if (!plainValue.isEmpty()) QVERIFY(!openPreferences(path)->set(key, plainValue));
        LocalMessenger messenger;
        ScriptedSecureStore secure(messenger);
        if (!secureValue.isEmpty()) secure.entries.insert(key, secureValue);
        secure.unreadable = !secureReadable;

        SecureStorageService service(SecureStorageClient(&messenger), opener(path));
        test::await(service.init());

        QCOMPARE(service.getString(key).value_or(QString()), expectedMirror);
        // value_or turns a missing value into "", so this second check tells an absent key from
        // one holding an empty text.
        QCOMPARE(service.getString(key).has_value(), !expectedMirror.isEmpty());
        // Opened once, before the writes, and used again after them: an instance that is already
        // open has to show what the service's own instance writes later.
        const auto plain = openPreferences(path);
        QCOMPARE(plain->contains(key), plainKept);
        QCOMPARE(secure.entries.value(key), expectedSecure);

        secure.unreadable = false;
        test::await(service.setString(key, "written"));
        QCOMPARE(service.getString(key), std::optional<QString>("written"));
        QCOMPARE(secure.entries.value(key), QString("written"));
        // Comparing the outcome with the flag covers both directions. In the row "token: secure
        // store unreadable" the plain copy is still "t-old" here, not "written", so the flag is
        // false.
        QCOMPARE(plain->value(key) == std::optional<PlainPreferences::Value>(QString("written")),
                 writeReachesPlain);

        // remove clears every copy, a leftover plain copy of a secret included.
        test::await(service.remove(key));
        QVERIFY(!service.getString(key));
        QVERIFY(!secure.entries.contains(key));
        QVERIFY(!plain->contains(key));
    }

    // The plain preferences hold typed values (bool, text, 64-bit integer), while the secure store
    // holds text: after two increments the count is the integer 2 in one and "2" in the other.
    void plainPreferencesKeepTheWrittenType() {
        const QString path = freshPreferencesPath();
        LocalMessenger messenger;
        ScriptedSecureStore secure(messenger);
        SecureStorageService service(SecureStorageClient(&messenger), opener(path));
        test::await(service.init());
        QVERIFY(service.hasPlainPreferences());

        test::await(service.setBool("has_seen_onboarding", true));
        test::await(service.setString("appLocale", "ha"));
        test::await(service.incrementCompletedTransactionsCount());
        test::await(service.incrementCompletedTransactionsCount());
        // Text that looks like a bool, written with setString, must stay text; it is checked as
        // QString("true") below, apart from the real bool true.
        test::await(service.setString("languagePromptAnswered", "true"));

        const auto plain = openPreferences(path);
        using Value = std::optional<PlainPreferences::Value>;
        QCOMPARE(plain->value("has_seen_onboarding"), Value(true));
        QCOMPARE(plain->value("appLocale"), Value(QString("ha")));
        QCOMPARE(plain->value("pazuno_completed_tx_count"), Value(qint64(2)));
        QCOMPARE(plain->value("languagePromptAnswered"), Value(QString("true")));
        QCOMPARE(secure.entries.value("pazuno_completed_tx_count"), QString("2"));

        // A new run reads every mirrored key back from the plain preferences, as text.
        LocalMessenger nextMessenger;
        // This store is empty, so whatever the second service finds can only have come from the
        // plain preferences.
        ScriptedSecureStore emptySecure(nextMessenger);
        SecureStorageService next(SecureStorageClient(&nextMessenger), opener(path));
        test::await(next.init());
        QCOMPARE(next.getBool("has_seen_onboarding"), std::optional<bool>(true));
        QCOMPARE(next.completedTransactionsCount(), 2);
        QCOMPARE(next.getString("appLocale"), std::optional<QString>("ha"));
    }

    // The plain preferences and their folder are the user's alone, whether the file is new
    // or was left readable by others by an older install.
    void plainPreferencesAreOwnerOnly_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("file readable by others") << true;
    }
    void plainPreferencesAreOwnerOnly() {
        QFETCH(bool, existing);
        const QString path = freshPreferencesPath();
        const QString folder = QFileInfo(path).absolutePath();
        if (existing) {
            QVERIFY(QDir().mkpath(folder));
            // Qt's permission flags use one hex digit each for owner, user, group and others:
            // 0x7755 lets group and others list and enter the folder, and 0x6644 lets them read
            // the file.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Written by hand in the stored form, where a type name precedes the value: text:ha is
            // read back as the text "ha" at the end.
            file.write("[General]\nappLocale=text:ha\n");
            file.close();
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6644)));
        }
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
        auto preferences = openPreferences(path);
        QVERIFY(preferences);
        QCOMPARE(preferences->set("has_seen_onboarding", true), std::nullopt);
        QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        QVERIFY(QFileInfo(path).permissions().testFlag(QFileDevice::WriteOwner));
        QCOMPARE(openPreferences(path)->value("has_seen_onboarding"),
                 std::optional<PlainPreferences::Value>(true));
        // Tightening the permissions must not cost the old contents: appLocale is still there
        // after has_seen_onboarding was added.
        if (existing)
            QCOMPARE(openPreferences(path)->value("appLocale"),
                     std::optional<PlainPreferences::Value>(QString("ha")));
    }

    // One failed write is reported once: the writes after it report their own outcome,
    // and the change that failed goes out with the next one that succeeds.
    void plainPreferencesRecoverAfterAFailedWrite() {
        const QString path = freshPreferencesPath();
        auto plain = openPreferences(path);
        QVERIFY(plain);
        QCOMPARE(plain->set("first", qint64(1)), std::nullopt);
        // A folder where the file should be: the next write cannot replace it.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(plain->set("second", qint64(2)).has_value());
        QVERIFY(QDir().rmdir(path));
        QCOMPARE(plain->set("third", qint64(3)), std::nullopt);
        QCOMPARE(plain->remove("first"), std::nullopt);

        const auto reread = openPreferences(path);
        using Value = std::optional<PlainPreferences::Value>;
        // Absent because remove("first") ran once the folder was out of the way; second is 2
        // although its own set returned an error.
        QCOMPARE(reread->value("first"), Value());
        QCOMPARE(reread->value("second"), Value(qint64(2)));
        QCOMPARE(reread->value("third"), Value(qint64(3)));
    }

    void typedReads_data() {
        // "<absent>" is a marker and not stored: it leaves the key out of the store altogether. In
        // asInt, -1 likewise means no value, so a row with a stored -1 could not be told from a
        // missing one.
        QTest::addColumn<QString>("stored");  // "<absent>" for none
        QTest::addColumn<QString>("asString");
        QTest::addColumn<int>("asBool");    // -1 none, 0 false, 1 true
        QTest::addColumn<qint64>("asInt");  // -1 none
        QTest::newRow("absent") << "<absent>"
                                << "" << -1 << qint64(-1);
        QTest::newRow("true") << "true"
                              << "true" << 1 << qint64(-1);
        QTest::newRow("false") << "false"
                               << "false" << 0 << qint64(-1);
        // Present text other than an exact lower-case "true" reads as false, not as missing; "42"
        // is therefore false as a bool and 42 as an integer, and "4x" gives no integer at all.
        QTest::newRow("other text is false") << "yes"
                                             << "yes" << 0 << qint64(-1);
        QTest::newRow("TRUE is not true") << "TRUE"
                                          << "TRUE" << 0 << qint64(-1);
        QTest::newRow("number") << "42"
                                << "42" << 0 << qint64(42);
        QTest::newRow("not a number") << "abc"
                                      << "abc" << 0 << qint64(-1);
        QTest::newRow("number with text") << "4x"
                                          << "4x" << 0 << qint64(-1);
    }
    void typedReads() {
        QFETCH(QString, stored);
        QFETCH(QString, asString);
        QFETCH(int, asBool);
        QFETCH(qint64, asInt);
        LocalMessenger messenger;
        ScriptedSecureStore secure(messenger);
        if (stored != "<absent>") secure.entries.insert("k", stored);
        SecureStorageService service(SecureStorageClient(&messenger),
                                     opener(freshPreferencesPath()));
        test::await(service.init());
        QCOMPARE(service.getString("k").value_or(QString()), asString);
        QCOMPARE(service.getBool("k").has_value(), asBool >= 0);
        if (asBool >= 0) QCOMPARE(*service.getBool("k"), asBool == 1);
        QCOMPARE(service.getInt("k").value_or(-1), asInt);
    }

    // "abc" counts as 0, so the first increment writes "1" over it and does not fail. A false bool
    // is saved as the text "false", not by removing the key.
    void counterStartsAtZeroOverAnUnreadableValue() {
        LocalMessenger messenger;
        ScriptedSecureStore secure(messenger);
        secure.entries.insert("pazuno_completed_tx_count", "abc");
        SecureStorageService service(SecureStorageClient(&messenger),
                                     opener(freshPreferencesPath()));
        test::await(service.init());
        QCOMPARE(service.completedTransactionsCount(), 0);
        test::await(service.incrementCompletedTransactionsCount());
        QCOMPARE(service.getString("pazuno_completed_tx_count"), std::optional<QString>("1"));
        test::await(service.setBool("pazuno_hide_amounts", false));
        QCOMPARE(service.getString("pazuno_hide_amounts"), std::optional<QString>("false"));
        QCOMPARE(secure.entries.value("pazuno_hide_amounts"), QString("false"));
    }

    // Two writes of one key reach the store one after the other, in call order,
    // while the mirror shows the later value at once.
    void writesOfOneKeyPersistInOrder() {
        LocalMessenger messenger;
        QObject context;
        QStringList events;
        std::map<int, pazuno::engine::MethodResponder> held;
        int next = 0;
        messenger.setMethodHandler(channelName, [&](const pazuno::engine::MethodCall& call,
                                                    pazuno::engine::MethodResponder responder) {
            // readAll is answered at once so that init() can finish; what follows is a write, as
            // setString is the only storing call the test makes after that.
            if (call.method == "readAll") return responder.success(QVariantMap{});
            const QString value = call.arguments.toMap().value("value").toString();
            // If both writes were sent together, "arrive 2" would be logged before "answer 1",
            // since an answer only comes from a later turn of the event loop.
            events << "arrive " + value;
            const int id = next++;
            held.emplace(id, std::move(responder));
            // Answer from a later turn of the event loop.
            QMetaObject::invokeMethod(
                &context,
                [&, id, value] {
                    events << "answer " + value;
                    held.at(id).success();
                    held.erase(id);
                },
                Qt::QueuedConnection);
        });
        SecureStorageService service(SecureStorageClient(&messenger),
                                     opener(freshPreferencesPath()));
        test::await(service.init());

        auto first = service.setString("token", "1");
        auto second = service.setString("token", "2");
        QCOMPARE(service.getString("token"), std::optional<QString>("2"));
        test::await(std::move(first));
        test::await(std::move(second));
        QCOMPARE(events, (QStringList{"arrive 1", "answer 1", "arrive 2", "answer 2"}));
        // The handler refers to locals that are destroyed before the messenger, which was declared
        // first; it is removed while they still exist.
        messenger.setMethodHandler(channelName, nullptr);
    }

    // Refusing stores never fail the caller; the console names the key, never the value.
    void failingStoresAreReportedWithoutValues() {
        const QString blocked = test::privateRoot() + QStringLiteral("/config/blocked.ini");
        QVERIFY(QDir().mkpath(blocked));  // a folder where the file should be: it cannot be opened
        LocalMessenger messenger;
        ScriptedSecureStore secure(messenger);
        secure.entries.insert("currentUser", "{\"uid\":\"u-7\"}");
        // Installed before the service exists, so that the error from opening the preferences is
        // caught too.
        ConsoleCapture console;
        SecureStorageService service(SecureStorageClient(&messenger), opener(blocked));
        test::await(service.init());
        QVERIFY(!service.hasPlainPreferences());
        QCOMPARE(service.getString("currentUser"), std::optional<QString>("{\"uid\":\"u-7\"}"));

        // Switched on only after init(), so the stored session was read and the later writes alone
        // fail.
        secure.refuseWrites = true;
        test::await(service.setString("token", "tok-SECRET-1"));
        test::await(service.setString("appLocale", "ha"));
        test::await(service.remove("currentUser"));
        // The mirror keeps what was written for the rest of the run.
        QCOMPARE(service.getString("token"), std::optional<QString>("tok-SECRET-1"));
        QVERIFY(!secure.entries.contains("token"));

        const QStringList expected{
            "[SecureStorage] Preferences init error: ",
            "[SecureStorage] Keychain write(token) failed: io: disk full",
            "[SecureStorage] Keychain write(appLocale) failed: io: disk full",
            "[SecureStorage] Keychain delete(currentUser) failed: io: disk full",
        };
        // The size check rules out extra lines, so a failed write is reported once and the missing
        // preferences are not reported again. startsWith is used since the opening error goes on
        // with a text of its own.
        QCOMPARE(console.lines().size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(console.lines().at(i).startsWith(expected.at(i)),
                     qPrintable(console.lines().at(i)));
        for (const QString& line : console.lines()) {
            QVERIFY(!line.contains("tok-SECRET-1"));
            QVERIFY(!line.contains("u-7"));
        }
    }

    // Reading works but the copy into the secure store is refused. The plain entry is then the
    // only copy, so deleting it would lose the value; it is still served in this run.
    void failedMigrationKeepsThePlainCopy() {
        const QString path = freshPreferencesPath();
        QVERIFY(!openPreferences(path)->set("refreshToken", "r-legacy"));
        LocalMessenger messenger;
        ScriptedSecureStore secure(messenger);
        secure.refuseWrites = true;
        ConsoleCapture console;
        SecureStorageService service(SecureStorageClient(&messenger), opener(path));
        test::await(service.init());
        QCOMPARE(service.getString("refreshToken"), std::optional<QString>("r-legacy"));
        QVERIFY(openPreferences(path)->contains("refreshToken"));
        // The whole list is compared: one line, giving the reason but neither the key nor the
        // value.
        QCOMPARE(
            console.lines(),
            (QStringList{
                "[SecureStorage] Keychain migration of a stored value failed (io: disk full)."}));
    }

    // Whether the secure store was read is told apart from a store that holds nothing: with
    // the real plug-in, a store whose key is lost (its sealed file is set aside) is not read,
    // where a new empty one is; and so is a store that does not answer.
    void aStoreThatCannotBeReadIsToldApartFromAnEmptyOne() {
        const QString folder = test::privateRoot() + QStringLiteral("/data/secure-lost-key");
        const QString path = freshPreferencesPath();
        // Each call is like a restart: new messenger, store and service over the same folder and
        // preferences path. The store belongs to context and the service is declared last, so
        // teardown goes service, store, messenger.
        auto run = [&](auto&& body) {
            LocalMessenger messenger;
            QObject context;
            pazuno::plugins::secure_storage::SecureStore::Options options;
            options.folder = folder;
            auto* store =
                new pazuno::plugins::secure_storage::SecureStore(std::move(options), &context);
            pazuno::plugins::secure_storage::attachSecureStore(messenger, store, store);
            SecureStorageService service(SecureStorageClient(&messenger), opener(path));
            // False until init() has read the store. A failed check here or in a body returns from
            // that lambda alone.
            QVERIFY(!service.secureStoreRead());
            test::await(service.init());
            body(service);
        };
        run([&](SecureStorageService& service) {
            QVERIFY(service.secureStoreRead());
            QVERIFY(!service.getString("offline_queue_owner"));
            test::await(service.setString("offline_queue_owner", "u9|b9"));
        });
        run([&](SecureStorageService& service) {
            QVERIFY(service.secureStoreRead());
            QCOMPARE(service.getString("offline_queue_owner"), std::optional<QString>("u9|b9"));
        });
        // Only the key file goes; the sealed entries were written with it, and the next run cannot
        // read them.
        QVERIFY(QFile::remove(QDir(folder).filePath(
            QString::fromLatin1(pazuno::plugins::secure_storage::keyFileName))));
        run([&](SecureStorageService& service) {
            QVERIFY(!service.secureStoreRead());
            QVERIFY(!service.getString("offline_queue_owner"));
        });

        LocalMessenger messenger;
        ScriptedSecureStore silent(messenger);
        silent.unreadable = true;
        SecureStorageService service(SecureStorageClient(&messenger), opener(path));
        test::await(service.init());
        QVERIFY(!service.secureStoreRead());
    }

    // With the real plug-in: after the session is written, and a legacy plain
    // token moved, no file anywhere in the user's folders holds either in the clear.
    void tokensNeverReachAFileInTheClear() {
        const QString legacy = QStringLiteral("legacy-TOKEN-6c1f0b");
        const QString token = QStringLiteral("fresh-TOKEN-93ad2e");
        const QString path = freshPreferencesPath();
        // Puts the legacy token in the clear first, so the search at the end also covers its
        // removal from the plain file.
        QVERIFY(!openPreferences(path)->set("token", legacy));
        QVERIFY(!openPreferences(path)->set("appLocale", "en"));

        auto run = [&](auto&& body) {
            LocalMessenger messenger;
            QObject context;
            pazuno::plugins::secure_storage::SecureStore::Options options;
            options.folder = test::privateRoot() + QStringLiteral("/data/secure");
            auto* store =
                new pazuno::plugins::secure_storage::SecureStore(std::move(options), &context);
            pazuno::plugins::secure_storage::attachSecureStore(messenger, store, store);
            SecureStorageService service(SecureStorageClient(&messenger), opener(path));
            test::await(service.init());
            body(service);
        };
        run([&](SecureStorageService& service) {
            QCOMPARE(service.getString("token"), std::optional<QString>(legacy));
            test::await(service.setString("token", token));
            // Contains the token as its first part, so the search for the token finds this value
            // too.
            test::await(service.setString("refreshToken", token + "-refresh"));
            test::await(service.setString("appLocale", "ha"));
        });
        // A second run reads values back, which shows that they were saved; without it, the search
        // could pass because nothing was written.
        run([&](SecureStorageService& service) {
            QCOMPARE(service.getString("token"), std::optional<QString>(token));
            QCOMPARE(service.getString("appLocale"), std::optional<QString>("ha"));
        });

        int files = 0;
        // Walks the whole private root, hidden and system files included, so temporary or
        // set-aside files are searched as well.
        QDirIterator it(test::privateRoot(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = file.readAll();
            ++files;
            for (const QString& secret : {legacy, token}) {
                // The raw UTF-16 bytes of the string, two per code unit: the 19 characters of the
                // legacy token give 38 bytes. It catches a copy saved in Qt's own string form,
                // which the UTF-8 search would miss.
                const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()),
                                       secret.size() * 2);
                QVERIFY2(!bytes.contains(secret.toUtf8()) && !bytes.contains(utf16),
                         qPrintable(file.fileName()));
            }
        }
        // Without a minimum the test would also pass when the walk found no files.
        QVERIFY(files >= 3);  // the preferences, the sealed store and its key file at least
    }
};

PAZUNO_TEST_MAIN(TestSecureStorageService)
#include "tst_secure_storage_service.moc"
