// The restored start of the whole application, as a shop meets it each morning: the real
// bundle, signed in earlier with the whole catalogue downloaded into its local table (the
// local API with N generated products, 100,000 by default), is ended and started again on
// the same profile several times. Before the starts, with --queued N, N stock additions
// are queued in its local database as an offline stock adjustment queues them (one
// product of the catalogue each, oldest first), so the start counts them and, online,
// the sync engine's first run uploads them; with --offline the local API is taken off
// the network before the starts, so they stay queued.
//
// For each start the program runs with PAZUNO_UI_STALL_LOG=1 (its probe starts as the
// start-up sequence ends, before the root page is set); the bench prints the UI thread's
// waits over 30 ms it wrote up to the first frame of the home page (the till for the
// manager, the dashboard for the administrator) and in the 10 s after it (the page
// settled, the engine's first run, the services' first loads), each with the thread's
// own processor time inside it ("own"; the goal is none over 50 ms), and the wall time
// from the program's start to that first frame.
//
//   bench_restored_start [products] [--administrator] [--queued N] [--offline]
//                        [--starts K] [--platform offscreen|xcb] [--dump] [--hold S]
// (--dump: each start's console output too. --hold S: then the program is ended, its
// database kept aside, and a script written that starts it again on the same profile and
// database under a given command (a profiler); the local API stays up S seconds.)
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

#include "desktop_session.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;

namespace {

int fail(DesktopSession& session, const QString& what) {
    std::fprintf(stderr, "bench_restored_start: %s\n", qPrintable(session.failure(what)));
    return 1;
}

// The program's local database under the profile: the one SQLite file holding the queue.
QString databaseFile(const QString& folder) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3", 16))
            continue;
        sqlite3* db = nullptr;
        bool queue = false;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            queue = sqlite3_prepare_v2(db, R"(SELECT 1 FROM "sync_queue" LIMIT 1)", -1, &statement,
                                       nullptr) == SQLITE_OK;
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        if (queue) return path;
    }
    return {};
}

// Stock additions queued as the offline adjustment queues them, one product of the local
// catalogue each, the oldest first, until `count` operations are pending (a run of the
// sync engine at the last start may have uploaded them). Answers how many are pending.
int queueStockAdditions(const QString& path, int count, int round) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    int pending = 0;
    sqlite3_stmt* counting = nullptr;
    if (sqlite3_prepare_v2(db,
                           R"(SELECT COUNT(*) FROM "sync_queue" WHERE "sync_status" = 'pending')",
                           -1, &counting, nullptr) == SQLITE_OK &&
        sqlite3_step(counting) == SQLITE_ROW)
        pending = sqlite3_column_int(counting, 0);
    sqlite3_finalize(counting);
    QStringList products;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db,
                           R"(SELECT COALESCE("remote_id", "id") FROM "products" )"
                           R"(ORDER BY rowid LIMIT ?)",
                           -1, &read, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(read, 1, count);
        while (sqlite3_step(read) == SQLITE_ROW)
            products << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
    }
    sqlite3_finalize(read);
    int queued = pending;
    const qint64 base = QDateTime::currentSecsSinceEpoch() - count;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", )"
        R"("payload_json", "sync_status") VALUES (?, ?, 'inventory.adjustStock', ?, ?, 'pending'))",
        -1, &insert, nullptr);
    for (int i = pending; insert && i < count && !products.isEmpty(); ++i) {
        const QByteArray operation = QStringLiteral("bench-start-%1-op-%2")
                                         .arg(round)
                                         .arg(i, 5, 10, QLatin1Char('0'))
                                         .toUtf8();
        const QByteArray id = "q-" + operation;
        const QByteArray payload =
            QStringLiteral(R"({"productId":"%1","quantity":1,"reason":"Restocked",)"
                           R"("adjustmentType":"add","type":"add"})")
                .arg(products.at(i % products.size()))
                .toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, operation.constData(), int(operation.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, base + i);
        sqlite3_bind_text(insert, 4, payload.constData(), int(payload.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) == SQLITE_DONE) ++queued;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return queued;
}

