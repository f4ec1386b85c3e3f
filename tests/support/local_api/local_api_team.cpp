// The team endpoints of the local API, over its own accounts. A member of a business is
// an account with a membership of it; the account's first membership is its home, any
// other one is shared access. Every member may read the team; only the business's
// administrator changes it. The owner can be neither removed nor demoted here, and
// nobody removes themselves. A new staff account signs in afterwards with the initial
// password it was given. Each handler reads and checks the whole request before it
// changes anything.

#include <QRegularExpression>

#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Empty text is sent as JSON null, so a client sees no difference between a phone never given and
// one cleared.
Json nullable(const QString& text) { return text.isEmpty() ? Json(nullptr) : Json(s(text)); }

// The status is set after ok() has built the response. Handlers that add a member or grant access
// pass 201, the others keep 200.
FakeResponse answer(const Json& data, const char* message, int status = 200) {
    FakeResponse response = FakeResponse::ok(data, message);
    response.status = status;
    return response;
}

// Home is a matter of position, so the order of memberships carries meaning: new access must be
// appended, and removing the first entry makes the next one home.
bool isHome(const Account& account, const QString& businessId) {
    return !account.memberships.isEmpty() && account.memberships.first().businessId == businessId;
}

// Permissions follow from the role alone and are not stored. An administrator has all a manager
// has, plus the team and settings; any other role text gets only sales.
Json permissionsFor(const QString& role) {
    const bool admin = role == QLatin1String("admin");
    const bool manager = admin || role == QLatin1String("manager");
    return Json{{"canManageInventory", manager}, {"canManageSales", true},
                {"canManageTeam", admin},         {"canManageDebt", manager},
                {"canManageReports", manager},    {"canManageSettings", admin}};
}

Json memberJson(const Account& account, const QString& businessId) {
    // The role shown is the one held in this business, so one account can appear as manager in one
    // shop and salesperson in another. Without a membership it is shown as a salesperson, though
    // the handlers here pass only members.
    const LocalApi::Membership* m = account.membership(businessId);
    const QString role = m ? m->role : QStringLiteral("salesperson");
    Json out = Json::object();
    out["uid"] = s(account.uid);
    out["email"] = s(account.email);
    out["firstName"] = s(account.firstName);
    out["lastName"] = s(account.lastName);
    out["role"] = s(role);
    out["phone"] = nullable(account.phone);
    out["businessId"] = s(businessId);
    // Active belongs to the account, not to the membership, so it reads the same in each business
    // the account works in.
    out["isActive"] = account.active;
    out["permissions"] = permissionsFor(role);
    out["createdAt"] = s(isoText(account.createdAt));
    out["updatedAt"] = s(isoText(account.updatedAt));
    out["isHomeBusiness"] = isHome(account, businessId);
    out["joinedAt"] = s(isoText(account.createdAt));
    return out;
}

// An activity row of a sale as the team's activity answer gives it.
Json activityRow(const Json& sale) {
    Json row = Json::object();
    for (const char* key : {"id", "businessId", "createdBy", "customerName", "customerPhone",
                            "paymentStatus", "paymentMethod", "totalAmount", "amountPaid",
                            "outstandingBalance", "profit", "createdAt", "items"}) {
        // A key the sale lacks is left out of the row rather than sent as null.
        if (sale.contains(key)) row[key] = sale[key];
    }
    row["type"] = "sale";
    return row;
}

void requireAdministrator(const Caller& c) {
    // This tests the role, not the owner flag. Transferring ownership needs the flag as well and
    // checks it separately.
    if (c.role != QLatin1String("admin"))
        fail(403, "FORBIDDEN", QStringLiteral("Only the shop owner can manage the team"));
}

// "manager" or "salesperson": the roles a member can be given here.
QString staffRole(const Json& body) {
    // Case is ignored, so "Manager" is stored as "manager". "admin" is turned down, which leaves
    // the ownership transfer as the one handler here that gives that role.
    const QString role = requiredText(body, "role").toLower();
    if (role != QLatin1String("manager") && role != QLatin1String("salesperson"))
        invalid(QStringLiteral("role must be manager or salesperson"));
    return role;
}

QString email(const Json& body) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString value = requiredText(body, "email");
    if (!pattern.match(value).hasMatch()) invalid(QStringLiteral("email is not a valid address"));
    return value;
}

// An optional national phone number: empty, or "0" and ten digits.
QString phone(const Json& body) {
    static const QRegularExpression national(QStringLiteral("^0\\d{10}$"));
    // Spaces around the number are trimmed before the check, so " 08012345678 " is accepted and
    // stored bare, while "+2348012345678" is refused. Empty is valid and means no phone.
    const QString value = optionalText(body, "phone").trimmed();
    if (!value.isEmpty() && !national.match(value).hasMatch())
        invalid(QStringLiteral("phone must be a Nigerian number like 08012345678"));
    return value;
}

