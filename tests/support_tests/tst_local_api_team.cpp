// The local API's team endpoints over real HTTP: every member reads the team, only the
// administrator changes it, a new staff account signs in with its initial password,
// removal and revocation end the member's access here, and ownership moves only to an
// active member, with both signing in again. Refused requests change nothing.

#include <QtTest>

#include "support/demo_shop_over_http.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {
// The fixture seeds its accounts with this password, and `login` and `signIn` default to it, so a
// test passes a password only for an account it created or to try a wrong one.
const QString kPassword = QStringLiteral("pw-demo-1");
const QString kAdmin = QStringLiteral("admin@demo.pazuno.test");
const QString kManager = QStringLiteral("manager@demo.pazuno.test");
const QString kSales = QStringLiteral("sales@demo.pazuno.test");

QByteArray body(const Json& value) { return json::dumpBytes(value); }
}  // namespace

// Each test function, and each data row, runs against a shop of its own: Qt Test calls `init`
// before it and `cleanup` after it, so a member added or removed in one test is not there in the
// next. Requests travel through `local`, and `api` is used in-process just to look up account ids.
// Tests usually sign in, send a request with the token, then read the team again to see the
// effect.
class TestLocalApiTeam : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoShopOverHttp> local;
    // Borrowed from `local`, which owns the object. It is null outside the span from `init` to
    // `cleanup`, so `uid` can be called only within a running test.
    LocalApi* api = nullptr;

    RawReply call(const QByteArray& method, const QString& path, const QByteArray& payload = {},
                  const QString& token = {}) {
        return local->call(method, path, payload, token);
    }
    // Gives back the whole reply envelope, so callers pick `["data"]` out of it themselves.
    static Json ok(const RawReply& reply) { return DemoShopOverHttp::ok(reply); }
    // Returns the raw reply, so a test can check a refused sign-in by its status; `signIn` gives
    // just the token to pass to later calls.
    RawReply login(const QString& email, const QString& password = kPassword) {
        return local->login(email, password);
    }
    QString signIn(const QString& email, const QString& password = kPassword) {
        return local->signIn(email, password);
    }
    // Asks the server object directly, so it needs no session. An address without an account
    // yields an empty id, which `refusedWritesChangeNothing` relies on.
    QString uid(const QString& email) { return api->accountId(email); }
    // The token decides which shop's team is read: after a workspace switch the same administrator
    // sees the second shop. The result is returned by value because the reply it is taken from is
    // a temporary.
    Json team(const QString& token) { return ok(call("GET", "/team", {}, token))["data"]; }
    // Flattens the members to "email=role" strings in the order received, so one comparison checks
    // who is there, with which role and in which place.
    QStringList roles(const Json& members) {
        QStringList out;
        for (const Json& m : members)
            out << QString::fromStdString(m["email"]) + u'=' + QString::fromStdString(m["role"]);
        return out;
    }

