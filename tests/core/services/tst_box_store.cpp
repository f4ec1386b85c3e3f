// The box store: JSON boxes kept whole in files, with a backup copy, written
// atomically in the background. Run with "--write-box <folder>" the binary is
// the child process of the interrupted-write test.

#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <iostream>

#include "core/services/storage/box_store.h"
#include "core/utils/memory_release.h"
#include "support/file_size_limit.h"
#include "support/test_environment.h"

using pazuno::Box;
using pazuno::BoxError;
using pazuno::BoxStore;
using pazuno::Json;
namespace test = pazuno::test;

namespace {

// The child may write files of at most this many bytes.
constexpr rlim_t childFileLimit = 64 * 1024;

// One version of the "products" box: count items that all name the version.
Json versionContents(int version, int count) {
    Json items = Json::array();
    const std::string item = "v" + std::to_string(version) + "-0123456789";
    for (int i = 0; i < count; ++i) items.push_back(item);
    Json owned = Json::object();
    owned["version"] = version;
    owned["items"] = std::move(items);
    return owned;
}

// The child: writes a version far larger than its file size limit, then says so.
QCoro::Task<> writeLargeVersion(QString folder) {
    BoxStore store(folder);
    auto box = co_await store.open("products");
    co_await box->put("owned", versionContents(1, 50000));
    std::cout << "written" << std::endl;
    QCoreApplication::quit();
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The permission bits of a file or folder, -1 when it is not there.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

}  // namespace

class TestBoxStore : public QObject {
    Q_OBJECT

    int m_count = 0;
    QString freshFolder() {
        return test::privateRoot() + QStringLiteral("/data/boxes%1").arg(++m_count);
    }

private slots:
    void valuesSurviveARestartInTheirOrder() {
        const QString folder = freshFolder();
        {
            BoxStore store(folder);
            test::await(store.init());
            auto box = test::await(store.open("dashboard"));
            // Every later open shares the same box (the store keeps its own reference).
            for (int again = 0; again < 3; ++again)
                QCOMPARE(test::await(store.open("dashboard")).get(), box.get());
            box->set("zeta", Json::parse("{\"b\": 500, \"a\": 500.0}"));
            box->set("alpha", "text");
            box->set("gone", 1);
            box->erase("gone");
            QVERIFY(box->contains("alpha"));  // seen at once, before the file
            test::await(box->flush());
        }
        BoxStore store(folder);
        auto box = test::await(store.open("dashboard"));
        QCOMPARE(box->keys(), (std::vector<std::string>{"zeta", "alpha"}));
        QCOMPARE(pazuno::json::dump(*box->find("zeta")), std::string("{\"b\":500,\"a\":500.0}"));
        QVERIFY(!box->contains("gone"));
        QCOMPARE(contents(folder + "/dashboard.gs"), contents(folder + "/dashboard.bak"));
    }

    // The file is the box as one compact JSON object, its keys in the order they were first
    // set (a key set again keeps its place), texts escaped, bytes that are not UTF-8 replaced
    // by U+FFFD rather than failing the write; a box emptied is "{}".
    void theFileHoldsTheBoxAsCompactText() {
        const QString folder = freshFolder();
        BoxStore store(folder);
        auto box = test::await(store.open("business"));
        box->set("b", 1);
        box->set("a", Json::parse("{\"x\":[1,2.5,\"say \\\"hi\\\"\"],\"y\":null,\"z\":{}}"));
        box->set("gone", "soon");
        box->set("b", "two");
        box->set("bad", std::string("caf\xC3"));
        box->set("\xC3\xBCml", Json::array());
        box->erase("gone");
        test::await(box->flush());
        const QByteArray expected =
            "{\"b\":\"two\",\"a\":{\"x\":[1,2.5,\"say \\\"hi\\\"\"],\"y\":null,\"z\":{}},"
            "\"bad\":\"caf\xEF\xBF\xBD\",\"\xC3\xBCml\":[]}";
        QCOMPARE(contents(folder + "/business.gs"), expected);
        QCOMPARE(contents(folder + "/business.bak"), expected);
        box->eraseAll();
        test::await(box->flush());
        QCOMPARE(contents(folder + "/business.gs"), QByteArray("{}"));
    }

    // Writing a long box (a saved product list) asks for the memory its text used to be given
    // back; a short one does not.
    void aLongBoxsTextIsGivenBack() {
        const QString folder = freshFolder();
        BoxStore store(folder);
        auto box = test::await(store.open("products"));
        // A release an earlier case asked for has run before the count is read.
        QTRY_VERIFY_WITH_TIMEOUT(!pazuno::memory::releaseDue(),
                                 pazuno::memory::kReleaseDelayMs + 5000);
        const int releases = pazuno::memory::releasesRun();
        test::await(box->put("short", std::string(1000, 'x')));
        QVERIFY(!pazuno::memory::releaseDue());  // the write has ended: it asked for none
        test::await(box->put("long", std::string(pazuno::memory::kBurstBytes, 'x')));
        QVERIFY(pazuno::memory::releaseDue());
        QTRY_VERIFY_WITH_TIMEOUT(pazuno::memory::releasesRun() > releases,
                                 pazuno::memory::kReleaseDelayMs + 5000);
    }

