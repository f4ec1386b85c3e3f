// pazuno-local-api as a user runs it: started as its own process, its printed address
// and accounts read back, then the application's own REST client and sign-in request
// talk to it: every demo account signs in, lists the catalogue and the sales, a sale
// uploaded through the sync batch appears in the sales list once, under its server id,
// however often it is sent, the first open is accepted, and a forgotten password is
// reset with the code the server prints.

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/telemetry/attribution_repository.h"
#include "features/auth/repo/auth_repo.h"
#include "support/test_environment.h"

using namespace pazuno;
using pazuno::test::await;

namespace {

// What the tests need to know about the running server. It is read once from the server's output
// and then used by every test that signs in or sends requests.
struct Started {
    QString baseUrl;
    QString password;
    QMap<QString, QString> accounts;  // role -> e-mail
};

// Reads what the server prints at start (address first, password last).
Started readBanner(QProcess& process) {
    QByteArray seen;
    Started out;
    // The patterns are anchored at both ends, so a line counts only if it matches as a whole;
    // other output is passed over.
    const QRegularExpression address(QStringLiteral(R"(^Pazuno local API listening on (\S+)$)"));
    const QRegularExpression account(QStringLiteral(R"(^  (admin|manager|salesperson)\s+(\S+)$)"));
    const QRegularExpression password(QStringLiteral(R"(^  password\s+(\S+)$)"));
    QElapsedTimer timer;
    timer.start();
    // The password is printed last, so once it is there the address and accounts have been read
    // too. After ten seconds, or if the process ends, whatever was found is returned, and the
    // checks in initTestCase() then fail on the missing parts.
    while (out.password.isEmpty() && timer.elapsed() < 10'000) {
        // Lines already buffered are taken before waiting, because waitForReadyRead() reports new
        // data only. A wait that runs out after 200 ms is no failure while the process is still
        // running.
        if (!process.canReadLine() && !process.waitForReadyRead(200)) {
            if (process.state() != QProcess::Running) break;
            continue;
        }
        while (process.canReadLine()) {
            // readLine() keeps the newline at the end, and chopped(1) removes it before the line
            // is matched.
            const QString line = QString::fromUtf8(process.readLine()).chopped(1);
            if (auto m = address.match(line); m.hasMatch()) out.baseUrl = m.captured(1);
            if (auto m = account.match(line); m.hasMatch())
                out.accounts.insert(m.captured(1), m.captured(2));
            if (auto m = password.match(line); m.hasMatch()) out.password = m.captured(1);
        }
    }
    return out;
}

}  // namespace

// One server process serves the whole run, started in initTestCase() and stopped in
// cleanupTestCase(), so what one test changes is still there for the next. The uploaded sale stays
// in the list, and the reset test leaves the manager with another password. Each test that talks
// to the server builds a fresh client with startClient().
class TestLocalApiProcess : public QObject {
    Q_OBJECT

    QProcess process;
    Started server;

