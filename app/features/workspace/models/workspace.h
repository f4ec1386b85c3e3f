#pragma once
// The businesses of an account ("workspaces") and the outcome of creating one.

#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/network/failure.h"
#include "core/utils/json.h"

namespace pazuno {

struct Workspace {
    QString businessId;
    QString businessName = QStringLiteral("Unnamed Business");
    std::optional<QString> businessType;
    QString role = QStringLiteral("salesperson");  // the account's role in that business
    bool isDefault = false;                        // the business opened at sign-in

    // Text fields take a present value in its text form; a present "isDefault" must be a
    // flag (JsonReadError otherwise).
    static Workspace fromJson(const Json& object);
    [[nodiscard]] bool isOwner() const;
    [[nodiscard]] Workspace copyWith(bool isDefault) const;
    // For QML: businessId, businessName, businessType ("" when none), role, isDefault,
    // isOwner.
    [[nodiscard]] QVariantMap toMap() const;
    friend bool operator==(const Workspace&, const Workspace&) = default;
};

enum class CreateBusinessStatus { created, needsPhoneVerification, cancelled, failed };

struct CreateBusinessOutcome {
    CreateBusinessStatus status = CreateBusinessStatus::failed;
    std::optional<QString> message;

    static CreateBusinessOutcome fromFailure(const Failure& failure);
    friend bool operator==(const CreateBusinessOutcome&, const CreateBusinessOutcome&) = default;
};

}  // namespace pazuno
