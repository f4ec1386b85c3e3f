/*
 * Holds the editable text of the business profile and carries a save through to the controller.
 * The fields start from the controller's profile or the session's business, and are topped up once
 * if the first profile arrives later. Submitting checks the form, builds a body from the fields,
 * has changed contacts proven and passes the result on; the submitted signal reports the outcome
 * while the form still exists. Typed text is announced by fieldsChanged, and everything derived
 * from the controller or the session by changed.
 */
#include "features/business/views/business_profile_form.h"

#include "core/services/session/liveness_guard.h"
#include "core/utils/record_json.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/business/bindings/business_binding.h"
#include "features/business/utils/business_contact_proofs.h"

namespace pazuno {

namespace {

const AuthController* session() { return registry().maybeFind<AuthController>(); }

const std::optional<pazuno::Business>& sessionBusiness() {
    // The function returns a reference, so the case without a session needs an empty value that
    // outlives the call.
    static const std::optional<pazuno::Business> none;
    const auto* auth = session();
    return auth ? auth->currentBusiness() : none;
}

// The first present of the profile's value and the session's, else empty.
QString firstOf(const std::optional<QString>& profile,
                const std::optional<QString>& fallback = {}) {
    // Presence decides, not content: an empty text in the profile still wins over a filled one
    // from the session.
    if (profile) return *profile;
    return fallback.value_or(QString());
}

}  // namespace

BusinessProfileForm::BusinessProfileForm(QObject* parent) : QObject(parent) {
    m_controller = &BusinessBinding::controller();
    connect(m_controller, &BusinessController::profileChanged, this, &BusinessProfileForm::changed);
    connect(m_controller, &BusinessController::isLoadingChanged, this,
            &BusinessProfileForm::changed);
    connect(m_controller, &BusinessController::pickedLogoChanged, this,
            &BusinessProfileForm::changed);
    connect(m_controller, &BusinessController::errorMessageChanged, this,
            &BusinessProfileForm::changed);
    if (const auto* auth = session())
        connect(auth, &SessionWatch::currentUserChanged, this, &BusinessProfileForm::changed);
    // The first fill overwrites every field from what is known now, possibly only the session's
    // business.
    prefill(false);
    const auto& profile = m_controller->profile();
    // The watch is set only while profile data is missing. A form that opened with a profile is
    // not refilled by later reloads, so they cannot overwrite typed text.
    if (!profile || !profile->data) watchFirstProfile();
}

BusinessProfileForm::~BusinessProfileForm() = default;

// With onlyEmpty set, a field that already has text keeps it. If a name was typed while the
// profile was loading, the name stays and an empty address is filled in. Text that came from the
// session counts as filled too.
void BusinessProfileForm::prefill(bool onlyEmpty) {
    const auto& profile = m_controller->profile();
    const std::optional<business::Business> b = profile ? profile->data : std::nullopt;
    const std::optional<pazuno::Business>& s = sessionBusiness();
    const auto fill = [onlyEmpty](QString& field, const QString& value) {
        if (!onlyEmpty || field.isEmpty()) field = value;
    };
    fill(m_name, firstOf(b ? b->name : std::nullopt, s ? s->name : std::nullopt));
    fill(m_phone, firstOf(b ? b->phone : std::nullopt, s ? s->phone : std::nullopt));
    // The e-mail, type and description come from the profile alone; the session's business is not
    // consulted for them.
    fill(m_email, firstOf(b ? b->email : std::nullopt));
    fill(m_address, firstOf(b ? b->address : std::nullopt, s ? s->address : std::nullopt));
    fill(m_type, firstOf(b ? b->type : std::nullopt));
    fill(m_description, firstOf(b ? b->description : std::nullopt));
    // The language ignores onlyEmpty when the profile names one. The "en" default applies only on
    // the first fill, so a late profile without a language leaves the current choice alone.
    if (b && b->defaultLanguage)
        m_receiptsLanguage = *b->defaultLanguage;
    else if (!onlyEmpty)
        m_receiptsLanguage = QStringLiteral("en");
    // The fields are assigned directly and not through the setters, so one signal covers the whole
    // fill.
    emit fieldsChanged();
}

void BusinessProfileForm::watchFirstProfile() {
    m_profileWorker = connect(m_controller, &BusinessController::profileChanged, this, [this] {
        const auto& profile = m_controller->profile();
        if (!profile || !profile->data) return;  // keeps waiting
        // Disconnecting before the fill makes this a one-time step: later profile changes no
        // longer reach the fields.
        QObject::disconnect(m_profileWorker);
        prefill(true);
    });
}

void BusinessProfileForm::setName(const QString& value) {
    // An equal value emits nothing, which stops a two-way binding from echoing the change back
    // endlessly. The other setters follow the same rule.
    if (m_name == value) return;
    m_name = value;
    emit fieldsChanged();
}
void BusinessProfileForm::setPhone(const QString& value) {
    if (m_phone == value) return;
    m_phone = value;
    emit fieldsChanged();
}
void BusinessProfileForm::setEmail(const QString& value) {
    if (m_email == value) return;
    m_email = value;
    emit fieldsChanged();
}
void BusinessProfileForm::setAddress(const QString& value) {
    if (m_address == value) return;
    m_address = value;
    emit fieldsChanged();
}
void BusinessProfileForm::setType(const QString& value) {
    if (m_type == value) return;
    m_type = value;
    emit fieldsChanged();
}
void BusinessProfileForm::setDescription(const QString& value) {
    if (m_description == value) return;
    m_description = value;
    emit fieldsChanged();
}

QString BusinessProfileForm::nameError() const {
    // Surrounding spaces do not count: " A " has length 1 and is refused, while "Al" passes.
    return m_name.trimmed().size() < 2 ? QStringLiteral("Enter at least 2 characters.") : QString();
}

bool BusinessProfileForm::isAdmin() const {
    const auto* auth = session();
    // With no session or no signed-in user the answer is false.
    return auth && auth->currentUser() &&
           RoleHelper::isAdmin(std::optional<QString>(auth->currentUser()->role));
}

bool BusinessProfileForm::busy() const { return m_controller && m_controller->isLoading(); }

bool BusinessProfileForm::loadFailed() const {
    // An error is a load failure only when no profile data is held, so a failed save over a loaded
    // profile does not count. During a load the answer is false, which hides the old error while a
    // retry runs.
    if (!m_controller || m_controller->isLoading() || !m_controller->errorMessage()) return false;
    const auto& profile = m_controller->profile();
    return !profile || !profile->data;
}

QString BusinessProfileForm::loadFailure() const {
    // loadFailed is true only with a live controller, so the pointer needs no second check here.
    return loadFailed() ? m_controller->errorMessageText() : QString();
}

void BusinessProfileForm::retry() {
    // A request already under way makes this a no-op, so repeated taps do not start a second
    // fetch.
    if (!m_controller || m_controller->isLoading()) return;
    // The closure takes the controller and not the form, so the fetch does not use this object if
    // the form closes.
    BusinessController* controller = m_controller;
    spawn([controller] { return controller->fetchBusinessProfile(); },
          QStringLiteral("[BusinessProfile]"));
}

QString BusinessProfileForm::displayName() const {
    const auto& profile = m_controller->profile();
    // Reads the stored profile and not the edited field, so the displayed name does not follow the
    // typing.
    if (profile && profile->data && profile->data->name) return *profile->data->name;
    const auto& s = sessionBusiness();
    if (s && s->name) return *s->name;
    return QStringLiteral("Your Business");
}

QString BusinessProfileForm::logoUrl() const {
    // A picked logo suppresses the stored one's URL. Once a successful save clears the pick, the
    // URL from the profile is returned again.
    if (m_controller->pickedLogo()) return {};
    const auto& profile = m_controller->profile();
    if (!profile || !profile->data) return {};
    return profile->data->resolvedLogoUrl().value_or(QString());
}

bool BusinessProfileForm::verified() const {
    const auto& profile = m_controller->profile();
    return profile && profile->data && profile->data->verified == true;
}

QString BusinessProfileForm::memberSince(const std::optional<Json>& seconds) {
    if (!seconds) return QStringLiteral("Not set");
    // A whole or fractional number of seconds, taken as a whole number, as a local date;
    // one that is no number or beyond any date is not set either.
    const Json stamp{{"_seconds", *seconds}};
    // The bare number is wrapped under "_seconds" because the reader expects a timestamp object.
    // For example, 1709640000.9 loses its fraction and becomes 5 March 2024, 12:00 UTC, which is
    // then converted to local time before the date is taken.
    const std::optional<QDateTime> at = record_json::readTimeStamp(
        &stamp, {.plainKeys = false,
                 .fractions = record_json::TimeStampRule::Fraction::dropped,
                 .nanoseconds = false,
                 .secondsZone = Qt::LocalTime,
                 .unreadable = record_json::TimeStampRule::Unreadable::none});
    if (!at) return QStringLiteral("Not set");
    return business::shortDate(at->date());
}

QVariantList BusinessProfileForm::infoRows() const {
    const auto& profile = m_controller->profile();
    const std::optional<business::Business> b = profile ? profile->data : std::nullopt;
    const auto& s = sessionBusiness();
    const auto orNotSet = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("Not set") : value;
    };
    const auto row = [](const char* id, const char* label, const char* icon, const QString& value) {
        return QVariantMap{{"id", QString::fromLatin1(id)},
                           {"label", QString::fromLatin1(label)},
                           {"icon", QString::fromLatin1(icon)},
                           {"value", value}};
    };
    std::optional<Json> created;
    // A JSON null in the seconds is treated as no value, so memberSince answers "Not set" without
    // trying to read it.
    if (b && b->createdAt && !b->createdAt->seconds.is_null()) created = b->createdAt->seconds;
    // City and state show "Not set" for both a missing and an empty text. The referral code shows
    // its placeholder only when it is missing.
    return {row("infoCity", "City", "city",
                orNotSet(firstOf(b ? b->city : std::nullopt, s ? s->city : std::nullopt))),
            row("infoState", "State", "map",
                orNotSet(firstOf(b ? b->state : std::nullopt, s ? s->state : std::nullopt))),
            row("infoReferral", "Referral code", "tag",
                b && b->referralCode ? *b->referralCode : QStringLiteral("Generating…")),
            row("infoMemberSince", "Member since", "calendar", memberSince(created))};
}

