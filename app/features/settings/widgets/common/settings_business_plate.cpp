/*
 * Gathers the business plate's texts from two sources, the last published business profile and the
 * session. Nothing is cached: each getter looks both up again, and one shared changed signal makes
 * QML re-read all properties when either source changes.
 */
#include "features/settings/widgets/common/settings_business_plate.h"

#include "features/auth/controllers/auth_controller.h"
#include "features/business/bindings/business_binding.h"
#include "features/business/controllers/business_controller.h"
#include "features/settings/widgets/common/settings_business_profile_hero.h"

namespace pazuno {

namespace {

AuthController* session() { return registry().maybeFind<AuthController>(); }

// Empty both when no profile has been published and when the published one carries no data.
std::optional<business::Business> profileBusiness() {
    const auto profile = BusinessProfileNotices::instance().latest();
    return profile ? profile->data : std::nullopt;
}

const std::optional<Business>& sessionBusiness() {
    // Gives the function something lasting to refer to when nobody holds a session, as it returns
    // a reference.
    static const std::optional<Business> none;
    const auto* auth = session();
    return auth ? auth->currentBusiness() : none;
}

}  // namespace

SettingsBusinessPlate::SettingsBusinessPlate(QObject* parent) : QObject(parent) {
    BusinessBinding::controller();
    connect(&BusinessProfileNotices::instance(), &BusinessProfileNotices::profileChanged, this,
            &SettingsBusinessPlate::changed);
    // The session signals are connected only if an AuthController exists at construction; one
    // registered later is still read by the getters but does not trigger changed.
    if (auto* auth = session()) {
        connect(auth, &SessionWatch::currentUserChanged, this, &SettingsBusinessPlate::changed);
        connect(auth, &AuthController::currentBusinessChanged, this,
                &SettingsBusinessPlate::changed);
    }
}

SettingsBusinessPlate::~SettingsBusinessPlate() = default;

QString SettingsBusinessPlate::name() const {
    const auto profile = profileBusiness();
    const auto& business = sessionBusiness();
    return settings::plateName(profile ? profile->name : std::nullopt,
                               business ? business->name : std::nullopt);
}

QString SettingsBusinessPlate::secondLine() const {
    const auto profile = profileBusiness();
    const auto& business = sessionBusiness();
    std::optional<QString> phone = profile ? profile->phone : std::nullopt;
    // The session's phone stands in only when the profile's is absent; an empty profile phone
    // counts as present. Either one shows only if the owner's name is empty.
    if (!phone && business) phone = business->phone;
    const auto* auth = session();
    return settings::plateSecondLine(
               settings::plateOwnerName(auth ? auth->currentUser() : std::nullopt), phone)
        .value_or(QString());
}

QString SettingsBusinessPlate::role() const {
    const auto* auth = session();
    return settings::settingsRoleLabel(auth && auth->currentUser()
                                           ? std::optional<QString>(auth->currentUser()->role)
                                           : std::nullopt);
}

// Read from the session's business alone; a missing flag counts as not verified.
bool SettingsBusinessPlate::verified() const {
    const auto& business = sessionBusiness();
    return business && business->verified.value_or(false);
}

// Read from the profile alone, so the logo is empty until one is loaded.
QString SettingsBusinessPlate::logoUrl() const {
    const auto profile = profileBusiness();
    return profile ? profile->resolvedLogoUrl().value_or(QString()) : QString();
}

}  // namespace pazuno
