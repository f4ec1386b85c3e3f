/*
 * Turns one business record of a server answer into a value, that value into the map QML reads,
 * and a failed creation into an outcome the form can show. Ownership is not stored: it is worked
 * out from the role text at each call. A field absent from the record keeps the struct's default,
 * except the id, which becomes empty.
 */
#include "features/workspace/models/workspace.h"

#include "core/network/failure_rules.h"
#include "core/utils/record_json.h"
#include "core/utils/ui_utils.h"

namespace pazuno {

using namespace record_json;

Workspace Workspace::fromJson(const Json& object) {
    objectAt(object, "$");
    Workspace w;
    w.businessId = lenientText(object, "businessId").value_or(QString());
    w.businessName = lenientText(object, "businessName").value_or(w.businessName);
    w.businessType = lenientText(object, "businessType");
    w.role = lenientText(object, "role").value_or(w.role);
    w.isDefault = optionalFlag(object, "isDefault").value_or(w.isDefault);
    return w;
}

// The case of the role is ignored, so "Owner" and "OWNER" both count; surrounding spaces are not
// removed.
bool Workspace::isOwner() const { return role.toLower() == QLatin1String("owner"); }

Workspace Workspace::copyWith(bool isDefaultNow) const {
    Workspace copy = *this;
    copy.isDefault = isDefaultNow;
    return copy;
}

QVariantMap Workspace::toMap() const {
    return {{QStringLiteral("businessId"), businessId},
            {QStringLiteral("businessName"), businessName},
            {QStringLiteral("businessType"), businessType.value_or(QString())},
            {QStringLiteral("role"), role},
            {QStringLiteral("isDefault"), isDefault},
            {QStringLiteral("isOwner"), isOwner()}};
}

CreateBusinessOutcome CreateBusinessOutcome::fromFailure(const Failure& failure) {
    // Tested before the general answers because CreateBusinessForm::run starts a phone check and a
    // second attempt on this status alone.
    if (failure_rules::needsPhoneVerification(failure))
        return {CreateBusinessStatus::needsPhoneVerification,
                QStringLiteral("Verify your phone number to add a business.")};
    if (failure_rules::forbiddenWithServerReason(failure))
        return {CreateBusinessStatus::failed, toastCopy(failure.message())};
    return {CreateBusinessStatus::failed,
            friendlyError(failure, QStringLiteral("Could not create the business. Try again."))};
}

}  // namespace pazuno
