// A sale recorded on this device by another member, without a cashier name of its own, is
// named from the team list while a team controller is registered; else "Cashier".

#include <QtTest>

#include "core/sync/sync_test_support.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/team/bindings/team_binding.h"
#include "features/team/controllers/team_controller.h"

using namespace pazuno;
using pazuno::test::await;
using pazuno::test::FakeResponse;
using pazuno::test::SyncHarness;

class TestTeamCashier : public QObject {
    Q_OBJECT

    // Unsynced local sales: by u2 without a name, by u2 with one, and by the signed-in u1.
    static void localSales(SyncHarness& h) {
        std::vector<db::SalesCompanion> rows;
        const auto row = [&](const char* id, const char* cashier, std::optional<QString> name,
                             int minutesAgo) {
            db::SalesCompanion sale;
            sale.id = QString::fromLatin1(id);
            sale.receiptNumber = sale.id.value();
            sale.totalAmount = 500.0;
            sale.amountPaid = 500.0;
            sale.paymentMethod = QStringLiteral("cash");
            sale.paymentStatus = QStringLiteral("paid");
            sale.cashierId = QString::fromLatin1(cashier);
            if (name) sale.cashierName = *name;
            sale.createdAt = h.clock.now().addSecs(-60 * minutesAgo);
            sale.synced = false;
            rows.push_back(std::move(sale));
        };
        row("s1", "u2", std::nullopt, 1);
        row("s2", "u2", QStringLiteral(" Kept Name "), 2);
        row("s3", "u9", std::nullopt, 3);
        await(h.database->upsertSalesWithItems(std::move(rows), {}));
        h.server->route("GET", "/sales", FakeResponse::ok(Json{{"items", Json::array()}}));
    }
    static QStringList names(const SalesController& sales) {
        QStringList out;
        for (const Sale& s : sales.sales())
            out << (s.createdByDetails ? s.createdByDetails->name.value_or(QString()) : QString());
        return out;
    }

private slots:
    void anotherMembersSaleIsNamedFromTheTeam() {
        SyncHarness h;
        localSales(h);
        h.server->route("GET", "/team",
                        FakeResponse::ok(json::parse(
                            R"([{"uid":"u2","firstName":" Ada ","lastName":"Obi"},{"uid":"u9"}])")));
        TeamBinding::dependencies();
        // The list is loaded when the controller is made.
        auto& team = registry().find<TeamController>();
        QTRY_VERIFY(!team.isLoading());
        SalesController sales(h.clock);
        await(sales.getSales(true));
        QCOMPARE(names(sales), QStringList({"Ada Obi", "Kept Name", "Team Member"}));
    }

    void withoutATeamControllerItIsTheCashier() {
        SyncHarness h;
        localSales(h);
        SalesController sales(h.clock);
        await(sales.getSales(true));
        QCOMPARE(names(sales), QStringList({"Cashier", "Kept Name", "Cashier"}));
        QCOMPARE(h.server->count("GET", "/team"), 0);
    }
};

PAZUNO_TEST_MAIN(TestTeamCashier)
#include "tst_team_cashier.moc"
