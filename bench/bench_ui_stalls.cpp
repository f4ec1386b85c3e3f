// The UI thread's longest waits, measured by the program's own probe (UiStallProbe, what
// PAZUNO_UI_STALL_LOG=1 turns on in the bundle), while a shop of real size is used on
// screen in this process (offscreen, the local API on 127.0.0.1):
// - the inventory list of a shop of 100,000 products (at the server and, as after the
//   catalogue's download, in the local table) scrolled with the mouse wheel to its 20th
//   page of 100 (2,000 rows),
// - a product name typed into the till's search at a cashier's pace over 100,000 products
//   in the local table,
// - the low-stock list of the same shop (about 6,200 products, 2.1 MB) read again three
//   times, as a start, a sign-in or a stock change reads it: the UI thread's processor time
//   per read,
// - the end of a sync run that touched 100 products, with 2,000 rows of the same shop
//   listed,
// - a real sync run of 1,000 stock adjustments queued offline (one product each, about
//   850 of them among the 1,700 rows of the same shop listed, the rest further on), the
//   sync engine uploading them in batches to the local API and the inventory refreshing
//   every touched product at its end: the whole run measured, from its start to 300 ms
//   after the list changed,
// - a restored start on the till with the saved product list full (1,000 products)
//   beside the same start on 50, wide (1280) and narrow (600): the UI thread's processor
//   time from the page's creation to its first frame and 300 ms on, and how many product
//   delegates the till built (none should be built for a product off screen),
// - the debt list of a shop of 1,000 debtors paged to its end (50 pages of 20) with a fast
//   mouse wheel (a notch every 40 ms, about 25 a second), wide: the waits per page, the
//   rows the list built, and the process's resident memory every 200 debts,
// - 20 sales in a row from the keyboard on the wide till of the whole application (its
//   router, shell and pages, the shop's 100,000 products in the local table): a SKU and
//   Enter, Ctrl+Enter, the recorded sale's page, back to the till; for each sale the UI
//   thread's processor time from Ctrl+Enter to the first frame that draws the sale's page,
//   and the waits over 50 ms of thread time up to 300 ms after it. Once with the till at
//   home (Alt+Left back to it), once with the dashboard at home, as an administrator has
//   it (the sale's page lies over the dashboard, which the sale makes stale; Alt+Left back
//   to the dashboard, the UI thread's time to its frame, then the rail's Sales). Its window
//   builds what is asynchronous between frames, as the program's view does.
// - the low-stock page of the same shop (about 6,200 products running low) opened wide:
//   the time to its first frame and to the list shown, the tiles built, the UI thread's
//   time per second while it sits there, a reload of its list (as a restock brings) and
//   leaving it, with the resident memory it adds and its peak,
// - the home dashboard of the same shop reloaded five times, each reload reading the
//   low-stock list of about 6,200 products as the dashboard does: the UI thread's
//   processor time per reload and the memory it adds.
// The local API answers on the same thread here, so its own work on a page counts too.
//
// While measuring, the bench waits in the event loop as the program does (idle in poll
// until its next event or timer), never with QTest::qWait or QTRY_*: those sleep the UI
// thread up to 10 ms at a time between their rounds of events, a wait of the bench's own
// that the probe would count (and that a loaded machine stretches far beyond 10 ms).
//
// Each scenario prints its waits over 30 ms, the longest, and how many passed 50 ms (the
// goal is none). Each wait is given with the UI thread's processor time inside it (the
// probe's "thread time"): a wait the thread slept through, woken late, is the machine's,
// not the program's work. Beside it, the same scenario's late wake-ups of a bare thread
// of the bench that only sleeps 5 ms at a time (no Qt, no work): on a virtual machine
// whose processors the host takes away now and then, it is late as often and as long as
// the UI thread, and shows how much of the figure the machine alone accounts for. Not a
// test: it never fails on a figure.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_ui_stalls

#include <time.h>

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/routing/auth_guard.h"
#include "core/routing/main_app_slots.h"
#include "core/routing/navigation_module.h"
#include "core/routing/route_bindings.h"
#include "core/services/reachability/network_service.h"
#include "core/services/storage/cache_service.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_stall_probe.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/auth/controllers/main_controller.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/auth/views/shell_module.h"
#include "features/dashboard/controllers/dashboard_controller.h"
#include "features/dashboard/views/dashboard_screens_module.h"
#include "features/debt/controllers/debts_controller.h"
#include "features/debt/views/debt_screens_module.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/inventory_screen_fixture.h"
#include "features/inventory/screens/inventory_screens_module.h"
#include "features/inventory/views/stock_screens_module.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sale_screen_hooks.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/screens/sales_screens_module.h"
#include "support/signed_in_guard.h"

using namespace pazuno;
using namespace pazuno::inventory;
using namespace pazuno::test;

namespace {

constexpr int kListedPages = 20;
constexpr int kShopProducts = 100000;
constexpr int kTillProducts = 100000;
constexpr int kTouched = 100;
constexpr int kQueuedOperations = 1000;
constexpr int kListedBeforeTheRun = 17;  // pages of 100
constexpr int kDebtors = 1000;

// The event loop run for `ms`, the UI thread idle in it between events.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The event loop run until `done` holds, looked at every 5 ms; false after `timeoutMs`.
template <typename Done>
bool spinUntil(Done done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        spin(5);
    }
    return true;
}

