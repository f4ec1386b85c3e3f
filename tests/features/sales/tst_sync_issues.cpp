// The sync-issues screen over a real database and the real sync engine (talking HTTP
// to the fake API server): the counts and texts for two stopped entries and one refused
// entry, retry one and retry all (refused offline with its message, online resetting
// the rows), and discard, which is asked first and then deletes an offline credit
// sale with its debt, also offline; cancelling deletes nothing.

#include <QSignalSpy>
#include <QTest>

#include "core/database/database_test_support.h"
#include "core/sync/sync_test_support.h"
#include "features/sales/controllers/sync_issues_controller.h"
#include "features/sales/screens/sync_issues_state.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

// The tests need the network part to go offline with markServerUnreachable() and to hold requests
// at the fake server.
SyncHarnessOptions withNetwork() {
    SyncHarnessOptions o;
    o.withNetwork = true;
    return o;
}

// A shop with a queue holding two stopped entries (an offline credit sale and a debt
// repayment) and one the server refused.
struct Shop {
    // Declared first, so it is built before the rows are written and destroyed after the screen
    // that works on its database.
    SyncHarness harness{withNetwork()};
    // A pointer, because the screen may be made only once the queue is filled and the controller
    // is registered; see open().
    std::unique_ptr<SyncIssuesState> screen;
    // The messages the screen asked to show, in order. Tests check its size as well, to prove that
    // no further message came.
    QStringList snacks;

    // The entries are dated 30, 20 and 10 seconds before one reading of the harness clock. That
    // fixes their order on the screen: newest first puts op-pay ahead of op-sale.
    Shop() {
        const QDateTime at = harness.clock.now();
        db::SalesCompanion sale = offlineSale(QStringLiteral("op-sale"), 900, at);
        sale.customerName = QStringLiteral("Ada");
        sale.paymentStatus = QStringLiteral("partial");
        // Stores the sale, its line, its debt and its queue entry in one call. The sale, the debt
        // and the entry share the id op-sale, by which the discard test finds them again. Of 900
        // an amount of 400 is still owed, hence "partial".
        await(harness.database->recordSaleTransaction(
            sale,
            {saleItem(QStringLiteral("op-sale-a"), QStringLiteral("op-sale"), QStringLiteral("p1"),
                      2)},
            db::DebtsCompanion{.id = QStringLiteral("op-sale"),
                               .customerName = QStringLiteral("Ada"),
                               .totalAmount = 900.0,
                               .outstandingBalance = 400.0,
                               .status = QStringLiteral("partial")},
            queueEntry(QStringLiteral("op-sale"), QStringLiteral("sale.create"),
                       QStringLiteral(R"({"customerName":"Ada","totalAmount":900,"items":[]})"),
                       at.addSecs(-30))));
        harness.queueRow(QStringLiteral("op-pay"), QStringLiteral("debt.recordPayment"),
                         QStringLiteral(R"({"debtId":"d1","amount":100})"), at.addSecs(-20));
        // The payload is broken on purpose: the card must still appear, just without a customer
        // line.
        harness.queueRow(QStringLiteral("op-adj"), QStringLiteral("inventory.adjust_stock"),
                         QStringLiteral("not json"), at.addSecs(-10));
        // The end states are written straight into the rows instead of letting the engine fail
        // several times. "error" puts an entry among the stopped ones, "conflict" among the
        // refused ones.
        setState(QStringLiteral("op-sale"), "error", 3, {});
        setState(QStringLiteral("op-pay"), "error", 3, {});
        setState(QStringLiteral("op-adj"), "conflict", 1,
                 QStringLiteral("Product no longer exists."));
        // Comes last, so that the screen's first load already finds the final states.
        open();
    }
    // Waits for the update to finish, so the row is changed before the next step reads it. An
    // empty message is bound as a default SqlValue and not as empty text.
    void setState(const QString& op, const char* state, int retries, const QString& message) {
        await(harness.database->run([=](db::Connection& c) {
            c.execute(
                R"(UPDATE "sync_queue" SET "sync_status" = ?, "retry_count" = ?, "conflict_message" = ? WHERE "operation_id" = ?)",
                QString::fromLatin1(state), qint64(retries),
                message.isEmpty() ? db::SqlValue{} : db::SqlValue{message}, op);
        }));
    }
    void open() {
        // The controller has to be in the registry before the screen is made, since the screen is
        // given none and works with the registered one.
        registry().put<SyncIssuesController>(std::make_unique<SyncIssuesController>());
        screen = std::make_unique<SyncIssuesState>();
        // Connected before the wait below, so messages sent while the screen loads are collected
        // too.
        QObject::connect(screen.get(), &SyncIssuesContext::snackBarRequested,
                         [this](const QString& m) { snacks << m; });
        QTRY_VERIFY(!screen->isLoading());
    }
    // Starts an action and waits until it has ended.
    template <class F>
    void act(F action) {
        // The spy must exist before the action starts, or an action that ends at once would be
        // missed and the wait would run out. Refused actions end with the signal as well, so this
        // also serves the offline tests.
        QSignalSpy finished(screen.get(), &SyncIssuesState::actionFinished);
        action(*screen);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    }
    // Reduces cards to their operation ids in display order, so one comparison checks both which
    // cards are there and how they are sorted.
    QStringList operations(const QVariantList& cards) const {
        QStringList out;
        for (const QVariant& c : cards) out << c.toMap().value("operationId").toString();
        return out;
    }
};

}  // namespace

