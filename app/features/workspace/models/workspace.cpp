#include "features/workspace/models/workspace.h"

#include "core/network/failure_rules.h"
#include "core/utils/ui_utils.h"
#include "features/auth/utils/verification_errors.h"

namespace pazuno {

namespace {

const Json* present(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// A present value in its text form: a text as it is, anything else as its JSON text.
std::optional<QString> textForm(const Json& object, const char* key) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    if (v->is_string()) return QString::fromStdString(v->get<std::string>());
    return QString::fromStdString(json::dump(*v));
}

}  // namespace

Workspace Workspace::fromJson(const Json& object) {
    if (!object.is_object())
        throw JsonReadError("$", std::string("expected object, found ") + json::kindName(object));
    Workspace w;
    w.businessId = textForm(object, "businessId").value_or(QString());
    w.businessName = textForm(object, "businessName").value_or(w.businessName);
    w.businessType = textForm(object, "businessType");
    w.role = textForm(object, "role").value_or(w.role);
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

QString CreateBusinessOutcome::statusName(CreateBusinessStatus status) {
    switch (status) {
        case CreateBusinessStatus::created:
            return QStringLiteral("created");
        case CreateBusinessStatus::needsPhoneVerification:
            return QStringLiteral("needsPhoneVerification");
        case CreateBusinessStatus::cancelled:
            return QStringLiteral("cancelled");
        case CreateBusinessStatus::failed:
            break;
    }
    return QStringLiteral("failed");
}

QVariantMap CreateBusinessOutcome::toMap() const {
    return {{QStringLiteral("status"), statusName(status)},
            {QStringLiteral("message"), message.value_or(QString())}};
}

}  // namespace pazuno
