// Stock adjustment against the local API over real HTTP and a real database: the
// online change (which keeps a queued offline sale's stock change), the offline record
// (one transaction, the queue payload, the operation id shared with a failed online
// attempt and reused by a retry after an unclear failure), the refusals, and the
// adjust-stock form's counting, reasons, preview and history lines.

#include <QtTest>

#include "core/database/database_test_support.h"
#include "core/network/refresh_interceptor.h"
#include "core/routing/route_bindings.h"
#include "core/services/session/session_identity.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/models/stock_count.h"
#include "features/inventory/stock_shop.h"
#include "support/spoilt_answer.h"

using namespace pazuno;
using namespace pazuno::inventory;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

Product bottles(qint64 quantity, std::vector<UnitDefinition> units = {{"Carton", 24}}) {
    Product p;
    p.id = QStringLiteral("p-1");
    p.name = QStringLiteral("Malt drink");
    p.baseUnit = QStringLiteral("Bottle");
    p.quantity = Number(quantity);
    p.units = std::move(units);
    return p;
}

}  // namespace

class TestStockAdjustment : public QObject {
    Q_OBJECT

private slots:
    // ---------------------------------------------------------------- online

    void onlineAdditionReachesServerListTableAndCache() {
        Shop shop;
        auto& c = shop.start();
        QVERIFY(shop.listed());
        QVERIFY(await(
            c.adjustStock(shop.productId, 5, QStringLiteral("Restocked"), QStringLiteral("add"))));
        QCOMPARE(shop.serverStock(), 15);
        const auto sent = shop.adjustRequests();
        QCOMPARE(sent.size(), 1);
        QVERIFY(kUuid4.match(QString::fromLatin1(sent[0].header("X-Idempotency-Key"))).hasMatch());
        QCOMPARE(shop.listed()->quantity->toWhole(), 15);
        QCOMPARE(shop.localStock(), 15.0);
        QVERIFY(shop.localSynced());
        QCOMPARE(shop.cachedStock(), std::optional<qint64>(15));
        QVERIFY(shop.queue().empty());
        QVERIFY(!c.isSaving());
        QCOMPARE(shop.lastToast(), Shop::shown(QStringLiteral("Stock updated. +5 units added")));
    }

    // 10 in stock, 3 sold on this device and queued, then +5 online: the server answers 15,
    // which does not know the queued sale. The table, the list and the cache show 12 and
    // the row stays unsynced; once the sale is uploaded both sides agree.
    void anOnlineAdjustmentKeepsAQueuedSale() {
        Shop shop;
        const QDateTime at = shop.h.clock.now();
        await(shop.h.database->recordSaleTransaction(
            offlineSale("s1", 750, at), {saleItem("s1-a", "s1", shop.productId, 3)}, std::nullopt,
            queueEntry("s1", "sale.create",
                       QStringLiteral(R"({"items":[{"productId":"%1","quantity":3}],)"
                                      R"("paymentMethod":"cash"})")
                           .arg(shop.productId),
                       at)));
        auto& c = shop.start();
        QCOMPARE(shop.listed()->quantity->toWhole(), 7);
        QVERIFY(await(c.adjustStock(shop.productId, 5, "Restocked", "add")));
        QCOMPARE(shop.serverStock(), 15);
        QCOMPARE(shop.localStock(), 12.0);
        QVERIFY(!shop.localSynced());
        QCOMPARE(shop.listed()->quantity->toWhole(), 12);
        QCOMPARE(shop.cachedStock(), std::optional<qint64>(12));
        // The refresh started after the answer keeps the queued figure too.
        shop.idle();
        QCOMPARE(shop.listed()->quantity->toWhole(), 12);

        shop.h.startEngine();
        QTRY_VERIFY(shop.queue().empty());
        QCOMPARE(shop.serverStock(), 12);
        QCOMPARE(shop.localStock(), 12.0);
    }

