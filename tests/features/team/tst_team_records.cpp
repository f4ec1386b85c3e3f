// The team's records as the server sends them: who a member is (uid from "id" when "uid"
// is missing), their flags' defaults, the name shown, the strict kinds, the writer's key
// order, and the activity summary in each of its answer shapes.

#include <QtTest>

#include "features/team/models/team_member.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// Any exception from the read passes straight through, which lets the wrong-kind rows assert on
// this call itself.
TeamMember member(const char* text) { return TeamMember::fromJson(json::parse(text)); }

// Keeps the order in which the object iterates, so comparing the result with a list checks the
// order of the keys as well as their presence.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

}  // namespace

// Each test with a _data partner runs once per row of it, the partner being found by name;
// renaming one without the other separates them.
class TestTeamRecords : public QObject {
    Q_OBJECT

private slots:
    void whoTheMemberIs_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("uid");  // invalid: none
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<bool>("owner");
        QTest::newRow("uid") << R"({"uid":"u1","id":"x","firstName":"Ada","lastName":"Obi","role":"admin"})"
                             << QVariant("u1") << "Ada Obi" << true;
        // The padded first name is expected trimmed, with no trailing space for the missing last
        // name. "ADMIN" still counts as owner, so isOwner() ignores case, unlike
        // TeamAccess::forRole further down.
        QTest::newRow("id when uid is missing") << R"({"id":"u2","firstName":"  Ada ","role":"ADMIN"})"
                                                << QVariant("u2") << "Ada" << true;
        QTest::newRow("id when uid is null") << R"({"uid":null,"id":"u3","lastName":"Obi"})"
                                             << QVariant("u3") << "Obi" << false;
        // A blank name counts as no name, so the fallback text shows. The role text "owner" does
        // not make an owner; "admin" does.
        QTest::newRow("neither") << R"({"firstName":" ","lastName":"","role":"owner"})" << QVariant()
                                 << "Team Member" << false;
        QTest::newRow("no names at all") << R"({"uid":"u4","role":"manager"})" << QVariant("u4")
                                         << "Team Member" << false;
    }
    void whoTheMemberIs() {
        QFETCH(QString, json);
        QFETCH(QVariant, uid);
        QFETCH(QString, fullName);
        QFETCH(bool, owner);
        const TeamMember m = member(json.toUtf8().constData());
        QCOMPARE(m.uid.has_value(), uid.isValid());
        // The comparison above returns on a mismatch, so the optional is known to hold a value
        // when it is dereferenced here.
        if (uid.isValid()) QCOMPARE(*m.uid, uid.toString());
        QCOMPARE(m.fullName(), fullName);
        QCOMPARE(m.isOwner(), owner);
    }

    void flagsAndDatesDefault() {
        // A null flag and a missing flag must both end up true: isActive is null here and
        // isHomeBusiness is absent.
        const TeamMember bare = member(R"({"uid":"u1","isActive":null})");
        QVERIFY(bare.isActive);
        QVERIFY(bare.isHomeBusiness);
        QCOMPARE(bare.permissions, TeamPermissions{});
        QVERIFY(!bare.createdAt);

        // The two dates arrive in different shapes, a seconds and nanoseconds map and an ISO text,
        // and both must be read. Inside permissions, a null flag reads as false.
        const TeamMember full = member(R"({"uid":"u1","isActive":false,"isHomeBusiness":false,
            "permissions":{"canManageSales":true,"canManageTeam":null},
            "createdAt":{"_seconds":1767225600,"_nanoseconds":500000000},
            "joinedAt":"2026-02-01T10:00:00Z"})");
        QVERIFY(!full.isActive);
        QVERIFY(!full.isHomeBusiness);
        QVERIFY(full.permissions.canManageSales);
        QVERIFY(!full.permissions.canManageTeam);
        // 1767225600 seconds are 1767225600000 ms, and 500000000 ns add 500 ms, so the fraction of
        // a second must survive the read.
        QCOMPARE(full.createdAt->toMSecsSinceEpoch(), 1767225600500LL);
        QCOMPARE(full.joinedAt->toUTC(), QDateTime(QDate(2026, 2, 1), QTime(10, 0), Qt::UTC));
    }

    void wrongKindsFailTheWholeRead_data() {
        QTest::addColumn<QString>("json");
        // A numeric uid is refused here, whereas the activity records below turn numeric ids into
        // text.
        QTest::newRow("uid a number") << R"({"uid":7})";
        QTest::newRow("email a list") << R"({"uid":"u1","email":["a"]})";
        QTest::newRow("active a text") << R"({"uid":"u1","isActive":"yes"})";
        // Even an empty list is an error; it is not taken as "no permissions".
        QTest::newRow("permissions a list") << R"({"uid":"u1","permissions":[]})";
        QTest::newRow("a flag a number") << R"({"uid":"u1","permissions":{"canManageSales":1}})";
        QTest::newRow("not an object") << R"(["u1"])";
    }
    void wrongKindsFailTheWholeRead() {
        QFETCH(QString, json);
        // Each row is well-formed JSON, so the exception has to come from reading the record, not
        // from parsing the text.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, member(json.toUtf8().constData()));
    }

    void theWriterKeepsTheKeyOrder() {
        const TeamMember m = member(
            R"({"uid":"u1","email":"a@b.ng","role":"manager","createdAt":"2026-01-05T08:00:00.000Z"})");
        const Json out = m.toJson();
        // Fields without a value, such as phone and businessId, still get their key. joinedAt,
        // also missing from the input, gets none.
        QCOMPARE(keysOf(out), QStringList({"uid", "email", "firstName", "lastName", "role", "phone",
                                           "businessId", "isActive", "permissions", "createdAt",
                                           "isHomeBusiness"}));
        QVERIFY(out["firstName"].is_null());
        QCOMPARE(keysOf(out["permissions"]),
                 QStringList({"canManageInventory", "canManageSales", "canManageTeam",
                              "canManageDebt", "canManageReports", "canManageSettings"}));
        // The nulls just written must read back as missing values, or the copy would differ from
        // the original.
        QCOMPARE(TeamMember::fromJson(out), m);
    }

    // The summary of a member's activity from every shape the answer's "data" takes.
    void activityFigures_data() {
        QTest::addColumn<QString>("data");  // "" for an absent "data"
        QTest::addColumn<QString>("memberId");
        QTest::addColumn<int>("sales");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("debts");
        QTest::addColumn<int>("rows");
        // Two rows are sales, 500 + 100 = 600. Four count as debts: the sale with 200 outstanding,
        // the debt, the credit and the refund with 50 outstanding; the last sale owes 0 and does
        // not. "junk" is not an object and is dropped, leaving 5 of 6 rows.
        const char* rows =
            R"([{"type":"sale","totalAmount":500,"outstandingBalance":200},{"type":"debt"},
                {"type":"credit"},{"type":"refund","outstandingBalance":50},"junk",
                {"type":"sale","totalAmount":100,"outstandingBalance":0}])";
        QTest::newRow("a list of rows") << rows << "u1" << 2 << 600.0 << 4 << 5;
        QTest::newRow("rows under activities")
            << QStringLiteral(R"({"activities":%1})").arg(QLatin1String(rows)) << "u1" << 2
            << 600.0 << 4 << 5;
        // A null "activities" does not hide "items". The type is matched exactly: "Sale" keeps its
        // row but adds nothing to the count or the total.
        QTest::newRow("rows under items, activities null")
            << R"({"items":[{"type":"Sale","totalAmount":10}],"activities":null})" << "u1" << 0
            << 0.0 << 0 << 1;
        // A fractional count is cut down, not rounded: 3.9 gives 3.
        QTest::newRow("a summary") << R"({"salesCount":3.9,"salesTotal":1200})" << "u1" << 3
                                   << 1200.0 << 0 << 0;
        // The id in the data wins over the "u1" passed in, and the number becomes text. An "items"
        // that is no list leaves the summary's own figures in use.
        QTest::newRow("a summary with its own id")
            << R"({"teamMemberId":42,"debtsRecorded":2,"items":"none"})" << "42" << 0 << 0.0 << 2
            << 0;
        // Data of an unusable kind gives zeros under the id passed in; it does not throw as a
        // member record would.
        QTest::newRow("a text") << R"("nothing")" << "u1" << 0 << 0.0 << 0 << 0;
        QTest::newRow("absent") << "" << "u1" << 0 << 0.0 << 0 << 0;
    }
    void activityFigures() {
        QFETCH(QString, data);
        QFETCH(QString, memberId);
        QFETCH(int, sales);
        QFETCH(double, total);
        QFETCH(int, debts);
        QFETCH(int, rows);
        // Holds the parsed value for the whole test, because fromData is given a pointer to it, or
        // null when "data" is absent.
        const std::optional<Json> value =
            data.isEmpty() ? std::nullopt : std::optional<Json>(json::parse(data.toUtf8()));
        const TeamMemberActivity a =
            TeamMemberActivity::fromData(value ? &*value : nullptr, QStringLiteral("u1"));
        QCOMPARE(a.teamMemberId, memberId);
        QCOMPARE(a.salesCount, sales);
        QCOMPARE(a.salesTotal, total);
        QCOMPARE(a.debtsRecorded, debts);
        QCOMPARE(int(a.items.size()), rows);
        // The rows are held in the record but not written out; only the four figures are.
        QCOMPARE(keysOf(a.toJson()),
                 QStringList({"teamMemberId", "salesCount", "salesTotal", "debtsRecorded"}));
    }

    void activityRows() {
        // No type and no totalAmount are given, so the row falls back to "sale" and to the
        // subtotal of 800, and the numeric id becomes text.
        const TeamActivityItem row = TeamActivityItem::fromJson(json::parse(
            R"({"id":12,"subtotal":800,"customerName":"Amaka","createdAt":"2026-03-05T13:30:00Z",
                "items":[{"productName":"Rice"},{"name":"Oil"},{"productName":"Salt"}]})"));
        QCOMPARE(row.id, QStringLiteral("12"));
        QCOMPARE(row.type, QStringLiteral("sale"));
        QCOMPARE(row.totalAmount, 800.0);
        // The first line names the row and the other 3 - 1 = 2 are counted.
        QCOMPARE(row.title(), QStringLiteral("Rice +2 more"));
        // 13:30 UTC is expected as 2:30 PM, so the text is in a local time one hour ahead of UTC.
        QCOMPARE(row.toMap().value("createdAtText").toString(), QStringLiteral("5 Mar 2026, 2:30 PM"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 TeamActivityItem::fromJson(json::parse(R"({"totalAmount":"5"})")));
    }

    void activityTitles_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("title");
        QTest::newRow("sale, no lines") << R"({"type":"sale"})" << "Sale";
        QTest::newRow("credit") << R"({"type":"credit"})" << "Debt";
        // Only the first line is looked at: when its name is empty the title falls back to the
        // type, although the second line has one.
        QTest::newRow("first line without a name")
            << R"({"type":"sale","items":[{"productName":""},{"productName":"Oil"}]})" << "Sale";
        QTest::newRow("name in name") << R"({"type":"debt","items":[{"name":"Milo"}]})" << "Milo";
        QTest::newRow("first line not a map") << R"({"type":"sale","items":["Rice"]})" << "Sale";
        QTest::newRow("items not a list") << R"({"type":"debt","items":{"productName":"Rice"}})"
                                          << "Debt";
    }
    void activityTitles() {
        QFETCH(QString, json);
        QFETCH(QString, title);
        QCOMPARE(TeamActivityItem::fromJson(json::parse(json.toUtf8())).title(), title);
    }

    // What a role reaches, by the stored text exactly.
    void accessFollowsTheRole_data() {
        QTest::addColumn<QVariant>("role");
        QTest::addColumn<QString>("allowed");  // I S T D G: inventory sales team debts settings
        QTest::newRow("admin") << QVariant("admin") << "ISTDG";
        QTest::newRow("manager") << QVariant("manager") << "IS-D-";
        QTest::newRow("salesperson") << QVariant("salesperson") << "-S---";
        // The match is case-sensitive, so "Admin" gets no more than a salesperson does.
        QTest::newRow("Admin, another case") << QVariant("Admin") << "-S---";
        QTest::newRow("none") << QVariant() << "-S---";
    }
    void accessFollowsTheRole() {
        QFETCH(QVariant, role);
        QFETCH(QString, allowed);
        // An invalid variant becomes an empty optional, which keeps "no role" distinct from a role
        // that is an empty text.
        const TeamAccess a = TeamAccess::forRole(
            role.isValid() ? std::optional<QString>(role.toString()) : std::nullopt);
        // Each right has a fixed place in the text, so a failed comparison shows which one
        // differs: "IS-D-" lacks team and settings.
        const QString shown = QString(a.inventory ? u'I' : u'-') + (a.sales ? u'S' : u'-') +
                              (a.team ? u'T' : u'-') + (a.debts ? u'D' : u'-') +
                              (a.settings ? u'G' : u'-');
        QCOMPARE(shown, allowed);
    }
};

PAZUNO_TEST_MAIN(TestTeamRecords)
#include "tst_team_records.moc"
