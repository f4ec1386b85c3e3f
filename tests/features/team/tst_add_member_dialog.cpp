// The add and edit dialog's form: its four modes (what each shows, how it is labelled and
// what it sends), the field checks, the owner's locked role, the active switch only an
// administrator sees, one save at a time, and the initial password wiped when the
// dialog's controller goes.

#include <QtTest>

#include "features/team/controllers/add_member_dialog_controller.h"
#include "support/test_environment.h"
#include "team_fixture.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::team;

// Runs the dialog's controller without a window, against the fake server. A test builds a Rig,
// which signs in, waits for the team to load and looks up the controller; it then opens the form
// on a member or on none, sets fields and awaits submit(). What the form sent is read back from
// the server's recorded requests as one string, so method, path, body and key order are checked by
// a single comparison. The field checks need none of this, as they call a static function.
class TestAddMemberDialog : public QObject {
    Q_OBJECT

    struct Rig {
        explicit Rig(const char* viewer = "admin") {
            // Each write method is answered with success on each team path, so a save that picks
            // the wrong method or path still completes and shows up as a difference in sent(). The
            // path /team/existing also fits the /team/{uid} pattern; its own answer names the
            // member u4.
            for (const char* method : {"POST", "PUT", "PATCH"}) {
                f.server.route(method, "/team", FakeResponse::ok(Json{{"uid", "u9"}}));
                f.server.route(method, "/team/existing",
                               FakeResponse::ok(Json{{"uid", "u4"}, {"firstName", "Kemi"}}));
                f.server.route(method, "/team/{uid}", FakeResponse::ok(Json::object()));
                f.server.route(method, "/team/memberships/{uid}", FakeResponse::ok(Json::object()));
            }
            // Signing in registers the server, the database and the team binding, so it comes
            // before both lookups. controller() then waits for the first load; without that wait
            // memberByUid() would search a team that has not arrived yet.
            f.signIn(viewer);
            team = &f.controller();
            dialog = &registry().find<AddMemberDialogController>();
        }
        // A null uid means adding: init() gets an empty optional rather than a member.
        void open(const char* uid) { dialog->init(uid ? team->memberByUid(uid) : std::nullopt); }
        // The one write request sent, as method, path and body.
        QString sent() const {
            // The sign-in and the team load leave GET requests in the record, so these are
            // skipped. The first write found is returned, which means a test that saves twice can
            // read the second save only if the first one sent nothing.
            for (const RecordedRequest& r : f.server.requests())
                if (r.method != "GET")
                    return QString::fromLatin1(r.method) + u' ' + r.apiPath + u' ' +
                           QString::fromUtf8(r.body);
            return QStringLiteral("nothing");
        }
        // The fixture holds the set-up, while the two pointers below refer to controllers kept by
        // the registry. They are good only until the registry drops them, at the latest when the
        // fixture's destructor clears it.
        TeamFixture f;
        TeamController* team = nullptr;
        AddMemberDialogController* dialog = nullptr;
    };

private slots:
    void eachModeShowsAndSendsItsOwn_data() {
        QTest::addColumn<QString>("member");  // "" to add
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("saveLabel");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("sent");
        const QStringList all{"names", "email", "phone", "password", "accountNote"};
        QTest::newRow("new login")
            << "" << false << "newLogin" << "Add team member" << "Add team member"
            << QStringList{"names", "email", "phone", "password"}
            << R"(POST /team {"firstName":"Bola","lastName":"Ade","email":"bola@shop.ng","role":"manager","phone":"08031112222","password":"Start-123"})";
        // The test body types names, a phone and a password in this mode too; their absence from
        // the expected request shows that only the mode's own fields are sent.
        QTest::newRow("existing account")
            << "" << true << "existingAccount" << "Add team member" << "Grant access"
            << QStringList{"email", "accountNote"}
            << R"(POST /team/existing {"email":"bola@shop.ng","role":"manager"})";
        // The existing-account flag is set here on purpose: with a member given, the mode must
        // still be "edit". The request carries no e-mail, and isActive is false because the test
        // body switches it off.
        QTest::newRow("edit")
            << "u2" << true << "edit" << "Edit team member" << "Save changes"
            << QStringList{"names", "email", "phone"}
            << R"(PUT /team/u2 {"firstName":"Bola","lastName":"Ade","role":"manager","phone":"08031112222","isActive":false})";
        // u4 is the member with isHomeBusiness false, so only the role in this shop can be
        // changed. The names, phone and active flag set by the test body must not reach the
        // request.
        QTest::newRow("role of a shared member")
            << "u4" << false << "membership" << "Change role in this shop" << "Save changes"
            << QStringList{} << R"(PATCH /team/memberships/u4 {"role":"manager"})";
    }
    void eachModeShowsAndSendsItsOwn() {
        QFETCH(QString, member);
        QFETCH(bool, existing);
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(QString, saveLabel);
        QFETCH(QStringList, fields);
        QFETCH(QString, sent);
        Rig rig;
        // The temporary byte array lives until the end of this full statement, so the pointer
        // stays valid for the whole of open(). Storing constData() in a variable first would leave
        // it dangling.
        rig.open(member.isEmpty() ? nullptr : member.toUtf8().constData());
        auto& d = *rig.dialog;
        d.setExistingAccount(existing);  // ignored once a member is given
        QCOMPARE(d.mode(), mode);
        QCOMPARE(d.title(), title);
        QCOMPARE(d.saveLabel(), saveLabel);
        QStringList shown;
        // The names are tried in a fixed order, and each row lists its fields in that same order,
        // because QCOMPARE on lists is sensitive to order.
        for (const char* field : {"names", "email", "phone", "password", "accountNote"})
            if (d.shows(QString::fromLatin1(field))) shown << QString::fromLatin1(field);
        QCOMPARE(shown, fields);

        // Typed while adding; the edited member's stored e-mail stays as it was.
        d.setFirstName(QStringLiteral(" Bola "));
        d.setLastName(QStringLiteral("Ade"));
        if (!d.isEdit()) d.setEmail(QStringLiteral(" bola@shop.ng "));
        // Ten digits without the leading 0 are completed on sending, so 8031112222 arrives as
        // 08031112222.
        d.setPhone(QStringLiteral("8031112222"));
        d.setPassword(QStringLiteral("Start-123"));
        d.setRole(QStringLiteral("manager"));
        d.setActive(false);
        QVERIFY(await(d.submit(*rig.team)));
        QCOMPARE(rig.sent(), sent);
    }