    // Changes made while a write runs go out after it, and the newest wins.
    void laterChangesWinOverEarlierWrites() {
        const QString folder = freshFolder();
        {
            BoxStore store(folder);
            auto box = test::await(store.open("referrals"));
            auto first = box->put("n", 1);
            auto second = box->put("n", 2);
            box->set("n", 3);
            auto third = box->flush();
            test::await(std::move(first));
            test::await(std::move(second));
            test::await(std::move(third));
        }
        BoxStore store(folder);
        QCOMPARE(*test::await(store.open("referrals"))->find("n"), Json(3));
    }

    void damagedFilesFallBack_data() {
        QTest::addColumn<QByteArray>("main");  // "<none>" for no file
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("main damaged") << QByteArray("{\"owned\": 1") << QByteArray("{\"owned\":2}")
                                      << QByteArray("{\"owned\":2}");
        QTest::newRow("main not an object")
            << QByteArray("[1,2]") << QByteArray("{\"owned\":2}") << QByteArray("{\"owned\":2}");
        QTest::newRow("main empty")
            << QByteArray("") << QByteArray("{\"owned\":2}") << QByteArray("{\"owned\":2}");
        QTest::newRow("main missing")
            << QByteArray("<none>") << QByteArray("{\"owned\":2}") << QByteArray("{\"owned\":2}");
        QTest::newRow("both damaged")
            << QByteArray("\x01garbage") << QByteArray("{") << QByteArray("{}");
        QTest::newRow("main good")
            << QByteArray("{\"owned\":1}") << QByteArray("{") << QByteArray("{\"owned\":1}");
    }
    void damagedFilesFallBack() {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, expected);
        const QString folder = freshFolder();
        QVERIFY(QDir().mkpath(folder));
        if (main != "<none>") overwrite(folder + "/business.gs", main);
        overwrite(folder + "/business.bak", backup);
        BoxStore store(folder);
        auto box = test::await(store.open("business"));
        Json all = Json::object();
        for (const auto& key : box->keys()) all[key] = *box->find(key);
        QCOMPARE(all, Json::parse(expected));
        // The next write repairs both files.
        test::await(box->put("owned", 3));
        QCOMPARE(Json::parse(contents(folder + "/business.gs").toStdString()),
                 Json::parse("{\"owned\":3}"));
        QCOMPARE(contents(folder + "/business.bak"), contents(folder + "/business.gs"));
    }

