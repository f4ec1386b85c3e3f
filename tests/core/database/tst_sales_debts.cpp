// Local sales and debts: the history page, the cache of server sales with
// their items, the healing of unsynced local sales, the debts page and the
// debt id read from a repayment payload.

#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;
using pazuno::test::TestDatabase;

namespace {

// The ids keep the order of the rows, so comparing the result with a list checks sorting and
// content at once.
QStringList saleIds(const std::vector<LocalSale>& rows) {
    QStringList ids;
    for (const auto& r : rows) ids << r.id;
    return ids;
}

// Waits for the stored items of the sale and keeps the order in which the database returns them,
// so the expected lists below fix that order too.
QStringList itemIds(TestDatabase& t, const QString& saleId) {
    QStringList ids;
    for (const auto& item : test::await(t.db->getSaleItems(saleId))) ids << item.id;
    return ids;
}

// Turns an offline sale of 1000 into one as the server would send it. Receipt number and remote id
// both repeat the id, so sales with different ids never clash on the receipt number, which the
// cache refuses to share between two sales.
SalesCompanion serverSale(const QString& id, const QDateTime& at) {
    SalesCompanion s = test::offlineSale(id, 1000, at);
    s.receiptNumber = id;
    s.remoteId = id;
    s.synced = true;
    return s;
}

// Builds a synced debt of 100 with 50 still outstanding. An empty phone or address is set to a
// Value made from nullptr instead of being left unset, so the column is written as null and not
// skipped.
DebtsCompanion debt(const QString& id, const QString& name, const QString& phone,
                    const QString& address, const QString& status, const QDateTime& updatedAt) {
    DebtsCompanion d{.id = id,
                     .customerName = name,
                     .totalAmount = 100.0,
                     .outstandingBalance = 50.0,
                     .status = status,
                     .updatedAt = updatedAt,
                     .synced = true};
    d.customerPhone = phone.isEmpty() ? Value<QString>(nullptr) : Value<QString>(phone);
    d.customerAddress = address.isEmpty() ? Value<QString>(nullptr) : Value<QString>(address);
    return d;
}

}  // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table of rows for
// the slot of the same name. Tests that need a database create their own TestDatabase, so nothing
// carries over from one to the next.
class TestSalesDebts : public QObject {
    Q_OBJECT

private slots:
    // Stores 25 sales: 22 a minute apart, two that tie with the newest of those, and one recorded
    // offline. Reading at offsets 0, 20 and 25 then gives a full page, the remaining five and
    // nothing.
    void salesPage() {
        TestDatabase t;
        // The clock has to stand at the start of a second: base plus 900 ms must still fall into
        // the same stored second as base, or tie-a would come before s00.
        const QDateTime base = t.clock.now();
        std::vector<SalesCompanion> sales;
        // The number is padded to two digits, s00 to s21, so that the order of the ids as text is
        // also their order as numbers. A higher number means an older sale.
        for (int i = 0; i < 22; ++i)
            sales.push_back(serverSale(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')),
                                       base.addSecs(-i * 60)));
        // Stored in whole seconds: these two tie and come by id.
        sales.push_back(serverSale("tie-b", base.addMSecs(400)));
        // Pushed after tie-b although it is expected before it, so the order of insertion cannot
        // pass for the order by id.
        sales.push_back(serverSale("tie-a", base.addMSecs(900)));
        test::await(t.db->upsertSalesWithItems(sales, {}));
        // The placeholder of a sale the server also sent stands beside it.
        test::await(t.db->recordSaleTransaction(
            test::offlineSale("op-1", 50, base.addSecs(30)), {}, std::nullopt,
            test::queueEntry("op-1", "sale.create", "{}", base)));

        // op-1 is 30 seconds newer than the rest and leads. s00, tie-a and tie-b share a second
        // and follow by id, then s01 to s16 fill the page: 1 + 3 + 16 = 20.
        const auto first = saleIds(test::await(t.db->getSalesPaged(0)));
        QCOMPARE(first.size(), 20);
        QCOMPARE(first.mid(0, 4), (QStringList{"op-1", "s00", "tie-a", "tie-b"}));
        // The offset counts rows, not pages: after 20 rows the next one is s17.
        QCOMPARE(saleIds(test::await(t.db->getSalesPaged(20))),
                 (QStringList{"s17", "s18", "s19", "s20", "s21"}));
        // An offset equal to the number of rows gives an empty page and no error, which is how a
        // reader learns that it has reached the end.
        QVERIFY(test::await(t.db->getSalesPaged(25)).empty());
    }

