// The end of a queued operation: marked synced (the offline sale re-keyed to
// the server's id, a debt's synced flag recomputed), discarded by the user, or
// the whole queue cleared; and the relaxed durability of the sync engine's
// settlements beside the shop's own writes, which stay FULL.

#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;
using pazuno::test::TestDatabase;

namespace {

// A credit sale recorded offline under op-1: two lines, a debt and one repayment against it.
void recordCreditSale(TestDatabase& t, const QString& op = QStringLiteral("op-1")) {
    // Sale, debt and queue entry are written in one call and share the id op, by which a
    // settlement finds what belongs to the operation. The items are op-a, op-b and op-c, with p1
    // on the first and the last of them.
    const QDateTime at = t.clock.now();
    SalesCompanion sale = test::offlineSale(op, 900, at);
    sale.customerName = "Ada";
    SaleItemsCompanion first = test::saleItem(op + "-a", op, "p1", 1.5);
    // This item alone has a unit and a unit quantity, so the tests can see that both survive when
    // the items are given new ids.
    first.unit = "kg";
    first.unitQuantity = 1500.0;
    test::await(t.db->recordSaleTransaction(
        sale,
        {first, test::saleItem(op + "-b", op, "p2", 2), test::saleItem(op + "-c", op, "p1", 1)},
        DebtsCompanion{.id = op,
                       .customerName = "Ada",
                       .totalAmount = 900.0,
                       .outstandingBalance = 400.0,
                       .status = "partial"},
        test::queueEntry(op, "sale.create", R"({"items":[{"productId":"p1"},{"productId":"p2"}]})",
                         at)));
    // Written straight into the ledger, without a queue entry, so the sale remains the one queued
    // operation that concerns this debt.
    t.exec(R"(INSERT INTO "debt_transactions" ("id", "debt_id", "amount", "payment_method", "type")
              VALUES (?, ?, 100.0, 'cash', 'payment'))",
           op + "-pay", op);
}

// Ties the queue entry to the debt through the debtId in the payload. The ledger row takes its id
// from the operation, so several repayments of one debt do not collide, and the balance afterwards
// is set to 90 whatever it was before.
void recordRepayment(TestDatabase& t, const QString& op, const QString& debtId) {
    test::await(t.db->recordDebtPaymentTransaction(
        debtId, "partial",
        test::queueEntry(op, "debt.recordPayment", QStringLiteral(R"({"debtId":"%1"})").arg(debtId),
                         t.clock.now()),
        DebtTransactionsCompanion{.id = "t-" + op,
                                  .debtId = debtId,
                                  .amount = 10.0,
                                  .paymentMethod = "cash",
                                  .type = "payment"},
        90.0));
}

// Puts a sale into one line of text so that a single comparison covers id, name, total and time,
// with "none" for a missing sale. The texts are filled in together and the number after them,
// since the form of arg with several arguments takes strings only.
QString saleRow(TestDatabase& t, const QString& id) {
    const auto s = test::await(t.db->getSaleById(id));
    if (!s) return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(s->receiptNumber, s->remoteId.value_or("null"), s->synced ? "synced" : "unsynced",
             s->customerName.value_or("null"), formatReal(s->totalAmount))
        .arg(s->createdAt.toSecsSinceEpoch());
}

// Shows an absent unit as "null", so an item that lost its unit on the way reads differently from
// one that never had it only by the expected text.
QStringList items(TestDatabase& t, const QString& saleId) {
    QStringList rows;
    for (const auto& i : test::await(t.db->getSaleItems(saleId))) {
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(i.id, i.productId, formatReal(i.quantity), i.unit.value_or("null"),
                         i.unitQuantity ? formatReal(*i.unitQuantity) : QStringLiteral("null"));
    }
    return rows;
}

// Joining text with NULL gives NULL in SQL, so a missing server id is spelled out. An empty one
// stays visible as "synced " with nothing after the space.
QString entry(TestDatabase& t, const QString& op) {
    return test::text(t.scalar(
        R"(SELECT "sync_status" || ' ' || IFNULL("server_id", 'null') FROM "sync_queue" WHERE "operation_id" = ?)",
        op));
}

}  // namespace

