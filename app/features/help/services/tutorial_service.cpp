/*
 * Keeps the catalogue and the progress in memory, answers questions from them without waiting, and
 * announces each change through bump(). init() reads the stored progress and then runs reload(),
 * which swaps in a whole new catalogue. The questions filter the catalogue by role and platform at
 * the moment they are asked, so a change of user needs only the signal. The marking calls all go
 * through update(), which changes memory first and storage second.
 */
#include "features/help/services/tutorial_service.h"

#include <QDebug>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/remote_config/remote_config_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/record_json.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

namespace {

// Text with a zone is converted to local time, and text without one is taken as local already:
// 10:00:00Z becomes 11:00 on a device one hour ahead of UTC. An absent result covers a missing
// key, a value that is no string and a text Qt cannot parse.
std::optional<QDateTime> timeOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    const QDateTime parsed =
        QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toLocalTime();
}

// Milliseconds are written because timeOf() reads them back, so a stored time survives the round
// trip in the same zone.
std::string localText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

}  // namespace

// ---------------------------------------------------------------- progress

TutorialProgress TutorialProgress::copyWith(const Change& change) const {
    // An absent field in the change means "keep", so a time once set cannot be cleared this way.
    TutorialProgress copy = *this;
    if (change.startedAt) copy.startedAt = change.startedAt;
    if (change.completedAt) copy.completedAt = change.completedAt;
    if (change.dismissedAt) copy.dismissedAt = change.dismissedAt;
    return copy;
}

Json TutorialProgress::toJson() const {
    Json out = Json::object();
    if (startedAt) out["started_at"] = localText(*startedAt);
    if (completedAt) out["completed_at"] = localText(*completedAt);
    if (dismissedAt) out["dismissed_at"] = localText(*dismissedAt);
    return out;
}

TutorialProgress TutorialProgress::fromJson(const Json& object) {
    TutorialProgress progress;
    if (!object.is_object()) return progress;
    progress.startedAt = timeOf(object, "started_at");
    progress.completedAt = timeOf(object, "completed_at");
    progress.dismissedAt = timeOf(object, "dismissed_at");
    return progress;
}

// ---------------------------------------------------------------- service

TutorialService::TutorialService(std::shared_ptr<TutorialRepository> repository,
                                 SecureStorageService& storage, Clock& clock, QObject* parent)
    : QObject(parent), m_repository(std::move(repository)), m_storage(storage), m_clock(clock) {
    // The role decides what is visible, so a change of user counts as a change here. The look-up
    // happens once, so the AuthController has to be registered before this service is built.
    if (auto* session = registry().maybeFind<AuthController>())
        connect(session, &SessionWatch::currentUserChanged, this, &TutorialService::bump);
}

TutorialService* TutorialService::maybe() { return registry().maybeFind<TutorialService>(); }

void TutorialService::bump() {
    // The revision moves before the signal, so a screen that reads it in its handler gets the new
    // number.
    ++m_revision;
    emit changed();
}

QCoro::Task<> TutorialService::init() {
    loadProgress();
    const LivenessGuard guard(this);
    QCoro::Task<> loading = reload();
    co_await loading;
    // The guard is tested first because the service may be gone after the wait, and then no member
    // may be read. The flag keeps a second init() from connecting again, which would reload twice
    // for each refresh.
    if (!guard || m_followingConfig) co_return;
    if (auto* config = registry().maybeFind<RemoteConfigService>()) {
        m_followingConfig = true;
        connect(config, &RemoteConfigService::configVersionChanged, this,
                [this] { spawn(reload(), QStringLiteral("[TutorialService] reload")); });
    }
}

QCoro::Task<> TutorialService::reload() {
    const LivenessGuard guard(this);
    // The local pointer keeps the repository alive while its load is suspended, even if the
    // service is destroyed meanwhile.
    const std::shared_ptr<TutorialRepository> repository = m_repository;
    QCoro::Task<TutorialCatalog> loading = repository->load();
    TutorialCatalog catalog = co_await loading;
    if (!guard) co_return;
    // The old catalogue keeps answering until this assignment, and references or pointers into it
    // are not valid afterwards.
    m_catalog = std::move(catalog);
    bump();
}

void TutorialService::loadProgress() {
    const std::optional<QString> stored = m_storage.getString(QString::fromLatin1(progressKey));
    if (!stored || stored->isEmpty()) return;
    try {
        const Json document = json::parse(stored->toStdString());
        record_json::objectAt(document, "$");
        // Entries are collected in a local map and moved into m_progress only once all are read,
        // so one entry that throws leaves the progress in memory unchanged.
        ProgressMap read;
        for (const auto& [id, value] : document.items()) {
            read.emplace_back(QString::fromStdString(id),
                              TutorialProgress::fromJson(record_json::objectAt(value, "$." + id)));
        }
        m_progress = std::move(read);
        bump();
    } catch (...) {
        console_log::line(QStringLiteral("TutorialService: progress unreadable, starting fresh: ") +
                          errorText(std::current_exception()));
    }
}