Json BusinessProfileForm::body() const {
    Json out = Json::object();
    const auto put = [&out](const char* key, const QString& value) {
        const QString text = value.trimmed();
        // Blank fields are left out, so clearing one sends no key for it. A name of " Ann " with
        // an empty address gives {"name": "Ann"} and no "address".
        if (!text.isEmpty()) out[key] = json::fromQString(text);
    };
    put("name", m_name);
    put("phone", m_phone);
    put("email", m_email);
    put("address", m_address);
    put("type", m_type);
    put("description", m_description);
    put("defaultLanguage", m_receiptsLanguage);
    return out;
}

void BusinessProfileForm::submit() {
    // A refused submit answers at once with submitted(false), so whoever waits for the signal is
    // not left hanging.
    if (!canSave() || !nameError().isEmpty()) {
        emit submitted(false);
        return;
    }
    spawn([this] { return save(); }, QStringLiteral("[BusinessProfile]"));
}

QCoro::Task<> BusinessProfileForm::save() {
    // Both guards are taken before the first co_await, because the form or the controller may be
    // destroyed while the coroutine is suspended. Each use of either one after a wait has to be
    // checked against its guard first.
    const LivenessGuard guard(this);
    BusinessController* controller = m_controller;
    const LivenessGuard controllerAlive(controller);
    const auto& profile = controller->profile();
    // Copied, since the controller's profile can change during the waits below.
    const std::optional<business::Business> b = profile ? profile->data : std::nullopt;
    const auto& s = sessionBusiness();
    std::optional<QString> currentPhone = b ? b->phone : std::nullopt;
    // The same fallback as in prefill: a number filled in from the session is compared with the
    // session's number, so leaving it untouched does not count as a change.
    if (!currentPhone && s) currentPhone = s->phone;
    // No session fallback here, matching prefill, which takes the e-mail from the profile only.
    const std::optional<QString> currentEmail = b ? b->email : std::nullopt;
    QCoro::Task<std::optional<Json>> proving = withBusinessContactProofs(
        body(), currentEmail, currentPhone, [guard] { return guard.alive(); });
    const std::optional<Json> proven = co_await proving;
    // A cancelled check, or a screen that went meanwhile, ends the save silently.
    if (!proven || !guard || !controllerAlive) {
        // No message is shown in this case, but a form that still exists gets submitted(false) so
        // that it can leave its saving state.
        if (guard) emit submitted(false);
        co_return;
    }
    QCoro::Task<Result<business::BusinessProfile>> saving =
        controller->updateBusinessProfile(*proven, controller->pickedLogo());
    const Result<business::BusinessProfile> result = co_await saving;
    // If the form closed during the request, the result is dropped here with no message and no
    // signal.
    if (!guard) co_return;
    if (result.isSuccess()) {
        showToast(QStringLiteral("Business profile saved."));
        // The controller is checked again because it may have gone during the request. After a
        // failure the pick is kept, so another submit sends the same logo.
        if (controllerAlive) controller->clearLogo();
    } else {
        showToast(result.failureOrNull()->message());
    }
    emit submitted(result.isSuccess());
}

void BusinessProfileForm::pickLogo(const QString& path) {
    // The pick lives in the controller, where logoUrl and save read it; its pickedLogoChanged
    // signal comes back to the form as changed.
    if (m_controller) m_controller->setLogo(path);
}

}  // namespace pazuno