// A thread that only sleeps 5 ms at a time, noting each wake-up later than 30 ms past its
// due time: the machine's own pauses while a scenario runs.
class BareSleeper {
public:
    BareSleeper()
        : m_thread([this] {
              using namespace std::chrono;
              while (!m_stop.load()) {
                  const auto due = steady_clock::now() + milliseconds(5);
                  std::this_thread::sleep_until(due);
                  const auto late = duration_cast<milliseconds>(steady_clock::now() - due).count();
                  if (late > 30) {
                      const std::lock_guard lock(m_mutex);
                      m_late.push_back(late);
                  }
              }
          }) {}
    ~BareSleeper() { stop(); }
    std::vector<qint64> stop() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
        const std::lock_guard lock(m_mutex);
        return m_late;
    }

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<qint64> m_late;
    std::thread m_thread;
};

void report(const char* scenario, const UiStallProbe& probe, BareSleeper& sleeper) {
    const std::vector<qint64>& waits = probe.stalls();
    const std::vector<qint64>& threadTimes = probe.stallThreadTimes();
    const auto over50 =
        std::count_if(waits.begin(), waits.end(), [](qint64 ms) { return ms > 50; });
    QStringList list;
    for (std::size_t i = 0; i < waits.size(); ++i)
        list << (threadTimes[i] >= 0
                     ? QStringLiteral("%1 (thread %2)").arg(waits[i]).arg(threadTimes[i])
                     : QString::number(waits[i]));
    const std::vector<qint64> late = sleeper.stop();
    QStringList lateList;
    for (const qint64 ms : late) lateList << QString::number(ms);
    std::printf("%-34s longest %4lld ms, over 50 ms: %lld, waits over 30 ms: [%s]\n", scenario,
                static_cast<long long>(probe.longest()), static_cast<long long>(over50),
                qPrintable(list.join(QStringLiteral(", "))));
    std::printf("%-34s a bare thread sleeping 5 ms was late by over 30 ms: [%s]\n", "",
                qPrintable(lateList.join(QStringLiteral(", "))));
    std::fflush(stdout);
}

// The calling thread's processor time so far, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The process's resident memory (VmRSS), in MiB.
double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// The debt list's rows built under `item` (the wide table's rows), shown or not.
int debtRows(const QQuickItem* item) {
    int n = item->objectName().startsWith(QLatin1String("debtRow_")) ? 1 : 0;
    for (const QQuickItem* child : item->childItems()) n += debtRows(child);
    return n;
}

// The till's product delegates built under `item` (the narrow form's cards, the wide
// form's rows), shown or not.
int productDelegates(const QQuickItem* item) {
    const QString name = item->objectName();
    int n = name.startsWith(QLatin1String("productCard ")) ||
                    name.startsWith(QLatin1String("productRow "))
                ? 1
                : 0;
    for (const QQuickItem* child : item->childItems()) n += productDelegates(child);
    return n;
}

// A field of this process's /proc/self/status ("VmRSS:", "VmHWM:") in MiB.
double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(field)) continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2) return parts.at(1).toDouble() / 1024.0;
    }
    return -1;
}

// The peak resident size (VmHWM) starts again from the present size.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The items under `item` of the QML type `type` (its class name begins with it), shown or
// not.
int itemsOfType(const QQuickItem* item, const char* type) {
    int n = QByteArray(item->metaObject()->className()).startsWith(type) ? 1 : 0;
    for (const QQuickItem* child : item->childItems()) n += itemsOfType(child, type);
    return n;
}

// The server's answer to `path` made once and served as it is from then on: the local API
// answers on this thread, and its walk through the catalogue is the server's work, not the
// program's.
QByteArray freezeAnswer(FakeApiServer& server, const QString& path) {
    const ApiResponse answer = await(registry().find<ApiClient>().get(path));
    const QByteArray bytes = json::dumpBytes(answer.data);
    server.route("GET", path, FakeResponse{200, bytes, {{"Content-Type", "application/json"}}});
    return bytes;
}

}  // namespace

class BenchUiStalls : public QObject {
    Q_OBJECT

    std::unique_ptr<InventoryScreenRig> rig;
    std::unique_ptr<QuickPage> page;