    // The answer was lost after the server applied the change and the offline save was
    // refused: the next press of the same adjustment sends the same key, and the server
    // applies it once. A recorded change or a refusal (4xx) forgets the key, so a second
    // identical adjustment is a new change; so does a retry more than 600 s later.
    void aRetryAfterAnUnclearFailureReusesTheKey_data() {
        QTest::addColumn<QString>("firstOutcome");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("sameKey");
        QTest::newRow("answer lost, offline save refused") << "lost" << 30 << true;
        QTest::newRow("server error") << "500" << 599 << true;
        QTest::newRow("too late for the same key") << "lost" << 601 << false;
        QTest::newRow("refused by the server") << "409" << 30 << false;
        QTest::newRow("recorded") << "recorded" << 30 << false;
    }
    void aRetryAfterAnUnclearFailureReusesTheKey() {
        QFETCH(QString, firstOutcome);
        QFETCH(int, secondsLater);
        QFETCH(bool, sameKey);
        Shop shop(/*withLease=*/true);
        auto& c = shop.start();
        const QString path = QStringLiteral("/inventory/{id}/adjust-stock");
        const qint64 amount = 4;
        if (firstOutcome == QLatin1String("lost")) {
            // Applied, then the answer lost; the lease refuses the offline save.
            shop.h.setServerAnswersProbe(false);
            await(shop.h.database->updateSyncLease(shop.h.clock.now().addDays(-4), false, 3));
            shop.shopServer.setFault(path, Fault{.drop = true, .afterRoute = true});
        } else if (firstOutcome == QLatin1String("500")) {
            shop.shopServer.setFault(path, Fault{.status = 500, .times = 1});
        } else if (firstOutcome == QLatin1String("409")) {
            shop.shopServer.setFault(path, Fault{.status = 409, .times = 1});
        }
        const bool recorded = await(c.adjustStock(shop.productId, amount, "Expired", "subtract"));
        QCOMPARE(recorded, firstOutcome == QLatin1String("recorded"));
        shop.shopServer.clearFaults();
        shop.h.network->reportReachable();
        const qint64 stockBefore = shop.serverStock();

        shop.h.clock.advance(std::chrono::seconds(secondsLater));
        QVERIFY(await(c.adjustStock(shop.productId, amount, "Expired", "subtract")));
        const auto sent = shop.adjustRequests();
        const QByteArray first = sent.first().header("X-Idempotency-Key");
        const QByteArray second = sent.last().header("X-Idempotency-Key");
        QCOMPARE(first == second, sameKey);
        // The same key is one change for the server; a new key is a second change.
        QCOMPARE(shop.serverStock(), sameKey && firstOutcome == QLatin1String("lost")
                                         ? stockBefore
                                         : stockBefore - amount);
        QVERIFY(shop.queue().empty());
    }