    // Pages that go on after the last row read hold the offset pages' rows in the same
    // order, ties in whole seconds included (by id), with and without a filter; each seeks
    // through the index on the time instead of sorting the table.
    void salesPagesGoOnAfterTheLastRow() {
        // Reads the same sales twice, by offset and by cursor, and compares the lists page by
        // page, so the page boundaries have to agree as well as the order.
        TestDatabase t;
        const QDateTime base = t.clock.now();
        // Ids run against insertion: i = 0, 1, 2 become s52, s51, s50, all within the second of
        // base, and must come back as s50, s51, s52. The next three lie one second earlier.
        std::vector<SalesCompanion> sales;
        // 53 sales, three to a second: most pages end inside a tie.
        for (int i = 0; i < 53; ++i)
            sales.push_back(serverSale(QStringLiteral("s%1").arg(52 - i, 2, 10, QLatin1Char('0')),
                                       base.addSecs(-(i / 3)).addMSecs(i % 3 * 100)));
        test::await(t.db->upsertSalesWithItems(sales, {}));

        QList<QStringList> byOffset;
        // With pages of 20 rows the offsets 0, 20 and 40 give 20, 20 and 13 sales, and the read at
        // 60 is empty and ends the loop. The step must equal the page size, or rows would be
        // skipped or read twice.
        for (qint64 offset = 0;; offset += ops::salesPageSize) {
            const QStringList page = saleIds(test::await(t.db->getSalesPaged(offset)));
            if (page.isEmpty()) break;
            byOffset << page;
        }
        QCOMPARE(byOffset.size(), 3);
        // Walks through the pages inside a single job on the connection and returns them together.
        // The filter is captured by value, so the job does not depend on the caller's parameter,
        // and an empty function stands for no filter.
        const auto pagesAfter = [&t](std::function<bool(const LocalSale&)> keep) {
            return test::await(t.db->run([keep](Connection& c) {
                QList<QStringList> pages;
                // No value asks for the first page; afterwards the cursor names the last row read.
                std::optional<ops::SalesPageCursor> after;
                for (;;) {
                    const auto page = ops::getSalesPageAfter(c, after, keep);
                    if (page.empty()) break;
                    pages << saleIds(page);
                    // Both parts are needed because the time alone does not say where in a tie to
                    // go on. The first page ends with s33 in the second shared by s32, s33 and
                    // s34, so the next one has to start with s34, neither repeating s32 nor
                    // skipping to the following second.
                    after = ops::SalesPageCursor{page.back().createdAt, page.back().id};
                }
                return pages;
            }));
        };
        QCOMPARE(pagesAfter({}), byOffset);
        // A filter fills each page with its own rows, in the same order.
        const auto odd = [](const LocalSale& row) { return row.id.back().digitValue() % 2; };
        // The expected rows come from the offset pages, so the filtered walk is held to the same
        // order. The 53 ids contain 26 odd ones, s01 to s51.
        QStringList oddRows;
        for (const QStringList& page : byOffset)
            for (const QString& id : page)
                if (id.back().digitValue() % 2) oddRows << id;
        // 26 matching rows make a page of 20 and one of 6. Had the filter been applied to pages
        // already cut at 20 rows, three short pages would come back instead of two.
        const QList<QStringList> oddPages = pagesAfter(odd);
        QCOMPARE(oddPages.size(), 2);
        QCOMPARE(oddPages.front().size(), ops::salesPageSize);
        QCOMPARE(oddPages.front() + oddPages.back(), oddRows);

        // Asks SQLite how it would run the query, without running it. The plan is that of the
        // statement written here, so it speaks for getSalesPageAfter just as long as both keep the
        // same shape. The first condition on the time follows from the second, but it gives the
        // index a plain upper bound to seek to, which the OR does not.
        const QString plan = test::await(t.db->run([](Connection& c) {
            QStringList lines;
            Query q = c.query(
                R"(EXPLAIN QUERY PLAN SELECT "id" FROM "sales" WHERE "created_at" <= ?1 AND )"
                R"(("created_at" < ?1 OR "id" > ?2) ORDER BY "created_at" DESC, "id" ASC LIMIT 20)");
            // The values merely fill the parameters; no sale has to match them. Column 3, read
            // below, is the text that describes a step of the plan.
            q.bind(qint64(0)).bind(QStringLiteral("x"));
            while (q.next()) lines << q.text(3);
            return lines.join(QLatin1Char('\n'));
        }));
        // The plan is printed on failure, since the wording of a step shows which access path was
        // chosen instead.
        QVERIFY2(plan.contains(QLatin1String("sales_by_time")), qPrintable(plan));
        // SQLite names a TEMP B-TREE when it has to sort, even for just the last term of the ORDER
        // BY. Its absence means that the index delivers the time and the id in the wanted order.
        QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
    }