    void addingStartsAsANewSalespersonLogin() {
        Rig rig;
        rig.open(nullptr);
        auto& d = *rig.dialog;
        QCOMPARE(d.role(), QStringLiteral("salesperson"));
        QVERIFY(d.isActive());
        QVERIFY(!d.existingAccount());
        QCOMPARE(d.roleDescription(),
                 QStringLiteral("Salespeople can sell at the till and see the sales they record."));
        QCOMPARE(d.roleChoices(),
                 (QVariantList{QVariantMap{{"value", "manager"}, {"label", "Manager"}},
                               QVariantMap{{"value", "salesperson"}, {"label", "Salesperson"}}}));
        // The index is the role's position in roleChoices(): manager is 0, salesperson is 1.
        QCOMPARE(d.roleIndex(), 1);
        d.setRole(QStringLiteral("manager"));
        QVERIFY(d.roleDescription().startsWith(QLatin1String("Managers can manage inventory")));
        // The viewer is an administrator here, yet a member being added has no access to switch
        // off, so the switch stays hidden.
        QVERIFY(!d.showActiveSwitch());
    }

    // u1 is both the signed-in viewer and a member stored as "admin". The choices shrink to that
    // one role, which gives index 0, and the active switch is hidden even though the viewer is an
    // administrator.
    void anOwnersRoleIsLockedAndTheirAccessStays() {
        Rig rig;
        rig.open("u1");
        auto& d = *rig.dialog;
        QVERIFY(d.roleLocked());
        QCOMPARE(d.roleChoices(),
                 (QVariantList{QVariantMap{{"value", "admin"}, {"label", "Shop owner"}}}));
        QCOMPARE(d.roleIndex(), 0);
        QVERIFY(!d.showActiveSwitch());
        QCOMPARE(d.roleDescription(),
                 QStringLiteral("Shop owners can do everything, including reports and the team."));
    }

