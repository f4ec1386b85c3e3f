// The team controller against the fake API server: the list in its answer shapes, the
// search and role filter, the selection and its activity, every write with its toasts,
// the reload and the selection it clears, the member paths, the error wording, and the
// ownership transfer that ends in a sign-out without the unsynced-work question.

#include <QtTest>

#include "features/team/repo/team_repo.h"
#include "support/test_environment.h"
#include "team_fixture.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::team;
using namespace std::chrono_literals;

namespace {

// Keeps the members' order, so comparing with this list checks order as well as content. A member
// without a uid becomes "?" instead of being dropped, so it still shows up as a mismatch.
QStringList uids(const std::vector<TeamMember>& members) {
    QStringList out;
    for (const TeamMember& m : members) out << m.uid.value_or(QStringLiteral("?"));
    return out;
}

}  // namespace

// QTest hands column values from the data function to QFETCH through the meta-type system, so the
// function type has to be declared to it. The macro must stand at global scope, outside any
// namespace, which is why the controller's name is written in full here and the shorter alias
// Write comes later in the class.
Q_DECLARE_METATYPE(std::function<QCoro::Task<bool>(pazuno::TeamController&)>)

class TestTeamController : public QObject {
    Q_OBJECT

    using Write = std::function<QCoro::Task<bool>(TeamController&)>;

private slots:
    // The rows separate "nothing there" from "malformed". An absent list counts as an empty team
    // without an error, while a list of the wrong type or with a wrong entry is a failed load that
    // shows the toast.
    void theListInEachAnswerShape_data() {
        QTest::addColumn<QString>("answer");  // the whole body
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("fails");
        // The second entry has no uid, and its id is taken instead, so both spellings of the key
        // give a member a usable uid.
        QTest::newRow("a list") << R"({"data":[{"uid":"a"},{"id":"b"}]})" << QStringList{"a", "b"}
                                << false;
        // A null under items does not count as a list: the reader goes on to members and finds "m"
        // there.
        QTest::newRow("items null, members") << R"({"data":{"items":null,"members":[{"uid":"m"}]}})"
                                             << QStringList{"m"} << false;
        QTest::newRow("an empty object") << R"({"data":{}})" << QStringList{} << false;
        QTest::newRow("no data") << R"({"message":"ok"})" << QStringList{} << false;
        // One bad entry fails the whole load. The valid "a" before it is not kept, so the expected
        // list is empty instead of a partial team.
        QTest::newRow("an entry not an object") << R"({"data":[{"uid":"a"},"b"]})" << QStringList{}
                                                << true;
        QTest::newRow("items an object") << R"({"data":{"items":{"uid":"a"}}})" << QStringList{}
                                         << true;
    }
    // The answer is routed before the controller is made, because making it starts the first load.
    // The checks then read the list without waiting, which relies on controller() returning once
    // that load has settled.
    void theListInEachAnswerShape() {
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        QFETCH(bool, fails);
        TeamFixture f;
        f.server.route("GET", "/team", FakeResponse::json(200, json::parse(answer.toUtf8())));
        f.signIn();
        TeamController& team = f.controller();
        QCOMPARE(uids(team.teamMembers()), expected);
        // The message must be empty exactly when the row is not a failing one, so a row that
        // expects an empty list also proves that no error was reported for it.
        QCOMPARE(team.errorMessage().isEmpty(), !fails);
        if (fails)
            QCOMPARE(f.toastTitles(),
                     QStringList{"Could not load your team. Check your connection and try again."});
    }

