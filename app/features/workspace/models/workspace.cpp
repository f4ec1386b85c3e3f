#include "features/workspace/models/workspace.h"

#include "core/network/failure_rules.h"
#include "core/utils/record_json.h"
#include "core/utils/ui_utils.h"
#include "features/auth/utils/verification_errors.h"

namespace pazuno {

using namespace record_json;

Workspace Workspace::fromJson(const Json& object) {
    if (!object.is_object())
        throw JsonReadError("$", std::string("expected object, found ") + json::kindName(object));
    Workspace w;
    w.businessId = lenientText(object, "businessId").value_or(QString());
    w.businessName = lenientText(object, "businessName").value_or(w.businessName);
    w.businessType = lenientText(object, "businessType");
    w.role = lenientText(object, "role").value_or(w.role);
    if (const Json* v = present(object, "isDefault")) {
        if (!v->is_boolean())
            throw JsonReadError("$.isDefault",
                                std::string("expected boolean, found ") + json::kindName(*v));
        w.isDefault = v->get<bool>();
    }
    return w;
}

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
    if (needsPhoneVerification(failure))
        return {CreateBusinessStatus::needsPhoneVerification,
                QStringLiteral("Verify your phone number to add a business.")};
    if (failure_rules::forbiddenWithServerReason(failure))
        return {CreateBusinessStatus::failed, toastCopy(failure.message())};
    return {CreateBusinessStatus::failed,
            friendlyError(failure, QStringLiteral("Could not create the business. Try again."))};
}

}  // namespace pazuno