    // Sends sales to the cache three times: first with items, then again with fewer details, and
    // last with a record that must fail. The second call shows what an absent column or an absent
    // item list means.
    void cacheOfServerSales() {
        TestDatabase t;
        const QDateTime at = t.clock.now();
        SalesCompanion s1 = serverSale("s1", at);
        s1.customerName = "Ada";
        // Item ids are the sale's id and a running number, such as s1:0, s1:1 and s1:2, so a
        // repeated call with a smaller n names the same first items again.
        const auto items = [](const QString& sale, int n) {
            std::vector<SaleItemsCompanion> list;
            for (int i = 0; i < n; ++i)
                list.push_back(test::saleItem(sale + QStringLiteral(":%1").arg(i), sale, "p1", 1));
            return list;
        };
        // The items are handed over beside the sales, grouped under the id of the sale they belong
        // to.
        test::await(t.db->upsertSalesWithItems({s1, serverSale("s2", at)},
                                               {{"s1", items("s1", 3)}, {"s2", items("s2", 1)}}));

        // Later: s1 again without a customer name and with two items; s2 without items.
        SalesCompanion again{.id = "s1",
                             .receiptNumber = "s1",
                             .totalAmount = 1500.0,
                             .amountPaid = 1500.0,
                             .paymentMethod = "transfer",
                             .paymentStatus = "paid"};
        // s1 now brings two items where three are stored, so s1:2 must go. s2 is sent without an
        // entry in the map, which differs from sending it an empty list.
        test::await(
            t.db->upsertSalesWithItems({again, serverSale("s2", at)}, {{"s1", items("s1", 2)}}));
        const auto stored = test::await(t.db->getSaleById("s1"));
        QCOMPARE(stored->totalAmount, 1500.0);
        QCOMPARE(stored->paymentMethod, QStringLiteral("transfer"));
        QCOMPARE(stored->customerName, std::optional<QString>("Ada"));  // absent: kept
        // The list given for a sale replaces the stored one as a whole; merging would have left
        // s1:2 behind.
        QCOMPARE(itemIds(t, "s1"), (QStringList{"s1:0", "s1:1"}));
        QCOMPARE(itemIds(t, "s2"), QStringList{"s2:0"});  // not in the map: untouched

        // A receipt number used by another sale fails the whole call.
        SalesCompanion clash = serverSale("s3", at);
        // The id s3 is new, so the call can fail only on the receipt number, which already belongs
        // to s1.
        clash.receiptNumber = "s1";
        // s4 is valid, has an item and stands before the clashing sale. An unchanged snapshot
        // therefore shows that rows written ahead of the failure are taken back as well.
        const QStringList before = t.snapshot();
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, test::await(t.db->upsertSalesWithItems({serverSale("s4", at), clash},
                                                                  {{"s4", items("s4", 1)}})));
        QCOMPARE(t.snapshot(), before);
    }

    // While the queue entry is pending, in conflict or in error the sale is left alone. Otherwise
    // the remote id decides: equal to the sale's own id, it marks the sale synced; with no entry
    // and no remote id, the sale is reported as an orphan and kept; the remaining rows expect it
    // to be deleted.
    void healing_data() {
        QTest::addColumn<QString>("queueStatus");  // empty: no queue entry
        QTest::addColumn<QString>("remoteId");     // empty: none; "same": the sale's id
        QTest::addColumn<QString>("outcome");      // kept, orphan, synced, deleted
        QTest::newRow("still pending") << "pending"
                                       << ""
                                       << "kept";
        QTest::newRow("in conflict") << "conflict"
                                     << ""
                                     << "kept";
        QTest::newRow("in error") << "error"
                                  << ""
                                  << "kept";
        QTest::newRow("entry synced") << "synced"
                                      << ""
                                      << "deleted";
        QTest::newRow("entry synced, other remote id") << "synced"
                                                       << "srv-9"
                                                       << "deleted";
        QTest::newRow("no entry, no remote id") << ""
                                                << ""
                                                << "orphan";
        QTest::newRow("remote id equals id") << ""
                                             << "same"
                                             << "synced";
        QTest::newRow("no entry, other remote id") << ""
                                                   << "srv-9"
                                                   << "deleted";
    }
    // Records one complete offline sale, bends its queue entry and remote id into the state of the
    // data row with plain SQL, and then heals.
    void healing() {
        QFETCH(QString, queueStatus);
        QFETCH(QString, remoteId);
        QFETCH(QString, outcome);
        TestDatabase t;
        // An empty database is a valid input and gives an empty set.
        QVERIFY(test::await(t.db->healOrphanLocalSales()).isEmpty());

        const QDateTime at = t.clock.now();
        // The debt carries the sale's id, which is how the two belong together when the sale is
        // deleted.
        test::await(t.db->recordSaleTransaction(test::offlineSale("op-1", 500, at),
                                                {test::saleItem("i1", "op-1", "p1", 1)},
                                                DebtsCompanion{.id = "op-1",
                                                               .customerName = "Ada",
                                                               .totalAmount = 500.0,
                                                               .outstandingBalance = 500.0},
                                                test::queueEntry("op-1", "sale.create", "{}", at)));
        // A repayment in the ledger, two steps away from the sale: it must disappear with the debt
        // and not stay behind pointing at a missing one.
        t.exec(
            R"(INSERT INTO "debt_transactions" ("id", "debt_id", "amount", "payment_method", "type")
                  VALUES ('t1', 'op-1', 100.0, 'cash', 'payment'))");
        // The statements need no WHERE because the database holds exactly one queue entry and one
        // sale.
        if (queueStatus.isEmpty()) {
            t.exec(R"(DELETE FROM "sync_queue")");
        } else {
            t.exec(R"(UPDATE "sync_queue" SET "sync_status" = ?)", queueStatus);
        }
        if (!remoteId.isEmpty()) {
            t.exec(R"(UPDATE "sales" SET "remote_id" = ?)",
                   remoteId == QLatin1String("same") ? QStringLiteral("op-1") : remoteId);
        }

        // Just the ids that nobody accounts for are returned. A sale that was deleted or marked
        // synced is settled and does not appear.
        const QSet<QString> orphans = test::await(t.db->healOrphanLocalSales());
        QCOMPARE(orphans,
                 outcome == QLatin1String("orphan") ? QSet<QString>{"op-1"} : QSet<QString>{});
        const auto sale = test::await(t.db->getSaleById("op-1"));
        // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
        if (outcome == QLatin1String("deleted")) {
            QVERIFY(!sale);
            QCOMPARE(t.count("sale_items") + t.count("debts") + t.count("debt_transactions"), 0);
        } else {
            QVERIFY(sale);
            // An orphan stays unsynced like a waiting sale; the flag changes solely where the
            // remote id equals the id.
            QCOMPARE(sale->synced, outcome == QLatin1String("synced"));
            QCOMPARE(t.count("sale_items"), 1);
            QCOMPARE(t.count("debts"), 1);
        }
    }

    // The rows are searched against the five debts that debtsPage stores, where d1 was updated
    // last and d5 first.
    void debtsPage_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no filters, newest first")
            << ""
            << "" << QStringList{"d1", "d2", "d3", "d4", "d5"};
        // The search is trimmed before it is tested for being empty; otherwise three spaces would
        // have to occur in a name.
        QTest::newRow("spaces only: no search") << "   "
                                                << "" << QStringList{"d1", "d2", "d3", "d4", "d5"};
        QTest::newRow("trimmed and lower-cased") << "  ADA "
                                                 << "" << QStringList{"d1"};
        QTest::newRow("phone") << "0803"
                               << "" << QStringList{"d1"};
        QTest::newRow("address (the e-mail)") << "bola@shop"
                                              << "" << QStringList{"d2"};
        // "i%5" finds "Chi 50": an i, something between, then a 5. d1 has its i in the name and a
        // 5 only in the phone number, and is not found.
        QTest::newRow("percent is a wildcard") << "i%5"
                                               << "" << QStringList{"d3"};
        // The underscore stands for one character of whatever kind, so "dayo_" matches both
        // "Dayo_1" and "Dayo 2". Taken literally it would find d4 alone.
        QTest::newRow("underscore is a wildcard") << "dayo_"
                                                  << "" << QStringList{"d4", "d5"};
        QTest::newRow("status trimmed") << ""
                                        << " pending " << QStringList{"d1"};
        // The word has no special meaning here: it is compared with the status column like other
        // text and matches nothing. An empty status is what turns the filter off.
        QTest::newRow("status is literal") << ""
                                           << "all" << QStringList{};
        QTest::newRow("status is case-sensitive") << ""
                                                  << "Pending" << QStringList{};
        // The filters are combined with AND: the search leaves d4 and d5, and the status then
        // leaves d5.
        QTest::newRow("both filters") << "dayo"
                                      << "paid" << QStringList{"d5"};
    }
    void debtsPage() {
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(QStringList, expected);
        TestDatabase t;
        const QDateTime at = t.clock.now();
        // Stored out of order, with d3 first, so that newest first can come only from the update
        // times, which fall by 100 seconds from d1 to d5.
        test::await(t.db->upsertDebts(
            {debt("d3", "Chi 50", "", "", "overdue", at.addSecs(-300)),
             debt("d1", "Ada Obi", "08031234567", "", "pending", at.addSecs(-100)),
             debt("d2", "Bola", "", "bola@shop.ng", "partial", at.addSecs(-200)),
             debt("d4", "Dayo_1", "", "", "partial", at.addSecs(-400)),
             debt("d5", "Dayo 2", "", "", "paid", at.addSecs(-500))}));
        QStringList ids;
        for (const auto& d : test::await(t.db->getDebtsPaged(0, search, status))) ids << d.id;
        QCOMPARE(ids, expected);
    }

    // 21 debts, one second apart, make a full page and one more row. The second half checks how an
    // upsert writes.
    void debtsPagesAndMirrorWrites() {
        TestDatabase t;
        const QDateTime at = t.clock.now();
        std::vector<DebtsCompanion> debts;
        for (int i = 0; i < 21; ++i)
            debts.push_back(debt(QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0')), "Ada", "",
                                 "", "pending", at.addSecs(-i)));
        test::await(t.db->upsertDebts(debts));
        QCOMPARE(test::await(t.db->getDebtsPaged(0, "", "")).size(), 20u);
        // The oldest debt, updated 20 seconds before d00, is alone on the second page.
        const auto last = test::await(t.db->getDebtsPaged(20, "", ""));
        QCOMPARE(last.size(), 1u);
        QCOMPARE(last.front().id, QStringLiteral("d20"));
        QVERIFY(test::await(t.db->getDebtsPaged(21, "", "")).empty());

        // A mirror overwrites the columns it carries; one bad record writes nothing.
        test::await(t.db->upsertDebts({DebtsCompanion{.id = "d00",
                                                      .customerName = "Ada",
                                                      .totalAmount = 100.0,
                                                      .outstandingBalance = 0.0,
                                                      .status = "paid"}}));
        // Zero is a real value and must be written over the 50 stored before; it must not be
        // mistaken for a column left out.
        QCOMPARE(test::await(t.db->getDebtById("d00"))->outstandingBalance, 0.0);
        // d99 is complete and comes first, d98 has no totals and fails. The equal snapshot
        // afterwards shows that d99 was not left behind.
        const QStringList before = t.snapshot();
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 test::await(t.db->upsertDebts(
                                     {debt("d99", "New", "", "", "pending", at),
                                      DebtsCompanion{.id = "d98", .customerName = "No totals"}})));
        QCOMPARE(t.snapshot(), before);
    }

    // The server's figures never overwrite a debt that this device's queue still changes:
    // its balance, status and unsynced mark stay until the entry has synced.
    void serverDebtsKeepWhatTheQueueStillChanges() {
        // Two equal debts, of which just d1 gets a queued repayment, receive the same server
        // figures, so the difference between them comes from the queue alone.
        TestDatabase t;
        const QDateTime at = t.clock.now();
        test::await(t.db->upsertDebts({debt("d1", "Ada", "", "", "pending", at),
                                       debt("d2", "Bola", "", "", "pending", at)}));
        // The repayment of 20 lowers the balance from 50 to 30. The new balance and the status are
        // passed in by the caller, and the payload names the debt that the queue entry changes.
        test::await(t.db->recordDebtPaymentTransaction(
            "d1", "partial",
            test::queueEntry("op-pay", "debt.recordPayment", R"({"debtId":"d1","amount":20.0})",
                             at),
            DebtTransactionsCompanion{.id = "t1",
                                      .debtId = "d1",
                                      .amount = 20.0,
                                      .paymentMethod = "cash",
                                      .type = "payment"},
            30.0));
        // Balance, status, name and synced mark all differ from what d1 holds after its repayment,
        // so each check below can tell the local value from the server's.
        const auto fromServer = [&](const char* id) {
            DebtsCompanion d = debt(id, QStringLiteral("Server ") + id, "", "", "pending", at);
            d.outstandingBalance = 80.0;
            d.synced = true;
            return d;
        };
        // The call returns the debts it held back, with the figures they keep, so a caller can go
        // on with 30 where the server said 80.
        const auto kept = test::await(t.db->upsertServerDebts({fromServer("d1"), fromServer("d2")}));
        QCOMPARE(kept.size(), 1u);
        QCOMPARE(kept.front().outstandingBalance, 30.0);
        const LocalDebt held = *test::await(t.db->getDebtById("d1"));
        QCOMPARE(held.outstandingBalance, 30.0);
        QCOMPARE(held.status, QStringLiteral("partial"));
        // The server's record says synced, yet the mark stays off: the repayment has not been
        // settled.
        QVERIFY(!held.synced);
        QCOMPARE(held.customerName, QStringLiteral("Server d1"));  // the rest follows the server
        const LocalDebt other = *test::await(t.db->getDebtById("d2"));
        QCOMPARE(other.outstandingBalance, 80.0);
        QVERIFY(other.synced);
        // Gives a debt only while something queued still changes it, and so nothing for d2.
        QVERIFY(test::await(t.db->getQueuedDebt("d1")));
        QVERIFY(!test::await(t.db->getQueuedDebt("d2")));
        // Synced: the next server page is the truth again.
        test::await(t.db->markSynced("op-pay", QStringLiteral("txn-1")));
        QVERIFY(test::await(t.db->upsertServerDebts({fromServer("d1")})).empty());
        const LocalDebt after = *test::await(t.db->getDebtById("d1"));
        QCOMPARE(after.outstandingBalance, 80.0);
        QVERIFY(after.synced);
    }

    // Only a text that is not empty, or a number, counts as an id. The other payloads give no
    // value instead of an error, so a damaged queue entry does not stop its reader.
    void debtIdOfARepaymentPayload_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("debtId");  // empty: none
        QTest::newRow("text") << R"({"debtId":"d1","amount":5})"
                              << "d1";
        // A numeric id is returned as its digits, so it can be compared with the text ids of the
        // debts.
        QTest::newRow("number") << R"({"debtId":42})"
                                << "42";
        QTest::newRow("empty text") << R"({"debtId":""})"
                                    << "";
        QTest::newRow("null") << R"({"debtId":null})"
                              << "";
        QTest::newRow("missing") << R"({"amount":5})"
                                 << "";
        QTest::newRow("array") << R"(["d1"])"
                               << "";
        QTest::newRow("not JSON") << "debtId=d1"
                                  << "";
    }
    // The expected empty string stands for no value, so a result holding an empty text would fail
    // the comparison.
    void debtIdOfARepaymentPayload() {
        QFETCH(QString, payload);
        QFETCH(QString, debtId);
        QCOMPARE(AppDatabase::payloadString(payload),
                 debtId.isEmpty() ? std::nullopt : std::optional<QString>(debtId));
    }
};

PAZUNO_TEST_MAIN(TestSalesDebts)
#include "tst_sales_debts.moc"