// Tests that need the filled queue build their own Shop as a local, so changes to its rows do not
// carry over into the next test.
class TestSyncIssues : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function or row. The registry is shared by the whole program, so the
    // controller a test put there has to be taken out before the next one registers its own.
    void cleanup() { registry().clear(); }

    void countsAndTexts() {
        Shop shop;
        SyncIssuesState& s = *shop.screen;
        QVERIFY(s.hasIssues());
        // The 3 counts both kinds, two stopped and one refused. The section headers below count
        // them apart.
        QCOMPARE(s.retryAllLabel(), QStringLiteral("Retry all (3)"));
        QCOMPARE(s.summaryChipLabel(), QStringLiteral("3 items need attention"));
        // 3 is the chip's state while entries need attention and nothing is running;
        // retryAllOnline() expects 1 during a run.
        QCOMPARE(s.summaryChipState(), 3);
        QCOMPARE(s.errorHeader(), QStringLiteral("Couldn't sync (2)"));
        QCOMPARE(s.conflictHeader(), QStringLiteral("Needs your decision (1)"));
        // Newest first.
        QCOMPARE(shop.operations(s.errorCards()), (QStringList{"op-pay", "op-sale"}));
        QCOMPARE(shop.operations(s.conflictCards()), QStringList{"op-adj"});

        // The positions follow from the order checked above: op-pay is the newer of the two
        // stopped entries.
        const QVariantMap pay = s.errorCards().at(0).toMap();
        const QVariantMap sale = s.errorCards().at(1).toMap();
        const QVariantMap adj = s.conflictCards().at(0).toMap();
        // The chip joins the readable type with the state: stopped entries say "Stopped retrying",
        // refused ones "Not accepted".
        QCOMPARE(sale.value("chipLabel").toString(),
                 QStringLiteral("Sale.create · Stopped retrying"));
        QCOMPARE(pay.value("chipLabel").toString(),
                 QStringLiteral("Debt.recordpayment · Stopped retrying"));
        QCOMPARE(adj.value("chipLabel").toString(),
                 QStringLiteral("Inventory.adjust stock · Not accepted"));
        // The sale's payload names the customer and the total; the others have no such line
        // (the refused entry's payload is not even JSON).
        QVERIFY(sale.value("hasCustomerLine").toBool());
        QCOMPARE(sale.value("customerName").toString(), QStringLiteral("Ada"));
        // The payload's plain 900 is shown with the naira sign and two decimals.
        QCOMPARE(sale.value("amount").toString(), QStringLiteral("\u20A6900.00"));
        QVERIFY(!pay.value("hasCustomerLine").toBool());
        QVERIFY(!adj.value("hasCustomerLine").toBool());
        QCOMPARE(sale.value("reference").toString(), QStringLiteral("Reference op-sale"));
        // A stopped entry gets a fixed explanation naming the 3 tries; the refused one shows the
        // message stored in its row.
        QCOMPARE(sale.value("explanation").toString(),
                 QStringLiteral("We tried 3 times and stopped. It's still saved on this phone. "
                                "Tap Retry when you're back online."));
        QCOMPARE(adj.value("explanation").toString(), QStringLiteral("Product no longer exists."));
        QVERIFY(sale.value("stopped").toBool());
        QVERIFY(!adj.value("stopped").toBool());
    }

    // The type is trimmed, underscores become blanks, and the text is lowered except for its first
    // letter: "  stock_ADJUST " gives "Stock adjust". Dots stay. A blank type still needs a label
    // and becomes "Change".
    void typeLabelsAndPayloads_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("sale") << "sale.create"
                              << "Sale.create";
        QTest::newRow("camel case lowered") << "debt.recordPayment"
                                            << "Debt.recordpayment";
        QTest::newRow("underscores and blanks") << "  stock_ADJUST "
                                                << "Stock adjust";
        QTest::newRow("blank") << "   "
                               << "Change";
    }
    void typeLabelsAndPayloads() {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QCOMPARE(sync_issues::typeLabel(type), label);
        // Text that is broken JSON or no object gives an empty object, so callers can look up keys
        // without checking first. These checks do not depend on the row and simply repeat with it.
        QVERIFY(SyncIssuesController::parsePayload(QStringLiteral("[1,2]")) == Json::object());
        QVERIFY(SyncIssuesController::parsePayload(QStringLiteral("{bad")) == Json::object());
        QVERIFY(SyncIssuesController::parsePayload(QStringLiteral(R"({"a":1})")).at("a") == 1);
    }

    // Uses a bare harness instead of Shop, which would fill the queue.
    void emptyQueue() {
        SyncHarness harness{withNetwork()};
        registry().put<SyncIssuesController>(std::make_unique<SyncIssuesController>());
        SyncIssuesState screen;
        QTRY_VERIFY(!screen.isLoading());
        QVERIFY(!screen.hasIssues());
        QVERIFY(screen.errorCards().isEmpty());
        QVERIFY(screen.conflictCards().isEmpty());
        // Called directly, because the screen has either three entries or none in these tests and
        // would not show the singular.
        QCOMPARE(sync_issues::attentionLabel(1), QStringLiteral("1 item needs attention"));
    }

    // Being offline must stop a retry before it touches the rows. Otherwise the entries would lose
    // their state, and the user the cards, with nothing sent.
    void retryAllOfflineChangesNothing() {
        Shop shop;
        // Changes just what the app believes about the connection; the fake server itself keeps
        // running.
        shop.harness.network->markServerUnreachable(QStringLiteral("test"));
        const QStringList before = shop.operations(shop.screen->errorCards());
        shop.act([](SyncIssuesState& s) { s.retryAll(); });
        QCOMPARE(shop.snacks,
                 QStringList{"You're offline. Connect to the internet and try again."});
        QCOMPARE(shop.harness.queueValue(QStringLiteral("op-sale"), "sync_status"),
                 QStringLiteral("error"));
        QCOMPARE(shop.harness.queueValue(QStringLiteral("op-adj"), "sync_status"),
                 QStringLiteral("conflict"));
        QCOMPARE(shop.operations(shop.screen->errorCards()), before);
        // Retrying one entry is refused the same way.
        shop.act([](SyncIssuesState& s) { s.retry(QStringLiteral("op-pay")); });
        // The second refusal adds its own message, so there are now two.
        QCOMPARE(shop.snacks.size(), 2);
        QCOMPARE(shop.harness.queueValue(QStringLiteral("op-pay"), "sync_status"),
                 QStringLiteral("error"));
    }

    void retryOneOnline() {
        Shop shop;
        // Hold the engine's run so the rows are seen as the retry left them.
        shop.harness.server->setFault(QStringLiteral("/sync/batch"), Fault{.hang = true});
        // The held request keeps the engine from writing its result, so the reset count and the
        // missing card below are the work of the retry alone.
        shop.act([](SyncIssuesState& s) { s.retry(QStringLiteral("op-pay")); });
        QCOMPARE(shop.snacks, QStringList{"Retrying. This runs in the background."});
        QCOMPARE(shop.harness.queueValue(QStringLiteral("op-pay"), "retry_count"),
                 QStringLiteral("0"));
        // The reset entry leaves the list at once, before the server has answered. The entries
        // that were not retried stay where they were.
        QCOMPARE(shop.operations(shop.screen->errorCards()), QStringList{"op-sale"});
        QCOMPARE(shop.operations(shop.screen->conflictCards()), QStringList{"op-adj"});
        // Clearing the fault first keeps a later request from being held as well. The waiting one
        // is then answered with 503, so the run is not left hanging when the shop is destroyed.
        shop.harness.server->clearFaults();
        shop.harness.server->releaseHeld(503);
    }

    // One press covers both kinds, so the refused entry is counted in the message and loses its
    // card too.
    void retryAllOnline() {
        Shop shop;
        shop.harness.server->setFault(QStringLiteral("/sync/batch"), Fault{.hang = true});
        shop.act([](SyncIssuesState& s) { s.retryAll(); });
        QCOMPARE(shop.snacks, QStringList{"Retrying 3 items. This runs in the background."});
        QVERIFY(shop.screen->errorCards().isEmpty());
        QVERIFY(shop.screen->conflictCards().isEmpty());
        // The stock adjustment's reset is not checked here: the run that starts at once
        // refuses it again while building its batch (it must be sent online), so what
        // the row holds depends on how far that run has got.
        QCOMPARE(shop.harness.queueValue(QStringLiteral("op-sale"), "retry_count"),
                 QStringLiteral("0"));
        // While the run is going the button and the chip say so, and pressing does nothing.
        QTRY_VERIFY(shop.screen->isSyncing());
        QCOMPARE(shop.screen->retryAllLabel(), QStringLiteral("Syncing…"));
        QCOMPARE(shop.screen->summaryChipLabel(), QStringLiteral("Syncing"));
        QCOMPARE(shop.screen->summaryChipState(), 1);
        // Called directly and not through act(), which would wait for an actionFinished signal
        // that an ignored press need not send.
        shop.screen->retryAll();
        QTest::qWait(20);  // no second snack may come
        QCOMPARE(shop.snacks.size(), 1);
        shop.harness.server->clearFaults();
        shop.harness.server->releaseHeld(503);
    }

    void discardAsksFirst_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("online") << false;
        QTest::newRow("offline") << true;
    }
    // Discarding is local work, so both rows expect the same outcome. Being offline stops a retry
    // but not this.
    void discardAsksFirst() {
        QFETCH(bool, offline);
        Shop shop;
        if (offline) shop.harness.network->markServerUnreachable(QStringLiteral("test"));
        // Serves for both the sales and the debts table, because the two rows share the id.
        const QString saleWhere = R"("id" = 'op-sale')";

        // Asked, then cancelled: nothing goes.
        shop.screen->requestDiscard(QStringLiteral("op-sale"));
        // Asking just remembers the entry. The question has to mention the debt, since confirming
        // deletes that as well.
        QCOMPARE(shop.screen->pendingDiscard(), QStringLiteral("op-sale"));
        QVERIFY(shop.screen->discardQuestion().contains(QStringLiteral("credit debt")));
        shop.screen->cancelDiscard();
        QVERIFY(shop.screen->pendingDiscard().isEmpty());
        QTest::qWait(20);  // nothing may be discarded
        QCOMPARE(shop.harness.count("sales", saleWhere.toStdString()), 1);
        QCOMPARE(shop.harness.count("debts", saleWhere.toStdString()), 1);
        QCOMPARE(shop.harness.count("sync_queue"), 3);
        QVERIFY(shop.snacks.isEmpty());

        // Asked, then confirmed: the offline sale, its lines, its debt and its entry go.
        shop.screen->requestDiscard(QStringLiteral("op-sale"));
        shop.act([](SyncIssuesState& s) { s.confirmDiscard(); });
        QCOMPARE(shop.harness.count("sales", saleWhere.toStdString()), 0);
        // Lines have ids of their own and are found by the sale they belong to.
        QCOMPARE(shop.harness.count("sale_items", R"("sale_id" = 'op-sale')"), 0);
        QCOMPARE(shop.harness.count("debts", saleWhere.toStdString()), 0);
        // Of the three entries one is gone; the repayment and the stock adjustment are untouched.
        QCOMPARE(shop.harness.count("sync_queue"), 2);
        QCOMPARE(shop.snacks, QStringList{"Removed from the sync queue."});
        QCOMPARE(shop.operations(shop.screen->errorCards()), QStringList{"op-pay"});
        QCOMPARE(shop.screen->retryAllLabel(), QStringLiteral("Retry all (2)"));
    }

    // A screen may be closed while its action is still under way. The work must then finish
    // without a message, neither to the closed screen nor to another one that is open.
    void messagesStopWithTheScreen() {
        Shop shop;
        shop.harness.network->markServerUnreachable(QStringLiteral("test"));
        auto* controller = shop.screen->controller();
        QVERIFY(controller);
        // QPointer becomes null when its object is destroyed, so after the block it stands for a
        // closed screen.
        QPointer<SyncIssuesContext> gone;
        {
            SyncIssuesContext closed;
            gone = &closed;
        }
        // Still answers false when offline; without a screen it just has nowhere to show the
        // message.
        QVERIFY(!controller->_ensureOnline(gone));
        await(controller->discardOperation(QStringLiteral("op-pay"), gone));
        // The entry is deleted although its screen is gone: 3 - 1 = 2.
        QCOMPARE(shop.harness.count("sync_queue"), 2);
        QVERIFY(shop.snacks.isEmpty());
    }
};

PAZUNO_TEST_MAIN(TestSyncIssues)
#include "tst_sync_issues.moc"