    void onlyAnAdministratorSwitchesAccess_data() {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("administrator") << "admin" << true;
        QTest::newRow("manager") << "manager" << false;
    }
    void onlyAnAdministratorSwitchesAccess() {
        QFETCH(QString, viewer);
        QFETCH(bool, shown);
        Rig rig(viewer.toUtf8().constData());
        rig.open("u3");  // stored role "sales": no item matches, the stored role is kept
        auto& d = *rig.dialog;
        QCOMPARE(d.showActiveSwitch(), shown);
        // The choices hold "manager" and "salesperson", and "sales" equals neither, hence -1. As
        // setRole() is not called, the save below sends "sales" back unchanged.
        QCOMPARE(d.roleIndex(), -1);
        QCOMPARE(d.activeSubtitle(), QStringLiteral("They can sign in and work."));
        // u3 is stored without a last name, so this first submit is refused before a request goes
        // out. That leaves the record free of writes for the sent() check that follows.
        QVERIFY(!await(d.submit(*rig.team)));  // no last name yet
        d.setLastName(QStringLiteral("Ade"));
        QVERIFY(await(d.submit(*rig.team)));
        // The missing phone goes out as an empty string. isActive is sent as true for the manager
        // as well, although that viewer does not see the switch.
        QCOMPARE(rig.sent(),
                 QStringLiteral(R"(PUT /team/u3 {"firstName":"Bayo","lastName":"Ade","role":"sales","phone":"","isActive":true})"));
    }

