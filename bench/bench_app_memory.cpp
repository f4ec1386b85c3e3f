// The whole application's memory with a large catalogue: the real bundle against the local
// API seeded with extra products (100,000 by default). A person signs in with the keyboard
// on a virtual X server; the catalogue downloads into the local table; a search is typed
// into the till (its first search builds the till's in-memory search index over the local
// catalogue); five sales are made from the keyboard (a SKU and Enter, Ctrl+Enter, the
// recorded sale's page, Alt+Left back to the till), each with its figure; then the
// inventory tab opens, a search is typed into it (online, the inventory list asks the
// server), the list, its search emptied, is scrolled with the End key past 2,000 rows, and
// one unit is added to the stock of the last row reached, which writes the saved product
// list (full from then on: its first 1,000). The program's resident memory is reported at
// each stage: its current size, its peak (VmHWM), and the current size split into
// anonymous memory (the program's own heap and stacks) and mapped files (libraries, fonts;
// under xcb much of it is Mesa's software GL); a second line tells where it lies (see
// where()).
//
// Then the program is ended and started again on the same profile, on the full saved
// product list: under xcb with --platform xcb; with --platform offscreen (the default)
// under Qt's offscreen platform, signed in, with the whole catalogue in its local table,
// and without the X client and GL stack, which are not ours and weigh about 100 MiB on
// their own. It opens on the till, where the same search is typed (offscreen through a
// pipe that Qt's evdev keyboard input reads, see PipeKeyboard), so the last stage holds the
// till's index too.
//
// With --administrator the administrator signs in instead of the manager: the home is the
// dashboard, which loads the shop's low-stock list (about 6,200 products at 100,000) and
// stays built beneath the other tabs; the rail takes the keyboard to the till, and every
// sale reloads the dashboard (a write), so the sales' figures hold five dashboard reloads.
// In both, the low-stock page (the same list, one tile per product in view) is opened
// from the inventory's app bar and left again before the inventory's search.
//
// The program runs with PAZUNO_UI_STALL_LOG=1; after each run the UI thread's waits it
// wrote are summed up. Without a graphics card the program draws with Qt Quick's software
// renderer; QSG_RHI_BACKEND=opengl in the bench's environment makes it draw with GL.
//
//   bench_app_memory [products] [--platform offscreen|xcb] [--administrator]
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>

#include "desktop_session.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;

namespace {

// A field of /proc/<pid>/status ("VmHWM:", "VmRSS:", …) in MiB; -1 when unreadable.
double statusMiB(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(field)) continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2) return parts.at(1).toDouble() / 1024.0;
    }
    return -1;
}

// Where the resident memory lies, from /proc/<pid>/smaps: the malloc heap and the other
// anonymous mappings (thread arenas, stacks, the QML engine's own heap), and the mapped
// files by kind: the GL stack (Mesa, LLVM, libGL/EGL/GLX, DRI), Qt's libraries, ours
// (the bundle's libraries), fonts, the rest; shared memory (under xcb, the window's
// images shared with the X server).
QString where(qint64 pid) {
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly)) return QStringLiteral("(smaps unreadable)");
    const auto kind = [](const QByteArray& path) -> const char* {
        if (path.isEmpty()) return "anon";
        if (path == "[heap]") return "heap";
        if (path.startsWith('[')) return "anon";
        if (path.contains("memfd:") || path.startsWith("/dev/shm") || path.contains("SYSV"))
            return "shm";
        for (const char* gl : {"/dri/", "libLLVM", "libgallium", "libGL", "libEGL", "libgbm",
                               "libglapi", "libvulkan", "libdrm", "libxshmfence"})
            if (path.contains(gl)) return "GL";
        if (path.contains("libQt6")) return "Qt";
        if (path.contains("/bundle/")) return "ours";
        if (path.endsWith(".ttf") || path.endsWith(".otf") || path.endsWith(".ttc") ||
            path.contains("/fonts/"))
            return "fonts";
        return "other files";
    };
    std::map<QByteArray, double> kib;
    const char* current = "anon";
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        if (line.startsWith("Rss:")) {
            kib[current] += line.mid(4).trimmed().split(' ').first().toDouble();
        } else if (!line.contains(':') || line.indexOf('-') < line.indexOf(' ')) {
            // A mapping's first line: address range, permissions, offset, device, inode, path.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 5 && fields.first().contains('-'))
                current = kind(fields.size() >= 6 ? fields.mid(5).join(' ') : QByteArray());
        }
    }
    QString out;
    for (const char* name : {"heap", "anon", "ours", "Qt", "GL", "fonts", "other files", "shm"})
        out +=
            QStringLiteral("%1 %2, ").arg(QLatin1String(name)).arg(kib[name] / 1024.0, 0, 'f', 1);
    out.chop(2);
    return out;
}

