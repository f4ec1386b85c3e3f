#pragma once
// The requests of an account's businesses. Holds no state: the REST client is
// taken from the registry at each call. Every operation returns a Result and
// never throws.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>
#include <vector>

#include "core/network/result.h"
#include "features/auth/models/session_records.h"
#include "features/workspace/models/workspace.h"

namespace pazuno {

// The values of a new business, as the creation form typed them.
struct NewBusiness {
    QString address;
    QString businessName;
    QString businessType;
    QString city;
    QString phone;
    std::optional<QString> phoneVerificationToken;
    QString referralCode;
    QString state;

    // "businessName" (trimmed) always; "businessType", "phone", "address", "city", "state"
    // and "referralCode" trimmed and only when not empty; "phoneVerificationToken" when
    // given.
    [[nodiscard]] Json toJson() const;
};

class WorkspaceRepo {
public:
    // GET "/auth/workspaces": "data"."workspaces" (empty when absent).
    QCoro::Task<Result<std::vector<Workspace>>> getWorkspaces();
    // POST "/auth/switch-workspace" with {"targetBusinessId": id}.
    QCoro::Task<Result<AuthResponse>> switchWorkspace(QString businessId);
    // POST "/auth/workspaces/default" with {"businessId": id}; the answer is not read.
    QCoro::Task<Result<bool>> setDefaultWorkspace(QString businessId);
    // POST "/auth/businesses".
    QCoro::Task<Result<AuthResponse>> createBusiness(NewBusiness business);

private:
    // Reads the session answer; its tokens are stored only when it names a user and
    // carries an access token, so a malformed answer leaves the stored session as it was.
    static QCoro::Task<Result<AuthResponse>> sessionAnswer(QString path, Json body);
};

}  // namespace pazuno