    // Sets up a client as if the application had just started: empty registry, refresh state
    // reset, empty storage. The storage comes back as a bare pointer that the caller owns, and
    // each test puts it into a unique_ptr at once, so it is freed even when a check returns early.
    void startClient(pazuno::test::RegisteredStorage*& storage) {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        storage = new pazuno::test::RegisteredStorage(QMap<QString, QString>{});
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // The production settings are kept except for the address, which must be replaced before
        // the ApiClient is built from them.
        config.baseUrl = server.baseUrl;
        registry().put<ApiClient>(std::make_shared<ApiClient>(config));
    }

private slots:
    void initTestCase() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A password set in the developer's own environment would be passed on to the server, and
        // the test wants the one it makes up itself.
        env.remove(QStringLiteral("PAZUNO_LOCAL_API_PASSWORD"));
        process.setProcessEnvironment(env);
        // Keeps the error output apart, so that it cannot mix with the lines readBanner() parses.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(PAZUNO_LOCAL_API_EXE), {QStringLiteral("--quiet")});
        // This says only that the process exists. Waiting until it listens is left to
        // readBanner(), which returns once the address and the password are printed.
        QVERIFY(process.waitForStarted(5000));
        server = readBanner(process);
        QVERIFY2(server.baseUrl.startsWith(QLatin1String("http://127.0.0.1:")),
                 qPrintable(server.baseUrl));
        QVERIFY(server.baseUrl.endsWith(QLatin1String("/api/v2")));
        // One account for each of the three roles. They are stored by role, so a role printed
        // twice would not make up for a missing one.
        QCOMPARE(server.accounts.size(), 3);
        // A fresh password per start when none is given: nothing built in.
        QVERIFY(server.password.size() >= 10);
    }

    void cleanupTestCase() {
        registry().clear();
        // If the process has already ended, there is nothing to stop and the checks on a clean
        // exit are passed over.
        if (process.state() == QProcess::Running) {
            process.terminate();  // SIGTERM
            QVERIFY(process.waitForFinished(5000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            // Being told to stop must count as an ordinary end: exit code 0 and the closing line,
            // not death by the signal.
            QCOMPARE(process.exitCode(), 0);
            QVERIFY(process.readAllStandardOutput().contains("Pazuno local API stopped."));
        }
    }

    void everyDemoAccountSignsInAndSeesTheShop_data() {
        // The role is used twice: as the key to the printed account, and as the role the server
        // must answer after sign-in.
        QTest::addColumn<QString>("role");
        QTest::newRow("administrator") << "admin";
        QTest::newRow("manager") << "manager";
        QTest::newRow("salesperson") << "salesperson";
    }
    void everyDemoAccountSignsInAndSeesTheShop() {
        QFETCH(QString, role);
        pazuno::test::RegisteredStorage* storage = nullptr;
        startClient(storage);
        std::unique_ptr<pazuno::test::RegisteredStorage> owned(storage);
        AuthRepository repo;
        const auto signedIn =
            await(repo.login({server.accounts.value(role), server.password, QStringLiteral("dev-1"),
                              QStringLiteral("till"), QStringLiteral("Linux"),
                              QStringLiteral("Pazuno Desktop App")}));
        QVERIFY(signedIn.isSuccess());
        const AuthResponse answer = *signedIn.valueOrNull();
        QVERIFY(answer.user);
        QCOMPARE(answer.user->role, role);
        QVERIFY(answer.business && answer.business->name);
        QVERIFY(answer.token && !answer.token->isEmpty());
        // The repository stores nothing; the session controller stores the answered token.
        await(storage->service().setString(QStringLiteral("token"), *answer.token));

        // These requests rely on the token stored just above, where the test does the session
        // controller's part.
        ApiClient& api = registry().find<ApiClient>();
        const ApiResponse products = await(api.get(
            QStringLiteral("/inventory"), {{QStringLiteral("limit"), QStringLiteral("100")}}));
        // "total" is the size of the whole catalogue, so it does not depend on how many products
        // the page holds.
        QCOMPARE(products.data["data"]["total"], Json(32));
        const ApiResponse sales = await(api.get(QStringLiteral("/sales")));
        // A lower bound and not an exact count, because the process is shared and another test
        // adds a sale to it.
        QVERIFY(sales.data["data"]["total"].get<int>() >= 6);
        const auto profile = await(repo.getProfile());
        QVERIFY(profile.isSuccess());
        // Links the two answers: the profile read with the stored token must belong to the user
        // who just signed in.
        QCOMPARE(profile.valueOrNull()->uid, answer.user->uid);
        registry().clear();
    }

    // Sends one batch twice and watches three things: the verdict, the number of times the sale is
    // listed, and the stock.
    void aSyncedSaleAppearsOnceUnderItsServerId() {
        pazuno::test::RegisteredStorage* storage = nullptr;
        startClient(storage);
        std::unique_ptr<pazuno::test::RegisteredStorage> owned(storage);
        AuthRepository repo;
        // The four device fields are left empty here, and sign-in must work without them.
        const auto signedIn = await(repo.login(
            {server.accounts.value(QStringLiteral("salesperson")), server.password, {}, {}, {}, {}}));
        QVERIFY(signedIn.isSuccess() && signedIn.valueOrNull()->token);
        await(storage->service().setString(QStringLiteral("token"), *signedIn.valueOrNull()->token));
        ApiClient& api = registry().find<ApiClient>();
        const ApiResponse found = await(api.get(
            QStringLiteral("/inventory"), {{QStringLiteral("search"), QStringLiteral("Indomie")}}));
        const Json product = found.data["data"]["items"].at(0);
        // The stock before the sale, to be compared once both uploads are done.
        const qint64 stock = product["quantity"].get<qint64>();

        const ApiResponse session = await(api.post(QStringLiteral("/auth/offline-session")));
        const std::string offline = session.data["data"]["offlineToken"];
        // Made once, outside the batch calls: both uploads must carry the same id, since that is
        // how the server knows the second as a repeat.
        const QString operationId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Json operation = Json::object();
        operation["operationId"] = operationId.toStdString();
        operation["type"] = "sale.create";
        // One minute in the past, like a sale made offline and uploaded a little later.
        operation["clientTimestamp"] =
            QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs).toStdString();
        // The 40 in "quantity" is what must leave the stock, as the last check shows; the unit and
        // its quantity of 1 do not multiply it.
        operation["payload"] = Json{{"items", Json::array({Json{{"productId", product["id"]},
                                                                {"quantity", 40},
                                                                {"unit", "Carton"},
                                                                {"unitQuantity", 1}}})},
                                    {"paymentMethod", "cash"}};
        const Json body = Json{{"offlineToken", offline}, {"operations", Json::array({operation})}};

        // Counts the matches instead of stopping at the first, so a sale stored twice gives 2. The
        // limit of 100 leaves room for the new sale beside the seeded ones on one page.
        auto countInList = [&](const std::string& id) {
            const ApiResponse list = await(api.get(
                QStringLiteral("/sales"), {{QStringLiteral("limit"), QStringLiteral("100")}}));
            int n = 0;
            for (const Json& sale : list.data["data"]["items"]) n += sale["id"] == Json(id);
            return n;
        };
        const ApiResponse first = await(api.post(QStringLiteral("/sync/batch"), body));
        const Json verdict = first.data["data"]["results"].at(0);
        QCOMPARE(verdict["status"], Json("applied"));
        const std::string serverId = verdict["serverId"];
        QCOMPARE(countInList(serverId), 1);

        const ApiResponse again = await(api.post(QStringLiteral("/sync/batch"), body));
        QCOMPARE(again.data["data"]["results"].at(0)["status"], Json("duplicate"));
        // The repeat must name the sale made the first time, so a client that missed the first
        // answer still learns the server id.
        QCOMPARE(again.data["data"]["results"].at(0)["serverId"], Json(serverId));
        QCOMPARE(countInList(serverId), 1);

        const ApiResponse after =
            await(api.get(QStringLiteral("/inventory/") + QString::fromStdString(product["id"])));
        // Reduced once. Had the repeat been applied as well, the stock would be down by 80.
        QCOMPARE(after.data["data"]["quantity"].get<qint64>(), stock - 40);
        registry().clear();
    }

    // Nobody signs in here: a first open is reported before there is an account, so the server
    // must accept it without a session.
    void theFirstOpenIsAccepted() {
        pazuno::test::RegisteredStorage* storage = nullptr;
        startClient(storage);
        std::unique_ptr<pazuno::test::RegisteredStorage> owned(storage);
        InstallReport report;
        report.installId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        report.appVersion = QStringLiteral("2.12.0");
        const Result<> recorded = await(AttributionRepository().recordInstall(report));
        // QVERIFY2 reads its message even on success: only a failure has one.
        const QString why = recorded.isSuccess() ? QString() : recorded.failureOrNull()->message();
        QVERIFY2(recorded.isSuccess(), qPrintable(why));
        registry().clear();
    }

    // The codes a real server would e-mail are printed, one line each, as they are sent.
    void aForgottenPasswordIsResetWithThePrintedCode() {
        pazuno::test::RegisteredStorage* storage = nullptr;
        startClient(storage);
        std::unique_ptr<pazuno::test::RegisteredStorage> owned(storage);
        const QString email = server.accounts.value(QStringLiteral("manager"));
        AuthRepository repo;
        // Empties what was printed so far, so the code found below can only come from the request
        // that follows.
        process.readAllStandardOutput();
        const Result<QString> sent = await(repo.forgotPassword(email));
        QVERIFY(sent.isSuccess());

        const QRegularExpression printed(
            QStringLiteral(R"(^\[code\] verification code for (\S+): (\d{6})$)"));
        QString code;
        QElapsedTimer timer;
        timer.start();
        // Gives the server five seconds to print the code. Lines for other addresses or of another
        // form are skipped, and a wait without news just goes round again until the time is up.
        while (code.isEmpty() && timer.elapsed() < 5000) {
            if (!process.canReadLine() && !process.waitForReadyRead(200)) continue;
            while (process.canReadLine()) {
                const auto m = printed.match(QString::fromUtf8(process.readLine()).chopped(1));
                // The address is compared in lower case, the form in which the server prints it.
                if (m.hasMatch() && m.captured(1) == email.toLower()) code = m.captured(2);
            }
        }
        QVERIFY2(!code.isEmpty(), "no code was printed");

        const QString password = QStringLiteral("Fresh-Start-9");
        const Result<QString> reset = await(repo.resetPassword(email, code, password));
        QVERIFY(reset.isSuccess());
        QCOMPARE(*reset.valueOrNull(), QStringLiteral("Password reset successfully."));
        // Both halves matter: the new password opens the account, and the printed one no longer
        // does. The change lasts as long as the process, so a test added after this one cannot
        // sign the manager in with server.password.
        QVERIFY(await(repo.login({email, password, {}, {}, {}, {}})).isSuccess());
        QVERIFY(!await(repo.login({email, server.password, {}, {}, {}, {}})).isSuccess());
        registry().clear();
    }

    void refusesEveryAddressButLoopback() {
        // A second process of its own, so the shared server keeps running undisturbed.
        QProcess other;
        other.start(QStringLiteral(PAZUNO_LOCAL_API_EXE),
                    {QStringLiteral("--host"), QStringLiteral("0.0.0.0")});
        QVERIFY(other.waitForFinished(5000));
        // The exit code and the message are both checked, so that a failure to start for some
        // other reason does not pass for the refusal.
        QCOMPARE(other.exitCode(), 2);
        QVERIFY(other.readAllStandardError().contains("127.0.0.1 only"));
    }
};

PAZUNO_TEST_MAIN(TestLocalApiProcess)
#include "tst_local_api_process.moc"
