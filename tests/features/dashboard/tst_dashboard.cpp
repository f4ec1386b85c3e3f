// The dashboard's data: the reply's records (strict kinds, the figures' fallbacks, the
// cached form written and read back), the chart's arithmetic (week slots, scale, compact
// labels and their masking), the screens' wording (greeting, yesterday, the role's tiles,
// the low-stock notice, recent sales, the administrators-only refusal) and the controller's
// loads against a fake server (one request within 60 seconds, a write in between forcing
// a new one, the owner's cached copy, the shell's tab, the low-stock list kept as
// received).

#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "features/auth/controllers/main_controller.h"
#include "features/dashboard/controllers/dashboard_controller.h"
#include "features/dashboard/widgets/chart_math.h"
#include "features/dashboard/widgets/dashboard_display.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::dashboard;
using namespace pazuno::test;

namespace {

// The keys of extra go in through a shallow update, so a top-level figure such as lowStockProducts
// is added beside the defaults, while an extra "sales" object would replace the whole nested one,
// todayProfit included. The result is the full envelope, ready to be served as a reply or saved as
// a cached copy.
Json reply(double today, const char* extra = nullptr) {
    Json data = Json{{"todaySales", today}, {"sales", {{"today", 1}, {"todayProfit", 300}}}};
    if (extra) data.update(json::parse(extra));
    return Json{{"success", true}, {"data", data}, {"timestamp", "2026-01-05T09:00:00Z"}};
}

// The expected texts in the wording tests are English, so they all take their strings from here.
// No widget context exists in this test, hence the null argument.
const AppLocalizations& english() { return *AppLocalizationsX::l10n(nullptr); }

// Takes the content of "data" directly, without the envelope that reply() builds. A malformed
// literal throws from the parse and fails the test that passed it.
Dashboard figures(const char* json) { return Dashboard::fromJson(json::parse(json)); }

}  // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// _data, and calls init() before and cleanup() after every one of those runs. Each row therefore
// starts with a new server, clock and box folder.
class TestDashboard : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<QTemporaryDir> boxFolder;
    std::unique_ptr<BoxStore> boxes;
    // The cache reads this through a lambda rather than holding a copy, so assigning it in the
    // middle of a test switches the owner for the cache already registered. init() does not set it
    // again.
    QString owner = QStringLiteral("u1|b1");

    // Registering the controller is enough to start its first load: tests see a request without
    // calling getDashboard(). Routes, faults, cached copies and the shell must therefore be in
    // place before this call. The reference returned is good only until the controller is removed
    // or the registry is cleared.
    DashboardController& startController() {
        auto& controller = registry().put<DashboardController>(
            std::make_unique<DashboardController>(DashboardRepo()));
        return controller;
    }
    // A running total for the life of the server. As init() makes a new server, a test starts at 0
    // and its expected values climb 1, 2, 3 as loads go out.
    int requests() const { return server->count("GET", QStringLiteral("/business/dashboard")); }