    // An empty message means that the value is accepted.
    void theFieldChecks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("first name of blanks") << "firstName" << "   " << "Enter a first name";
        QTest::newRow("last name") << "lastName" << "" << "Enter a last name";
        QTest::newRow("e-mail") << "email" << "bola@" << "Enter a valid email address";
        QTest::newRow("no e-mail") << "email" << " " << "Email is required";
        // With the 0 typed, all 11 digits are expected, and 0803111222 is one short. The next row
        // also has ten digits but lacks the 0, so it counts as a complete number.
        QTest::newRow("ten digits with 0") << "phone" << "0803111222"
                                           << "Enter an 11-digit Nigerian number, like 08012345678";
        QTest::newRow("ten digits without 0") << "phone" << "8031112222" << "";
        QTest::newRow("no phone") << "phone" << "" << "";
        QTest::newRow("short password") << "password" << "Ab1" << "Password must be at least 8 characters";
        QTest::newRow("password without a capital")
            << "password" << "start-123" << "Password must contain at least one uppercase letter";
        QTest::newRow("password with blanks, as typed") << "password" << " Start-123 " << "";
    }
    void theFieldChecks() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QCOMPARE(AddMemberDialogController::fieldError(field, value), message);
    }

    void anInvalidFormSendsNothing() {
        Rig rig;
        rig.open(nullptr);
        auto& d = *rig.dialog;
        d.setFirstName(QStringLiteral("Bola"));
        d.setLastName(QStringLiteral("Ade"));
        d.setEmail(QStringLiteral("bola@shop.ng"));
        // Four characters fail the minimum of eight, and this is the only field that keeps the
        // form from being sent.
        d.setPassword(QStringLiteral("weak"));
        QVERIFY(!await(d.submit(*rig.team)));
        QCOMPARE(rig.sent(), QStringLiteral("nothing"));
        // The existing-account mode hides the password: its check no longer applies, and
        // what was typed in the hidden fields is not sent.
        d.setExistingAccount(true);
        QVERIFY(await(d.submit(*rig.team)));
        QCOMPARE(rig.sent(), QStringLiteral(R"(POST /team/existing {"email":"bola@shop.ng","role":"salesperson"})"));
        // Neither changing the mode nor saving clears the hidden fields; they are merely left out
        // of the request.
        QCOMPARE(d.firstName(), QStringLiteral("Bola"));
    }

    // A member the server keeps without an e-mail can still be edited: the shown (and
    // disabled) e-mail is not checked, as it is not sent.
    void editingAMemberWithoutAnEmail() {
        Rig rig;
        rig.open("u5");
        QVERIFY(await(rig.dialog->submit(*rig.team)));
        // The blank after u5 marks the end of the path, so a longer path starting with the same
        // letters would not match.
        QVERIFY(rig.sent().startsWith(QLatin1String("PUT /team/u5 ")));
    }

    void oneSaveAtATime() {
        Rig rig;
        // The 300 ms delay keeps the first save running long enough for the second press to fall
        // inside it.
        rig.f.server.setFault("/team/u2", Fault{.delayMs = 300});
        rig.open("u2");
        // The save starts at the call and not when it is awaited, which is why busy() is already
        // true on the next line.
        auto first = rig.dialog->submit(*rig.team);
        QVERIFY(rig.dialog->busy());
        QVERIFY(!await(rig.dialog->submit(*rig.team)));  // pressed again while it runs
        QVERIFY(await(std::move(first)));
        QCOMPARE(rig.f.server.count("PUT", "/team/u2"), 1);
    }

    void aFailedSaveKeepsWhatWasEntered() {
        Rig rig;
        // Routed after the Rig's constructor, so this answer replaces the success it had set for
        // POST /team.
        rig.f.server.route("POST", "/team", FakeResponse::error(409, "An account with this email already exists"));
        rig.open(nullptr);
        auto& d = *rig.dialog;
        d.setFirstName(QStringLiteral("Bola"));
        d.setLastName(QStringLiteral("Ade"));
        d.setEmail(QStringLiteral("bola@shop.ng"));
        d.setPassword(QStringLiteral("Start-123"));
        QVERIFY(!await(d.submit(*rig.team)));
        QCOMPARE(d.password(), QStringLiteral("Start-123"));
        QCOMPARE(d.email(), QStringLiteral("bola@shop.ng"));
        // The toast shows the server's message with a full stop added.
        QCOMPARE(rig.f.toastTitles(), QStringList{"An account with this email already exists."});
    }

    // The typed password is wiped when the dialog's controller goes, whatever happened
    // to the save, and a new dialog starts empty.
    void theInitialPasswordIsWipedWhenTheDialogCloses() {
        Rig rig;
        rig.f.server.route("POST", "/team", FakeResponse::error(500, "down"));
        rig.open(nullptr);
        // A QPointer becomes null when its object is destroyed, so it can prove below that the
        // removal really deleted the controller.
        QPointer<AddMemberDialogController> d = rig.dialog;
        QStringList seen;
        // Connected before the password is set, so both changes are seen. The wipe signals from
        // the controller's own destructor, which runs before QObject's; the QPointer is therefore
        // still set and password() can be read. The list ends up as "Start-123", then "".
        connect(d.data(), &AddMemberDialogController::fieldsChanged, this,
                [&] { seen << d->password(); });
        d->setPassword(QStringLiteral("Start-123"));
        registry().remove<AddMemberDialogController>();
        QVERIFY(!d);
        QCOMPARE(seen, QStringList({"Start-123", ""}));
        auto& next = registry().find<AddMemberDialogController>();
        next.init(std::nullopt);
        QVERIFY(next.password().isEmpty());
    }
};

PAZUNO_TEST_MAIN(TestAddMemberDialog)
#include "tst_add_member_dialog.moc"