// Gives three outcomes: true, false, or nullopt when the key is absent or null, which callers take
// as "leave unchanged". The text "false" is refused rather than converted.
std::optional<bool> flag(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_boolean()) invalid(QStringLiteral("%1 must be true or false").arg(QLatin1String(key)));
    return it->get<bool>();
}

// Holds only a reference to the model, so every copy works on the same accounts. The model must
// outlive the handlers that keep those copies.
struct Team {
    TeamModel& model;

    // The member of the caller's business with the path's uid.
    Account& member(const Caller& c, const RecordedRequest& r) const {
        Account* account = model.accountWithUid(r.params.value(QStringLiteral("uid")));
        // An unknown uid and an account of some other business get the same answer, so a caller
        // cannot learn that an outside account exists. Handlers may rely on the returned account
        // having a membership of this business.
        if (!account || !account->membership(c.business->id))
            notFound(QStringLiteral("Team member"));
        return *account;
    }
    // The member may be removed by the caller: not the owner, not the caller.
    static void removable(const Caller& c, const Account& target) {
        // The membership is dereferenced unchecked, so the target must come from member(). An
        // owner trying to remove themselves is stopped here; the next check catches an
        // administrator who is not the owner.
        if (target.membership(c.business->id)->owner)
            fail(403, "FORBIDDEN", QStringLiteral("The shop owner cannot be removed"));
        if (target.uid == c.account->uid)
            fail(403, "FORBIDDEN", QStringLiteral("You cannot remove yourself"));
    }
    // Takes the business out of the account's memberships and ends its sessions there;
    // an account left without any business is deleted. Whether it was deleted.
    bool leave(Account& target, const QString& businessId) const {
        // The uid is copied because it is still needed while the account is being deleted, when a
        // reference into target could dangle.
        const QString uid = target.uid;
        // The remaining memberships keep their order. An account with [A, B] that leaves A has B
        // as its home from then on, and B's administrator can then edit it through PUT.
        target.memberships.removeIf(
            [&](const LocalApi::Membership& m) { return m.businessId == businessId; });
        // Otherwise the default would go on naming a business the account no longer belongs to.
        if (target.defaultBusinessId == businessId) target.defaultBusinessId.clear();
        model.endSessions(uid, businessId);
        if (!target.memberships.isEmpty()) return false;
        // Deletion comes last, after the sessions have ended. Once this returns true, the caller
        // must not touch target again.
        model.deleteAccount(uid);
        return true;
    }