private slots:
    // The order follows what each part needs: the clock before the client that is given it, the
    // server before its address is read, the folder before the boxes in it, and the boxes ready
    // before the cache is opened over them.
    void init() {
        registry().clear();
        // This state belongs to the process and not to an object, so clearing the registry would
        // not reset it between tests.
        RefreshInterceptor::resetProcessState();
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 1, 7), QTime(9, 0), Qt::UTC));
        // The clock is set on the class, not on an instance, so it applies to every controller a
        // test starts later. The pointer is not owning; cleanup() has to take it back.
        DashboardController::setClock(clock.get());
        server = std::make_unique<FakeApiServer>();
        // The default answer, with today's sales at 5000. A test that needs other figures calls
        // route() again for the same path, or lays a fault over it with setFault().
        server->route("GET", QStringLiteral("/business/dashboard"),
                      FakeResponse::json(200, reply(5000)));
        // The write used by the freshness test. It answers 500 on purpose, to show that a write
        // counts even when it fails.
        server->route("POST", QStringLiteral("/sales"), FakeResponse::error(500, "down"));
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // The production settings are kept except for the address, which must point at the fake
        // server before the client is built; otherwise requests would leave the test.
        config.baseUrl = server->baseUrl().toString();
        registry().put<ApiClient>(std::make_shared<ApiClient>(config, *clock));
        // A new folder for each run keeps a dashboard cached by one test from showing up as the
        // first figures of the next.
        boxFolder = std::make_unique<QTemporaryDir>();
        boxes = std::make_unique<BoxStore>(boxFolder->path());
        await(boxes->init());
        // The owner is asked for through a function, which lets theOwnersCachedCopyShowsFirst()
        // change owner without building a second cache.
        auto cache =
            std::make_shared<CacheService>(*boxes, [this] { return std::optional(owner); });
        await(cache->init());
        registry().put<CacheService>(cache);
    }
    // Runs after a failed test too. It takes things down from user to used: first the registry
    // with its controller, client and cache, then the objects they were given by reference.
    void cleanup() {
        registry().clear();
        // Must come before clock.reset(), or the class would keep a pointer to a destroyed clock.
        DashboardController::setClock(nullptr);
        // The store goes before its folder, so the directory is not deleted from under boxes that
        // are still open.
        boxes.reset();
        boxFolder.reset();
        server.reset();
        clock.reset();
    }

    // ---------------------------------------------------------------- records

    // A reading as the figures the screens take, or "fails".
    void reading_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");  // today / count / low stock, or "fails"
        // Each flat figure has a different nested or later rival, so the result shows which one
        // was taken: 1500 over sales.today 9, 2 over todayCount 4, and lowStockCount 3 over
        // lowStockProducts 5.
        QTest::newRow("flat figures first")
            << R"({"data":{"todaySales":1500,"sales":{"today":9,"todayCount":4},"todayTransactionCount":2,"lowStockCount":3,"lowStockProducts":5}})"
            << "1500/2/3";
        // With no flat figures the nested ones step in: sales.today gives 900.5, sales.todayCount
        // gives 4 and inventory.lowStockProducts gives 6.
        QTest::newRow("nested fallbacks")
            << R"({"data":{"sales":{"today":900.5,"todayCount":4},"inventory":{"lowStockProducts":6}}})"
            << "900.5/4/6";
        // The fallback depends on a figure being absent, not on its being zero. Treating 0 as
        // missing would report 5 low-stock products for a shop that has none. A dash stands for a
        // figure found nowhere.
        QTest::newRow("a present 0 wins over a later figure")
            << R"({"data":{"lowStockCount":0,"lowStockProducts":5}})"
            << "-/-/0";
        // A missing "data" leaves the model without figures at all, which is a different outcome
        // from "-/-/-", where the data is there but empty.
        QTest::newRow("no data") << R"({"success":true})"
                                 << "no figures";
        QTest::newRow("success false still read") << R"({"success":false,"data":{"todaySales":7}})"
                                                  << "7/-/-";
        QTest::newRow("null lists read empty")
            << R"({"data":{"recentSales":null,"salesChart":null}})"
            << "-/-/-";
        // Kinds are strict: text holding digits is not converted but makes the whole reply
        // unreadable. The next three rows apply the same rule to list elements, dates and the
        // timestamp.
        QTest::newRow("number sent as text") << R"({"data":{"todaySales":"1500"}})"
                                             << "fails";
        QTest::newRow("list element not an object") << R"({"data":{"recentSales":[3]}})"
                                                    << "fails";
        QTest::newRow("date as an object")
            << R"({"data":{"recentSales":[{"createdAt":{"_seconds":1}}]}})"
            << "fails";
        QTest::newRow("number in timestamp") << R"({"timestamp":5,"data":{}})"
                                             << "fails";
        // Here the kind is right and only the content is not a date, so the reading goes through.
        // Compare the row above, where a number in the same place fails.
        QTest::newRow("unparsable timestamp is none") << R"({"timestamp":"soon","data":{}})"
                                                      << "-/-/-";
    }
    void reading() {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QString got;
        // Folds the three possible outcomes (figures, no figures, unreadable) into one string, so
        // a single column can state what is expected. Only JsonReadError counts as "fails";
        // another exception type would fail the test itself.
        try {
            const DashboardModel model = DashboardModel::fromJson(json::parse(body.toStdString()));
            if (!model.data) {
                got = QStringLiteral("no figures");
            } else {
                // Dumps the JSON number itself instead of converting it to a double, so 1500
                // prints as "1500" and 900.5 keeps its fraction.
                const auto show = [](const Number& n) {
                    return n ? QString::fromStdString(json::dump(*n)) : QStringLiteral("-");
                };
                got = show(model.data->todayAmount()) + u'/' + show(model.data->todayCount()) +
                      u'/' + show(model.data->lowStockFigure());
            }
        } catch (const JsonReadError&) {
            got = QStringLiteral("fails");
        }
        QCOMPARE(got, expected);
    }

    // The cached form is the reply's JSON: written and read back it is the same record,
    // a chart day keeps its calendar day (no zone conversion), a missing date stays
    // missing, numbers stay as they came and recentActivity is not compared.
    void theCachedFormReadsBackTheSame() {
        // The three chart entries cover the three date cases: a plain day, a time with a zone
        // offset and no date at all. There is no flat todaySales, which the last comparison below
        // makes use of.
        const char* body = R"({"success":true,"timestamp":"2026-01-05T09:00:00.000Z","data":{
            "totalSales":12,"pendingDebts":2500.5,
            "sales":{"today":1500,"todayProfit":300.25,"todayCount":3},
            "inventory":{"totalProducts":40,"lowStockProducts":2,"inventoryValue":99000},
            "debts":{"totalOutstanding":2500.5,"count":1},"team":{"totalMembers":3},
            "recentSales":[{"id":"s1","customerName":"Ngozi","totalAmount":1500,"items":2,
                            "createdAt":"2026-01-05T08:30:00Z","status":"paid"}],
            "topProducts":[{"id":"p1","name":"Milk","quantity":4,"sellingPrice":650,
                            "stockValue":2600,"category":"Dairy"}],
            "salesChart":[{"date":"2026-01-05","sales":1500,"count":3},
                          {"date":"2026-01-04T23:30:00+01:00","sales":200},
                          {"sales":9}],
            "insights":{"averageSaleValue":500},"recentActivity":[{"any":"thing"}]}})";
        const DashboardModel read = DashboardModel::fromJson(json::parse(body));
        const Json written = read.toJson();
        // The entry was sent as 23:30 at +01:00 and is written as its day alone. Converting it to
        // a zone at +02:00 first would give 00:30 on 5 January and move the bar by a day.
        QCOMPARE(written["data"]["salesChart"][1]["date"], Json("2026-01-04"));
        QVERIFY(written["data"]["salesChart"][2]["date"].is_null());
        // Compared as dumped text, because JSON numbers compare by value: 12 and 12.0 would be
        // equal, and a change of form would go unnoticed.
        QCOMPARE(json::dump(written["data"]["pendingDebts"]), std::string("2500.5"));
        QCOMPARE(json::dump(written["data"]["totalSales"]), std::string("12"));
        QCOMPARE(written["timestamp"], Json("2026-01-05T09:00:00.000Z"));
        // The written form goes through the same fromJson() as a server reply, so a cached copy
        // needs no reader of its own.
        const DashboardModel again = DashboardModel::fromJson(written);
        QCOMPARE(again.data->salesChart[1].date->date(), QDate(2026, 1, 4));
        QVERIFY(!again.data->salesChart[2].date);
        QCOMPARE(again.timestamp, read.timestamp);
        QCOMPARE(again.data->recentSales, read.data->recentSales);
        Dashboard changed = *read.data;
        // The list held one entry and is now empty, yet the records must still be equal.
        changed.recentActivity = Json::array();
        QVERIFY(changed == *read.data);
        // The counter-check: a figure that was absent is now 1 and must make the records differ.
        // Without it, an equality that is always true would pass the line above.
        changed.todaySales = Json(1);
        QVERIFY(!(changed == *read.data));
    }

    // ---------------------------------------------------------------- the chart

    void weekSlots_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("weekdays");
        // 3 and 10 March 2025 are both Mondays and share the first slot. The later entry replaces
        // the earlier one, giving 250, not the sum of 350.
        QTest::newRow("two Mondays: the later wins")
            << R"([{"date":"2025-03-03","sales":100},{"date":"2025-03-10","sales":250}])"
            << "250,0,0,0,0,0,0";
        // The first two entries have no usable day and are skipped. The third falls on a Wednesday
        // but has no amount, so its slot stays at 0.
        QTest::newRow("no date, unparsable date, no amount")
            << R"([{"sales":5},{"date":"later","sales":6},{"date":"2025-03-05"}])"
            << "0,0,0,0,0,0,0";
        // 9 March 2025 is a Sunday, the last slot. The same moment in UTC is 04:30 on Monday,
        // which would put the 7 in the first slot if the zone were applied.
        QTest::newRow("a zone does not move the day")
            << R"([{"date":"2025-03-09T23:30:00-05:00","sales":7}])"
            << "0,0,0,0,0,0,7";
    }
    void weekSlots() {
        QFETCH(QString, chart);
        QFETCH(QString, weekdays);
        // The chart is spliced into the JSON as text. The buffer from qPrintable() lasts until the
        // end of this statement, which is long enough because figures() parses it before
        // returning.
        const Dashboard d = figures(qPrintable(QStringLiteral(R"({"salesChart":%1})").arg(chart)));
        QStringList got;
        for (const double v : charts::normalizeWeekData(d.salesChart)) got << QString::number(v);
        QCOMPARE(got.join(u','), weekdays);
    }

    void compactAmounts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // One decimal is kept when it says something (1500 / 1000 = 1.5) and dropped when it would
        // be zero, as the next row shows with 2K instead of 2.0K.
        QTest::newRow("1,500") << 1500.0 << "1.5K";
        QTest::newRow("2,000") << 2000.0 << "2K";
        QTest::newRow("2,500,000") << 2500000.0 << "2.5M";
        QTest::newRow("950") << 950.0 << "950";
        // The unit is chosen from the value before rounding. 999.6 is below 1,000, so it gets no K
        // and then rounds to 1000; in the same way 999,999 is below a million and becomes 1000K,
        // not 1M.
        QTest::newRow("999.6") << 999.6 << "1000";
        QTest::newRow("999,999") << 999999.0 << "1000K";
        QTest::newRow("1,000,000") << 1e6 << "1M";
    }
    void compactAmounts() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(charts::formatCompact(value), text);
    }

    // The top of the scale and the value axis: no label at 0 or at the top, "***" for
    // every other one while amounts are hidden.
    void valueAxis_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<double>("top");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<int>("gridLines");  // the top has one only when it is a step
        // With nothing above 0 the scale falls back to a top of 10, which avoids an axis of no
        // height. The steps of 2 give lines at 0, 2, 4, 6, 8 and 10, six in all, and the two end
        // labels are blank.
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << false << 10.0 << ",2,4,6,8," << 6;
        // The top is the largest value plus a fifth: 5000 * 1.2 = 6000. Steps of 1000 run from 0
        // to 6000, so there are seven lines, the top being one of them.
        QTest::newRow("largest 5,000")
            << QList<double>{5000, 1200} << false << 6000.0 << ",1K,2K,3K,4K,5K," << 7;
        // Hiding amounts changes only the label texts. The scale, the blank ends and the grid
        // lines are the same as for visible amounts.
        QTest::newRow("hidden") << QList<double>{5000} << true << 6000.0
                                << ",***,***,***,***,***," << 7;
        QTest::newRow("negatives never raise it")
            << QList<double>{-800, 0} << false << 10.0 << ",2,4,6,8," << 6;
        QTest::newRow("largest 50,000")
            << QList<double>{50000} << false << 60000.0 << ",10K,20K,30K,40K,50K," << 7;
        // 21300 * 1.2 = 25560, which is not a multiple of the 5000 step. The top still has its
        // blank label, making seven labels, but no grid line, so the lines at 0 to 25K make six.
        QTest::newRow("top between two steps")
            << QList<double>{21300, 3350} << false << 25560.0 << ",5K,10K,15K,20K,25K," << 6;
    }
    void valueAxis() {
        QFETCH(QList<double>, values);
        QFETCH(bool, hidden);
        QFETCH(double, top);
        QFETCH(QString, labels);
        QFETCH(int, gridLines);
        const double scale = charts::scaleTop(std::vector<double>(values.begin(), values.end()));
        // QCOMPARE compares doubles with a small tolerance, so a rounding error in the
        // multiplication does not fail the row.
        QCOMPARE(scale, top);
        QStringList got;
        int grids = 0;
        for (const auto& label : charts::axisLabels(scale, hidden)) {
            got << label.text;
            grids += label.grid ? 1 : 0;
        }
        QCOMPARE(got.join(u','), labels);
        QCOMPARE(grids, gridLines);
    }

    void dayLabels_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<int>>("positions");
        // Positions go up in steps of 8, and the last day, index 29, is added although it lies
        // only 5 after 24, so the end of the chart has a label.
        QTest::newRow("30 days") << 30 << QList<int>{0, 8, 16, 24, 29};
        QTest::newRow("3 days") << 3 << QList<int>{0, 1, 2};
        QTest::newRow("1 day") << 1 << QList<int>{0};
        // An empty chart must give an empty list; a last index worked out from 0 days would be -1.
        QTest::newRow("none") << 0 << QList<int>{};
    }
    void dayLabels() {
        QFETCH(int, days);
        QFETCH(QList<int>, positions);
        QCOMPARE(charts::dayLabelPositions(days), positions);
    }

    // ---------------------------------------------------------------- wording

    void greeting_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("text");
        // The rows sit on the minutes around a change: morning lasts up to 11:59, night begins at
        // 20:00 and runs past midnight to 04:59, and 05:00 is morning again. Night is the one span
        // that wraps around the day.
        QTest::newRow("11:59") << 11 << 59 << "Good Morning, Ade";
        QTest::newRow("12:00") << 12 << 0 << "Good Afternoon, Ade";
        QTest::newRow("19:59") << 19 << 59 << "Good Evening, Ade";
        QTest::newRow("20:00") << 20 << 0 << "Good Night, Ade";
        QTest::newRow("04:59") << 4 << 59 << "Good Night, Ade";
        QTest::newRow("05:00") << 5 << 0 << "Good Morning, Ade";
    }
    void greeting() {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, text);
        // Built as local time, so the hour in the row is the hour the greeting sees, whatever zone
        // the machine is in.
        const QDateTime local(QDate(2026, 1, 7), QTime(hour, minute), Qt::LocalTime);
        QCOMPARE(dashboardGreeting(english(), local, QStringLiteral("Ade")), text);
    }

    // Yesterday is the day before now as a local date; the last entry for it wins, and
    // only a figure above 0 is shown.
    void yesterday_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("figure");
        // The entries are not added up: 800 is expected, not 1300.
        QTest::newRow("the later entry wins")
            << R"([{"date":"2026-01-06","sales":500},{"date":"2026-01-06","sales":800}])"
            << "800";
        // The last entry is picked first and only then tested against 0. The earlier 500 is not
        // used in its place.
        QTest::newRow("the later one is 0")
            << R"([{"date":"2026-01-06","sales":500},{"date":"2026-01-06","sales":0}])"
            << "none";
        // Unlike the week slots, this day is taken after conversion to local time. At +01:00 the
        // entry becomes 00:30 on 7 January, which is today. The expected result needs the test to
        // run in a zone at least 30 minutes ahead of UTC; in UTC itself the entry would still be
        // yesterday's.
        QTest::newRow("a UTC date taken in local time")
            << R"([{"date":"2026-01-06T23:30:00Z","sales":40}])"
            << "none";
        QTest::newRow("today is not yesterday") << R"([{"date":"2026-01-07","sales":9}])"
                                                << "none";
    }
    void yesterday() {
        QFETCH(QString, chart);
        QFETCH(QString, figure);
        const Dashboard d = figures(qPrintable(QStringLiteral(R"({"salesChart":%1})").arg(chart)));
        const QDateTime now(QDate(2026, 1, 7), QTime(10, 0), Qt::LocalTime);
        const auto got = yesterdayFigure(d.salesChart, now);
        QCOMPARE(got ? QString::number(*got) : QStringLiteral("none"), figure);
    }

    void tilesFollowTheRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("tiles");
        // The order of the ids matters as well as their presence. A manager loses the profit tile,
        // and a salesperson loses the stock value too.
        QTest::newRow("administrator")
            << "admin"
            << QStringList{"tileTodayProfit", "tileProducts", "tileStockValue", "tilePendingDebts",
                           "tileLowStock"};
        QTest::newRow("manager") << "manager"
                                 << QStringList{"tileProducts", "tileStockValue",
                                                "tilePendingDebts", "tileLowStock"};
        QTest::newRow("salesperson")
            << "salesperson" << QStringList{"tileProducts", "tilePendingDebts", "tileLowStock"};
    }
    void tilesFollowTheRole() {
        QFETCH(QString, role);
        QFETCH(QStringList, tiles);
        const std::optional<Dashboard> d = figures(
            R"({"inventory":{"totalProducts":12,"inventoryValue":5000},"lowStockProducts":0.9})");
        QStringList got;
        // summaryTiles() is not given the role but two permissions: administrator, and
        // administrator or manager. An unknown role would thus get the salesperson's tiles.
        for (const StatTile& tile :
             summaryTiles(english(), d, role == u"admin", role == u"admin" || role == u"manager"))
            got << tile.id;
        QCOMPARE(got, tiles);
        // A low-stock figure of 0.9 counts as 0: neutral, "0 items", no notice.
        const StatTile low = summaryTiles(english(), d, false, false).last();
        // The fraction is cut off, not rounded; rounding 0.9 would give "1 item" and the danger
        // tone.
        QCOMPARE(low.countText, QStringLiteral("0 items"));
        QCOMPARE(toneText(low.tone), QStringLiteral("BrandStatTone.neutral"));
        QCOMPARE(lowStockCountOf(d), 0);
        // Without the profit tile the product count moves to first place, so first() is safe to
        // read only for callers who are not administrators.
        QCOMPARE(summaryTiles(english(), d, false, false).first().countText, QStringLiteral("12"));
    }

    void lowStockWording() {
        QCOMPARE(lowStockMessage(english(), 1),
                 QStringLiteral("1 product is running low. Restock it soon."));
        QCOMPARE(lowStockMessage(english(), 4),
                 QStringLiteral("4 products are running low. Restock them soon."));
        // One product is the smallest count that raises the alarm: the tone turns to danger here,
        // where the tile test above has neutral at 0.
        const StatTile low =
            summaryTiles(english(), figures(R"({"lowStockCount":1})"), true, true).last();
        QCOMPARE(low.countText, QStringLiteral("1 item"));
        QCOMPARE(low.tone, BrandStatTone::danger);
    }

    void recentSaleRows_data() {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("detail");
        // "Today" is decided by the calendar day. 00:05 on the same date is shown with the time
        // alone, in 12-hour form, where the hour after midnight is 12 AM.
        QTest::newRow("00:05 today: the time only")
            << R"({"customerName":"Ngozi","items":2,"createdAt":"2026-01-07T00:05:00"})"
            << "Ngozi"
            << "2 items · 12:05 AM";
        // Only nine and a half hours before the 09:00 used as now, but on the previous date, so
        // the date is shown. The sale has no customer name and gets the walk-in wording.
        QTest::newRow("23:30 yesterday: date and time")
            << R"({"items":1,"createdAt":"2026-01-06T23:30:00"})"
            << "Walk-in customer"
            << "1 item · 06 Jan, 26 | 11:30 PM";
        // Without a time the separator disappears along with it. The 3.8 items are cut to 3, as
        // with the low-stock figure.
        QTest::newRow("no time") << R"({"customerName":"Bola","items":3.8})"
                                 << "Bola"
                                 << "3 items";
    }
    void recentSaleRows() {
        QFETCH(QString, sale);
        QFETCH(QString, customer);
        QFETCH(QString, detail);
        const RecentSale read = RecentSale::fromJson(json::parse(sale.toStdString()));
        const RecentSaleRow row = recentSaleRow(
            english(), read, QDateTime(QDate(2026, 1, 7), QTime(9, 0), Qt::LocalTime));
        QCOMPARE(row.customer, customer);
        QCOMPARE(row.detail, detail);
    }

    void adminRefusal_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("locked");
        // The refusal is recognised from the message text alone. The number 403, "forbidden" or
        // "admin" in either case is enough, and the word may be part of a longer one, so a new
        // error text containing "admin" would also count.
        QTest::newRow("status in the text") << "Request failed (403)" << true;
        QTest::newRow("forbidden") << "Forbidden" << true;
        QTest::newRow("Admin in capitals") << "Only ADMIN users" << true;
        QTest::newRow("inside a longer word") << "administrators only" << true;
        QTest::newRow("offline") << "No internet connection detected." << false;
    }
    void adminRefusal() {
        QFETCH(QString, error);
        QFETCH(bool, locked);
        QCOMPARE(isAdminRefusal(error), locked);
        // Having no error is not a refusal, so callers can pass errorMessage() without checking it
        // first.
        QVERIFY(!isAdminRefusal(std::nullopt));
    }

    // ---------------------------------------------------------------- loads

    // Two loads within 60 seconds send one request; 60 seconds later the data is stale;
    // a write request (even one that failed) makes it stale at once, and a forced load
    // always goes out.
    void freshnessDecidesWhetherARequestGoesOut() {
        auto& controller = startController();
        QTRY_COMPARE(requests(), 1);
        // The server counts a request before the controller has handled its answer. Waiting for
        // the load to end makes sure the next call meets fresh data and not a load still under
        // way.
        QTRY_VERIFY(!controller.isLoading());
        QCOMPARE(valueOf(controller.dashboard()->data->todaySales), 5000.0);

        await(controller.getDashboard());
        // At 59 seconds the data is still fresh; the one second added further down reaches exactly
        // 60, which already counts as stale.
        clock->advance(std::chrono::seconds(59));
        await(controller.getDashboard());
        QCOMPARE(requests(), 1);

        clock->advance(std::chrono::seconds(1));
        await(controller.getDashboard());
        QCOMPARE(requests(), 2);

        // The route answers 500, so post() may throw. That is ignored because the test is about
        // the write having been sent, not about its result.
        try {
            await(registry().find<ApiClient>().post(QStringLiteral("/sales"), Json::object()));
        } catch (const std::exception&) {
        }
        // The clock has not moved since the last load, so the third request can only be due to the
        // write.
        await(controller.getDashboard());
        QCOMPARE(requests(), 3);

        await(controller.getDashboard(true));
        QCOMPARE(requests(), 4);
    }

    // A failure keeps the figures held and names the failure; a forced load clears it first.
    void aFailureKeepsTheFiguresOnScreen() {
        auto& controller = startController();
        // The figures must be there before the fault is set, or there would be nothing for the
        // failed load to keep.
        QTRY_VERIFY(controller.dashboard() && !controller.isLoading());
        server->setFault(QStringLiteral("/business/dashboard"),
                         Fault{.status = 403, .body = R"({"message":"Forbidden: admins only"})"});
        await(controller.getDashboard(true));
        QVERIFY(controller.errorMessage());
        // Links the controller to the wording test: the message it stores must still carry enough
        // of the reply for isAdminRefusal() to recognise it.
        QVERIFY(isAdminRefusal(controller.errorMessage()));
        QCOMPARE(valueOf(controller.dashboard()->data->todaySales), 5000.0);
        server->clearFaults();
        await(controller.getDashboard(true));
        QVERIFY(!controller.errorMessage());
    }

    // The first load shows the owner's cached copy at once; another owner's copy is never
    // shown; the answer is cached for the owner.
    void theOwnersCachedCopyShowsFirst() {
        // Saved before the controller exists and under the first owner, so it is there when the
        // first load looks for it.
        await(registry().find<CacheService>().saveDashboard(reply(1234)));
        // The server never answers, so any figures that appear can only come from the cache, and
        // the controller stays in its loading state for the checks.
        server->setFault(QStringLiteral("/business/dashboard"), Fault{.hang = true});
        auto& controller = startController();
        QTRY_VERIFY(controller.isLoading());
        QVERIFY(controller.dashboard());
        QCOMPARE(valueOf(controller.dashboard()->data->todaySales), 1234.0);
        // Ends the load that hangs and lets a new controller make its own first load. The
        // reference above must not be used after this.
        registry().remove<DashboardController>();

        owner = QStringLiteral("u1|b2");
        auto& other = startController();
        QTRY_VERIFY(other.isLoading());
        // The first owner's copy is still in the same store, so an empty dashboard shows that
        // copies are looked up by owner.
        QVERIFY(!other.dashboard());
        registry().remove<DashboardController>();

        server->clearFaults();
        auto& fresh = startController();
        QTRY_VERIFY(fresh.dashboard() && !fresh.isLoading());
        // Retried, because the copy may be written after the load has been reported as finished.
        // The 5000 is read back from the cache, not from the controller.
        QTRY_COMPARE(
            valueOf(DashboardModel::fromJson(*registry().find<CacheService>().getDashboard())
                        .data->todaySales),
            5000.0);
    }

    // Choosing the Dashboard tab loads when the data is stale, not while it is fresh.
    void theDashboardTabReloadsWhenStale() {
        // The shell is registered before the dashboard controller, and nothing here connects the
        // two by hand. Tab 0 is the Dashboard; tab 1 is just somewhere else to go.
        auto& shell = registry().put<MainController>(std::make_shared<MainController>(
            [] { return std::optional<QString>(QStringLiteral("admin")); }));
        auto& controller = startController();
        QTRY_VERIFY(controller.dashboard() && !controller.isLoading());
        shell.changeTab(1);
        shell.changeTab(0);
        QCOMPARE(requests(), 1);
        clock->advance(std::chrono::seconds(61));
        // Leaving the Dashboard sends nothing even though the data is now stale; only the return
        // to tab 0 does.
        shell.changeTab(1);
        QCOMPARE(requests(), 1);
        shell.changeTab(0);
        QTRY_COMPARE(requests(), 2);
    }

    // The low-stock list of a load is kept as received, whichever form the reply takes:
    // every object element in order, with its keys in their order and its figures exact
    // (a shop's largest amount, an 80-character name, a nested record). A later load whose
    // count is 0 empties it without asking for the list.
    void theLowStockListIsKeptAsReceived_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("count");
        QTest::newRow("data.items, one") << "items" << 1;
        // More entries than one page would hold, to show that the list is not cut short.
        QTest::newRow("data.products, past a page") << "products" << 1200;
        QTest::newRow("data itself a list") << "list" << 25;
        // The dashboard reply says 3 products are low, yet 0 are expected: the count comes from
        // the list received, not from the dashboard's figure.
        QTest::newRow("neither") << "none" << 0;
        QTest::newRow("not JSON") << "text" << 0;
    }
    void theLowStockListIsKeptAsReceived() {
        QFETCH(QString, shape);
        QFETCH(int, count);
        Json expected = Json::array();
        // The name is 72 letters, one accented letter, a space and six digits: 72 + 1 + 1 + 6 = 80
        // characters. Quantities alternate between 0.5 and 3, so both fractions and whole numbers
        // have to survive.
        for (int i = 0; i < count; ++i)
            expected.push_back(Json{
                {"id", "prd_" + std::to_string(i)},
                {"name", std::string(72, 'N') + "\u00e9 " + std::to_string(100000 + i)},
                {"sellingPrice", 999999999.99},
                {"quantity", i % 2 ? Json(3) : Json(0.5)},
                {"lowStockThreshold", 10},
                {"baseUnit", {{"name", "Carton"}, {"conversion", 24}}},
                {"barcode", nullptr}});
        Json data;
        if (shape == QLatin1String("items"))
            data = Json{{"items", expected}};
        else if (shape == QLatin1String("products"))
            data = Json{{"products", expected}, {"total", count}};
        else if (shape == QLatin1String("list"))
            data = expected;
        else
            data = Json{{"total", 0}};
        FakeResponse answer = FakeResponse::json(200, Json{{"success", true}, {"data", data}});
        // Only the body is replaced. The status stays 200, so the failure lies in reading the
        // answer, not in the request.
        if (shape == QLatin1String("text")) answer.body = "<html>busy</html>";
        server->route("GET", QStringLiteral("/inventory/low-stock"), answer);
        // A low-stock figure above 0 is what makes the load ask for the list.
        server->route("GET", QStringLiteral("/business/dashboard"),
                      FakeResponse::json(200, reply(5000, R"({"lowStockProducts":3})")));

        auto& controller = startController();
        QTRY_COMPARE(server->count("GET", QStringLiteral("/inventory/low-stock")), 1);
        QTRY_VERIFY(!controller.isLoading());
        QCOMPARE(controller.lowStockProductCount(), std::size_t(count));
        const std::vector<Json> kept = controller.lowStockProducts();
        QCOMPARE(kept.size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            // Comparing the dumped text also checks the order of the keys and the form of each
            // number.
            QCOMPARE(json::dump(kept[std::size_t(i)]), json::dump(expected[std::size_t(i)]));
        }

        server->route("GET", QStringLiteral("/business/dashboard"),
                      FakeResponse::json(200, reply(5000, R"({"lowStockProducts":0})")));
        // Forced, since the clock has not moved and the data would otherwise be fresh, leaving the
        // new route unused.
        await(controller.getDashboard(true));
        QCOMPARE(controller.lowStockProductCount(), std::size_t(0));
        QVERIFY(controller.lowStockProducts().empty());
        QCOMPARE(server->count("GET", QStringLiteral("/inventory/low-stock")), 1);
    }

    // A failed list, or one that cannot be read, leaves the last one as it was.
    void aFailedLowStockListKeepsTheLastOne() {
        server->route("GET", QStringLiteral("/inventory/low-stock"),
                      FakeResponse::json(200, Json{{"success", true},
                                                   {"data", Json::array({Json{{"id", "a"}},
                                                                         Json{{"id", "b"}}})}}));
        server->route("GET", QStringLiteral("/business/dashboard"),
                      FakeResponse::json(200, reply(5000, R"({"lowStockProducts":2})")));
        auto& controller = startController();
        QTRY_COMPARE(controller.lowStockProductCount(), std::size_t(2));
        // The list can arrive before the load is over. The fault is set only after that, so it
        // hits the second load and not the first.
        QTRY_VERIFY(!controller.isLoading());
        server->setFault(QStringLiteral("/inventory/low-stock"), Fault{.status = 500});
        await(controller.getDashboard(true));
        // Shows that the list was really asked for again. Without this check, keeping the old list
        // could simply mean that no request was sent.
        QCOMPARE(server->count("GET", QStringLiteral("/inventory/low-stock")), 2);
        // An element that is no object makes the answer unreadable: the same.
        server->clearFaults();
        // One bad element rejects the whole answer; the valid "c" beside it is not kept either.
        server->route("GET", QStringLiteral("/inventory/low-stock"),
                      FakeResponse::json(200, Json{{"success", true},
                                                   {"data", {{"items", Json::array({Json{{"id", "c"}},
                                                                                    "d"})}}}}));
        await(controller.getDashboard(true));
        QCOMPARE(server->count("GET", QStringLiteral("/inventory/low-stock")), 3);
        const std::vector<Json> kept = controller.lowStockProducts();
        QCOMPARE(kept.size(), std::size_t(2));
        // The unreadable answer also had two elements, so the size alone would not tell the lists
        // apart. The id does: "b" belongs to the first one.
        QCOMPARE(QString::fromStdString(kept[1].value("id", std::string())), QStringLiteral("b"));
    }

    // An answer that arrives after the session changed is dropped.
    void anAnswerForAnEndedSessionIsDropped() {
        // The delay leaves time to change the session while the request is on its way.
        server->setFault(QStringLiteral("/business/dashboard"), Fault{.delayMs = 200});
        auto& controller = startController();
        QTRY_VERIFY(controller.isLoading());
        QVERIFY(!controller.dashboard());
        advanceSessionEpoch();
        // Dropping the answer must still end the loading state, or a spinner would stay on screen.
        QTRY_VERIFY(!controller.isLoading());
        QVERIFY(!controller.dashboard());
    }
};

// Supplies the program's entry point. The .moc include after it is needed because a Q_OBJECT class
// is defined in a .cpp file, so its generated code has to be compiled here, after the class.
PAZUNO_TEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