private slots:
    void init() {
        local = std::make_unique<DemoShopOverHttp>(kPassword);
        api = local->api.get();
    }
    void cleanup() {
        // Cleared before the owner is destroyed, so the pointer never refers to a dead object.
        api = nullptr;
        local.reset();
    }

    void everyMemberReadsTheTeam() {
        const QString token = signIn(kSales);
        const Json members = team(token);
        // The order is part of the check, and the indexes below depend on it: 0 is the
        // administrator and 2 the salesperson. A failing QCOMPARE leaves the function, so they are
        // used only on a list of exactly three.
        QCOMPARE(roles(members), QStringList({kAdmin + "=admin", kManager + "=manager",
                                              kSales + "=salesperson"}));
        const Json& owner = members[0];
        QCOMPARE(QString::fromStdString(owner["uid"]), uid(kAdmin));
        // Comparing with `Json(true)` checks the type too: the number 1 or the string "true" would
        // fail.
        QCOMPARE(owner["isHomeBusiness"], Json(true));
        QCOMPARE(owner["isActive"], Json(true));
        QCOMPARE(owner["permissions"]["canManageTeam"], Json(true));
        QCOMPARE(members[2]["permissions"]["canManageInventory"], Json(false));

        const Json one = ok(call("GET", "/team/" + uid(kManager), {}, token))["data"];
        QCOMPARE(QString::fromStdString(one["firstName"]), QStringLiteral("Chinedu"));
        // The salesperson's own sales, newest first, as activity rows.
        const Json rows =
            ok(call("GET", "/team/" + uid(kSales) + "/activity", {}, token))["data"]["items"];
        QCOMPARE(rows.size(), std::size_t(3));
        for (const Json& row : rows) {
            QCOMPARE(row["type"], Json("sale"));
            QCOMPARE(QString::fromStdString(row["createdBy"]), uid(kSales));
            QVERIFY(row["totalAmount"].is_number());
            QVERIFY(row["items"].is_array() && !row["items"].empty());
        }
        // The comparison is strict, so two sales with the same time would fail here.
        QVERIFY(rows[0]["createdAt"] > rows[1]["createdAt"]);
        QCOMPARE(call("GET", "/team/usr_nobody", {}, token).status, 404);
    }

    void aNewStaffAccountSignsInWithItsInitialPassword() {
        const QString token = signIn(kAdmin);
        const RawReply added = call(
            "POST", "/team",
            body(Json{{"firstName", " Bola "}, {"lastName", "Ade"}, {"email", "bola@shop.ng"},
                      {"role", "salesperson"}, {"phone", "08031112222"}, {"password", "Start-123"}}),
            token);
        QCOMPARE(added.status, 201);
        const Json member = added.json()["data"];
        QCOMPARE(QString::fromStdString(member["firstName"]), QStringLiteral("Bola"));
        QCOMPARE(member["isHomeBusiness"], Json(true));
        // Three seeded members plus the new one make four.
        QCOMPARE(team(token).size(), std::size_t(4));

        QCOMPARE(login(QStringLiteral("bola@shop.ng"), QStringLiteral("wrong-pass")).status, 401);
        const Json session = ok(login(QStringLiteral("bola@shop.ng"), QStringLiteral("Start-123")));
        QCOMPARE(session["data"]["user"]["role"], Json("salesperson"));
        // The first sign-in lands in the shop that added the account, which is its home.
        QCOMPARE(QString::fromStdString(session["data"]["business"]["id"]), local->shop.businessId);
    }

    // Refusals: the whole request is read and checked first, so none changes the team.
    void refusedWritesChangeNothing_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // Rows name members as @admin, @manager and @sales because Qt Test calls this data
        // function before `init`: `api` is still null here, and each row gets a new shop anyway.
        // The test body puts the real ids in.
        const auto row = [](const char* tag, const QString& who, const char* method,
                            const char* path, const char* payload, int status, const char* code) {
            // The order and types streamed here must match the columns above and the QFETCH lines
            // in the test, hence the explicit conversions.
            QTest::newRow(tag) << who << QByteArray(method) << QString::fromLatin1(path)
                               << QByteArray(payload) << status << QString::fromLatin1(code);
        };
        // A complete body with none of the flaws the later rows introduce, so the manager's 403
        // comes from who sends it.
        const char* staff =
            R"({"firstName":"Bola","lastName":"Ade","email":"bola@shop.ng","role":"salesperson","password":"Start-123"})";
        row("manager adds", kManager, "POST", "/team", staff, 403, "FORBIDDEN");
        row("salesperson removes", kSales, "DELETE", "/team/@manager", "", 403, "FORBIDDEN");
        row("manager transfers", kManager, "POST", "/team/transfer-ownership",
            R"({"toAccountId":"@sales"})", 403, "FORBIDDEN");
        // A last name of one blank counts as missing.
        row("no last name", kAdmin, "POST", "/team",
            R"({"firstName":"Bola","lastName":" ","email":"bola@shop.ng","role":"salesperson","password":"Start-123"})",
            400, "VALIDATION_ERROR");
        row("not an address", kAdmin, "POST", "/team",
            R"({"firstName":"Bola","lastName":"Ade","email":"bola","role":"salesperson","password":"Start-123"})",
            400, "VALIDATION_ERROR");
        row("a second owner", kAdmin, "POST", "/team",
            R"({"firstName":"Bola","lastName":"Ade","email":"bola@shop.ng","role":"admin","password":"Start-123"})",
            400, "VALIDATION_ERROR");
        // "short" has 5 characters and is refused, while "Start-123" with 9 is accepted elsewhere
        // in this class.
        row("short password", kAdmin, "POST", "/team",
            R"({"firstName":"Bola","lastName":"Ade","email":"bola@shop.ng","role":"salesperson","password":"short"})",
            400, "VALIDATION_ERROR");
        // Four digits are refused; the new staff test passes with the eleven of 08031112222.
        row("bad phone", kAdmin, "POST", "/team",
            R"({"firstName":"Bola","lastName":"Ade","email":"bola@shop.ng","role":"salesperson","phone":"0803","password":"Start-123"})",
            400, "VALIDATION_ERROR");
        // The capitals show that addresses are matched without regard to case: this one collides
        // with the seeded sales account.
        row("address in use", kAdmin, "POST", "/team",
            R"({"firstName":"Bola","lastName":"Ade","email":"SALES@demo.pazuno.test","role":"salesperson","password":"Start-123"})",
            409, "EMAIL_IN_USE");
        row("no body", kAdmin, "POST", "/team", "", 400, "VALIDATION_ERROR");
        row("existing, unknown", kAdmin, "POST", "/team/existing",
            R"({"email":"nobody@shop.ng","role":"manager"})", 404, "NOT_FOUND");
        // The row asks for a role other than the member's own, so a request that quietly changed
        // it would show in the team comparison.
        row("existing, already here", kAdmin, "POST", "/team/existing",
            R"({"email":"sales@demo.pazuno.test","role":"manager"})", 409, "ALREADY_MEMBER");
        // Even the owner cannot give up the role by an edit. This row changes only the role and
        // the next only the access flag, so each rule is tested alone.
        row("owner demoted", kAdmin, "PUT", "/team/@admin",
            R"({"firstName":"Tolu","lastName":"Adebayo","role":"manager","isActive":true})", 403,
            "FORBIDDEN");
        row("owner switched off", kAdmin, "PUT", "/team/@admin",
            R"({"firstName":"Tolu","lastName":"Adebayo","role":"admin","isActive":false})", 403,
            "FORBIDDEN");
        // A string is not converted to a flag; `isActive` has to be a JSON boolean.
        row("active not a flag", kAdmin, "PUT", "/team/@sales",
            R"({"firstName":"Amina","lastName":"Bello","role":"salesperson","isActive":"no"})",
            400, "VALIDATION_ERROR");
        row("unknown member", kAdmin, "PUT", "/team/usr_nobody",
            R"({"firstName":"A","lastName":"B","role":"manager"})", 404, "NOT_FOUND");
        // The membership routes reach the same role and access by another path, so the owner's
        // protection is checked there as well.
        row("owner's role in the membership", kAdmin, "PATCH", "/team/memberships/@admin",
            R"({"role":"manager"})", 403, "FORBIDDEN");
        row("owner removed", kAdmin, "DELETE", "/team/@admin", "", 403, "FORBIDDEN");
        row("owner's access revoked", kAdmin, "DELETE", "/team/memberships/@admin", "", 403,
            "FORBIDDEN");
        row("transfer to self", kAdmin, "POST", "/team/transfer-ownership",
            R"({"toAccountId":"@admin"})", 400, "VALIDATION_ERROR");
        row("transfer to a stranger", kAdmin, "POST", "/team/transfer-ownership",
            R"({"toAccountId":"usr_nobody"})", 404, "NOT_FOUND");
    }
    void refusedWritesChangeNothing() {
        QFETCH(QString, who);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, payload);
        QFETCH(int, status);
        QFETCH(QString, code);
        // Works on its own copy of the text and serves both path and payload: "/team/@sales"
        // becomes "/team/" followed by the sales account's id.
        const auto ids = [&](QString text) {
            return text.replace(QStringLiteral("@admin"), uid(kAdmin))
                .replace(QStringLiteral("@manager"), uid(kManager))
                .replace(QStringLiteral("@sales"), uid(kSales));
        };
        const QString token = signIn(who);
        // The team is read with the administrator's own token before and after, whoever sends the
        // refused request, so both snapshots are the same view.
        const QString owner = signIn(kAdmin);
        const Json before = team(owner);

        const RawReply reply =
            call(method, ids(path), ids(QString::fromUtf8(payload)).toUtf8(), token);
        QCOMPARE(reply.status, status);
        // Many rows share a status, so the error code is compared as well.
        QCOMPARE(QString::fromStdString(reply.json()["error"]["code"]), code);
        // Compares the full JSON, so a change to any listed field of any member fails the row.
        QCOMPARE(team(owner), before);
        // The team list would not reveal an account created without a membership, so the address
        // is looked up separately.
        QVERIFY(api->accountId(QStringLiteral("bola@shop.ng")).isEmpty());
    }

    void editingAndSwitchingAccessOff() {
        const QString owner = signIn(kAdmin);
        // Taken before the edit, since the test needs a session that is already running when
        // access is switched off.
        const QString salesToken = signIn(kSales);
        const Json updated = ok(call(
            "PUT", "/team/" + uid(kSales),
            body(Json{{"firstName", "Amina"}, {"lastName", "Bello-Musa"}, {"role", "manager"},
                      {"phone", "08073456789"}, {"isActive", false}}),
            owner))["data"];
        QCOMPARE(updated["message"], Json("Team member updated successfully"));
        QCOMPARE(updated["member"]["role"], Json("manager"));
        QCOMPARE(updated["member"]["isActive"], Json(false));
        // Access turned off: the running session ends and signing in is refused.
        QCOMPARE(call("GET", "/team", {}, salesToken).status, 401);
        // 403 rather than 401: the password is right but access is off. A wrong password, or an
        // account that was removed, gets 401.
        QCOMPARE(login(kSales).status, 403);
        // The owner may save their own entry when role and access stay as they are.
        ok(call("PUT", "/team/" + uid(kAdmin),
                body(Json{{"firstName", "Tolu"}, {"lastName", "Adebayo"}, {"role", "admin"},
                          {"isActive", true}}),
                owner));
    }

    // In the second shop the manager is a shared member (their home is the first one):
    // their details belong to the home shop, their role and access here to this one.
    void aSharedMembersAccessIsItsShops() {
        const Json session = ok(login(kAdmin));
        const QString first = QString::fromStdString(session["data"]["token"]);
        // Switching returns a new token for the target shop; the calls below use it to act on the
        // second shop.
        const QString second = QString::fromStdString(
            ok(call("POST", "/auth/switch-workspace",
                    body(Json{{"targetBusinessId", local->shop.secondBusinessId.toStdString()}}), first))
                ["data"]["token"]);
        const Json members = team(second);
        QCOMPARE(members[1]["isHomeBusiness"], Json(false));
        const RawReply edit = call(
            "PUT", "/team/" + uid(kManager),
            body(Json{{"firstName", "X"}, {"lastName", "Y"}, {"role", "salesperson"}}), second);
        // The administrator is refused too, because the request carries names, which only the home
        // shop may edit. The PATCH that follows sends the role alone and succeeds.
        QCOMPARE(edit.status, 403);
        ok(call("PATCH", "/team/memberships/" + uid(kManager), body(Json{{"role", "salesperson"}}),
                second));
        QCOMPARE(team(second)[1]["role"], Json("salesperson"));

        // An existing account given access here; then the manager's access revoked: the
        // account and its home shop are untouched.
        const Json granted = ok(call("POST", "/team/existing",
                                     body(Json{{"email", " Sales@Demo.Pazuno.Test "},
                                               {"role", "salesperson"}}),
                                     second))["data"];
        // The address was sent with blanks and capitals and still found the seeded account.
        QCOMPARE(granted["isHomeBusiness"], Json(false));
        const Json revoked =
            ok(call("DELETE", "/team/memberships/" + uid(kManager), {}, second))["data"];
        QCOMPARE(revoked["message"], Json("Access revoked"));
        QCOMPARE(revoked["accountDeleted"], Json(false));
        // Administrator and manager at first, plus the salesperson, minus the manager: two.
        QCOMPARE(team(second).size(), std::size_t(2));
        // Still manager in the home shop although the second shop had made them a salesperson, as
        // each membership holds its own role.
        QCOMPARE(ok(login(kManager))["data"]["user"]["role"], Json("manager"));
    }

    void removingAHomeMemberEndsTheirAccess() {
        const QString owner = signIn(kAdmin);
        const QString salesToken = signIn(kSales);
        const Json removed = ok(call("DELETE", "/team/" + uid(kSales), {}, owner))["data"];
        QCOMPARE(removed["message"], Json("Team member deleted successfully"));
        QCOMPARE(call("GET", "/team", {}, salesToken).status, 401);
        QCOMPARE(login(kSales).status, 401);
        // Three members less the salesperson leave two, and the owner's session is unaffected by
        // the removal.
        QCOMPARE(team(owner).size(), std::size_t(2));
        QCOMPARE(call("DELETE", "/team/" + uid(kManager), {}, owner).status, 200);
        // The manager still works in the second shop: the account stays.
        QCOMPARE(ok(login(kManager))["data"]["business"]["id"],
                 Json(local->shop.secondBusinessId.toStdString()));
    }

    void ownershipMovesToAnActiveMemberAndBothSignInAgain() {
        const QString owner = signIn(kAdmin);
        const QString managerToken = signIn(kManager);
        ok(call("PUT", "/team/" + uid(kSales),
                body(Json{{"firstName", "Amina"}, {"lastName", "Bello"}, {"role", "salesperson"},
                          {"isActive", false}}),
                owner));
        const RawReply inactive =
            call("POST", "/team/transfer-ownership",
                 body(Json{{"toAccountId", uid(kSales).toStdString()}}), owner);
        // A member who is switched off gives 409, unlike a stranger (404) or the owner themselves
        // (400). The refusal leaves the owner's token valid for the next attempt.
        QCOMPARE(inactive.status, 409);

        ok(call("POST", "/team/transfer-ownership",
                body(Json{{"toAccountId", uid(kManager).toStdString()}}), owner));
        // Both tokens were issued before the transfer, and neither may live on with the role its
        // holder had then.
        QCOMPARE(call("GET", "/team", {}, owner).status, 401);
        QCOMPARE(call("GET", "/team", {}, managerToken).status, 401);
        const QString newOwner = signIn(kManager);
        // The new administrator moves to the front and the former one takes the manager's place.
        // The salesperson is still listed while switched off.
        QCOMPARE(roles(team(newOwner)), QStringList({kManager + "=admin", kAdmin + "=manager",
                                                     kSales + "=salesperson"}));
        // The old owner now manages and can no longer change the team.
        const QString formerOwner = signIn(kAdmin);
        QCOMPARE(call("DELETE", "/team/" + uid(kSales), {}, formerOwner).status, 403);
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a .cpp file.
PAZUNO_TEST_MAIN(TestLocalApiTeam)
#include "tst_local_api_team.moc"
