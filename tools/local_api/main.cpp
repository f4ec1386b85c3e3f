// pazuno-local-api: the shop's REST API with a seeded demo shop, for trying the
// application on a machine without a real server. State lives in memory and is gone
// when the server stops. It listens on 127.0.0.1 only: the demo accounts and their
// password must never be reachable from another machine.
//
//   pazuno-local-api [--port N] [--products N] [--hold PATH]...
//
// --hold PATH (below /api/v2, e.g. /inventory) never answers the GET requests of that path:
// each is held with its connection open, as a server that is slow to answer, so what a
// client does while a request waits can be tried.
// The first line printed is "Pazuno local API listening on <base URL>"; then the
// demo accounts and their password. The password is PAZUNO_LOCAL_API_PASSWORD when
// that is set and not empty, else a fresh random one per start. SIGINT and SIGTERM
// stop it cleanly. SIGUSR1 takes it off the network (it stops listening and drops every
// connection, as a server that went away; it prints "Pazuno local API suspended") and
// SIGUSR2 brings it back on the same port with its data and sign-ins intact ("Pazuno
// local API resumed"), so a client's offline work can be tried against it. SIGHUP ends
// every session of the demo accounts and their offline session tokens, as a server whose
// sessions were revoked ("Pazuno local API ended every session"): each client's next
// request, its token refresh and its sync batch are refused.

#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <functional>

#include "support/fake_api_server.h"
#include "support/local_api/local_api.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int number) {
    const char byte = static_cast<char>(number);
    // Only async-signal-safe work here: the event loop reads the pipe and quits.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

QString demoPassword() {
    const QString given = qEnvironmentVariable("PAZUNO_LOCAL_API_PASSWORD");
    if (!given.isEmpty()) return given;
    QByteArray raw(5, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QStringLiteral("demo-") + QString::fromLatin1(raw.toHex());
}

bool isLoopbackName(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pazuno-local-api"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The shop's REST API with a demo shop, on 127.0.0.1 only."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (0: a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption hostOption(
        QStringLiteral("host"), QStringLiteral("Address to listen on; only 127.0.0.1 is accepted."),
        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    QCommandLineOption quietOption(QStringLiteral("quiet"),
                                   QStringLiteral("Do not print a line per request."));
    QCommandLineOption productsOption(
        QStringLiteral("products"),
        QStringLiteral("Add this many generated products to the demo catalogue (a large shop)."),
        QStringLiteral("count"), QStringLiteral("0"));
    QCommandLineOption holdOption(
        QStringLiteral("hold"),
        QStringLiteral("Never answer GET requests of this path (below /api/v2); repeatable."),
        QStringLiteral("path"));
    parser.addOptions({portOption, hostOption, quietOption, productsOption, holdOption});
    parser.process(app);

    if (!isLoopbackName(parser.value(hostOption))) {
        err << "pazuno-local-api: refusing to listen on " << parser.value(hostOption)
            << ": the demo server listens on 127.0.0.1 only.\n";
        return 2;
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "pazuno-local-api: --port must be a number from 0 to 65535.\n";
        return 2;
    }

    bool countOk = false;
    const int extraProducts = parser.value(productsOption).toInt(&countOk);
    if (!countOk || extraProducts < 0 || extraProducts > 1000000) {
        err << "pazuno-local-api: --products must be a number from 0 to 1000000.\n";
        return 2;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        err << "pazuno-local-api: cannot set up signal handling.\n";
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    // The server exists below; the handler reaches it through this pointer.
    pazuno::test::FakeApiServer* listening = nullptr;
    // Ends every session (SIGHUP); set once the demo shop exists.
    std::function<void()> endSessions;
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&listening,
                                                                          &endSessions, &out] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
        if (byte == SIGUSR1 && listening) {
            listening->suspend();
            out << "Pazuno local API suspended" << Qt::endl;
        } else if (byte == SIGUSR2 && listening) {
            const bool back = listening->resume();
            out << (back ? "Pazuno local API resumed" : "Pazuno local API could not resume")
                << Qt::endl;
        } else if (byte == SIGHUP && endSessions) {
            endSessions();
            out << "Pazuno local API ended every session" << Qt::endl;
        } else if (byte != SIGUSR1 && byte != SIGUSR2 && byte != SIGHUP) {
            QCoreApplication::quit();
        }
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    pazuno::test::FakeApiServer server(QStringLiteral("/api/v2"), nullptr,
                                       static_cast<quint16>(port));
    if (!server.isListening()) {
        err << "pazuno-local-api: cannot listen on 127.0.0.1:" << port << ".\n";
        return 1;
    }
    server.setRecording(false);
    listening = &server;
    for (const QString& path : parser.values(holdOption)) {
        if (!path.startsWith(QLatin1Char('/'))) {
            err << "pazuno-local-api: --hold takes a path below the API, such as /inventory.\n";
            return 2;
        }
        pazuno::test::Fault hold;
        hold.hang = true;
        hold.method = "GET";
        server.setFault(path, hold);
    }

    pazuno::test::LocalApiOptions options;
    // The codes a real server would e-mail or send on WhatsApp, so a demo user can type them.
    options.outbox = [&out](const QString& contact, const QString& code) {
        out << "[code] verification code for " << contact << ": " << code << Qt::endl;
    };
    pazuno::test::LocalApi api(server, options);
    const QString password = demoPassword();
    const pazuno::test::DemoShop shop = pazuno::test::seedDemoShop(api, password);
    if (extraProducts > 0) pazuno::test::addGeneratedProducts(api, shop, extraProducts);
    endSessions = [&api, &shop] {
        for (const auto& account : shop.accounts) api.invalidateSessions(account.email);
        api.sync().revokeOfflineTokens();
    };

    if (!parser.isSet(quietOption)) {
        // Method and path only: bodies and headers carry passwords and tokens.
        QObject::connect(&server, &pazuno::test::FakeApiServer::requestReceived, &app,
                         [&out](const pazuno::test::RecordedRequest& request) {
                             out << "[request] " << request.method << ' ' << request.path
                                 << Qt::endl;
                         });
    }

    out << "Pazuno local API listening on " << server.baseUrl().toString() << Qt::endl;
    out << "Demo shop \"Mama Tolu Provisions\". Sign in with one of these accounts:" << Qt::endl;
    for (const auto& account : shop.accounts)
        out << "  " << account.role.leftJustified(12) << ' ' << account.email << Qt::endl;
    out << "The administrator and the manager also work in \"Tolu Pharmacy Yaba\"." << Qt::endl;
    out << "  password     " << password << Qt::endl;
    out << "Data lives in memory and is gone when the server stops (Ctrl+C)." << Qt::endl;

    const int code = app.exec();
    out << "Pazuno local API stopped." << Qt::endl;
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    return code;
}