// Without a user there is no role, and isForRole() then refuses each tutorial, so a signed-out
// user sees none.
std::optional<QString> TutorialService::currentRole() {
    auto* session = registry().maybeFind<AuthController>();
    if (!session || !session->currentUser()) return std::nullopt;
    return session->currentUser()->role.toLower();
}

std::vector<Tutorial> TutorialService::visible() const {
    const auto role = currentRole();
    std::vector<Tutorial> shown;
    for (const Tutorial& tutorial : m_catalog.tutorials) {
        if (tutorial.isForRole(role) && tutorial.isForPlatform(QString::fromLatin1(platform)))
            shown.push_back(tutorial);
    }
    return shown;
}

// Returns a copy, so the caller may keep it across a reload that replaces the catalogue.
std::optional<Tutorial> TutorialService::find(const QString& id) const {
    const auto shown = visible();
    const bool isVisible = std::any_of(shown.begin(), shown.end(),
                                       [&](const Tutorial& t) { return t.id == id; });
    const Tutorial* found = isVisible ? m_catalog.byId(id) : nullptr;
    if (!found) return std::nullopt;
    return *found;
}

std::vector<Tutorial> TutorialService::learningPath() const {
    const auto shown = visible();
    std::vector<Tutorial> path;
    // The outer loop runs over the path to give its order. An id that is unknown or not visible to
    // this user adds nothing.
    for (const QString& id : m_catalog.learningPath) {
        for (const Tutorial& tutorial : shown) {
            if (tutorial.id == id) path.push_back(tutorial);
        }
    }
    return path;
}

// An id without an entry gives empty progress, which reads as not started, not completed and not
// dismissed.
TutorialProgress TutorialService::progressOf(const QString& id) const {
    for (const auto& [key, progress] : m_progress) {
        if (key == id) return progress;
    }
    return {};
}

// Having started a tutorial does not end the offer; only completing or dismissing it does.
bool TutorialService::shouldOffer(const QString& id) const {
    if (!find(id)) return false;
    const TutorialProgress progress = progressOf(id);
    return !progress.completedAt && !progress.dismissedAt;
}

QCoro::Task<> TutorialService::markStarted(QString id) {
    // A later start returns before update(), so it neither moves the first time nor writes to
    // storage.
    if (progressOf(id).startedAt) co_return;
    QCoro::Task<> updating = update(id, {.startedAt = m_clock.now().toLocalTime()});
    co_await updating;
}

// Completing again replaces the earlier time with the latest one, unlike markStarted().
QCoro::Task<> TutorialService::markCompleted(QString id) {
    QCoro::Task<> updating = update(id, {.completedAt = m_clock.now().toLocalTime()});
    co_await updating;
}

QCoro::Task<> TutorialService::dismiss(QString id) {
    QCoro::Task<> updating = update(id, {.dismissedAt = m_clock.now().toLocalTime()});
    co_await updating;
}

// The arguments are taken by value because the coroutine may still be suspended when the caller's
// own variables are gone.
QCoro::Task<> TutorialService::update(QString id, TutorialProgress::Change change) {
    const TutorialProgress next = progressOf(id).copyWith(change);
    auto it = std::find_if(m_progress.begin(), m_progress.end(),
                           [&](const auto& entry) { return entry.first == id; });
    if (it == m_progress.end()) {
        m_progress.emplace_back(id, next);
    } else {
        it->second = next;
    }
    // Signalled before the write, so screens follow the change without waiting for storage.
    bump();
    // The whole map is written under one key, so the text of a later change also carries the
    // earlier ones.
    Json stored = Json::object();
    for (const auto& [key, progress] : m_progress) stored[key.toStdString()] = progress.toJson();
    QCoro::Task<> writing = m_storage.setString(QString::fromLatin1(progressKey),
                                                QString::fromStdString(json::dump(stored)));
    co_await writing;
}

QCoro::Task<> TutorialService::track(QString event, Tutorial tutorial) {
    auto* analytics = registry().maybeFind<AnalyticsService>();
    // Without an analytics service the event is dropped silently.
    if (!analytics) co_return;
    Json parameters = Json::object();
    parameters["tutorial_id"] = tutorial.id.toStdString();
    parameters["category"] = tutorial.category.toStdString();
    parameters["role"] = currentRole().value_or(QStringLiteral("unknown")).toStdString();
    parameters["platform"] = platform;
    QCoro::Task<> logging = analytics->logEvent(event, parameters);
    co_await logging;
}

}  // namespace pazuno