    void refusedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "../products";
        QTest::newRow("sub folder") << "a/b";
        QTest::newRow("upper case") << "Products";
        QTest::newRow("dot") << "products.gs";
    }
    void refusedNames() {
        QFETCH(QString, name);
        BoxStore store(freshFolder());
        QVERIFY_THROWS_EXCEPTION(BoxError, test::await(store.open(name)));
    }

    // The box folder and the box files are the user's alone, also those an older install
    // left readable by others.
    void boxesAreForThisUserOnly_data() {
        QTest::addColumn<bool>("olderInstall");
        QTest::newRow("new install") << false;
        QTest::newRow("older install, readable by all") << true;
    }
    void boxesAreForThisUserOnly() {
        QFETCH(bool, olderInstall);
        const QString folder = freshFolder();
        if (olderInstall) {
            QVERIFY(QDir().mkpath(folder));
            overwrite(folder + "/products.gs", "{\"owned\":1}");
            overwrite(folder + "/products.bak", "{\"owned\":1}");
            for (const QString& path : {folder, folder + "/products.gs", folder + "/products.bak"})
                QCOMPARE(::chmod(QFile::encodeName(path).constData(), path == folder ? 0755 : 0644),
                         0);
        }
        BoxStore store(folder);
        test::await(store.init());
        QCOMPARE(modeOf(folder), 0700);
        if (olderInstall) {
            QCOMPARE(modeOf(folder + "/products.gs"), 0600);
            QCOMPARE(modeOf(folder + "/products.bak"), 0600);
        }
        auto box = test::await(store.open("debts"));
        test::await(box->put("owned", 2));
        QCOMPARE(modeOf(folder + "/debts.gs"), 0600);
        QCOMPARE(modeOf(folder + "/debts.bak"), 0600);
    }

    // A box file nested far too deep for any box of ours is damaged, not a crash: the
    // box falls back to its backup and the next write works.
    void deeplyNestedBoxFileIsDamaged() {
        const QString folder = freshFolder();
        QVERIFY(QDir().mkpath(folder));
        constexpr int depth = 100000;
        QByteArray deep = "{\"owned\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
        overwrite(folder + "/business.gs", deep);
        overwrite(folder + "/business.bak", "{\"owned\":2}");
        BoxStore store(folder);
        auto box = test::await(store.open("business"));
        QCOMPARE(*box->find("owned"), Json(2));
        test::await(box->put("owned", 3));
        QCOMPARE(Json::parse(contents(folder + "/business.gs").toStdString()),
                 Json::parse("{\"owned\":3}"));
    }

    void unusableFolderFailsToOpen() {
        const QString file = freshFolder();
        QDir().mkpath(QFileInfo(file).path());
        overwrite(file, "not a folder");
        BoxStore store(file);
        QVERIFY_THROWS_EXCEPTION(BoxError, test::await(store.init()));
        QVERIFY_THROWS_EXCEPTION(BoxError, test::await(store.open("products")));
    }

    // A write that cannot reach the file is reported to whoever waits for it,
    // the memory copy stays, and a later flush writes it.
    void failedWriteIsReportedAndRetried() {
        const QString folder = freshFolder();
        BoxStore store(folder);
        auto box = test::await(store.open("debts"));
        QVERIFY(QDir().mkpath(folder + "/debts.gs"));  // a folder where the file goes
        QVERIFY_THROWS_EXCEPTION(BoxError, test::await(box->put("owned", 1)));
        QCOMPARE(*box->find("owned"), Json(1));
        QVERIFY(QDir(folder + "/debts.gs").removeRecursively());
        test::await(box->flush());
        QCOMPARE(Json::parse(contents(folder + "/debts.gs").toStdString()),
                 Json::parse("{\"owned\":1}"));
    }

    // A writer that dies in the middle of writing a box: the kernel stops the
    // child with SIGXFSZ once its file grows past the size limit set for it,
    // so the process dies between the first and the last byte of the new
    // content. Both files still hold the previous version, whole.
    void writerKilledMidWriteLeavesThePreviousFile() {
        const QString folder = freshFolder();
        {
            BoxStore store(folder);
            test::await(test::await(store.open("products"))->put("owned", versionContents(0, 10)));
        }
        const QByteArray before = contents(folder + "/products.gs");
        QVERIFY(rlim_t(before.size()) < childFileLimit);

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setChildProcessModifier([] {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            const rlimit fileLimit{childFileLimit, childFileLimit};
            setrlimit(RLIMIT_FSIZE, &fileLimit);
        });
        child.start(QCoreApplication::applicationFilePath(), {"--write-box", folder});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(child.readAllStandardOutput().isEmpty());  // it never finished the write

        QCOMPARE(contents(folder + "/products.gs"), before);
        QCOMPARE(contents(folder + "/products.bak"), before);

        BoxStore store(folder);
        auto box = test::await(store.open("products"));
        QCOMPARE(*box->find("owned"), versionContents(0, 10));
    }

    // A full disk: the write fails (EFBIG past a lowered file size limit, as ENOSPC would),
    // whoever waits for it is told, and the box file and its backup keep the previous
    // version, whole, for the next start. Small and large changes alike: a small one fits in
    // the write buffer and fails only when the buffer goes out.
    void aFullDiskKeepsBothFiles_data() {
        QTest::addColumn<int>("items");
        QTest::newRow("small change") << 200;
        QTest::newRow("large change") << 20000;
    }
    void aFullDiskKeepsBothFiles() {
        QFETCH(int, items);
        const QString folder = freshFolder();
        BoxStore store(folder);
        auto box = test::await(store.open("products"));
        test::await(box->put("owned", versionContents(0, 10)));
        const QByteArray before = contents(folder + "/products.gs");
        QCOMPARE(contents(folder + "/products.bak"), before);
        {
            test::FileSizeLimit limit(rlim_t(before.size()) + 64);
            QVERIFY(limit.active());
            QVERIFY_THROWS_EXCEPTION(BoxError,
                                     test::await(box->put("owned", versionContents(1, items))));
        }
        QCOMPARE(contents(folder + "/products.gs"), before);
        QCOMPARE(contents(folder + "/products.bak"), before);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"products.bak", "products.gs"}));
        BoxStore again(folder);
        QCOMPARE(*test::await(again.open("products"))->find("owned"), versionContents(0, 10));
    }

    // What an interrupted write leaves on disk: a stray temporary file. It is
    // ignored, the previous content is read, and later writes go on.
    void strayTemporaryFileIsIgnored() {
        const QString folder = freshFolder();
        {
            BoxStore store(folder);
            test::await(test::await(store.open("products"))->put("owned", "previous"));
        }
        overwrite(folder + "/products.gs.Xa9Qk2", "{\"owned\": \"half-writ");
        BoxStore store(folder);
        auto box = test::await(store.open("products"));
        QCOMPARE(*box->find("owned"), Json("previous"));
        test::await(box->put("owned", "next"));
        BoxStore again(folder);
        QCOMPARE(*test::await(again.open("products"))->find("owned"), Json("next"));
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--write-box") {
        QCoreApplication app(argc, argv);
        auto writer = writeLargeVersion(QString::fromLocal8Bit(argv[2]));
        return app.exec();
    }
    test::isolateEnvironment();
    QCoreApplication app(argc, argv);
    TestBoxStore tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_box_store.moc"