// The tests record operations with the helpers above, end them in one of the possible ways and
// then read back what is left in the tables.
class TestSettle : public QObject {
    Q_OBJECT

private slots:
    // The server knows the sale under another id. The local copy must move to that id complete
    // with its items, and nothing may remain under the old one, or the sale would show twice.
    void syncedSaleIsRekeyedToTheServerId() {
        TestDatabase t;
        recordCreditSale(t);
        // The re-keyed sale must keep the time it was recorded. Reading the clock here works
        // because it is not advanced after the sale is stored.
        const qint64 at = t.clock.now().toSecsSinceEpoch();
        test::await(t.db->markSynced("op-1", QStringLiteral("srv-42")));

        QCOMPARE(entry(t, "op-1"), QStringLiteral("synced srv-42"));
        // The receipt number changes along with the id and the remote id; customer, total and time
        // are those of the offline sale.
        QCOMPARE(saleRow(t, "srv-42"), QStringLiteral("srv-42 srv-42 synced Ada 900.0 %1").arg(at));
        // The items are renumbered under the new id in their old order: op-1-a becomes srv-42:0,
        // op-1-b srv-42:1 and op-1-c srv-42:2. Unit and unit quantity move along.
        QCOMPARE(items(t, "srv-42"),
                 (QStringList{"srv-42:0 p1 1.5 kg 1500.0", "srv-42:1 p2 2.0 null null",
                              "srv-42:2 p1 1.0 null null"}));
        QCOMPARE(saleRow(t, "op-1"), QStringLiteral("none"));
        QVERIFY(items(t, "op-1").isEmpty());
        // The local debt is not re-keyed but removed together with its repayment.
        QCOMPARE(t.count("debts") + t.count("debt_transactions"), 0);
        // The engine's reconciliation deletes the placeholders again: nothing left to remove.
        test::await(t.db->deleteLocalSaleAfterSync("op-1"));
        // Deleting by the operation id a second time is harmless and must not touch the sale now
        // stored as srv-42.
        QCOMPARE(t.count("sales"), 1);
    }