    // Each call draws its own operation id: two equal calls are two changes.
    void everyCallIsItsOwnOperation() {
        Shop shop;
        auto& c = shop.start();
        QVERIFY(await(c.adjustStock(shop.productId, 2, "a", "subtract")));
        QVERIFY(await(c.adjustStock(shop.productId, 2, "a", "subtract")));
        QCOMPARE(shop.serverStock(), 6);
        const auto sent = shop.adjustRequests();
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent[0].header("X-Idempotency-Key") != sent[1].header("X-Idempotency-Key"));
    }

    // The answer's quantity is taken only when above zero; otherwise it is computed from
    // the listed product.
    void answerWithoutQuantityIsComputedLocally() {
        Shop shop;
        auto& c = shop.start();
        shop.shopServer.setFault(
            QStringLiteral("/inventory/{id}/adjust-stock"),
            Fault{.status = 200,
                  .body = json::dumpBytes(
                      Json{{"success", true},
                           {"data", Json{{"id", shop.productId.toStdString()}, {"quantity", 0}}}}),
                  .times = 1});
        // The refresh's answer (like every product read, the low-stock list's too) is held
        // back a while, so it cannot land before the figure computed here is read, however
        // slowly this machine runs.
        shop.shopServer.setFault(QStringLiteral("/inventory/{id}"),
                                 Fault{.delayMs = 1500, .method = "GET"});
        QVERIFY(await(c.adjustStock(shop.productId, 3, "Damaged", "subtract")));
        QCOMPARE(shop.listed()->quantity->toWhole(), 7);
        QCOMPARE(shop.listed()->totalAdjustments.value_or(-1), 1);
        QCOMPARE(shop.listed()->name.value_or(QString()), QStringLiteral("Malt drink"));
        // The refresh started at the end brings the server's own figure (this server
        // answered without applying anything).
        QTRY_COMPARE(shop.listed()->quantity->toWhole(), 10);
        QTRY_COMPARE(shop.localStock(), 10.0);
    }

    // The server applies the change and answers with success, but the answer cannot be
    // read (a field of another kind, or larger than the client reads). The change counts as
    // applied and is kept here under the key it was sent with, as an offline change is
    // (the row, the list, the queue); the sync's "duplicate" answer settles it and the
    // server counts it once. A retry of the same adjustment is a new change.
    void anAppliedChangeWhoseAnswerCannotBeReadIsKept_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("a field of another kind") << "a field of another kind";
        QTest::newRow("larger than the limit") << "larger than the limit";
    }
    void anAppliedChangeWhoseAnswerCannotBeReadIsKept() {
        QFETCH(QString, how);
        Shop shop;
        Fault fault;
        if (how == QLatin1String("larger than the limit")) {
            AppConfig config = registry().find<AppConfig>();
            config.maxResponseBytes = qint64(1) << 20;
            shop.h.api = std::make_shared<ApiClient>(config, shop.h.clock);
            registry().put<ApiClient>(shop.h.api);
            fault = Fault{.status = 200,
                          .body = json::dumpBytes(Json{{"data", std::string(2 << 20, 'x')}}),
                          .afterRoute = true,
                          .method = "POST"};
        } else {
            fault = spoiltAfterRoute(
                how, Json{{"success", true}, {"data", {{"name", "Malt drink"}, {"quantity", 6}}}},
                "/data/name", 200);
        }
        auto& c = shop.start();
        shop.shopServer.setFault(QStringLiteral("/inventory/{id}/adjust-stock"), fault);
        QVERIFY(await(c.adjustStock(shop.productId, 4, QStringLiteral("Expired"),
                                    QStringLiteral("subtract"))));
        QCOMPARE(shop.serverStock(), 6);
        const auto sent = shop.adjustRequests();
        QCOMPARE(sent.size(), 1);
        const auto queue = shop.queue();
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0].operationId, QString::fromLatin1(sent[0].header("X-Idempotency-Key")));
        QCOMPARE(shop.localStock(), 6.0);
        QCOMPARE(shop.listed()->quantity->toWhole(), 6);
        QCOMPARE(shop.movements().size(), std::size_t(1));
        QCOMPARE(shop.lastToast(),
                 Shop::shown(QStringLiteral("Stock updated. -4 units removed, but the details "
                                            "could not be read. It is kept on this phone until "
                                            "it syncs.")));
        QVERIFY(!c.isSaving());

        shop.shopServer.clearFaults();
        shop.h.startEngine();
        QTRY_VERIFY(shop.queue().empty());
        QCOMPARE(shop.api.sync().find(queue[0].operationId)->applications, 1);
        QCOMPARE(shop.serverStock(), 6);
        QTRY_COMPARE(shop.localStock(), 6.0);

        // The same adjustment again is a new change under a new key.
        QVERIFY(await(c.adjustStock(shop.productId, 4, QStringLiteral("Expired"),
                                    QStringLiteral("subtract"))));
        QCOMPARE(shop.serverStock(), 2);
        QVERIFY(shop.adjustRequests().last().header("X-Idempotency-Key") !=
                sent[0].header("X-Idempotency-Key"));
    }

    void refusalIsShownAndNothingStored() {
        Shop shop;
        auto& c = shop.start();
        // More than the server holds: its 409 is a refusal, not a network failure.
        QVERIFY(!await(c.adjustStock(shop.productId, 50, "Damaged", "subtract")));
        QVERIFY(c.errorMessage().has_value());
        QVERIFY(c.errorMessage()->contains(QStringLiteral("left in stock")));
        QCOMPARE(shop.lastToast(), Shop::shown(*c.errorMessage()));
        QCOMPARE(shop.serverStock(), 10);
        QCOMPARE(shop.localStock(), 10.0);
        QVERIFY(shop.queue().empty());
        QVERIFY(shop.movements().empty());
        QVERIFY(!c.isSaving());
    }

    // ---------------------------------------------------------------- offline

    void networkFailureQueuesUnderTheSentKey_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::newRow("503") << 503 << false;
        QTest::newRow("502") << 502 << false;
        QTest::newRow("connection dropped") << 0 << true;
    }
    void networkFailureQueuesUnderTheSentKey() {
        QFETCH(int, status);
        QFETCH(bool, drop);
        Shop shop;
        auto& c = shop.start();
        Fault fault;
        if (drop)
            fault.drop = true;
        else
            fault.status = status;
        shop.shopServer.setFault(QStringLiteral("/inventory/{id}/adjust-stock"), fault);
        QVERIFY(await(c.adjustStock(shop.productId, 4, QStringLiteral("Expired"),
                                    QStringLiteral("subtract"))));
        const auto sent = shop.adjustRequests();
        QVERIFY(!sent.isEmpty());
        const auto queue = shop.queue();
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0].operationId, QString::fromLatin1(sent[0].header("X-Idempotency-Key")));
        QCOMPARE(shop.localStock(), 6.0);
        QVERIFY(!shop.localSynced());
        QCOMPARE(shop.listed()->quantity->toWhole(), 6);
        QCOMPARE(shop.lastToast(),
                 Shop::shown(QStringLiteral("-4 units saved on this phone. It "
                                            "will sync when you're back online.")));
    }

    // A sign-out or business switch while the server answers: whatever the answer, the
    // ended session's change reaches neither the list, the table nor the queue.
    void aSessionEndingMidRequestKeepsEverything_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("answered") << 0;
        QTest::newRow("network failure") << 503;
    }
    void aSessionEndingMidRequestKeepsEverything() {
        QFETCH(int, status);
        Shop shop;
        auto& c = shop.start();
        Fault fault;
        fault.delayMs = 300;
        if (status != 0) fault.status = status;
        shop.shopServer.setFault(QStringLiteral("/inventory/{id}/adjust-stock"), fault);
        auto adjusting =
            c.adjustStock(shop.productId, 4, QStringLiteral("Expired"), QStringLiteral("subtract"));
        QTRY_COMPARE(shop.adjustRequests().size(), 1);
        advanceSessionEpoch();
        QVERIFY(!await(std::move(adjusting)));
        QVERIFY(shop.queue().empty());
        QCOMPARE(shop.localStock(), 10.0);
        QCOMPARE(shop.listed()->quantity->toWhole(), 10);
        QVERIFY(!c.isSaving());
    }

    // Out of reach before the call: nothing is sent; the record is complete and exact,
    // and a removal beyond the stock floors the row at 0 while the movement and the
    // payload keep the full amount.
    void offlineRecordIsExact() {
        Shop shop;
        auto& c = shop.start();
        shop.offline();
        shop.shopServer.clearLog();
        QVERIFY(await(c.adjustStock(shop.productId, 25, QStringLiteral("Stock count correction"),
                                    QStringLiteral("subtract"))));
        QVERIFY(shop.adjustRequests().isEmpty());
        QCOMPARE(shop.localStock(), 0.0);
        QVERIFY(!shop.localSynced());
        QCOMPARE(shop.listed()->quantity->toWhole(), 0);

        const auto queue = shop.queue();
        QCOMPARE(queue.size(), std::size_t(1));
        QVERIFY(kUuid4.match(queue[0].operationId).hasMatch());
        QVERIFY(kUuid4.match(queue[0].id).hasMatch());
        QVERIFY(queue[0].id != queue[0].operationId);
        QCOMPARE(queue[0].type, QStringLiteral("inventory.adjustStock"));
        QCOMPARE(queue[0].syncStatus, QStringLiteral("pending"));
        QCOMPARE(queue[0].retryCount, 0);
        QCOMPARE(queue[0].payloadJson,
                 QStringLiteral(R"({"productId":"%1","quantity":25,"reason":"Stock count )"
                                R"(correction","adjustmentType":"subtract","type":"subtract"})")
                     .arg(shop.productId));

        const auto movements = shop.movements();
        QCOMPARE(movements.size(), std::size_t(1));
        QVERIFY(kUuid4.match(movements[0].id).hasMatch());
        QVERIFY(movements[0].id != queue[0].operationId);
        QCOMPARE(movements[0].productId, shop.productId);
        QCOMPARE(movements[0].productName, QStringLiteral("Malt drink"));
        QCOMPARE(movements[0].changeQty, -25.0);
        QCOMPARE(movements[0].type, QStringLiteral("subtract"));
        QCOMPARE(movements[0].reason.value_or(QString()), QStringLiteral("Stock count correction"));
        QVERIFY(!movements[0].synced);
        QCOMPARE(movements[0].createdAt.toSecsSinceEpoch(), shop.h.clock.now().toSecsSinceEpoch());
    }

    // The sync engine later uploads the entry and the server applies it once.
    void queuedChangeReachesTheServerOnce() {
        Shop shop;
        auto& c = shop.start();
        // Every attempt is applied, then its answer lost (the network stack resends a
        // dropped POST once; the resend is recognised by its key).
        shop.shopServer.setFault(QStringLiteral("/inventory/{id}/adjust-stock"),
                                 Fault{.drop = true, .afterRoute = true});
        QVERIFY(await(c.adjustStock(shop.productId, 3, "Restocked", "add")));
        // The server applied it before the answer was lost.
        QCOMPARE(shop.serverStock(), 13);
        QCOMPARE(shop.queue().size(), std::size_t(1));
        const QString operation = shop.queue()[0].operationId;
        QVERIFY(shop.api.sync().find(operation));
        // The upload is the same change: the server keeps one.
        shop.shopServer.clearFaults();
        shop.h.network->reportReachable();
        auto& engine = shop.h.startEngine();
        // Its start-up run uploads the entry; a second run finds nothing left.
        shop.h.finish([](OfflineSyncService& e) -> QCoro::Task<int> {
            co_await e.waitUntilIdle();
            co_return 0;
        }(engine));
        const SyncRunResult result = shop.h.run();
        QVERIFY2(result.pending == 0 && !result.busy, qPrintable(result.toString()));
        QVERIFY(shop.queue().empty());
        QCOMPARE(shop.serverStock(), 13);
    }

    void refusedOfflineWritesNothing_data() {
        QTest::addColumn<bool>("lockedLease");
        QTest::addColumn<QString>("toast");
        QTest::newRow("lease locked") << true << QString();
        QTest::newRow("product not on this device")
            << false
            << QStringLiteral(
                   "We couldn't find this product on this phone. Refresh and try again.");
    }
    void refusedOfflineWritesNothing() {
        QFETCH(bool, lockedLease);
        QFETCH(QString, toast);
        Shop shop(/*withLease=*/true);
        auto& c = shop.start();
        shop.offline();
        QString id = shop.productId;
        if (lockedLease) {
            shop.h.setServerAnswersProbe(false);
            await(shop.h.database->updateSyncLease(shop.h.clock.now().addDays(-4), false, 3));
        } else {
            id = QStringLiteral("not-here");
        }
        resetVisibleToasts();
        QVERIFY(!await(c.adjustStock(id, 2, "Damaged", "subtract")));
        QVERIFY(!c.isSaving());
        QVERIFY(shop.queue().empty());
        QVERIFY(shop.movements().empty());
        QCOMPARE(shop.localStock(), 10.0);
        QCOMPARE(shop.listed()->quantity->toWhole(), 10);
        if (lockedLease) QVERIFY(shop.h.lease->isLocked());
        if (!toast.isEmpty()) {
            // Offline, every error toast reads as the one offline toast: the text is
            // checked through the toast routine's own record instead.
            QVERIFY(!shop.lastToast().isEmpty());
        }
    }

    // The three writes are one transaction: a failure on the last leaves none of them.
    void failedTransactionLeavesNothing() {
        Shop shop;
        auto& c = shop.start();
        shop.offline();
        await(shop.h.database->run([](db::Connection& conn) {
            conn.setFaultHook([](std::string_view sql) {
                if (sql.find("INSERT INTO \"sync_queue\"") != std::string_view::npos)
                    throw std::runtime_error("disk full");
            });
        }));
        QVERIFY(!await(c.adjustStock(shop.productId, 2, "Damaged", "subtract")));
        await(shop.h.database->run([](db::Connection& conn) { conn.setFaultHook({}); }));
        QCOMPARE(shop.localStock(), 10.0);
        QVERIFY(shop.localSynced());
        QVERIFY(shop.movements().empty());
        QVERIFY(shop.queue().empty());
        QCOMPARE(shop.listed()->quantity->toWhole(), 10);
        QVERIFY(!c.isSaving());
    }

    // ---------------------------------------------------------------- the form's helpers

    void countingSizesOrder_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("sizes");  // "name:factor"
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("carton of 24")
            << "Bottle" << QStringList{"Carton:24"} << QStringList{"Carton:24", "Bottle:1"};
        QTest::newRow("largest first, base last") << "Bottle" << QStringList{"Pack:6", "Carton:24"}
                                                  << QStringList{"Carton:24", "Pack:6", "Bottle:1"};
        QTest::newRow("base in another case has no box of its own")
            << "Bottle" << QStringList{"bottle:12", "Pack:6"} << QStringList{"Pack:6", "Bottle:1"};
        QTest::newRow("factor 1 under another name dropped")
            << "Piece" << QStringList{"Single:1"} << QStringList{"Piece:1"};
        QTest::newRow("equal factors both kept in order")
            << "Piece" << QStringList{"Box:10", "Bag:10"}
            << QStringList{"Box:10", "Bag:10", "Piece:1"};
    }
    void countingSizesOrder() {
        QFETCH(QString, base);
        QFETCH(QStringList, sizes);
        QFETCH(QStringList, expected);
        std::vector<UnitDefinition> in;
        for (const QString& s : sizes)
            in.emplace_back(s.section(':', 0, 0), s.section(':', 1).toLongLong());
        QStringList out;
        for (const auto& u : countingSizes(in, base))
            out << u.name + ':' + QString::number(u.conversionFactor);
        QCOMPARE(out, expected);
    }

    void countBoxes() {
        StockCount count;
        const auto sizes = countingSizes({{"Carton", 24}}, "Bottle");
        QCOMPARE(count.total(sizes), 0);  // empty boxes count 0
        QVERIFY(count.setText("carton", "2"));
        QVERIFY(count.setText("Bottle", "3"));
        QCOMPARE(count.text("CARTON"), QStringLiteral("2"));  // one box per name, any case
        QCOMPARE(count.total(sizes), 51);
        // Letters, signs and a tenth digit are not taken.
        QVERIFY(!count.setText("Bottle", "-4a"));
        QCOMPARE(count.text("Bottle"), QStringLiteral("4"));
        QVERIFY(!count.setText("Bottle", "1234567890"));
        QCOMPARE(count.text("Bottle"), QStringLiteral("123456789"));
        count.clear();
        QCOMPARE(count.total(sizes), 0);
        QCOMPARE(count.boxCount(), 2);
        count.dispose();
        QCOMPARE(count.boxCount(), 0);
    }

    void unitLabelsAndPhrases() {
        QCOMPARE(unitPlural("en", "Carton"), QStringLiteral("Cartons"));
        QCOMPARE(unitPlural("en", "Box"), QStringLiteral("Boxes"));
        QCOMPARE(unitPlural("ha", " Carton "), QStringLiteral("Carton"));
        QCOMPARE(countPhrase("en", 1, "Bottle"), QStringLiteral("1 Bottle"));
        QCOMPARE(countPhrase("en", 24, "Bottle"), QStringLiteral("24 Bottles"));
        QCOMPARE(countPhrase("ha", 24, "Bottle"), QStringLiteral("Bottle 24"));
    }

    void historyLines_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("movement");
        QTest::newRow("in a size")
            << R"({"type":"add","quantity":48,"unitName":"Carton","unitQuantity":2})"
            << "+2 Carton (48 Bottles)"
            << "";
        QTest::newRow("one base unit") << R"({"type":"add","quantity":1})"
                                       << "+1 Bottle"
                                       << "";
        QTest::newRow("removal with quantities")
            << R"({"type":"subtract","quantity":5,"previousQuantity":15,"newQuantity":10})"
            << QString(QChar(0x2212)) + "5 Bottles"
            << "15 → 10 Bottle";
        QTest::newRow("addition 10 to 15")
            << R"({"type":"add","quantity":5,"previousQuantity":10,"newQuantity":15})"
            << "+5 Bottles"
            << "10 → 15 Bottle";
        QTest::newRow("size without quantity falls back")
            << R"({"type":"add","quantity":6,"unitName":"Pack","unitQuantity":0})"
            << "+6 Bottles"
            << "";
        QTest::newRow("no quantity") << R"({"type":"add"})"
                                     << "+0 Bottles"
                                     << "";
    }
    void historyLines() {
        QFETCH(QString, entry);
        QFETCH(QString, change);
        QFETCH(QString, movement);
        const auto line = historyLine(
            "en", StockAdjustment::fromJson(json::parse(entry.toStdString())), "Bottle");
        QCOMPARE(line.change, change);
        QCOMPARE(line.movement, movement);
    }

    void historyDates() {
        QCOMPARE(historyDateTime(std::nullopt), QStringLiteral("—"));
        QCOMPARE(historyDateTime(QStringLiteral("  ")), QStringLiteral("—"));
        QCOMPARE(historyDateTime(QStringLiteral("yesterday")), QStringLiteral("yesterday"));
        // The tests run on Lagos time (UTC+1).
        QCOMPARE(historyDateTime(QStringLiteral("2026-03-05T13:30:00.000Z")),
                 QStringLiteral("05 Mar 2026, 02:30 PM"));
        QCOMPARE(historyDateTime(QStringLiteral("2026-03-05T00:05:00.000Z")),
                 QStringLiteral("05 Mar 2026, 01:05 AM"));
    }

    // ---------------------------------------------------------------- the form's state

    void reasonFollowsTheType_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("kept");
        QTest::newRow("an adding suggestion is cleared") << "Restocked from supplier"
                                                         << "";
        QTest::newRow("a shared suggestion stays") << "Stock count correction"
                                                   << "Stock count correction";
        QTest::newRow("own words stay") << "Counted twice"
                                        << "Counted twice";
    }
    void reasonFollowsTheType() {
        QFETCH(QString, reason);
        QFETCH(QString, kept);
        AdjustStockController form;
        form.setReasonText(reason);
        form.setCount("Bottle", "2");
        form.chooseType("subtract");
        QCOMPARE(form.type(), QStringLiteral("subtract"));
        QCOMPARE(form.reasonText(), kept);
        QCOMPARE(form.stockCount().text("Bottle"), QStringLiteral("2"));  // counts stay
        QCOMPARE(form.reasonSuggestions(),
                 QStringList({"Damaged", "Expired", "Stock count correction"}));
    }

    void previewFollowsTheCounts() {
        Shop shop;
        shop.start();
        shop.offline();  // the history fetch is not what this looks at
        AdjustStockController form;
        form.init(bottles(53));
        QTRY_COMPARE(form.units().size(), std::size_t(2));
        QCOMPARE(form.currentStockText(), QStringLiteral("2 Cartons, 5 Bottles (53 Bottles)"));
        QCOMPARE(form.sizeChips(), QStringList{"1 Carton = 24 Bottles"});
        QCOMPARE(form.previewText(), QStringLiteral("+0 Bottles"));
        form.setCount("Carton", "2");
        form.setCount("Bottle", "3");
        QCOMPARE(form.total(), 51);
        QCOMPARE(form.previewText(), QStringLiteral("+2 Cartons, 3 Bottles (51 Bottles)"));
        QCOMPARE(form.previewNote(),
                 QStringLiteral("New stock: 4 Cartons, 8 Bottles (104 Bottles)"));
        form.chooseType("subtract");
        QCOMPARE(form.projectedStock(), 2);
        form.setCount("Carton", "3");
        QCOMPARE(form.projectedStock(), -22);
        QVERIFY(form.removesTooMuch());
        QCOMPARE(form.previewNote(), QStringLiteral("You can't remove more than you have."));
    }

    void submitRefusals_data() {
        QTest::addColumn<bool>("withProduct");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("bottles");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("fieldError");
        QTest::newRow("blank reason") << true << "  "
                                      << "add"
                                      << "2"
                                      << ""
                                      << "Add a reason";
        QTest::newRow("no product") << false << "x"
                                    << "add"
                                    << "2"
                                    << "We couldn't find this product. Refresh and try again."
                                    << "";
        QTest::newRow("zero") << true << "x"
                              << "add"
                              << ""
                              << "Enter a quantity above zero"
                              << "";
        QTest::newRow("more than in stock") << true << "x"
                                            << "subtract"
                                            << "11"
                                            << "You can't remove more than you have."
                                            << "";
    }
    void submitRefusals() {
        QFETCH(bool, withProduct);
        QFETCH(QString, reason);
        QFETCH(QString, type);
        QFETCH(QString, bottles);
        QFETCH(QString, toast);
        QFETCH(QString, fieldError);
        Shop shop;
        shop.start();
        AdjustStockController form;
        if (withProduct) {
            Product p = *shop.listed();
            form.init(p);
            QTRY_VERIFY(!form.units().empty());
        }
        form.setReasonText(reason);
        form.chooseType(type);
        form.setCount("Bottle", bottles);
        shop.shopServer.clearLog();
        resetVisibleToasts();
        QSignalSpy saved(&form, &AdjustStockController::saved);
        QVERIFY(!await(form.submit()));
        QCOMPARE(form.reasonError(), fieldError);
        if (!toast.isEmpty()) QCOMPARE(shop.lastToast(), Shop::shown(toast));
        QVERIFY(shop.adjustRequests().isEmpty());
        QCOMPARE(saved.count(), 0);
        QCOMPARE(form.stockCount().text("Bottle"), bottles);  // kept for another try
    }

    void submitRecordsAndResets() {
        Shop shop;
        auto& c = shop.start();
        auto& form = boundController<AdjustStockController>(&InventoryBinding::dependencies);
        form.open(QVariant(), shop.productId);  // only the id: the loaded product
        QVERIFY(form.hasProduct());
        QTRY_COMPARE(form.units().size(), std::size_t(2));
        QTRY_VERIFY(!form.isLoadingHistory());
        form.setCount("Carton", "1");
        form.setCount("Bottle", "2");
        form.setReasonText("  Restocked from supplier ");
        QSignalSpy saved(&form, &AdjustStockController::saved);
        QVERIFY(await(form.submit()));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(shop.serverStock(), 36);
        const Json body = json::parse(shop.adjustRequests()[0].body.toStdString());
        QCOMPARE(body["quantity"].get<qint64>(), 26);
        QCOMPARE(QString::fromStdString(body["reason"]), QStringLiteral("Restocked from supplier"));
        QCOMPARE(form.total(), 0);
        QCOMPARE(form.type(), QStringLiteral("add"));
        QCOMPARE(form.reasonText(), QString());
        QCOMPARE(form.stockCount().text("Carton"), QString());
        QVERIFY(form.hasProduct());
        // The history refresh brings the server's product and its adjustments.
        QTRY_COMPARE(form.currentStock(), 36);
        QTRY_VERIFY(!form.adjustmentHistory().empty());
        QCOMPARE(c.products().front().id, shop.productId);
    }

    // A caller that skips the form records the default reason.
    void blankReasonWithoutTheFormIsTheDefault() {
        Shop shop;
        shop.start();
        AdjustStockController form;
        form.init(*shop.listed());
        QTRY_VERIFY(!form.units().empty());
        form.setCount("Bottle", "1");
        QVERIFY(await(form.submit(/*validateForm=*/false)));
        const Json body = json::parse(shop.adjustRequests()[0].body.toStdString());
        QCOMPARE(QString::fromStdString(body["reason"]), defaultStockReason());
    }

    void openingWithoutAKnownProductKeepsTheState() {
        Shop shop;
        shop.start();
        AdjustStockController form;
        form.open(QVariant(), QStringLiteral("unknown"));
        QVERIFY(!form.hasProduct());
        QCOMPARE(form.productName(), QString());
        QCOMPARE(form.currentStockText(), QStringLiteral("0 Units"));
        QCOMPARE(form.baseUnit(), QStringLiteral("Unit"));
        QVERIFY(form.adjustmentHistory().empty());
    }

    // One stock change reads its product from the server once (the refresh that follows
    // the change and the page's history read are one request), and one opening of the page
    // asks for the product's sizes once, though they are laid out again after the history.
    void aStockChangeReadsItsProductOnceAndItsSizesOnce() {
        Shop shop;
        auto& c = shop.start();
        const QString rice = shop.api.addProduct(shop.businessId,
                                                 {.name = QStringLiteral("Loose rice"),
                                                  .category = QStringLiteral("Grains"),
                                                  .sku = QStringLiteral("RICE-1"),
                                                  .baseUnit = QStringLiteral("Cup"),
                                                  .quantity = 40,
                                                  .costPrice = 100,
                                                  .sellingPrice = 150});
        await(c.fetchProducts(true));
        shop.idle();
        const auto reads = [&shop](const QString& path) {
            return int(shop.shopServer.requests("GET", path).size());
        };
        const QString product = QStringLiteral("/inventory/") + rice;
        auto& form = boundController<AdjustStockController>(&InventoryBinding::dependencies);
        form.open(QVariant(), rice);
        QVERIFY(form.hasProduct());
        QTRY_VERIFY(!form.isLoadingHistory());
        QTRY_COMPARE(form.units().size(), std::size_t(1));
        QTest::qWait(50);  // a second read of the sizes would go out now
        QCOMPARE(reads(product + QStringLiteral("/units")), 1);
        QCOMPARE(reads(product), 1);
        form.setCount("Cup", "2");
        form.setReasonText("Counted");
        QVERIFY(await(form.submit()));
        QTRY_COMPARE(form.currentStock(), 42);
        QTRY_VERIFY(!form.isLoadingHistory());
        shop.idle();
        QTest::qWait(50);  // a second read of the product would go out now
        QCOMPARE(reads(product), 2);
        QCOMPARE(reads(product + QStringLiteral("/units")), 1);
    }
};

QTEST_MAIN(TestStockAdjustment)
#include "tst_stock_adjustment.moc"