// The UI thread's waits the program wrote (PAZUNO_UI_STALL_LOG: every wait over 30 ms, with
// its thread time): how many, and each over 50 ms of thread time with the route shown then.
void reportWaits(const QString& output) {
    static const QRegularExpression wait(
        QStringLiteral("^\\[UI\\] busy for (\\d+) ms \\(thread time (\\d+) ms\\)$"));
    int waits = 0;
    QString route = QStringLiteral("(none yet)");
    QStringList long50;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("[App] route: "))) {
            route = line.mid(13);
            continue;
        }
        const QRegularExpressionMatch match = wait.match(line);
        if (!match.hasMatch()) continue;
        ++waits;
        if (match.captured(2).toInt() > 50)
            long50 << QStringLiteral("%1/%2 ms on %3")
                          .arg(match.captured(1), match.captured(2), route);
    }
    std::printf("UI-thread waits over 30 ms: %d; over 50 ms of thread time (wall/thread): %d%s%s\n",
                waits, int(long50.size()), long50.isEmpty() ? "" : ": ",
                qPrintable(long50.join(QStringLiteral(", "))));
}

void report(const QByteArray& stage, qint64 pid, qint64 ms) {
    std::printf("%-46s %7.1f s  resident %6.1f MiB (anon %6.1f, files %6.1f)  peak %6.1f MiB\n",
                stage.constData(), ms / 1000.0, statusMiB(pid, "VmRSS:"),
                statusMiB(pid, "RssAnon:"),
                statusMiB(pid, "RssFile:") + statusMiB(pid, "RssShmem:"), statusMiB(pid, "VmHWM:"));
    std::printf("%-46s   where (MiB): %s\n", "", qPrintable(where(pid)));
    std::fflush(stdout);
}

// The till's search: Ctrl+F, then a part of the generated products' names. The first
// search builds the till's index over the local catalogue.
bool searchTheTill(pazuno::test::e2e::Keys& keys) {
    const bool typed = keys.press(QStringLiteral("ctrl+f")) && keys.type(QStringLiteral("item 04"));
    QThread::msleep(5000);
    return typed;
}

// A sale from the keyboard on the wide till: Escape empties the search, Ctrl+F and the SKU
// (of a product sold by its base unit, a different one each time, so no sale looks like a
// duplicate of the last) with Enter put it in the cart, Ctrl+Enter records it; the recorded
// sale's page opens, and Alt+Left goes back to the till. The administrator's sale page
// lies over the dashboard (the home): Alt+Left goes back to it, and the rail to the till.
bool sellOnce(DesktopSession& session, const QString& sku, bool administrator) {
    auto& keys = session.keys();
    qsizetype mark = session.app().mark();
    if (!keys.press(QStringLiteral("Escape ctrl+f")) || !keys.type(sku)) return false;
    QThread::msleep(2000);  // the search shows the product: Enter takes it
    if (!keys.press(QStringLiteral("Return"))) return false;
    QThread::msleep(1000);
    mark = session.app().mark();
    if (!keys.press(QStringLiteral("ctrl+Return")) ||
        !session.app().process().waitFor(QStringLiteral("^\\[App\\] route: /sales/\\S+$"), 60000,
                                         mark))
        return false;
    QThread::msleep(1000);
    mark = session.app().mark();
    if (!administrator)
        return keys.press(QStringLiteral("alt+Left")) &&
               session.app().waitForRoute(QStringLiteral("/sales"), 60000, mark);
    if (!keys.press(QStringLiteral("alt+Left")) ||
        !session.app().waitForRoute(QStringLiteral("/"), 60000, mark))
        return false;
    QThread::msleep(1000);
    mark = session.app().mark();
    return keys.press(QStringLiteral("Tab Tab Down Return")) &&
           session.app().waitForRoute(QStringLiteral("/sales"), 60000, mark);
}