    // Each handler captures a copy of this Team, not a pointer to it, because the Team that
    // install() is called on is a temporary.
    void install() const {
        model.handle("GET", QStringLiteral("/team"), [team = *this](const RecordedRequest& r) {
            const Caller c = team.model.signedInCaller(r);
            Json list = Json::array();
            // Two passes over the same list put the owner first and leave the others in the order
            // membersOf() gave them, with no sorting.
            const QList<Account*> members = team.model.membersOf(c.business->id);
            // The owner first, then everyone else in the order they joined.
            for (const Account* a : members)
                if (a->membership(c.business->id)->owner) list.push_back(memberJson(*a, c.business->id));
            for (const Account* a : members)
                if (!a->membership(c.business->id)->owner) list.push_back(memberJson(*a, c.business->id));
            return answer(list, "Team members");
        });

        model.handle("GET", QStringLiteral("/team/{uid}"), [team = *this](const RecordedRequest& r) {
            const Caller c = team.model.signedInCaller(r);
            return answer(memberJson(team.member(c, r), c.business->id), "Team member");
        });

        model.handle("GET", QStringLiteral("/team/{uid}/activity"), [team = *this](const RecordedRequest& r) {
            const Caller c = team.model.signedInCaller(r);
            const Account& target = team.member(c, r);
            Json rows = Json::array();
            // Sales are taken in the order salesOf() gives them, and the search stops once 50 rows
            // match. Sales by other members do not count towards the 50.
            for (const Json& sale : team.model.salesOf(c.business->id)) {
                // A sale without createdBy reads as empty text here instead of throwing, and is
                // passed over.
                if (sale.value("createdBy", std::string()) != s(target.uid)) continue;
                rows.push_back(activityRow(sale));
                if (rows.size() >= 50) break;
            }
            return answer(Json{{"items", rows}}, "Team member activity");
        });

        model.handle("POST", QStringLiteral("/team"), [team = *this](const RecordedRequest& r) {
            const Caller c = team.model.signedInCaller(r);
            // The role is checked before the body is read, so a member without the right gets the
            // refusal whatever they sent.
            requireAdministrator(c);
            const Json body = bodyObject(r);
            LocalApi::AccountSeed seed;
            seed.firstName = requiredText(body, "firstName");
            seed.lastName = requiredText(body, "lastName");
            seed.email = email(body);
            const QString role = staffRole(body);
            seed.phone = phone(body);
            seed.password = optionalText(body, "password");
            // The password is read as optional text so that a missing one meets this same length
            // rule: seven characters fail, eight pass.
            if (seed.password.size() < 8)
                invalid(QStringLiteral("password must be at least 8 characters"));
            // Checked before createAccount(), so one email never leads to a second account here.
            // Someone who already has an account is added through /team/existing.
            if (team.model.accountWithEmail(seed.email))
                fail(409, "EMAIL_IN_USE",
                     QStringLiteral("An account with this email already exists. Give it access "
                                    "as an existing account instead."));
            // The only membership is this business, which makes it the new account's home. The
            // last field is the owner flag, and it stays false.
            seed.memberships = {LocalApi::Membership{c.business->id, role, false}};
            const Account& added = team.model.createAccount(seed);
            return answer(memberJson(added, c.business->id), "Team member added", 201);
        });

        model.handle("POST", QStringLiteral("/team/existing"), [team = *this](const RecordedRequest& r) {
            const Caller c = team.model.signedInCaller(r);
            requireAdministrator(c);
            const Json body = bodyObject(r);
            const QString address = email(body);
            const QString role = staffRole(body);
            Account* account = team.model.accountWithEmail(address);
            if (!account) fail(404, "NOT_FOUND", QStringLiteral("No Pazuno account uses this email"));
            // Stops a second membership of the same business, which would leave two roles for one
            // shop.
            if (account->membership(c.business->id))
                fail(409, "ALREADY_MEMBER", QStringLiteral("They already work in this shop"));
            // Appended, never put in front, so the account's home business stays first. The list
            // may move in memory when it grows, so a membership pointer taken earlier should not
            // be used after this.
            account->memberships.append(LocalApi::Membership{c.business->id, role, false});
            account->updatedAt = team.model.clockNow();
            return answer(memberJson(*account, c.business->id), "Access granted", 201);
        });

        model.handle("PUT", QStringLiteral("/team/{uid}"), [team = *this](const RecordedRequest& r) {
            const Caller c = team.model.signedInCaller(r);
            requireAdministrator(c);
            Account& target = team.member(c, r);
            const Json body = bodyObject(r);
            const QString firstName = requiredText(body, "firstName");
            const QString lastName = requiredText(body, "lastName");
            const QString number = phone(body);
            const std::optional<bool> active = flag(body, "isActive");
            // m cannot stay null, because member() has already found a membership of this
            // business. It points into target's own list, so writing through it changes the
            // account.
            LocalApi::Membership* m = nullptr;
            for (auto& each : target.memberships)
                if (each.businessId == c.business->id) m = &each;
            QString role = m->role;
            if (m->owner) {
                // The owner keeps their role and access: ownership moves only by transfer.
                const QString asked = requiredText(body, "role").toLower();
                // The owner's names and phone can still be edited, but the request has to repeat
                // "admin" as the role. A missing or null isActive passes, since an empty optional
                // does not equal false; only an explicit false is refused.
                if (asked != QLatin1String("admin") || active == false)
                    fail(403, "FORBIDDEN",
                         QStringLiteral("The shop owner's role and access cannot be changed"));
            } else {
                role = staffRole(body);
            }
            // Names, phone and active are shared by all of the account's businesses, so only the
            // home shop may write them. For an account with [A, B], a PUT from B is refused, while
            // the membership PATCH from B works.
            if (!isHome(target, c.business->id))
                fail(403, "FORBIDDEN",
                     QStringLiteral("Their home shop manages this account. Change their role "
                                    "for this shop instead."));
            // All checks are done by this point. Keep anything that can fail above this line, or a
            // refused request could leave the account half changed.
            target.firstName = firstName;
            target.lastName = lastName;
            target.phone = number;
            m->role = role;
            if (active) {
                target.active = *active;
                // Deactivation covers the whole account, so no single business is named here,
                // unlike in leave() and the transfer. Reactivating ends no sessions.
                if (!*active) team.model.endSessions(target.uid, QString());
            }
            target.updatedAt = team.model.clockNow();
            return answer(Json{{"message", "Team member updated successfully"},
                               {"member", memberJson(target, c.business->id)}},
                          "Team member updated successfully");
        });

        model.handle("PATCH", QStringLiteral("/team/memberships/{uid}"),
                     [team = *this](const RecordedRequest& r) {
                         const Caller c = team.model.signedInCaller(r);
                         requireAdministrator(c);
                         Account& target = team.member(c, r);
                         // Only the role is read from the body. Names, phone and active stay out
                         // of reach, which is why this route also serves members whose home is
                         // another shop.
                         const QString role = staffRole(bodyObject(r));
                         if (target.membership(c.business->id)->owner)
                             fail(403, "FORBIDDEN",
                                  QStringLiteral("The shop owner's role cannot be changed"));
                         // Only the entry for the caller's business changes; the roles the account
                         // holds in other shops stay as they are.
                         for (auto& each : target.memberships)
                             if (each.businessId == c.business->id) each.role = role;
                         return answer(memberJson(target, c.business->id),
                                       "Role updated for this business");
                     });

        model.handle("DELETE", QStringLiteral("/team/{uid}"), [team = *this](const RecordedRequest& r) {
            const Caller c = team.model.signedInCaller(r);
            requireAdministrator(c);
            Account& target = team.member(c, r);
            removable(c, target);
            // target may be gone after this, so the answer is built without it.
            team.leave(target, c.business->id);
            return answer(Json{{"message", "Team member deleted successfully"}},
                          "Team member deleted successfully");
        });

        model.handle("DELETE", QStringLiteral("/team/memberships/{uid}"),
                     [team = *this](const RecordedRequest& r) {
                         const Caller c = team.model.signedInCaller(r);
                         requireAdministrator(c);
                         Account& target = team.member(c, r);
                         removable(c, target);
                         // True when this was the account's last business. An account with [A, B]
                         // that loses B survives and reports false; one with only [B] is deleted
                         // and reports true.
                         const bool deleted = team.leave(target, c.business->id);
                         return answer(Json{{"message", "Access revoked"}, {"accountDeleted", deleted}},
                                       "Access revoked");
                     });

        model.handle("POST", QStringLiteral("/team/transfer-ownership"),
                     [team = *this](const RecordedRequest& r) {
                         const Caller c = team.model.signedInCaller(r);
                         requireAdministrator(c);
                         // The administrator role alone is not enough here: the caller's
                         // membership must also carry the owner flag.
                         if (!c.account->membership(c.business->id)->owner)
                             fail(403, "FORBIDDEN",
                                  QStringLiteral("Only the shop owner can transfer ownership"));
                         const QString to = requiredText(bodyObject(r), "toAccountId");
                         Account* target = team.model.accountWithUid(to);
                         if (!target || !target->membership(c.business->id))
                             notFound(QStringLiteral("Team member"));
                         // Besides giving a clear message, this keeps the two loops below on
                         // different accounts. On a single account the second loop would undo the
                         // first and leave the shop without an owner.
                         if (target->uid == c.account->uid)
                             invalid(QStringLiteral("You already own this shop"));
                         // An inactive owner could not be reactivated by their own hand, so the
                         // check comes before either membership changes.
                         if (!target->active)
                             fail(409, "INACTIVE_MEMBER",
                                  QStringLiteral("Only an active member can become the owner"));
                         // Nothing from here on is a check, so the promotion and the demotion
                         // happen together. Memberships of other businesses are skipped on both
                         // sides.
                         for (auto& each : target->memberships) {
                             if (each.businessId != c.business->id) continue;
                             each.role = QStringLiteral("admin");
                             each.owner = true;
                         }
                         for (auto& each : c.account->memberships) {
                             if (each.businessId != c.business->id) continue;
                             // The former owner stays in the shop as a manager, so they lose the
                             // team and settings rights and can now be removed or given another
                             // role.
                             each.role = QStringLiteral("manager");
                             each.owner = false;
                         }
                         // Ownership is recorded twice, in the business's ownerId and in the
                         // membership's owner flag. Both must change together, because the checks
                         // in these handlers read the flag.
                         c.business->ownerId = target->uid;
                         // Both sign in again under their new roles.
                         team.model.endSessions(target->uid, c.business->id);
                         // Only sessions in this business end, and only after both roles are in
                         // place, so a new sign-in finds the new role. Either person's sessions in
                         // other shops are not named here.
                         team.model.endSessions(c.account->uid, c.business->id);
                         return answer(Json{{"message", "Ownership transferred"}},
                                       "Ownership transferred");
                     });
    }
};

}  // namespace

// The Team made here lives only for this statement; the handlers go on with their own copies, all
// referring to the same model.
void installTeamEndpoints(TeamModel& model) { Team{model}.install(); }

}  // namespace pazuno::test::local_api