    void show(const QByteArray& qml) {
        page = std::make_unique<QuickPage>();
        const QString error = page->show(qml, QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // A shop of `count` generated products at the server, and in the local table as the
    // catalogue's download leaves them there.
    QStringList seedShop(int count) {
        static const char* const categories[] = {"Drinks",     "Dairy",  "Grains",
                                                 "Toiletries", "Snacks", "Household"};
        const QStringList ids = addGeneratedProducts(*rig->api, rig->shop, count);
        std::vector<db::ProductsCompanion> rows;
        for (int i = 1; i <= int(ids.size()); ++i) {
            const QString number = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            db::ProductsCompanion row;
            row.id = ids[i - 1];
            row.remoteId = ids[i - 1];
            row.name = QStringLiteral("Catalogue item ") + number;
            row.sku = QStringLiteral("GEN-") + number;
            row.barcode = QStringLiteral("GEN-") + number;
            row.category = QString::fromLatin1(categories[i % 6]);
            row.quantity = i % 97;
            row.costPrice = 100 + i % 500;
            row.sellingPrice = (100 + i % 500) * 1.25;
            row.unit = QStringLiteral("Piece");
            row.baseUnit = QStringLiteral("Piece");
            row.synced = true;
            rows.push_back(std::move(row));
            if (rows.size() == 10000) {
                await(rig->f.database->db->upsertProducts(std::move(rows)));
                rows.clear();
            }
        }
        if (!rows.empty()) await(rig->f.database->db->upsertProducts(std::move(rows)));
        return ids;
    }
    // The inventory tab scrolled with the wheel until `pages` pages are listed.
    void scrollInventory(int pages) {
        QTRY_VERIFY(page->shown(QStringLiteral("productList")));
        QQuickItem* list = page->findAny(QStringLiteral("productList"));
        auto& c = boundController<InventoryController>(&InventoryBinding::dependencies);
        for (int i = 0;
             i < 20000 && int(c.products().size()) < pages * InventoryController::pageSize; ++i) {
            wheelDown(page->window(), list);
            spin(16);
        }
        QCOMPARE(int(c.products().size()), pages * InventoryController::pageSize);
    }

    // `debtors` debts at the server ("Debtor 0001" …); the wide debt list shown and wheeled
    // down a notch every 40 ms until every debt is listed. Prints each page's longest wait,
    // the rows built at the end and the resident memory every 200 debts.
    void pageDebtsWithAFastWheel(int debtors) {
        for (int i = 1; i <= debtors; ++i) {
            LocalApi::DebtSeed seed;
            seed.businessId = rig->shop.businessId;
            seed.customerName = QStringLiteral("Debtor %1").arg(i, 4, 10, QLatin1Char('0'));
            seed.customerPhone = QStringLiteral("0803%1").arg(i, 7, 10, QLatin1Char('0'));
            seed.totalAmount = 950 + i;
            rig->api->addDebt(seed);
        }
        show("import QtQuick\nimport Pazuno.Debt\nDebtsScreen {}");
        auto& c = registry().find<DebtsController>();
        QVERIFY(spinUntil([&c] { return !c.isLoading() && c.debtCount() > 0; }, 60000));
        QTRY_VERIFY(page->shown(QStringLiteral("debtsScroller")));
        QQuickItem* list = page->findAny(QStringLiteral("debtsScroller"));
        spin(500);
        const int total = debtors + 4;  // and the demo shop's own
        QStringList memory{QStringLiteral("%1 debts %2").arg(c.debtCount()).arg(residentMiB(), 0, 'f', 1)};
        QStringList pageWaits;
        UiStallProbe probe;
        BareSleeper sleeper;
        std::size_t seen = 0;
        int listed = c.debtCount();
        for (int i = 0; i < 100000 && c.debtCount() < total; ++i) {
            wheelDown(page->window(), list);
            spin(40);
            if (c.debtCount() == listed) continue;
            // A page arrived: the longest wait since the last one.
            qint64 longest = 0;
            for (std::size_t w = seen; w < probe.stalls().size(); ++w)
                longest = std::max(longest, probe.stallThreadTimes()[w]);
            seen = probe.stalls().size();
            pageWaits << QString::number(longest);
            listed = c.debtCount();
            if (listed / 200 != (listed - DebtsController::pageSize) / 200)
                memory << QStringLiteral("%1 debts %2").arg(listed).arg(residentMiB(), 0, 'f', 1);
        }
        spin(500);
        QCOMPARE(c.debtCount(), total);
        std::printf("%-34s %d debts listed, %d rows built; resident MiB: %s\n",
                    "debt list paged with a fast wheel", c.debtCount(), debtRows(page->root()),
                    qPrintable(memory.join(QStringLiteral(", "))));
        std::printf("%-34s each page's longest wait's thread time (ms, 0: none over 30): %s\n", "",
                    qPrintable(pageWaits.join(QStringLiteral(" "))));
        report("debt list paged with a fast wheel", probe, sleeper);
        page.reset();
        registry().remove<DebtsController>({}, true);
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
        ShellModule::registerTypes();
        AuthScreensModule::registerTypes();
        InventoryScreensModule::registerTypes();
        StockScreensModule::registerTypes();
        SalesScreensModule::registerTypes();
        DebtScreensModule::registerTypes();
        DashboardScreensModule::registerTypes();
        NavigationModule::registerTypes();
        MainAppSlots::instance().setReduceMotion(true);
    }
    void init() {
        rig = std::make_unique<InventoryScreenRig>();
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        rig->signIn(QStringLiteral("admin"));
    }
    void cleanup() {
        page.reset();
        registry().remove<PosController>();
        registry().remove<SalesController>();
        registry().remove<MainController>();
        registry().remove<AppNavigator>();
        rig.reset();
    }

    void inventoryScrolledToItsTwentiethPage() {
        seedShop(kShopProducts);
        rig->inventory();
        show("import QtQuick\nimport Pazuno.Inventory\nInventoryScreen {}");
        QTRY_VERIFY(page->shown(QStringLiteral("productList")));
        UiStallProbe probe;
        BareSleeper sleeper;
        scrollInventory(kListedPages);
        report("inventory list to its 20th page", probe, sleeper);
    }

    void tillSearchTyped() {
        std::vector<db::ProductsCompanion> rows;
        for (int i = 0; i < kTillProducts; ++i) {
            db::ProductsCompanion row;
            row.id = QStringLiteral("till-%1").arg(i);
            row.name = QStringLiteral("Shelf product %1").arg(i, 6, 10, QLatin1Char('0'));
            row.sku = QStringLiteral("SHELF-%1").arg(i);
            row.quantity = 10;
            row.sellingPrice = 100;
            row.unit = QStringLiteral("pcs");
            rows.push_back(std::move(row));
            if (rows.size() == 10000) {
                await(rig->f.database->db->upsertProducts(std::move(rows)));
                rows.clear();
            }
        }
        rig->inventory();
        registry().put<SalesController>(std::make_shared<SalesController>(*rig->f.clock));
        registry().put<PosController>(std::make_shared<PosController>());
        show("import QtQuick\nimport Pazuno.Sales\nRecordSalesScreen {}");
        QTRY_VERIFY(page->inputOf(QStringLiteral("tillSearch")));
        QQuickItem* field = page->inputOf(QStringLiteral("tillSearch"));
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        // The first search builds the search index off the UI thread: done before measuring.
        page->type(QStringLiteral("s"));
        QTRY_VERIFY_WITH_TIMEOUT(!registry().find<PosController>().searchResults().empty(), 60000);
        QTest::keyClick(page->window(), Qt::Key_Backspace);
        QTest::qWait(500);
        UiStallProbe probe;
        BareSleeper sleeper;
        for (const QChar ch : QStringLiteral("shelf product 0421")) {
            QTest::keyClick(page->window(), ch.toLatin1());
            spin(120);
        }
        spin(600);
        QVERIFY(!registry().find<PosController>().searchResults().empty());
        report("till search typed (100,000 products)", probe, sleeper);
    }

    // The till opened as a restored start opens it: the saved product list read back
    // (the server out of reach, so nothing replaces it), the page created before it has
    // its size, as the router creates it.
    void restoredStartOnTheSavedList_data() {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("width");
        for (const int width : {1280, 600}) {
            QTest::addRow("%d saved, %d wide", 50, width) << 50 << width;
            QTest::addRow("%d saved, %d wide", CacheService::maxProducts, width)
                << CacheService::maxProducts << width;
        }
    }
    void restoredStartOnTheSavedList() {
        QFETCH(int, saved);
        QFETCH(int, width);
        Json list = Json::array();
        for (int i = 1; i <= saved; ++i) {
            const QString number = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            Json p = Json::object();
            p["id"] = (QStringLiteral("saved-") + number).toStdString();
            p["name"] = (QStringLiteral("Catalogue item ") + number).toStdString();
            p["sku"] = (QStringLiteral("GEN-") + number).toStdString();
            p["category"] = "Drinks";
            p["quantity"] = i % 97 + 1;
            p["costPrice"] = 100;
            p["sellingPrice"] = 150;
            p["unit"] = "Piece";
            list.push_back(std::move(p));
        }
        await(rig->cache->saveProducts(std::move(list)));
        rig->f.server->suspend();
        registry().find<NetworkService>().markServerUnreachable(QStringLiteral("bench"));
        auto& c = rig->inventory();
        QTRY_COMPARE(int(c.catalogue().size()), saved);
        registry().put<SalesController>(std::make_shared<SalesController>(*rig->f.clock));
        registry().put<PosController>(std::make_shared<PosController>());
        spin(300);
        UiStallProbe probe;
        BareSleeper sleeper;
        const double before = threadCpuMs();
        page = std::make_unique<QuickPage>();
        bool framed = false;
        QObject::connect(page->window(), &QQuickWindow::frameSwapped, page->window(),
                         [&framed] { framed = true; });
        const QString error = page->show(
            "import QtQuick\nimport Pazuno.Sales\nRecordSalesScreen {}", QSize(width, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(spinUntil([&framed] { return framed; }, 30000));
        const double firstFrame = threadCpuMs() - before;
        spin(300);
        const double settled = threadCpuMs() - before;
        const int delegates = productDelegates(page->root());
        const QByteArray scenario =
            QStringLiteral("restored till, %1 saved, %2 wide").arg(saved).arg(width).toUtf8();
        std::printf(
            "%-34s UI thread time to the first frame %.0f ms, with 300 ms on %.0f ms; "
            "product delegates built: %d\n",
            scenario.constData(), firstFrame, settled, delegates);
        report(scenario.constData(), probe, sleeper);
    }

    // The whole application at 1280 on the till; each sale a SKU, Enter and Ctrl+Enter,
    // the recorded sale's page, then back to the till. At the till's home (a cashier's) the
    // sale's page lies over the till and Alt+Left goes back to it; at the dashboard's (an
    // administrator's) it lies over the dashboard, which the sale makes stale: Alt+Left
    // goes back to the dashboard, and the rail's Sales to the till.
    void twentySalesInARow_data() {
        QTest::addColumn<bool>("dashboardHome");
        QTest::newRow("the till at home") << false;
        QTest::newRow("the dashboard at home") << true;
    }
    void twentySalesInARow() {
        QFETCH(bool, dashboardHome);
        seedShop(kShopProducts);
        rig->inventory();
        if (dashboardHome) {
            // The server's answers made once: the local API answers on this thread, and its
            // walk through the catalogue is the server's work, not the program's.
            freezeAnswer(*rig->f.server, QStringLiteral("/business/dashboard"));
            freezeAnswer(*rig->f.server, QStringLiteral("/inventory/low-stock"));
            registry().put<GuardState>(std::make_shared<SignedInAs>(QStringLiteral("admin")));
        }
        registry().put<SalesController>(std::make_shared<SalesController>(*rig->f.clock));
        auto& pos = registry().put<PosController>(std::make_shared<PosController>());
        registry().put<MainController>(std::make_shared<MainController>(
            [] { return std::optional(QStringLiteral("admin")); }));
        registry().put<AppNavigator>(
            std::shared_ptr<AppNavigator>(rig->router.get(), [](AppNavigator*) {}));
        registerSaleScreenHooks();
        auto& sales = registry().find<SalesController>();
        rig->router->go(QStringLiteral("/sales"));
        page = std::make_unique<QuickPage>();
        // As the program's view does: what is built asynchronously is built between frames.
        page->engine()->setIncubationController(page->window()->incubationController());
        const QString error = page->show(
            "import QtQuick\nimport \"qrc:/qml/Pazuno/App\"\nMainApp {}", QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        page->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(page->window()));
        if (dashboardHome) {
            // Signed in at home, then the rail to the till: the dashboard stays built beneath.
            rig->router->go(QStringLiteral("/dashboard"));
            QTRY_VERIFY(page->shown(QStringLiteral("desktopDashboardScreen")));
            auto& dashboard = registry().find<DashboardController>();
            QTRY_VERIFY_WITH_TIMEOUT(!dashboard.isLoading() && dashboard.dashboard(), 20000);
            rig->router->goBranch(1);
        }
        QTRY_VERIFY(page->shown(QStringLiteral("desktopRecordSalesScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(!pos.inventoryController().catalogue().empty(), 20000);
        const auto saleShown = [this] { return page->shown(QStringLiteral("desktopSaleScreen")); };
        // Each frame drawn; the UI thread's time at the first frame that holds the sale page.
        bool framed = false;
        bool awaitingSale = false;
        double saleFrameCpu = 0;
        QObject::connect(page->window(), &QQuickWindow::frameSwapped, page->window(), [&] {
            framed = true;
            if (awaitingSale && saleShown()) {
                saleFrameCpu = threadCpuMs();
                awaitingSale = false;
            }
        });
        const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(page->window(), k, m);
        };
        const auto tillShown = [this] {
            return page->shown(QStringLiteral("desktopRecordSalesScreen"));
        };
        spin(500);
        UiStallProbe probe;
        BareSleeper sleeper;
        std::vector<double> perSale;
        std::vector<double> perReturn;
        QStringList saleWaits;
        for (int i = 0; i < 20; ++i) {
            key(Qt::Key_F, Qt::ControlModifier);
            for (const QChar ch : QStringLiteral("GEN-000095")) {
                QTest::keyClick(page->window(), ch.toLatin1());
                spin(30);
            }
            // The product found (the first search builds the till's index off the UI thread).
            QVERIFY(spinUntil([&pos] { return !pos.searchResults().empty(); }, 60000));
            key(Qt::Key_Return);
            QVERIFY(spinUntil([&sales] { return sales.cartItems().size() == 1; }, 20000));
            spin(200);
            const std::size_t waitsBefore = probe.stalls().size();
            awaitingSale = true;
            const double before = threadCpuMs();
            key(Qt::Key_Return, Qt::ControlModifier);
            QVERIFY2(spinUntil([&awaitingSale] { return !awaitingSale; }, 30000),
                     "the recorded sale was not drawn");
            perSale.push_back(saleFrameCpu - before);
            spin(300);
            // The waits from Ctrl+Enter to 300 ms after the sale page's frame, by thread time.
            for (std::size_t w = waitsBefore; w < probe.stalls().size(); ++w)
                if (probe.stallThreadTimes()[w] > 50)
                    saleWaits << QString::number(probe.stallThreadTimes()[w]);
            const double back = threadCpuMs();
            framed = false;
            key(Qt::Key_Left, Qt::AltModifier);
            if (dashboardHome) {
                // The dashboard drawn: shown, and a frame since Alt+Left.
                QVERIFY(spinUntil(
                    [this, &framed] {
                        return framed && page->shown(QStringLiteral("desktopDashboardScreen"));
                    },
                    20000));
                perReturn.push_back(threadCpuMs() - back);
                spin(300);
                rig->router->goBranch(1);
            }
            QVERIFY(spinUntil(tillShown, 20000));
            spin(300);
        }
        std::sort(perSale.begin(), perSale.end());
        const QByteArray scenario = dashboardHome
                                        ? QByteArrayLiteral("20 sales, the dashboard at home")
                                        : QByteArrayLiteral("20 sales, the till at home");
        std::printf(
            "%-34s UI thread time from Ctrl+Enter to the sale page's frame: median %.0f ms, "
            "p90 %.0f ms, max %.0f ms; waits over 50 ms of thread time from Ctrl+Enter to "
            "300 ms after that frame: [%s]\n",
            scenario.constData(), perSale[perSale.size() / 2], perSale[perSale.size() * 9 / 10],
            perSale.back(), qPrintable(saleWaits.join(QStringLiteral(", "))));
        if (!perReturn.empty()) {
            std::sort(perReturn.begin(), perReturn.end());
            std::printf(
                "%-34s UI thread time from Alt+Left to the dashboard's frame: median %.0f ms, "
                "p90 %.0f ms, max %.0f ms\n",
                "", perReturn[perReturn.size() / 2], perReturn[perReturn.size() * 9 / 10],
                perReturn.back());
        }
        report(scenario.constData(), probe, sleeper);
        registry().remove<DashboardController>();
        registry().remove<GuardState>();
    }

    // The low-stock list of a shop of 100,000 products (about 6,200 products, 2.1 MB), read
    // again three times as a start, a sign-in or a stock change reads it, the inventory
    // screen shown. The server's answer is made once beforehand: the local API answers on
    // this thread, and its walk through the catalogue is the server's work, not the
    // program's.
    void lowStockListReadAgain() {
        seedShop(kShopProducts);
        auto& c = rig->inventory();
        show("import QtQuick\nimport Pazuno.Inventory\nInventoryScreen {}");
        QVERIFY(spinUntil([&c] { return c.lowStockProducts().size() > 5000; }, 120000));
        const ApiResponse answer =
            await(registry().find<ApiClient>().get(QStringLiteral("/inventory/low-stock")));
        const QByteArray bytes = json::dumpBytes(answer.data);
        rig->f.server->route("GET", QStringLiteral("/inventory/low-stock"),
                             FakeResponse{200, bytes, {{"Content-Type", "application/json"}}});
        spin(500);
        UiStallProbe probe;
        BareSleeper sleeper;
        QStringList perRead;
        for (int i = 0; i < 3; ++i) {
            QSignalSpy changed(&c, &InventoryController::lowStockProductsChanged);
            const double before = threadCpuMs();
            spawn([&c] { return c.fetchLowStock(); }, QStringLiteral("[bench] low stock"));
            QVERIFY(spinUntil([&changed] { return changed.count() > 0; }, 60000));
            spin(300);
            perRead << QString::number(threadCpuMs() - before, 'f', 0);
        }
        std::printf("%-34s %d products, %.1f MB; the UI thread's time per read (ms): %s\n",
                    "low-stock list read 3 times", int(c.lowStockProducts().size()),
                    double(bytes.size()) / 1e6, qPrintable(perRead.join(QStringLiteral(", "))));
        report("low-stock list read 3 times", probe, sleeper);
    }

    void syncRunTouching100ProductsEnds() {
        seedShop(kShopProducts);
        auto& c = rig->inventory();
        InventoryController::registerProductRefresher();
        show("import QtQuick\nimport Pazuno.Inventory\nInventoryScreen {}");
        scrollInventory(kListedPages);
        QStringList touched;
        for (int i = 0; i < kTouched; ++i)
            touched << *c.products()[std::size_t(i * 17 % c.products().size())].id;
        QSignalSpy changed(&c, &InventoryController::productsChanged);
        QTest::qWait(200);
        UiStallProbe probe;
        BareSleeper sleeper;
        registry().find<ProductRefresher>().refreshProductsAfterSync(touched);
        QVERIFY(spinUntil([&changed] { return changed.count() > 0; }, 60000));
        spin(300);
        report("sync run touching 100 products", probe, sleeper);
    }

    void syncRunOf1000QueuedOperations() {
        const QStringList shopIds = seedShop(kShopProducts);
        QVERIFY(shopIds.size() >= 2000);
        auto& c = rig->inventory();
        InventoryController::registerProductRefresher();
        show("import QtQuick\nimport Pazuno.Inventory\nInventoryScreen {}");
        scrollInventory(kListedBeforeTheRun);
        // One stock addition per product, every third of the shop's first 2,000 (wrapping
        // round): queued as an offline adjustment queues it, oldest first.
        const QDateTime base = rig->f.clock->now().addSecs(-kQueuedOperations);
        await(rig->f.database->db->run([&](db::Connection& connection) {
            connection.transaction([&] {
                for (int i = 0; i < kQueuedOperations; ++i) {
                    const QString operation =
                        QStringLiteral("bench-op-%1").arg(i, 4, 10, QLatin1Char('0'));
                    Json payload = Json::object();
                    payload["productId"] = shopIds[(i * 3) % 2000].toStdString();
                    payload["quantity"] = 1;
                    payload["reason"] = "Restocked";
                    payload["adjustmentType"] = "add";
                    payload["type"] = "add";
                    connection.execute(
                        R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", "payload_json", "sync_status") VALUES (?, ?, ?, ?, ?, 'pending'))",
                        QStringLiteral("q-") + operation, operation,
                        QStringLiteral("inventory.adjustStock"), base.addSecs(i).toSecsSinceEpoch(),
                        QString::fromStdString(payload.dump()));
                }
            });
        }));
        QCOMPARE(int(await(rig->f.database->db->getPendingSyncQueue()).size()), kQueuedOperations);
        // Every product refresh the run's end asks for, counted as the server receives it.
        QSet<QString> touched;
        for (int i = 0; i < kQueuedOperations; ++i)
            touched.insert(QStringLiteral("/inventory/") + shopIds[(i * 3) % 2000]);
        int refreshes = 0;
        QObject::connect(rig->f.server.get(), &FakeApiServer::requestReceived, page->window(),
                         [&refreshes, &touched](const RecordedRequest& r) {
                             if (r.method == "GET" && touched.contains(r.apiPath)) ++refreshes;
                         });
        QSignalSpy changed(&c, &InventoryController::productsChanged);
        spin(300);

        UiStallProbe probe;
        BareSleeper sleeper;
        const double before = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        // The engine as start-up makes it: it starts a run by itself once the server answers.
        // Its waits between batches run on the rig's clock, moved on below whenever one is
        // due.
        OfflineSyncService::Options options;
        options.rateLimitJitterMs = [] { return 0; };
        options.contactProbe = []() -> QCoro::Task<bool> { co_return true; };
        auto engine = std::make_shared<OfflineSyncService>(*rig->f.clock, options);
        engine->autoRetryInterval = std::chrono::hours(24);
        registry().put<OfflineSyncService>(engine);
        await(engine->init());
        std::optional<SyncRunResult> result;
        spawn(
            [&engine, &result]() -> QCoro::Task<> {
                auto run = engine->syncPendingQueue(
                    {.ignoreBackoff = true, .trigger = SyncTrigger::manual, .waitIfBusy = true});
                result = co_await run;
            },
            QStringLiteral("[bench] sync run"));
        // The queue drained, then every touched product refreshed and the list changed.
        int changesAtTheLastRefresh = -1;
        while (wall.elapsed() < 600000) {
            if (refreshes >= kQueuedOperations && changesAtTheLastRefresh < 0)
                changesAtTheLastRefresh = int(changed.count());
            if (result && changesAtTheLastRefresh >= 0 && changed.count() > changesAtTheLastRefresh)
                break;
            spin(5);
            const qint64 due = rig->f.clock->nextDueInMs();
            if (due >= 0 && due <= OfflineSyncService::chunkPause.count())
                rig->f.clock->advance(std::chrono::milliseconds(due));
        }
        QVERIFY2(result, "the run did not end");
        QCOMPARE(refreshes, kQueuedOperations);
        QVERIFY2(changed.count() > changesAtTheLastRefresh,
                 "the list never took the refreshed products");
        spin(300);
        const double threadTime = threadCpuMs() - before;
        QVERIFY2(result->pending == 0 && result->needsReview == 0, qPrintable(result->toString()));
        QVERIFY(await(rig->f.database->db->getPendingSyncQueue()).empty());
        std::printf(
            "%-34s %d products refreshed, %d rows listed; the UI thread's time %.0f ms "
            "over %lld ms\n",
            "sync run of 1,000 operations", refreshes, int(c.products().size()), threadTime,
            static_cast<long long>(wall.elapsed()));
        report("sync run of 1,000 operations", probe, sleeper);
        engine->onClose();
        registry().remove<OfflineSyncService>();
    }

    // The low-stock page of the shop of 100,000 products (about 6,200 products running low),
    // opened wide as the banner opens it; its list as the opening asks for it. Then a
    // reload of the list with one product changed (as a restock brings it), and leaving
    // the page.
    void lowStockPageOpened() {
        seedShop(kShopProducts);
        auto& c = rig->inventory();
        QVERIFY(spinUntil([&c] { return c.lowStockProducts().size() > 5000; }, 120000));
        const QByteArray bytes =
            freezeAnswer(*rig->f.server, QStringLiteral("/inventory/low-stock"));
        spin(1000);
        const double restingMiB = statusMiB("VmRSS:");
        resetPeak();
        UiStallProbe probe;
        BareSleeper sleeper;
        QElapsedTimer wall;
        wall.start();
        const double before = threadCpuMs();
        QSignalSpy loaded(&c, &InventoryController::lowStockProductsChanged);
        page = std::make_unique<QuickPage>();
        bool framed = false;
        QObject::connect(page->window(), &QQuickWindow::frameSwapped, page->window(),
                         [&framed] { framed = true; });
        const QString error = page->show(
            "import QtQuick\nimport Pazuno.Inventory\nLowStockScreen {}", QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(spinUntil([&framed] { return framed; }, 120000));
        const qint64 firstFrame = wall.elapsed();
        const double firstFrameCpu = threadCpuMs() - before;
        // The opening's own answer taken and its tiles drawn.
        QVERIFY(spinUntil([&loaded] { return loaded.count() > 0; }, 120000));
        framed = false;
        QVERIFY(spinUntil([&framed] { return framed; }, 120000));
        const qint64 listShown = wall.elapsed();
        const int tiles = itemsOfType(page->root(), "LowStockTile");
        const double openedMiB = statusMiB("VmRSS:");
        // Sitting on the page, the pointer moving over its tiles.
        const double sitting = threadCpuMs();
        for (int i = 0; i < 50; ++i) {
            QTest::mouseMove(page->window(), QPoint(100 + (i * 23) % 1000, 200 + (i * 37) % 500));
            spin(20);
        }
        const double perSecond = threadCpuMs() - sitting;
        // A reload with one product changed, as the answer after a restock brings it.
        Json reloaded = json::parse(bytes);
        Json* list = &reloaded["data"];
        if (list->is_object()) list = list->contains("items") ? &(*list)["items"] : &(*list)["products"];
        (*list)[0]["quantity"] = 1;
        rig->f.server->route("GET", QStringLiteral("/inventory/low-stock"),
                             FakeResponse{200, json::dumpBytes(reloaded),
                                          {{"Content-Type", "application/json"}}});
        const double reloadBefore = threadCpuMs();
        loaded.clear();
        spawn([&c] { return c.fetchLowStock(); }, QStringLiteral("[bench] low stock"));
        QVERIFY(spinUntil([&loaded] { return loaded.count() > 0; }, 120000));
        spin(300);
        const double reloadCpu = threadCpuMs() - reloadBefore;
        const int tilesAfterReload = itemsOfType(page->root(), "LowStockTile");
        // Leaving.
        QElapsedTimer leaving;
        leaving.start();
        page.reset();
        spin(0);
        const qint64 left = leaving.elapsed();
        spin(300);
        std::printf(
            "%-34s %d products, %.1f MB; first frame %lld ms (UI thread %.0f ms), list shown "
            "%lld ms, %d tiles built (%d after a reload); UI thread per second sitting with "
            "the pointer moving %.0f ms; a reload %.0f ms; leaving %lld ms\n",
            "low-stock page opened", int(c.lowStockProducts().size()), double(bytes.size()) / 1e6,
            static_cast<long long>(firstFrame), firstFrameCpu, static_cast<long long>(listShown),
            tiles, tilesAfterReload, perSecond, reloadCpu, static_cast<long long>(left));
        std::printf(
            "%-34s resident before %.1f MiB, page open +%.1f MiB, peak +%.1f MiB, after "
            "leaving +%.1f MiB\n",
            "", restingMiB, openedMiB - restingMiB, statusMiB("VmHWM:") - restingMiB,
            statusMiB("VmRSS:") - restingMiB);
        report("low-stock page opened", probe, sleeper);
    }

    // The home dashboard of the shop of 100,000 products reloaded five times (as a write,
    // a sync run or Refresh reloads it); each reload reads the low-stock list (about 6,200
    // products) because the answer counts low products.
    void dashboardReloadedWith6000LowProducts() {
        seedShop(kShopProducts);
        freezeAnswer(*rig->f.server, QStringLiteral("/business/dashboard"));
        const QByteArray bytes =
            freezeAnswer(*rig->f.server, QStringLiteral("/inventory/low-stock"));
        auto& dashboard =
            registry().put<DashboardController>(std::make_shared<DashboardController>(DashboardRepo()));
        QVERIFY(spinUntil([&dashboard] { return dashboard.lowStockProducts().size() > 5000; },
                          120000));
        spin(1000);
        const double restingMiB = statusMiB("VmRSS:");
        resetPeak();
        UiStallProbe probe;
        BareSleeper sleeper;
        QStringList perReload;
        for (int i = 0; i < 5; ++i) {
            QSignalSpy changed(&dashboard, &DashboardController::lowStockProductsChanged);
            const double before = threadCpuMs();
            dashboard.refresh();
            QVERIFY(spinUntil(
                [&] { return changed.count() > 0 && !dashboard.isLoading(); }, 60000));
            spin(300);
            perReload << QString::number(threadCpuMs() - before, 'f', 0);
        }
        std::printf(
            "%-34s %d low products, %.1f MB; the UI thread's time per reload (ms): %s; "
            "resident +%.1f MiB, peak +%.1f MiB\n",
            "dashboard reloaded 5 times", int(dashboard.lowStockProducts().size()),
            double(bytes.size()) / 1e6, qPrintable(perReload.join(QStringLiteral(", "))),
            statusMiB("VmRSS:") - restingMiB, statusMiB("VmHWM:") - restingMiB);
        report("dashboard reloaded 5 times", probe, sleeper);
        registry().remove<DashboardController>();
    }

    // The debt list of 1,000 debtors wheeled fast to its end, page after page.
    void debtsPagedWithAFastWheel() { pageDebtsWithAFastWheel(kDebtors); }
};

PAZUNO_QUICK_TEST_MAIN(BenchUiStalls)
#include "bench_ui_stalls.moc"