// The inventory list, its search emptied, scrolled with End (to the last row loaded, which
// asks for the next page) until `pages` more pages of 100 have been asked for.
bool scrollTheInventory(DesktopSession& session, int pages) {
    auto& keys = session.keys();
    const QString path = QStringLiteral("/inventory");
    if (!keys.press(QStringLiteral("Escape"))) return false;
    QThread::msleep(3000);
    const int start = session.api().requestCount(QStringLiteral("GET"), path);
    // Past the category filter to the first row.
    if (!keys.press(QStringLiteral("Tab Tab"))) return false;
    // Given up when no page has been asked for in 30 s.
    int asked = start;
    QElapsedTimer still;
    still.start();
    while (asked < start + pages) {
        if (still.elapsed() > 30000 || !keys.press(QStringLiteral("End"))) return false;
        QThread::msleep(400);
        if (const int now = session.api().requestCount(QStringLiteral("GET"), path); now > asked) {
            asked = now;
            still.restart();
        }
    }
    QThread::msleep(3000);
    return true;
}

// The list writes its saved copy at its first and its last page, not at the pages between,
// and after a change to a listed product: one unit added to the stock of the row the
// keyboard is on (its adjust button, the count in the first box, Enter through the boxes
// to the reason; an Enter on the empty reason only asks for it), saved with Enter; the
// adjust screen closes back to the list. True once the list is shown again.
bool adjustTheFocusedRow(DesktopSession& session) {
    auto& keys = session.keys();
    qsizetype mark = session.app().mark();
    if (!keys.press(QStringLiteral("Tab Return")) ||
        !session.app().process().waitFor(
            QStringLiteral("^\\[App\\] route: /inventory/adjust/\\S+$"), 30000, mark))
        return false;
    QThread::msleep(2000);
    mark = session.app().mark();
    return keys.type(QStringLiteral("1")) && keys.press(QStringLiteral("Return Return")) &&
           keys.type(QStringLiteral("Counted")) && keys.press(QStringLiteral("Return")) &&
           session.app().waitForRoute(QStringLiteral("/inventory"), 30000, mark);
}

