#pragma once
// The client of the "/team" requests. Every operation returns a Result and never
// throws: a transport error or an answer that cannot be read becomes the Failure that
// Failure::fromException makes of it. No request names the shop: the signed-in session
// that the REST client carries does. Nothing is retried or cached.
//
// A member's uid is one percent-encoded path segment; an empty uid, "." or ".." is
// refused before any request is sent. Bodies (a new staff account's initial password
// travels in one) are never logged here.

#include <qcoro/qcorotask.h>

#include <QString>
#include <vector>

#include "core/network/result.h"
#include "features/team/models/team_member.h"

namespace pazuno {

class ApiClient;

class TeamRepo {
public:
    explicit TeamRepo(ApiClient& client) : m_client(&client) {}

    // GET "/team": "data" as a list, or its "items" else "members"; none gives an empty list.
    QCoro::Task<Result<std::vector<TeamMember>>> getTeamMembers();
    QCoro::Task<Result<TeamMember>> getTeamMemberById(QString uid);
    QCoro::Task<Result<TeamMemberActivity>> getTeamMemberActivity(QString uid);
    // POST "/team" with the body as the controller built it.
    QCoro::Task<Result<TeamMember>> addTeamMember(Json body);
    // POST "/team/existing" with {"email" (trimmed), "role"}.
    QCoro::Task<Result<TeamMember>> addExistingMember(QString email, QString role);
    // PUT "/team/{uid}": the answer's "data"."message", else its "message", else the default.
    QCoro::Task<Result<QString>> updateTeamMember(Json body, QString uid);
    // PATCH "/team/memberships/{uid}" with {"role"}; the answer is not read.
    QCoro::Task<Result<QString>> updateMembership(QString uid, QString role);
    QCoro::Task<Result<QString>> deleteTeamMember(QString uid);
    QCoro::Task<Result<MembershipRevokeResult>> revokeMembership(QString uid);
    // POST "/team/transfer-ownership" with {"toAccountId"}; the answer is not read.
    QCoro::Task<Result<QString>> transferOwnership(QString uid);

    // The uid as one path segment; throws std::invalid_argument for "", "." and "..".
    static QString memberSegment(const QString& uid);
    // "/team/" and that segment.
    static QString memberPath(const QString& uid);

private:
    ApiClient* m_client;
};

}  // namespace pazuno