// The UI thread's waits the program wrote in `output` ("[UI] busy for N ms (thread time
// M ms)"), as "N/M" each; the longest own time in *longest.
QStringList waitsIn(const QString& output, qint64* longest) {
    static const QRegularExpression wait(
        QStringLiteral("^\\[UI\\] busy for (\\d+) ms \\(thread time (\\d+) ms\\)$"));
    QStringList waits;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = wait.match(line);
        if (!match.hasMatch()) continue;
        waits << match.captured(1) + QLatin1Char('/') + match.captured(2);
        *longest = std::max(*longest, match.captured(2).toLongLong());
    }
    return waits;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int products = 100000;
    int queued = 0;
    int starts = 3;
    bool administrator = false;
    bool offline = false;
    bool dump = false;
    int hold = 0;
    QString platform = QStringLiteral("offscreen");
    const QStringList arguments = app.arguments().mid(1);
    bool usage = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const bool valued = i + 1 < arguments.size();
        if (a == QLatin1String("--administrator"))
            administrator = true;
        else if (a == QLatin1String("--offline"))
            offline = true;
        else if (a == QLatin1String("--dump"))
            dump = true;
        else if (a == QLatin1String("--hold") && valued)
            hold = arguments.at(++i).toInt();
        else if (a == QLatin1String("--queued") && valued)
            queued = arguments.at(++i).toInt();
        else if (a == QLatin1String("--starts") && valued)
            starts = arguments.at(++i).toInt();
        else if (a == QLatin1String("--platform") && valued)
            platform = arguments.at(++i);
        else if (!a.startsWith(QLatin1String("--")))
            products = a.toInt();
        else
            usage = true;
    }
    if (usage || products < 0 || queued < 0 || starts < 1 ||
        (platform != QLatin1String("offscreen") && platform != QLatin1String("xcb"))) {
        std::fprintf(stderr,
                     "usage: bench_restored_start [products] [--administrator] [--queued N] "
                     "[--offline] [--starts K] [--platform offscreen|xcb] [--dump] [--hold S]\n");
        return 2;
    }
    pazuno::test::e2e::SessionOptions options;
    options.environment.insert(QStringLiteral("PAZUNO_UI_STALL_LOG"), QStringLiteral("1"));
    DesktopSession session(options);
    if (!session.available()) {
        std::fprintf(stderr, "bench_restored_start: %s\n", qPrintable(session.unavailableReason()));
        return 2;
    }
    session.api().setExtraArguments({QStringLiteral("--products"), QString::number(products)});
    if (!session.start()) return fail(session, QStringLiteral("start"));

    // Signed in with the keyboard; the home shown.
    const QString first = session.app().waitForAnyRoute(
        {QStringLiteral("/auth/login"), QStringLiteral("/onboarding")}, 60000);
    if (first == QLatin1String("/onboarding"))
        session.keyboard().press(QStringLiteral("Tab space"));
    if (!session.app().waitForRoute(QStringLiteral("/auth/login"), 60000))
        return fail(session, QStringLiteral("no sign-in page"));
    qsizetype mark = session.app().mark();
    session.keyboard().type(
        QString::fromLatin1(administrator ? LocalApi::administrator : LocalApi::manager));
    session.keyboard().press(QStringLiteral("Tab"));
    session.keyboard().type(QString::fromLatin1(LocalApi::password));
    session.keyboard().press(QStringLiteral("Return"));
    const QString home = administrator ? QStringLiteral("/") : QStringLiteral("/sales");
    if (!session.app().waitForRoute(home, 60000, mark))
        return fail(session, QStringLiteral("not signed in"));

    // The catalogue's download: pages of 100 until the request count stops growing.
    const int expectedPages = products / 100;
    int pages = -1;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer still;
    still.start();
    while (clock.elapsed() < 900000) {
        QThread::msleep(250);
        const int now =
            session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/inventory"));
        if (now != pages) {
            pages = now;
            still.restart();
        } else if (pages >= expectedPages && still.elapsed() > 3000) {
            break;
        }
    }
    if (pages < expectedPages) return fail(session, QStringLiteral("the catalogue did not arrive"));
    std::printf("%s, %d generated products downloaded (%d pages)%s\n",
                administrator ? "administrator" : "manager", products, pages,
                offline ? ", starts offline" : "");

    if (offline && !session.api().suspend(10000))
        return fail(session, QStringLiteral("the local API did not go off the network"));
    std::fflush(stdout);

    for (int start = 1; start <= starts; ++start) {
        if (session.app().process().stop(30000) != 0)
            return fail(session, QStringLiteral("the program did not end cleanly"));
        if (queued > 0) {
            const QString database = databaseFile(session.folder());
            if (database.isEmpty()) return fail(session, QStringLiteral("no local database found"));
            const int pending = queueStockAdditions(database, queued, start);
            if (pending != queued)
                return fail(session, QStringLiteral("the queue holds %1 operations").arg(pending));
        }
        QElapsedTimer wall;
        wall.start();
        if (!session.restartApp(platform))
            return fail(session, QStringLiteral("the program did not start again"));
        if (!session.app().waitForRoute(home, 60000))
            return fail(session, QStringLiteral("the session was not restored to its home"));
        const qint64 firstFrame = wall.elapsed();
        const qsizetype shown = session.app().mark();
        QThread::msleep(10000);
        const QString output = session.app().process().output();
        qint64 longestBefore = 0;
        qint64 longestAfter = 0;
        const QStringList before = waitsIn(output.left(shown), &longestBefore);
        const QStringList after = waitsIn(output.mid(shown), &longestAfter);
        std::printf(
            "start %d (%s, %d queued): home's first frame after %lld ms; waits over 30 ms "
            "(wall/own ms) to it: [%s], in the 10 s after: [%s]; longest own %lld ms\n",
            start, qPrintable(platform), queued, static_cast<long long>(firstFrame),
            qPrintable(before.join(QStringLiteral(", "))),
            qPrintable(after.join(QStringLiteral(", "))),
            static_cast<long long>(std::max(longestBefore, longestAfter)));
        if (dump) std::printf("%s\n", qPrintable(output));
        std::fflush(stdout);
    }
    if (hold > 0) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(session.app().process().pid()));
        QByteArray variables;
        if (environ.open(QIODevice::ReadOnly)) variables = environ.readAll();
        QFile command(QStringLiteral("/proc/%1/exe").arg(session.app().process().pid()));
        const QString program = command.symLinkTarget();
        if (session.app().process().stop(30000) != 0)
            return fail(session, QStringLiteral("the program did not end cleanly"));
        const QString database = databaseFile(session.folder());
        if (queued > 0 && queueStockAdditions(database, queued, starts + 1) != queued)
            return fail(session, QStringLiteral("the queue was not written"));
        QString script =
            QStringLiteral("#!/bin/sh\n# usage: start.sh [profiler and its options]\n");
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString file = database + suffix;
            QFile::remove(file + QStringLiteral(".kept"));
            if (QFile::exists(file) && QFile::copy(file, file + QStringLiteral(".kept")))
                script += QStringLiteral("cp '%1.kept' '%1'\n").arg(file);
            else
                script += QStringLiteral("rm -f '%1'\n").arg(file);
        }
        script += QStringLiteral("exec env -i");
        for (const QByteArray& variable : variables.split('\0')) {
            if (variable.isEmpty() || variable.startsWith("QT_QPA_GENERIC_PLUGINS=")) continue;
            script += QStringLiteral(" '%1'").arg(QString::fromLocal8Bit(variable));
        }
        script += QStringLiteral(" \"$@\" '%1'\n").arg(program);
        QFile out(session.folder() + QStringLiteral("/start.sh"));
        if (!out.open(QIODevice::WriteOnly) || out.write(script.toUtf8()) < 0)
            return fail(session, QStringLiteral("the start script was not written"));
        out.close();
        out.setPermissions(out.permissions() | QFile::ExeOwner);
        std::printf("start script: %s (the local API up for %d s)\n", qPrintable(out.fileName()),
                    hold);
        std::fflush(stdout);
        QThread::sleep(hold);
    }
    return 0;
}