    // A settlement commits without waiting for the disk: synchronous=NORMAL is set before
    // its BEGIN and the level it found put back after its COMMIT (or its failure), inside the
    // same job. A sale, a repayment or an adjustment is never written under NORMAL.
    void onlySettlementsRelaxDurability_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("statements");
        // The order is binding. SQLite does not let the level change inside a transaction, so it
        // is read and lowered before BEGIN and restored after COMMIT.
        const QStringList relaxed{"PRAGMA synchronous", "PRAGMA synchronous = NORMAL",
                                  "BEGIN IMMEDIATE", "COMMIT", "PRAGMA synchronous = FULL"};
        QTest::newRow("applied") << "markSynced" << relaxed;
        QTest::newRow("conflict") << "markConflict" << relaxed;
        QTest::newRow("error") << "incrementRetry" << relaxed;
        QTest::newRow("error inside the back-off") << "updateSyncConflictMessage" << relaxed;
        // There is no COMMIT, but the level is still put back. Left at NORMAL, it would also apply
        // to the next sale written on this connection.
        QTest::newRow("a failed settlement")
            << "markSynced failing"
            << QStringList{"PRAGMA synchronous", "PRAGMA synchronous = NORMAL", "BEGIN IMMEDIATE",
                           "PRAGMA synchronous = FULL"};
        QTest::newRow("a sale recorded offline")
            << "recordSaleTransaction" << QStringList{"BEGIN IMMEDIATE", "COMMIT"};
        QTest::newRow("a stock adjustment recorded offline")
            << "recordStockAdjustmentTransaction" << QStringList{"BEGIN IMMEDIATE", "COMMIT"};
    }
    // Runs one kind of write under a hook that notes its statements, then compares the list and
    // checks the level that remains.
    void onlySettlementsRelaxDurability() {
        QFETCH(QString, write);
        QFETCH(QStringList, statements);
        TestDatabase t;
        // Recorded before the hook is set, so its own BEGIN and COMMIT do not get into the list.
        recordCreditSale(t);
        // Shared between the test and the hook, which the database holds on to, so the list lives
        // as long as either of them uses it.
        auto seen = std::make_shared<QStringList>();
        const bool failing = write.endsWith(QLatin1String(" failing"));
        // Called with the text of a statement. In the failing case it throws at the update of the
        // queue, after BEGIN, so that the settlement breaks off in the middle of its transaction.
        test::await(t.db->setFaultHook([seen, failing](std::string_view sql) {
            if (sql.starts_with("PRAGMA synchronous") || sql == "BEGIN IMMEDIATE" ||
                sql == "COMMIT")
                *seen << QString::fromUtf8(sql.data(), qsizetype(sql.size()));
            if (failing && sql.starts_with("UPDATE \"sync_queue\""))
                throw std::runtime_error("disk full");
        }));
        // The write is chosen by the name in the data row. markSynced is matched by its beginning
        // because the failing row adds a suffix to it.
        try {
            if (write.startsWith(QLatin1String("markSynced")))
                test::await(t.db->markSynced("op-1", QStringLiteral("srv-1")));
            else if (write == QLatin1String("markConflict"))
                test::await(t.db->markConflict("op-1", "Stock changed"));
            else if (write == QLatin1String("incrementRetry"))
                test::await(t.db->incrementRetry("op-1", "Rejected"));
            else if (write == QLatin1String("updateSyncConflictMessage"))
                test::await(t.db->updateSyncConflictMessage("op-1", "Rejected"));
            else if (write == QLatin1String("recordSaleTransaction")) {
                t.clock.advance(std::chrono::seconds(1));  // a receipt number of its own
                recordCreditSale(t, "op-2");
            } else
                test::await(test::addRiceOffline(t, "m-1", "adj-1", 4));
            // Reached only when nothing was thrown, which the failing row must not allow. The
            // catch below holds the opposite: an exception is accepted in that row alone.
            QVERIFY(!failing);
        } catch (const std::runtime_error& e) {
            QVERIFY2(failing, e.what());
        }
        // An empty function takes the hook out, so the checks that follow run without being noted
        // or interrupted.
        test::await(t.db->setFaultHook({}));
        QCOMPARE(*seen, statements);
        // SQLite reports the level as a number: 1 is NORMAL and 2 is FULL.
        QCOMPARE(test::text(t.scalar("PRAGMA synchronous")), QStringLiteral("2"));
        // The broken settlement leaves the entry as it was before, still pending and without a
        // server id.
        if (failing) QCOMPARE(entry(t, "op-1"), QStringLiteral("pending null"));
    }

    // The item list decides the outcome: items that came with the download stay, while a sale
    // downloaded without them takes those of the offline sale.
    void aSaleAlreadyDownloadedIsNotOverwritten_data() {
        QTest::addColumn<bool>("downloadedWithItems");
        QTest::newRow("with its items") << true;
        QTest::newRow("without items") << false;
    }
    void aSaleAlreadyDownloadedIsNotOverwritten() {
        QFETCH(bool, downloadedWithItems);
        TestDatabase t;
        recordCreditSale(t);
        // Name and total differ from the offline sale, Ada with 900, so the row found later shows
        // which of the two copies was kept.
        SalesCompanion downloaded{.id = "srv-42",
                                  .receiptNumber = "srv-42",
                                  .remoteId = "srv-42",
                                  .customerName = "Server",
                                  .totalAmount = 950.0,
                                  .amountPaid = 950.0,
                                  .paymentMethod = "cash",
                                  .paymentStatus = "paid",
                                  .synced = true};
        // Left empty, it says nothing about the sale's items, and the sale is stored with none.
        SaleItemsBySale downloadedItems;
        if (downloadedWithItems)
            downloadedItems.push_back({"srv-42", {test::saleItem("srv-42:0", "srv-42", "p9", 5)}});
        test::await(t.db->upsertSalesWithItems({downloaded}, downloadedItems));

        test::await(t.db->markSynced("op-1", QStringLiteral("srv-42")));
        QVERIFY(saleRow(t, "srv-42").contains(QStringLiteral("Server 950.0")));
        // One item is the server's own p9; three are the offline items brought over to the new id.
        // The two sets are never mixed, which would give four.
        QCOMPARE(items(t, "srv-42").size(), downloadedWithItems ? 1 : 3);
        // The placeholder goes in both cases, even though its own figures were not used.
        QCOMPARE(saleRow(t, "op-1"), QStringLiteral("none"));
    }

    // The server uses the operation id as the sale's id, so there is nothing to re-key: the row is
    // marked synced in place, and later clean-ups have to recognise it as a real sale and no
    // longer as a placeholder.
    void aSaleKnownUnderItsOwnIdStaysSynced() {
        TestDatabase t;
        recordCreditSale(t);
        test::await(t.db->markSynced("op-1", QStringLiteral("op-1")));
        QCOMPARE(entry(t, "op-1"), QStringLiteral("synced op-1"));
        // Unlike a re-keyed sale, this one keeps the receipt number it got offline, made from the
        // clock's milliseconds. The clock must therefore not be advanced in this test.
        const QString expected = QStringLiteral("REC-%1 op-1 synced Ada 900.0 %2")
                                     .arg(t.clock.nowMs())
                                     .arg(t.clock.nowSeconds());
        QCOMPARE(saleRow(t, "op-1"), expected);
        QCOMPARE(items(t, "op-1").size(), 3);
        QCOMPARE(t.count("sales"), 1);
        // The local credit debt gives way to the server's, which the next download brings.
        QCOMPARE(t.count("debts") + t.count("debt_transactions"), 0);
        // Neither the engine's reconciliation nor clearing the queue removes the synced sale.
        test::await(t.db->deleteLocalSaleAfterSync("op-1"));
        // With the queue empty, no entry vouches for the sale any more. It stays because it is
        // synced and its remote id equals its own id, and healing does not report it for the same
        // reason.
        test::await(t.db->clearSyncQueue());
        QCOMPARE(saleRow(t, "op-1"), expected);
        QVERIFY(test::await(t.db->healOrphanLocalSales()).isEmpty());
    }

    // A missing and an empty server id are both treated as no id, but the queue entry keeps the
    // difference: "synced null" against "synced ".
    void aSaleWithoutServerIdLeavesUntilTheNextDownload_data() {
        QTest::addColumn<std::optional<QString>>("serverId");
        QTest::addColumn<QString>("entry");
        QTest::newRow("no server id") << std::optional<QString>() << "synced null";
        QTest::newRow("empty server id") << std::optional<QString>("") << "synced ";
    }
    void aSaleWithoutServerIdLeavesUntilTheNextDownload() {
        QFETCH(std::optional<QString>, serverId);
        QFETCH(QString, entry);
        TestDatabase t;
        recordCreditSale(t);
        test::await(t.db->markSynced("op-1", serverId));
        // The fetched variable hides the helper of the same name, so the helper has to be called
        // with the global scope in front.
        QCOMPARE(::entry(t, "op-1"), entry);
        // Kept, it would show twice once the server's copy arrives under its own id.
        QCOMPARE(t.count("sales") + t.count("sale_items"), 0);
        QCOMPARE(t.count("debts") + t.count("debt_transactions"), 0);
    }

    void placeholdersBesideADownloadedSale() {
        // The server's copy was downloaded under the operation id while the local credit
        // debt and its ledger still wait: the sale and its items stay, the debt goes.
        TestDatabase t;
        // The entry is left pending on purpose; plain SQL then puts the sale alone into its
        // downloaded state, as if the server's copy had arrived before the settlement.
        recordCreditSale(t);
        t.exec(R"(UPDATE "sales" SET "synced" = 1, "remote_id" = "id" WHERE "id" = 'op-1')");
        // Sale and debt share the id op-1, so the call cannot go by the id alone: it must leave
        // the synced sale with its three items and still remove the debt and its repayment.
        test::await(t.db->deleteLocalSaleAfterSync("op-1"));
        QCOMPARE(t.count("sales"), 1);
        QCOMPARE(items(t, "op-1").size(), 3);
        QCOMPARE(t.count("debts") + t.count("debt_transactions"), 0);
    }

    // A full credit sale is present, so there is something that a careless match could damage.
    // Neither call reports an error, and discarding returns an empty list of products.
    void markingAnUnknownOperationChangesNothing() {
        TestDatabase t;
        recordCreditSale(t);
        const QStringList before = t.snapshot();
        test::await(t.db->markSynced("no-such-op", QStringLiteral("srv-1")));
        QCOMPARE(test::await(t.db->discardSyncOperation("no-such-op")), QStringList{});
        QCOMPARE(t.snapshot(), before);
    }

    // Follows the synced flag of a debt while its repayments are settled one by one, then tries
    // the two situations in which settling a repayment must leave the flag off.
    void aDebtIsSyncedOnceNothingQueuedRefersToIt() {
        TestDatabase t;
        test::await(t.db->upsertDebts({DebtsCompanion{.id = "d1",
                                                      .customerName = "Ada",
                                                      .totalAmount = 100.0,
                                                      .outstandingBalance = 100.0,
                                                      .synced = true}}));
        recordRepayment(t, "pay-1", "d1");
        recordRepayment(t, "pay-2", "d1");
        // Shows the debt's flag before the slash and those of the ledger rows after it. The order
        // within the ledger part does not matter, because the expected flags there are equal.
        const auto flags = [&] {
            return test::text(
                t.scalar(R"(SELECT (SELECT "synced" FROM "debts" WHERE "id" = 'd1') || '/' ||
                                          (SELECT group_concat("synced", ',') FROM "debt_transactions"))"));
        };
        // Recording the repayments took the synced mark from the debt, which was stored with it.
        QCOMPARE(flags(), QStringLiteral("0/0,0"));
        test::await(t.db->markSynced("pay-1", QStringLiteral("srv-p1")));
        QCOMPARE(flags(), QStringLiteral("0/0,0"));  // pay-2 still refers to it
        // An entry in conflict is still unsettled and continues to hold the debt back.
        test::await(t.db->markConflict("pay-2", "Amount exceeds balance"));
        QCOMPARE(flags(), QStringLiteral("0/0,0"));
        // The last repayment releases everything at once: the debt and both ledger rows, including
        // that of pay-1, which had stayed unsynced after its own settlement.
        test::await(t.db->markSynced("pay-2", QStringLiteral("srv-p2")));
        QCOMPARE(flags(), QStringLiteral("1/1,1"));

        // A queued sale under the debt's id keeps it unsynced whatever the repayments say.
        recordCreditSale(t, "d2");
        // Removes the ledger row that recordCreditSale adds, so pay-3 is the sole repayment of
        // this debt.
        t.exec(R"(DELETE FROM "debt_transactions" WHERE "debt_id" = 'd2')");
        recordRepayment(t, "pay-3", "d2");
        // After this no repayment of d2 is waiting, but the sale with the operation id d2 is, and
        // it created the debt.
        test::await(t.db->markSynced("pay-3", QStringLiteral("srv-p3")));
        QCOMPARE(test::text(t.scalar(R"(SELECT "synced" FROM "debts" WHERE "id" = 'd2')")),
                 QStringLiteral("0"));

        // An unreadable payload skips the refresh; the entry is still marked synced.
        t.exec(R"(UPDATE "debts" SET "synced" = 0 WHERE "id" = 'd1')");
        // The payload gives no debt id, so the settlement cannot find the debt from it, although
        // the ledger row names d1.
        test::await(t.db->recordDebtPaymentTransaction(
            "d1", "paid",
            test::queueEntry("pay-4", "debt.recordPayment", "not json", t.clock.now()),
            DebtTransactionsCompanion{.id = "t-pay-4",
                                      .debtId = "d1",
                                      .amount = 90.0,
                                      .paymentMethod = "cash",
                                      .type = "payment"},
            0.0));
        test::await(t.db->markSynced("pay-4", std::nullopt));
        QCOMPARE(entry(t, "pay-4"), QStringLiteral("synced null"));
        QCOMPARE(test::text(t.scalar(R"(SELECT "synced" FROM "debts" WHERE "id" = 'd1')")),
                 QStringLiteral("0"));
    }

    // The expected values describe one common starting point with four queue entries, from which
    // each row discards a different one.
    void discarding_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QStringList>("remainingSales");
        QTest::addColumn<int>("remainingDebts");
        QTest::addColumn<QString>("repaidDebtSynced");
        // The sale is removed with its debt, leaving d1, and the ids of its products are returned,
        // each once although p1 was sold on two lines. d1 stays unsynced because pay-1 is still
        // queued.
        QTest::newRow("offline sale")
            << "op-1" << QStringList{"p1", "p2"} << QStringList{"synced-sale"} << 1 << "0";
        QTest::newRow("stock adjustment")
            << "adj-1" << QStringList{} << QStringList{"op-1", "synced-sale"} << 2 << "0";
        // Only the queue entry goes. The sale has reached the server and stays, and its local debt
        // was already removed when it was marked synced.
        QTest::newRow("sale already synced")
            << "synced-sale" << QStringList{} << QStringList{"op-1", "synced-sale"} << 2 << "0";
        // Nothing queued refers to the debt any more: synced again, as markSynced leaves it.
        QTest::newRow("repayment")
            << "pay-1" << QStringList{} << QStringList{"op-1", "synced-sale"} << 2 << "1";
    }
    // Builds the four operations op-1, pay-1, adj-1 and synced-sale, discards one and checks every
    // table that could have been affected.
    void discarding() {
        QFETCH(QString, operation);
        QFETCH(QStringList, products);
        QFETCH(QStringList, remainingSales);
        QFETCH(int, remainingDebts);
        QFETCH(QString, repaidDebtSynced);
        TestDatabase t;
        test::await(
            t.db->upsertProducts({test::product("p1", "Rice"), test::product("p2", "Beans")}));
        test::await(t.db->upsertDebts({DebtsCompanion{.id = "d1",
                                                      .customerName = "Bola",
                                                      .totalAmount = 100.0,
                                                      .outstandingBalance = 100.0,
                                                      .synced = true}}));
        recordCreditSale(t);
        recordRepayment(t, "pay-1", "d1");
        test::await(test::addRiceOffline(t, "m1", "adj-1", 1.0));
        // The receipt number is made from the clock, so without this step the second sale would
        // have the number of the first and be refused.
        t.clock.advance(std::chrono::seconds(1));
        recordCreditSale(t, "synced-sale");
        // Settled under its own id, so it remains in the sales list as synced-sale.
        test::await(t.db->markSynced("synced-sale", QStringLiteral("synced-sale")));
        // Taken after all the recording and right before discarding, so the later comparison shows
        // the effect of the discard alone.
        const double stockBefore =
            test::real(t.scalar(R"(SELECT "quantity" FROM "products" WHERE "id" = 'p1')"));

        QCOMPARE(test::await(t.db->discardSyncOperation(operation)), products);
        QCOMPARE(t.count("sync_queue", R"("operation_id" = ')" + operation.toStdString() + "'"), 0);
        // One of four entries is gone and the other three are untouched.
        QCOMPARE(t.count("sync_queue"), 3);
        QStringList sales;
        for (const auto& s : test::await(t.db->getSalesPaged(0))) sales << s.id;
        // The page comes newest first, which would put synced-sale ahead of op-1; sorting makes it
        // comparable with the expected lists.
        sales.sort();
        QCOMPARE(sales, remainingSales);
        QCOMPARE(t.count("debts"), remainingDebts);
        // Nothing else is undone: stock stays lowered, the movement stays.
        QCOMPARE(test::real(t.scalar(R"(SELECT "quantity" FROM "products" WHERE "id" = 'p1')")),
                 stockBefore);
        // The movement of adj-1 remains even in the row that discards adj-1 itself.
        QCOMPARE(t.count("stock_movements"), 1);
        QCOMPARE(test::text(t.scalar(R"(SELECT "synced" FROM "debts" WHERE "id" = 'd1')")),
                 repaidDebtSynced);
    }

    // Clearing drops the waiting operations together with the unsynced sale they stood for, but
    // keeps what they did to the stock.
    void clearingTheQueue() {
        TestDatabase t;
        test::await(t.db->upsertProducts({test::product("p1", "Rice")}));
        recordCreditSale(t);
        test::await(test::addRiceOffline(t, "m1", "adj-1", 1.0));
        // One entry is in error and the other still pending, so the test covers clearing for both
        // states.
        t.exec(R"(UPDATE "sync_queue" SET "sync_status" = 'error' WHERE "operation_id" = 'op-1')");
        test::await(t.db->clearSyncQueue());
        QCOMPARE(t.count("sync_queue"), 0);
        // A sum of 0 means that each of the four tables is empty: the sale, its items, the debt
        // and its repayment went together.
        QCOMPARE(t.count("sales") + t.count("sale_items") + t.count("debts") +
                     t.count("debt_transactions"),
                 0);
        // Product and movement are not placeholders for something the server will send back under
        // another id, so they survive the clearing.
        QCOMPARE(t.count("products"), 1);
        QCOMPARE(t.count("stock_movements"), 1);
    }
};

PAZUNO_TEST_MAIN(TestSettle)
#include "tst_settle.moc"