    void searchAndRoleFilter_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << "" << "all" << QStringList{"u1", "u2", "u3", "u4", "u5", "u6"};
        QTest::newRow("name in capitals") << "ADA" << "all" << QStringList{"u2"};
        QTest::newRow("e-mail") << "other.ng" << "all" << QStringList{"u4"};
        QTest::newRow("phone as stored") << "0803123" << "all" << QStringList{"u2"};
        // The search text is matched untrimmed against the name "Ada Obi": " obi" is found because
        // a blank stands before the last name. The next row is the counterpart: nothing precedes
        // "Ada", so " ada" finds nobody. Trimming the query would make that row return u2.
        QTest::newRow("a leading blank is kept") << " obi" << "all" << QStringList{"u2"};
        QTest::newRow("a leading blank that matches nothing") << " ada" << "all" << QStringList{};
        // The search also looks at the role, so a typed role word finds people whose names do not
        // contain it.
        QTest::newRow("the role's word") << "manager" << "all" << QStringList{"u2", "u4"};
        // "salesperson" and "sales" are one role to the filter, in either direction and in any
        // case: this row and the next must give the same two members.
        QTest::newRow("salespeople and sales") << "" << "salesperson" << QStringList{"u3", "u6"};
        QTest::newRow("sales and salespeople") << "" << "SALES" << QStringList{"u3", "u6"};
        // u5 has the role "owner", which the filter does not fold into "admin", so u1 stands alone
        // here.
        QTest::newRow("owner is not admin") << "" << "admin" << QStringList{"u1"};
        QTest::newRow("both") << "musa" << "salesperson" << QStringList{"u6"};
    }
    // The list is read straight after the two setters, with no time passing on the fake clock:
    // filteredTeamMembers() follows the search at once. The pause tested further down concerns the
    // filteredChanged signal.
    void searchAndRoleFilter() {
        QFETCH(QString, search);
        QFETCH(QString, role);
        QFETCH(QStringList, expected);
        TeamFixture f;
        f.signIn();
        TeamController& team = f.controller();
        team.setSearchQuery(search);
        team.setRoleFilter(role);
        QCOMPARE(uids(team.filteredTeamMembers()), expected);
        // The counts are over everyone, and "sales" is not a salesperson there.
        QCOMPARE(team.metrics(), (QVariantMap{{"total", 6}, {"active", 5}, {"managers", 2},
                                              {"salespeople", 1}}));
    }

    // Time is driven by hand. "a" is typed at 0 ms and "ad" at 200 ms, which restarts the 300 ms
    // wait. At 499 ms nothing has been published, although a wait counted from "a" would have
    // ended at 300 ms. At 500 ms exactly one signal comes, for both edits together.
    void theFilteredListFollowsTheSearchAfterAPause() {
        TeamFixture f;
        f.signIn();
        // The controller is made here with the fixture's clock, so that the advances below decide
        // when the pause ends.
        auto& team = registry().put<TeamController>(std::make_shared<TeamController>(f.clock));
        QTRY_VERIFY(!team.isLoading());
        // The spy is attached after the first load has finished, so signals sent during that load
        // do not enter the counts.
        QSignalSpy published(&team, &TeamController::filteredChanged);
        team.setSearchQuery(QStringLiteral("a"));
        f.clock.advance(200ms);
        team.setSearchQuery(QStringLiteral("ad"));
        f.clock.advance(299ms);
        QCOMPARE(published.count(), 0);
        f.clock.advance(1ms);
        QCOMPARE(published.count(), 1);
        // The role filter is published at once.
        team.setRoleFilter(QStringLiteral("manager"));
        // The clock has not moved since the last check, so the second signal can come from the
        // role filter alone, without a pause.
        QCOMPARE(published.count(), 2);
    }

    // Two halves: a failed reload leaves the six members in place and reports the error, then a
    // slow reload shows that the old error goes away when the load starts, not when it ends.
    void aFailedReloadKeepsTheList() {
        TeamFixture f;
        f.signIn();
        TeamController& team = f.controller();
        f.server.setFault("/team", Fault{.status = 500, .body = "{}"});
        await(team.getTeamMembers());
        QCOMPARE(team.teamMembers().size(), std::size_t(6));
        const QString fallback =
            QStringLiteral("Could not load your team. Check your connection and try again.");
        QCOMPARE(team.errorMessage(), fallback);
        QCOMPARE(f.toastTitles(), QStringList{fallback});
        f.server.clearFaults();
        // The delay keeps the answer away long enough for the state in mid-load to be looked at.
        f.server.setFault("/team", Fault{.delayMs = 300});
        // The task is kept instead of awaited. A QCoro task runs until its first suspension as
        // soon as it is called, so the cleared message and the raised flag can be checked on the
        // next lines.
        auto reloading = team.getTeamMembers();
        QVERIFY(team.errorMessage().isEmpty());  // emptied as the load starts
        QVERIFY(team.isLoading());
        await(std::move(reloading));
        QVERIFY(!team.isLoading());
    }

    // Each write: the request it sends, the toast of its outcome, and the reload after a
    // success.
    void writes_data() {
        // The columns are filled in this order by the rows below, and their types must match
        // exactly. That is why each lambda is wrapped in Write(...) and the method in
        // QByteArray(...).
        QTest::addColumn<Write>("write");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");          // "" when none is sent
        QTest::addColumn<QString>("answer");        // the server's answer on success
        QTest::addColumn<int>("status");            // 200: success
        QTest::addColumn<QString>("failureMessage");
        QTest::addColumn<QString>("toast");
        // The arguments carry stray blanks on purpose. The e-mail and names are sent trimmed and "
        // 803 111 2222" becomes "08031112222", but the password keeps its outer blanks, since they
        // may be part of what the person typed and will type again.
        const auto add = [](TeamController& t) {
            return t.addTeamMember(" bola@shop.ng ", " Bola ", "Ade ", " 803 111 2222", "salesperson",
                                   " Start-123 ");
        };
        const char* addBody =
            R"({"firstName":"Bola","lastName":"Ade","email":"bola@shop.ng","role":"salesperson","phone":"08031112222","password":" Start-123 "})";
        QTest::newRow("add") << Write(add) << QByteArray("POST") << "/team" << addBody
                             << R"({"data":{"uid":"u9"}})" << 200 << "" << "Team member added.";
        // With no failure message given, the server answers "Internal server error". The toast
        // shows the controller's own sentence for this write, not that text.
        QTest::newRow("add refused") << Write(add) << QByteArray("POST") << "/team" << addBody << ""
                                     << 500 << "" << "Could not add this team member. Try again.";
        const auto existing = [](TeamController& t) {
            return t.addExistingMember(" kemi@other.ng ", "manager");
        };
        // The name in the toast comes from the member in the answer, as the request carries just
        // an e-mail and a role.
        QTest::newRow("existing")
            << Write(existing) << QByteArray("POST") << "/team/existing"
            << R"({"email":"kemi@other.ng","role":"manager"})"
            << R"({"data":{"uid":"u4","firstName":"Kemi","lastName":"Ade"}})" << 200 << ""
            << "Kemi Ade can now work in this shop.";
        // A 404 with an explanation is shown in the server's words, with the closing full stop
        // added.
        QTest::newRow("existing unknown")
            << Write(existing) << QByteArray("POST") << "/team/existing"
            << R"({"email":"kemi@other.ng","role":"manager"})" << "" << 404
            << "No Pazuno account uses this email" << "No Pazuno account uses this email.";
        // The phone is given in international form here: "+234 803 123 4567" is sent as
        // "08031234567", the same local form that adding a member produces.
        const auto update = [](TeamController& t) {
            return t.updateTeamMember("u2", " Ada ", " Obi", "+234 803 123 4567", "manager", false);
        };
        const char* updateBody =
            R"({"firstName":"Ada","lastName":"Obi","role":"manager","phone":"08031234567","isActive":false})";
        // The message is read beside "data", not inside it, and a null "data" does not turn the
        // 200 into a failure.
        QTest::newRow("update, the top-level message")
            << Write(update) << QByteArray("PUT") << "/team/u2" << updateBody
            << R"({"data":null,"message":"Saved for now"})" << 200 << "" << "Saved for now.";
        QTest::newRow("update, no message") << Write(update) << QByteArray("PUT") << "/team/u2"
                                            << updateBody << R"({"data":{}})" << 200 << ""
                                            << "Team member updated successfully.";
        // This 403 gives a real reason, so its words are kept. The two rows after it send the
        // generic text with the same status and get the fixed access sentence instead.
        QTest::newRow("update, a refusal the server explains")
            << Write(update) << QByteArray("PUT") << "/team/u2" << updateBody << "" << 403
            << "Only the shop owner can manage the team" << "Only the shop owner can manage the team.";
        QTest::newRow("update, a refusal without reason")
            << Write(update) << QByteArray("PUT") << "/team/u2" << updateBody << "" << 403
            << "Something went wrong. Please try again."
            << "You don't have access to this. Ask your shop owner.";
        // The generic text is no reason in any language, whatever the language shown.
        QTest::newRow("update, a refusal without reason, in Hausa")
            << Write(update) << QByteArray("PUT") << "/team/u2" << updateBody << "" << 403
            << "An samu matsala. Da fatan za ku sake gwadawa."
            << "You don't have access to this. Ask your shop owner.";
        // Roles of shared members are changed on the memberships path with PATCH, unlike
        // updateTeamMember, which uses PUT on the member itself.
        const auto role = [](TeamController& t) { return t.updateMembershipRole("u4", "salesperson"); };
        // The content of the answer does not matter for this write: an unknown key under "data"
        // still counts as success, with the fixed toast.
        QTest::newRow("role of a shared member")
            << Write(role) << QByteArray("PATCH") << "/team/memberships/u4"
            << R"({"role":"salesperson"})" << R"({"data":{"whatever":1}})" << 200 << ""
            << "Role updated for this business.";
        QTest::newRow("role refused") << Write(role) << QByteArray("PATCH") << "/team/memberships/u4"
                                      << R"({"role":"salesperson"})" << "" << 500 << ""
                                      << "Could not change their role. Try again.";
        const auto remove = [](TeamController& t) { return t.deleteTeamMember("u3"); };
        // Here the message lies inside "data" and is used for the toast, with a full stop added.
        // Together with the update row this covers both places a message can come from.
        QTest::newRow("remove") << Write(remove) << QByteArray("DELETE") << "/team/u3" << ""
                                << R"({"data":{"message":"Bayo is gone"}})" << 200 << ""
                                << "Bayo is gone.";
        // A 502 is worded as being offline, while a 500 gets the sentence of the write that
        // failed: the status decides which of the two is shown.
        QTest::newRow("remove refused") << Write(remove) << QByteArray("DELETE") << "/team/u3" << ""
                                        << "" << 502 << ""
                                        << "You're offline. Check your connection and try again.";
        const auto revoke = [](TeamController& t) { return t.revokeMembership("u4"); };
        // An answer without "data" is still a success, and its top-level "x" is not shown:
        // revoking has a fixed toast.
        QTest::newRow("revoke, no data") << Write(revoke) << QByteArray("DELETE")
                                         << "/team/memberships/u4" << "" << R"({"message":"x"})"
                                         << 200 << "" << "Access revoked.";
        QTest::newRow("revoke refused") << Write(revoke) << QByteArray("DELETE")
                                        << "/team/memberships/u4" << "" << "" << 500 << ""
                                        << "Could not remove their access. Try again.";
    }
    // One body serves all rows. The answer is routed before sign-in, the write is awaited, then
    // its result, its request, its toast and the reload are checked in turn.
    void writes() {
        QFETCH(Write, write);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, failureMessage);
        QFETCH(QString, toast);
        TeamFixture f;
        QString pattern = path;
        if (status == 200) {
            f.server.route(method, pattern, FakeResponse::json(200, json::parse(answer.toUtf8())));
        } else {
            // The server has to send some text with an error, so an empty column stands for
            // "Internal server error", a text none of the expected toasts contains.
            f.server.route(method, pattern,
                           FakeResponse::error(status, failureMessage.isEmpty()
                                                           ? std::string("Internal server error")
                                                           : failureMessage.toStdString()));
        }
        f.signIn();
        TeamController& team = f.controller();
        // Taken after the controller has been made, so that its first load is not mistaken for the
        // reload after the write.
        const int loads = f.server.count("GET", "/team");

        const bool succeeded = await(write(team));
        QCOMPARE(succeeded, status == 200);
        // Exactly one request may have been sent, so a write that fails with a 500 or 502 must not
        // be repeated by itself: a second POST could add a person twice.
        const auto sent = f.server.requests(method, path);
        QCOMPARE(sent.size(), 1);
        if (body.isEmpty())
            QVERIFY(sent.first().body.isEmpty());
        else
            QCOMPARE(sent.first().json(), json::parse(body.toUtf8()));
        QCOMPARE(f.toastTitles(), QStringList{toast});
        // A success reloads the list (not awaited); a failure does not.
        QTRY_COMPARE(f.server.count("GET", "/team"), loads + (succeeded ? 1 : 0));
        // The reload was started by the write but is not awaited by it, so the test waits for it
        // to end before the fixture is destroyed.
        QTRY_VERIFY(!team.isLoading());
    }

    // Covers three moments: another member is removed, the selected one is removed while a request
    // for them is open, and the late answer to that request arrives.
    void removingTheSelectedMemberClearsTheSelection() {
        TeamFixture f;
        f.server.route("DELETE", "/team/{uid}", FakeResponse::ok(Json::object()));
        f.server.route("DELETE", "/team/memberships/{uid}", FakeResponse::ok(Json::object()));
        f.signIn();
        TeamController& team = f.controller();
        team.select(QStringLiteral("u2"));
        QTRY_VERIFY(team.selectedActivity().has_value());
        QCOMPARE(team.selectedActivity()->salesCount, 2);

        QVERIFY(await(team.deleteTeamMember(QStringLiteral("u3"))));  // someone else
        // Both flags are waited for, because a reload with a member selected also loads that
        // member's activity again.
        QTRY_VERIFY(!team.isLoading() && !team.activityLoading());
        QCOMPARE(team.selectedMember()->uid, std::optional<QString>(QStringLiteral("u2")));

        // Removed while their activity is still on its way: that answer shows nothing.
        f.server.setFault("/team/u2/activity", Fault{.hang = true});
        // Started and left open: the server holds the answer until releaseHeld, so the removal
        // below happens first.
        auto pending = team.getTeamMemberActivity(QStringLiteral("u2"));
        // Index 1 is u2. The entry is erased before the revoke because the reload that follows a
        // successful write must already get a list without them.
        f.members.erase(1);  // the server no longer has u2
        QVERIFY(await(team.revokeMembership(QStringLiteral("u2"))));
        QVERIFY(!team.selectedMember());
        QVERIFY(!team.selectedActivity());
        // Waits until the request has really reached the server. Releasing earlier would leave
        // nothing to release.
        QTRY_COMPARE(f.server.heldCount(), 1);
        // The figure 7 differs from the 2 shown before. The answer is valid, so if it stays
        // hidden, that is because its member is no longer selected.
        f.server.releaseHeld(200, json::dumpBytes(Json{{"data", activityJson(7)}}));
        await(std::move(pending));
        QVERIFY(!team.selectedActivity());
        QVERIFY(!team.activityLoading());
        QTRY_VERIFY(!team.isLoading());
        QVERIFY(!team.selectedMember());
    }

    // The selection follows the uid, not the old copy of the member: after a reload it shows the
    // new data, and it is emptied when the uid is gone from the list.
    void aReloadFollowsTheSelection() {
        TeamFixture f;
        f.signIn();
        TeamController& team = f.controller();
        team.select(QStringLiteral("u2"));
        QTRY_COMPARE(f.server.count("GET", "/team/u2/activity"), 1);
        // The first activity load must be over before the reload, so that the second request
        // counted below clearly belongs to the reload.
        QTRY_VERIFY(!team.activityLoading());

        f.members[1]["lastName"] = "Obi-Eze";
        await(team.getTeamMembers());
        QCOMPARE(team.selectedMember()->lastName, std::optional<QString>(QStringLiteral("Obi-Eze")));
        // The new list alone does not refresh the figures, so the reload asks for the selected
        // member's activity a second time.
        QTRY_COMPARE(f.server.count("GET", "/team/u2/activity"), 2);

        f.members.erase(1);
        await(team.getTeamMembers());
        QVERIFY(!team.selectedMember());
        QVERIFY(!team.selectedActivity());
    }

    // Another member selected while the first one's activity is on its way: only the
    // latest selection's figures show.
    void anOlderActivityAnswerChangesNothing() {
        TeamFixture f;
        f.signIn();
        TeamController& team = f.controller();
        f.server.setFault("/team/u2/activity", Fault{.hang = true});
        // The request for u2 hangs, while the one for u3, started after it, is answered normally.
        // The answers therefore arrive in the reverse order of the requests.
        auto older = team.getTeamMemberActivity(QStringLiteral("u2"));
        QVERIFY(team.activityLoading());
        team.select(QStringLiteral("u3"));
        // The flag belongs to the latest request: it goes down once u3 is answered, although u2's
        // request is still open.
        QTRY_VERIFY(!team.activityLoading());
        QCOMPARE(team.selectedActivity()->teamMemberId, QStringLiteral("u3"));
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.server.releaseHeld(200, json::dumpBytes(Json{{"data", activityJson(5)}}));
        await(std::move(older));  // the older answer has been handled
        QCOMPARE(team.selectedActivity()->teamMemberId, QStringLiteral("u3"));
        // The late answer carries 5 sales and u3 has 1, so a wrong overwrite would show in the
        // count as well as in the uid.
        QCOMPARE(team.selectedActivity()->salesCount, 1);
        QVERIFY(!team.activityLoading());
    }

    // The activity is asked for directly, without select(). The reason must appear both in
    // activityError, for the page, and in a toast.
    void aFailedActivityLoadSaysWhy() {
        TeamFixture f;
        f.signIn();
        TeamController& team = f.controller();
        f.server.setFault("/team/u2/activity", Fault{.status = 500, .body = "{}"});
        await(team.getTeamMemberActivity(QStringLiteral("u2")));
        QVERIFY(!team.selectedActivity());
        QCOMPARE(team.activityError(), QStringLiteral("Could not load their activity. Try again."));
        QCOMPARE(f.toastTitles(), QStringList{"Could not load their activity. Try again."});
    }

    void oneMemberByUid() {
        TeamFixture f;
        // Echoes the requested uid with a new first name, so a freshly fetched member can be told
        // from the one in the list.
        f.server.route("GET", "/team/{uid}", [](const RecordedRequest& r) {
            return FakeResponse::ok(Json{{"uid", r.params.value("uid").toStdString()},
                                         {"firstName", "Fresh"}});
        });
        f.signIn();
        TeamController& team = f.controller();
        // A member who is not in the list is returned to the caller but not added: the list stays
        // at six and memberByUid still finds nobody.
        const auto stranger = await(team.getTeamMemberById(QStringLiteral("u99")));
        QCOMPARE(stranger->firstName, std::optional<QString>(QStringLiteral("Fresh")));
        QCOMPARE(team.teamMembers().size(), std::size_t(6));
        QVERIFY(!team.memberByUid(QStringLiteral("u99")));

        // A member who is in the list is replaced at the same index. The uids are compared in full
        // afterwards, so that neither a duplicate nor a changed order goes unnoticed.
        await(team.getTeamMemberById(QStringLiteral("u3")));
        QCOMPARE(team.teamMembers()[2].firstName, std::optional<QString>(QStringLiteral("Fresh")));
        QCOMPARE(uids(team.teamMembers()), QStringList({"u1", "u2", "u3", "u4", "u5", "u6"}));

        f.server.setFault("/team/u7", Fault{.status = 404, .body = "{}"});
        // A 404 gives an empty result, and the busy flag must come down on this path too.
        QVERIFY(!await(team.getTeamMemberById(QStringLiteral("u7"))));
        QVERIFY(!team.isLoading());
    }

    // The busy flag stands while any load runs: a member's answer arriving first does not
    // lower it under a list load still on its way (the member page would say "not found").
    void overlappingLoadsKeepTheFlagUntilTheLast() {
        TeamFixture f;
        f.signIn();
        TeamController& team = f.controller();
        f.server.setFault("/team", Fault{.hang = true});
        f.server.setFault("/team/u7", Fault{.status = 404, .body = "{}"});
        // Counts changes of the flag, not loads: one when the list load raises it and one when the
        // last load ends. The member's request in between starts and finishes without adding a
        // signal.
        QSignalSpy flag(&team, &TeamController::isLoadingChanged);
        auto listing = team.getTeamMembers();
        QVERIFY(!await(team.getTeamMemberById(QStringLiteral("u7"))));
        QVERIFY(team.isLoading());
        QCOMPARE(flag.count(), 1);
        f.server.releaseHeld(200, teamJson().dump().c_str());
        await(std::move(listing));
        QVERIFY(!team.isLoading());
        QCOMPARE(flag.count(), 2);
    }

    // A uid is one path segment; a uid that cannot be one is refused before any request.
    void memberPaths_data() {
        // The "sent" column holds the path in its encoded form, because a decoded one could not
        // tell "a%2Fb" from two segments.
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("sent");  // "" when nothing is sent
        QTest::newRow("plain") << "u1" << "/api/v2/team/u1";
        // Left unescaped, the slash would split the uid into two segments and address another
        // path.
        QTest::newRow("a slash") << "a/b" << "/api/v2/team/a%2Fb";
        // Unescaped, "?" would start the query and "#" the fragment, and the server would receive
        // the uid as just "x".
        QTest::newRow("query and fragment") << "x?y#z" << "/api/v2/team/x%3Fy%23z";
        QTest::newRow("blanks") << "a b" << "/api/v2/team/a%20b";
        QTest::newRow("empty") << "" << "";
        // Escaping cannot help here: "." and ".." are removed when a URL is normalised, so ".."
        // would lead up to the parent path. An empty uid would likewise leave no member in the
        // path.
        QTest::newRow("dot") << "." << "";
        QTest::newRow("dot dot") << ".." << "";
    }
    void memberPaths() {
        QFETCH(QString, uid);
        QFETCH(QString, sent);
        TeamFixture f;
        f.server.route("*", "/team/{uid}", FakeResponse::ok(Json{{"uid", "x"}}));
        f.server.route("*", "/team/memberships/{uid}", FakeResponse::ok(Json::object()));
        f.signIn();
        TeamController& team = f.controller();
        // Drops the requests of sign-in and of the first load, so that the log holds what the two
        // calls below send.
        f.server.clearLog();
        await(team.getTeamMemberById(uid));
        await(team.updateMembershipRole(uid, QStringLiteral("manager")));
        QTRY_VERIFY(!team.isLoading());
        QStringList paths;
        for (const RecordedRequest& r : f.server.requests())
            if (r.apiPath != QLatin1String("/team")) paths << r.encodedPath;  // not the reloads
        // Two requests are expected for a usable uid, in call order: the plain one, then the same
        // path with "memberships/" put in, such as /api/v2/team/a%2Fb and
        // /api/v2/team/memberships/a%2Fb.
        const QStringList expected =
            sent.isEmpty() ? QStringList{}
                           : QStringList{sent, QString(sent).replace("/team/", "/team/memberships/")};
        QCOMPARE(paths, expected);
    }

    void theWordsOfAFailure_data() {
        QTest::addColumn<int>("status");  // 0: no answer
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("403 the server explains")
            << 403 << "Your plan allows 3 staff" << "Your plan allows 3 staff";
        QTest::newRow("403 generic") << 403 << "Something went wrong. Please try again."
                                     << "You don't have access to this. Ask your shop owner.";
        QTest::newRow("409 the server explains") << 409 << "They already work here"
                                                 << "They already work here.";
        // The server's text for a 500 is about its own internals, so the caller's fallback is
        // shown instead.
        QTest::newRow("500") << 500 << "Database exploded" << "Fallback.";
        QTest::newRow("no answer") << 0 << "Something went wrong. Please try again." << "Fallback.";
    }
    void theWordsOfAFailure() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // A Failure built without a status stands for a request that got no answer, so 0 in the
        // table is a marker and is not passed on as a status.
        const Failure failure = status ? Failure(message, status) : Failure(message);
        QCOMPARE(TeamController::teamError(failure, QStringLiteral("Fallback.")), shown);
    }

    void aTransferEndsInASignOutWithoutTheQuestion() {
        TeamFixture f;
        f.server.route("POST", "/team/transfer-ownership", FakeResponse::ok(Json::object()));
        f.signIn();
        f.sync->outstanding = {2, 1};  // unsynced work that a user's own sign-out asks about
        // The sign-out deletes the controller, so a plain reference would dangle. A QPointer turns
        // null when its object is destroyed, which is also what the last check relies on.
        QPointer<TeamController> team = &f.controller();
        // Copied, because the list this member lives in goes away with the controller during the
        // call.
        const TeamMember ada = *team->memberByUid(QStringLiteral("u2"));

        QVERIFY(await(team->transferOwnership(ada)));
        QCOMPARE(f.server.requests("POST", "/team/transfer-ownership").first().json(),
                 json::parse(R"({"toAccountId":"u2"})"));
        QCOMPARE(f.toastTitles(),
                 QStringList{"Ada Obi is now the shop owner. Sign in again to continue as a manager."});
        QVERIFY(!f.auth->hasCurrentUser());
        QVERIFY(f.auth->token().value_or(QString()).isEmpty());
        // With work outstanding, an ordinary sign-out would have asked. An empty list of questions
        // shows that the transfer takes the path without one.
        QVERIFY(f.prompter->asked.isEmpty());
        QVERIFY(!team);  // deleted with the other feature controllers
    }

    void aTransferThatFailsOrHasNoOneToGoToKeepsTheSession() {
        TeamFixture f;
        f.server.route("POST", "/team/transfer-ownership",
                       FakeResponse::error(409, "Only an active member can become the owner"));
        f.signIn();
        TeamController& team = f.controller();
        // A copy whose uid is removed, so the list entry stays intact for the second half. Without
        // a uid the call is refused before any request and without a toast.
        TeamMember nobody = *team.memberByUid(QStringLiteral("u2"));
        nobody.uid.reset();
        QVERIFY(!await(team.transferOwnership(nobody)));
        QCOMPARE(f.server.count("POST", "/team/transfer-ownership"), 0);
        QVERIFY(f.toastTitles().isEmpty());

        // This time the request is sent and refused by the server. The session and the registered
        // controller must outlive the refusal, because the sign-out may follow a success alone.
        QVERIFY(!await(team.transferOwnership(*team.memberByUid(QStringLiteral("u2")))));
        QCOMPARE(f.toastTitles(), QStringList{"Only an active member can become the owner."});
        QVERIFY(f.auth->hasCurrentUser());
        QVERIFY(registry().isPrepared<TeamController>());
        QVERIFY(!team.isLoading());
    }

    // The viewer's rights on each member: an administrator removes anyone but themselves
    // and manages anyone but owners; only an active managed member can receive ownership.
    void theViewersRights_data() {
        QTest::addColumn<QString>("viewerRole");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("canRemove");
        QTest::addColumn<bool>("mayManage");
        QTest::addColumn<bool>("mayReceive");
        // The viewer is u1, and being an administrator does not help on one's own entry.
        QTest::newRow("own entry") << "admin" << "u1" << false << false << false;
        QTest::newRow("a manager") << "admin" << "u2" << true << true << true;
        // Being inactive takes away just the ownership: u4 can still be removed and managed.
        QTest::newRow("inactive") << "admin" << "u4" << true << true << false;
        QTest::newRow("role owner is not admin") << "admin" << "u5" << true << true << true;
        QTest::newRow("viewer a manager") << "manager" << "u2" << false << false << false;
    }
    void theViewersRights() {
        QFETCH(QString, viewerRole);
        QFETCH(QString, uid);
        QFETCH(bool, canRemove);
        QFETCH(bool, mayManage);
        QFETCH(bool, mayReceive);
        TeamFixture f;
        // Added before the controller is made, so that the first load already contains this second
        // administrator.
        f.members.push_back(json::parse(R"({"uid":"u7","firstName":"Co","role":"admin"})"));
        f.signIn(viewerRole.toUtf8().constData());
        const QVariantMap map = f.controller().memberMap(uid).toMap();
        QCOMPARE(map.value("canRemove").toBool(), canRemove);
        QCOMPARE(map.value("mayManage").toBool(), mayManage);
        QCOMPARE(map.value("mayReceiveOwnership").toBool(), mayReceive);
        // Another owner can be removed from the table but not managed on the detail.
        const QVariantMap other = f.controller().memberMap("u7").toMap();
        // True for every row, for different reasons: an administrator may not manage u7 because u7
        // is one too, and a manager may not manage anyone.
        QCOMPARE(other.value("mayManage").toBool(), false);
    }

    // A new staff account's initial password travels in the request body: it reaches no
    // breadcrumb, error entry or console line, whether the request succeeds or fails.
    void theInitialPasswordIsNeverLogged() {
        TeamFixture f;
        auto crash = std::make_shared<FakeCrashReporter>();
        registry().put<CrashReporter>(crash);
        // A message handler is a plain function pointer, so the lambda cannot capture. It can
        // reach a static, which outlives the call and is therefore emptied first.
        static QStringList console;
        console.clear();
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& line) { console << line; });
        f.server.route("POST", "/team", FakeResponse::ok(Json{{"uid", "u9"}}));
        f.signIn();
        TeamController& team = f.controller();
        const QString secret = QStringLiteral("Sekret-9876");
        await(team.addTeamMember("a@b.ng", "A", "B", "", "salesperson", secret));
        // Limited to POST, so that GET on the same path is not affected. This second attempt is
        // answered with an error; the third, below, loses its connection without an answer.
        f.server.setFault("/team", Fault{.status = 500, .body = "{\"message\":\"boom\"}", .method = "POST"});
        await(team.addTeamMember("a@b.ng", "A", "B", "", "salesperson", secret));
        f.server.setFault("/team", Fault{.drop = true, .method = "POST"});
        await(team.addTeamMember("a@b.ng", "A", "B", "", "salesperson", secret));
        QTRY_VERIFY(!team.isLoading());
        // The former handler is put back before the checks below, since a failed QVERIFY returns
        // from the function at once and would leave this one installed for later tests.
        qInstallMessageHandler(previous);

        // At least three, not exactly three, which leaves room for the dropped request being sent
        // again.
        QVERIFY(f.server.count("POST", "/team") >= 3);
        // Without this check the test would also pass if nothing had been recorded at all.
        QVERIFY(!crash->breadcrumbs.isEmpty());
        QStringList everything = crash->breadcrumbs + console;
        for (const auto& record : crash->records)
            everything << record.error << record.stackTrace << record.reason;
        for (const QString& line : everything) QVERIFY2(!line.contains(secret), qPrintable(line));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after the
// definition; otherwise the meta-object code would be missing at link time.
PAZUNO_TEST_MAIN(TestTeamController)
#include "tst_team_controller.moc"