// How many products the program's saved product list holds (the cache box under the
// session's folders: {"owned": {"owner": …, "data": [products]}}); -1 when unreadable.
int savedProducts(const QString& folder) {
    QDirIterator files(folder, {QStringLiteral("products.gs")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    if (!files.hasNext()) return -1;
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QJsonValue data = QJsonDocument::fromJson(file.readAll())
                                .object()
                                .value(QStringLiteral("owned"))
                                .toObject()
                                .value(QStringLiteral("data"));
    return data.isArray() ? int(data.toArray().size()) : -1;
}

int fail(DesktopSession& session, const QString& what) {
    std::fprintf(stderr, "bench_app_memory: %s\n", qPrintable(session.failure(what)));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int products = 100000;
    QString platform = QStringLiteral("offscreen");
    bool administrator = false;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--platform") && i + 1 < arguments.size())
            platform = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--administrator"))
            administrator = true;
        else
            products = arguments.at(i).toInt();
    }
    if (products < 0 ||
        (platform != QLatin1String("offscreen") && platform != QLatin1String("xcb"))) {
        std::fprintf(stderr,
                     "usage: bench_app_memory [products] [--platform offscreen|xcb] "
                     "[--administrator]\n");
        return 2;
    }
    pazuno::test::e2e::SessionOptions options;
    options.environment.insert(QStringLiteral("PAZUNO_UI_STALL_LOG"), QStringLiteral("1"));
    DesktopSession session(options);
    if (!session.available()) {
        std::fprintf(stderr, "bench_app_memory: %s\n", qPrintable(session.unavailableReason()));
        return 2;
    }
    session.api().setExtraArguments({QStringLiteral("--products"), QString::number(products)});
    if (!session.start()) return fail(session, QStringLiteral("start"));
    const qint64 pid = session.app().process().pid();
    QElapsedTimer clock;
    clock.start();
    std::printf("catalogue: %d generated products + the demo shop's\n", products);
    report("signed out, sign-in page shown", pid, clock.elapsed());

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
    // The administrator's home is the dashboard, the manager's the till.
    const QString home = administrator ? QStringLiteral("/") : QStringLiteral("/sales");
    if (!session.app().waitForRoute(home, 60000, mark))
        return fail(session, QStringLiteral("not signed in"));
    const qint64 signedIn = clock.elapsed();
    report(administrator ? "signed in, dashboard shown" : "signed in", pid, signedIn);

    // The download asks for pages of 100 until the catalogue is in; it is over when the
    // page count has stopped growing for a few seconds past the last expected page.
    const QString productsPath = QStringLiteral("/inventory");
    const int expectedPages = products / 100;
    int pages = -1;
    QElapsedTimer still;
    still.start();
    while (clock.elapsed() < 600000) {
        QThread::msleep(250);
        const int now = session.api().requestCount(QStringLiteral("GET"), productsPath);
        if (now != pages) {
            pages = now;
            still.restart();
        } else if (pages >= expectedPages && still.elapsed() > 3000) {
            break;
        }
    }
    const qint64 downloaded = clock.elapsed() - still.elapsed();
    std::printf("catalogue pages downloaded: %d in %.1f s\n", pages,
                (downloaded - signedIn) / 1000.0);
    if (pages < expectedPages) return fail(session, QStringLiteral("the catalogue did not arrive"));
    report("catalogue downloaded into the local table", pid, clock.elapsed());
    if (administrator) {
        // The rail: the connection badge, then the dashboard's tab; Down to the till's.
        mark = session.app().mark();
        session.keyboard().press(QStringLiteral("Tab Tab Down Return"));
        if (!session.app().waitForRoute(QStringLiteral("/sales"), 60000, mark))
            return fail(session, QStringLiteral("the till's tab did not open"));
        QThread::msleep(3000);
        report("till open (dashboard built beneath)", pid, clock.elapsed());
    }

    if (!searchTheTill(session.keys())) return fail(session, QStringLiteral("typing failed"));
    report("after a search in the till (index built)", pid, clock.elapsed());

    // Each sale's figure too: what the first sale builds (the recorded sale's page, its
    // receipt, their glyphs and, under xcb, the GL stack's shaders for them) is kept for
    // the next ones; a leak grows by the same amount at every sale.
    int sold = 0;
    for (const char* sku : {"GEN-000095", "GEN-000094", "GEN-000092", "GEN-000091", "GEN-000089"}) {
        if (!sellOnce(session, QString::fromLatin1(sku), administrator))
            return fail(session, QStringLiteral("a sale was not made"));
        std::printf("  sale %d: resident %6.1f MiB, peak %6.1f MiB\n", ++sold,
                    statusMiB(pid, "VmRSS:"), statusMiB(pid, "VmHWM:"));
    }
    // The till's search again, which leaves the keyboard where the way on expects it.
    if (!searchTheTill(session.keys())) return fail(session, QStringLiteral("typing failed"));
    report(administrator ? "after 5 sales (5 dashboard reloads)" : "after 5 sales", pid,
           clock.elapsed());

    // Escape empties the till's search, which lets go of the keyboard. The rail: Down from
    // "/sales" to the inventory tab, Enter opens it; the keyboard stays on the rail.
    session.keyboard().press(QStringLiteral("Escape"));
    mark = session.app().mark();
    session.keyboard().press(QStringLiteral("Tab Tab Down Return"));
    if (!session.app().waitForRoute(QStringLiteral("/inventory"), 60000, mark))
        return fail(session, QStringLiteral("the inventory tab did not open"));
    QThread::msleep(3000);
    report("inventory list open", pid, clock.elapsed());
    // The low-stock page: from the rail past its Menu button and the app bar's connection
    // badge to its low-stock chip, which opens the page; Alt+Left back to the list, which
    // takes the keys at its first frame (its page, not the rail).
    mark = session.app().mark();
    session.keyboard().press(QStringLiteral("Tab Tab Tab Return"));
    if (!session.app().waitForRoute(QStringLiteral("/inventory/low-stock"), 60000, mark))
        return fail(session, QStringLiteral("the low-stock page did not open"));
    QThread::msleep(5000);
    report("low-stock page open", pid, clock.elapsed());
    mark = session.app().mark();
    session.keyboard().press(QStringLiteral("alt+Left"));
    if (!session.app().waitForRoute(QStringLiteral("/inventory"), 60000, mark))
        return fail(session, QStringLiteral("the low-stock page was not left"));
    QThread::msleep(3000);
    report("low-stock page left", pid, clock.elapsed());
    // From the page past the app bar's low-stock chip, Refresh and "Add product" and the
    // low-stock banner to the search field; a search over the catalogue, which the list
    // asks the server for.
    const int listed = session.api().requestCount(QStringLiteral("GET"), productsPath);
    session.keyboard().press(QStringLiteral("Tab Tab Tab Tab"));
    session.keyboard().type(QStringLiteral("item 04"));
    QThread::msleep(5000);
    if (session.api().requestCount(QStringLiteral("GET"), productsPath) == listed)
        return fail(session, QStringLiteral("the inventory list was not searched"));
    report("after a search in the inventory list", pid, clock.elapsed());
    if (scrollTheInventory(session, 20)) {
        report("inventory list scrolled past 2,000 rows", pid, clock.elapsed());
        if (adjustTheFocusedRow(session)) {
            QThread::msleep(3000);
            report("after a stock change on the last row", pid, clock.elapsed());
            // Two more: what the first kept is not kept again.
            for (const char* stage :
                 {"after a second stock change", "after a third stock change"}) {
                if (!adjustTheFocusedRow(session)) {
                    std::printf("the next stock change was not made\n");
                    break;
                }
                QThread::msleep(3000);
                report(stage, pid, clock.elapsed());
            }
        } else {
            std::printf("the stock change was not made: the saved list is as it was\n");
        }
    } else {
        std::printf("the inventory list did not scroll: no figure for that stage\n");
    }

    reportWaits(session.app().process().output());
    std::printf("products in the saved list: %d\n", savedProducts(session.folder()));
    std::printf("the same profile started again under the %s platform:\n", qPrintable(platform));
    if (!session.restartApp(platform))
        return fail(session, QStringLiteral("the program did not start again"));
    const qint64 againPid = session.app().process().pid();
    clock.restart();
    const QString opened = session.app().waitForAnyRoute(
        {home, QStringLiteral("/auth/login"), QStringLiteral("/onboarding")}, 60000);
    if (opened != home)
        return fail(session, QStringLiteral("the session was not restored"));
    const QByteArray prefix = platform.toUtf8();
    report(prefix + (administrator ? ": restarted, dashboard open" : ": restarted, till open"),
           againPid, clock.elapsed());
    QThread::msleep(10000);
    report(prefix + ": 10 s later", againPid, clock.elapsed());
    if (administrator) {
        mark = session.app().mark();
        if (!session.keys().press(QStringLiteral("Tab Tab Down Return")) ||
            !session.app().waitForRoute(QStringLiteral("/sales"), 60000, mark))
            return fail(session, QStringLiteral("the till's tab did not open after the restart"));
        QThread::msleep(3000);
        report(prefix + ": till open", againPid, clock.elapsed());
    }
    if (!searchTheTill(session.keys())) return fail(session, QStringLiteral("typing failed"));
    report(prefix + ": after a search in the till", againPid, clock.elapsed());
    reportWaits(session.app().process().output());
    return 0;
}
