/*
 * Reads the tutorial catalogue from JSON and answers questions about its entries.
 * TutorialCatalog::fromJson is the entry point; it passes each array element to the fromJson of
 * its type, which asks for some texts as required and gives most other values a default. The video
 * id, thumbnail link and route are stored as read, and are judged only when watchUrl,
 * effectiveThumbnailUrl or appRoute is called. Callers should therefore use those methods rather
 * than the raw fields.
 */
#include "features/help/models/tutorial.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

#include "core/config/settings.h"
#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

namespace {

// A number under key truncated toward zero (a fraction dropped), or the fallback.
qint64 wholeOr(const Json& object, const char* key, const char* where, qint64 fallback) {
    const auto value = optionalNumber(object, key, where);
    if (!value) return fallback;
    // Drops the fraction on either side of zero: 45.9 becomes 45 and -1.5 becomes -1.
    const double truncated = std::trunc(*value);
    // The bound lies just under 2^53, up to which a double holds every whole number exactly, and
    // keeps the cast within qint64. NaN fails the comparison as well and gives the fallback.
    return std::fabs(truncated) < 9e15 ? qint64(truncated) : fallback;
}

// The texts of an array under key (other elements skipped); empty when absent or null.
QStringList texts(const Json& object, const char* key) {
    QStringList out;
    for (const Json* element : arrayElements(object, key)) {
        if (element->is_string()) out << jsonText(*element);
    }
    return out;
}

// The objects of an array under key (other elements skipped); a value that is neither an
// array nor null spoils the document.
template <class T>
std::vector<T> objects(const Json& object, const char* key) {
    std::vector<T> out;
    for (const Json* element : objectElements(object, key, true))
        out.push_back(T::fromJson(*element));
    return out;
}

TutorialDifficulty difficultyOf(const Json& object) {
    const QString name = onlyText(object, "difficulty").value_or(QString());
    if (name == QLatin1String("medium")) return TutorialDifficulty::medium;
    if (name == QLatin1String("hard")) return TutorialDifficulty::hard;
    // Any name but the two exact words above reads as easy; an unknown difficulty does not reject
    // the tutorial.
    return TutorialDifficulty::easy;
}

bool isWebLink(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

}  // namespace

QString tutorialDifficultyName(TutorialDifficulty difficulty) {
    switch (difficulty) {
        case TutorialDifficulty::medium:
            return QStringLiteral("medium");
        case TutorialDifficulty::hard:
            return QStringLiteral("hard");
        case TutorialDifficulty::easy:
            break;
    }
    return QStringLiteral("easy");
}

TutorialCategory TutorialCategory::fromJson(const Json& object) {
    constexpr const char* at = "$.category";
    objectAt(object, at);
    TutorialCategory category;
    category.id = requiredText(object, "id");
    category.title = requiredText(object, "title");
    category.icon = optionalText(object, "icon", at).value_or(QStringLiteral("help"));
    category.order = wholeOr(object, "order", at, 0);
    return category;
}

Tutorial Tutorial::fromJson(const Json& object) {
    constexpr const char* at = "$.tutorial";
    objectAt(object, at);
    Tutorial t;
    t.id = requiredText(object, "id");
    t.version = wholeOr(object, "version", at, 1);
    t.title = requiredText(object, "title");
    t.description = optionalText(object, "description", at).value_or(QString());
    t.category = requiredText(object, "category");
    // Lower-cased here because isForRole lower-cases only the role it is asked about; the two must
    // stay in step.
    for (const QString& role : texts(object, "roles")) t.roles << role.toLower();
    t.platform = optionalText(object, "platform", at).value_or(QStringLiteral("all"));
    t.featured = optionalFlag(object, "featured", at).value_or(false);
    t.order = wholeOr(object, "order", at, 0);
    // A tutorial that gives no duration counts as 45 seconds, which its card shows as "45 sec".
    t.durationSeconds = wholeOr(object, "durationSeconds", at, 45);
    t.difficulty = difficultyOf(object);
    t.route = optionalText(object, "route", at);
    // Kept as an optional, so the page can tell a missing label from a given one and supply its
    // own wording.
    t.ctaLabel = optionalText(object, "ctaLabel", at);
    t.requiresOnline = optionalFlag(object, "requiresOnline", at).value_or(false);
    t.note = optionalText(object, "note", at);
    t.prerequisites = texts(object, "prerequisites");
    t.steps = texts(object, "steps");
    t.youtubeId = optionalText(object, "youtubeId", at);
    t.thumbnailUrl = optionalText(object, "thumbnailUrl", at);
    // A tutorial that leaves the flag out is active; it has to say false to be switched off.
    t.isActive = optionalFlag(object, "isActive", at).value_or(true);
    // "updatedAt" is read by no one; any value is accepted.
    return t;
}

bool Tutorial::isValidYoutubeId(const std::optional<QString>& id) {
    // Static, so the pattern is built once and shared by later calls.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return id && pattern.match(*id).hasMatch();
}

std::optional<QString> Tutorial::watchUrl() const {
    // Must come first, because youtubeId is dereferenced below without a test of its own.
    if (!hasVideo()) return std::nullopt;
    // The id follows the setting with nothing put between, so the setting must hold the scheme,
    // the host and everything else up to the id. Without a scheme the check below yields no link.
    const QString link = settings::value(settings::videoWatchHost) + *youtubeId;
    if (!isWebLink(QUrl(link, QUrl::StrictMode))) return std::nullopt;
    return link;
}

bool Tutorial::isHttps(const std::optional<QString>& link) {
    if (!link || link->isEmpty()) return false;
    const QUrl url(*link, QUrl::StrictMode);
    // Stricter than isWebLink: a plain http thumbnail from the catalogue is refused, and
    // effectiveThumbnailUrl goes on to the video's picture.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

std::optional<QString> Tutorial::effectiveThumbnailUrl() const {
    // The tutorial's own picture wins and needs no video; the one derived from the video id is the
    // second choice.
    if (isHttps(thumbnailUrl)) return thumbnailUrl;
    if (!hasVideo()) return std::nullopt;
    const QString link =
        settings::value(settings::videoImageHost) + *youtubeId + QStringLiteral("/hqdefault.jpg");
    if (!isWebLink(QUrl(link, QUrl::StrictMode))) return std::nullopt;
    return link;
}

bool Tutorial::isForPlatform(const QString& name) const {
    return platform == QLatin1String("all") || platform == name;
}

bool Tutorial::isForRole(const std::optional<QString>& role) const {
    // Without a role the answer is false, and a tutorial that lists no roles is for nobody.
    return role && roles.contains(role->toLower());
}

std::optional<QString> Tutorial::appRoute() const {
    // Accepts "/debts" but not "debts" or "//host/x"; two leading slashes would start a host name
    // in a URL rather than a path in the app.
    if (!route || !route->startsWith(u'/') || route->startsWith(QLatin1String("//")))
        return std::nullopt;
    return route;
}

TutorialCatalog TutorialCatalog::fromJson(const Json& document) {
    objectAt(document, "$");
    TutorialCatalog catalog;
    catalog.categories = objects<TutorialCategory>(document, "categories");
    catalog.tutorials = objects<Tutorial>(document, "tutorials");
    // These ids are not checked against the tutorials read above, so a user of the path must
    // expect byId to return null.
    catalog.learningPath = texts(document, "learningPath");
    return catalog;
}

const Tutorial* TutorialCatalog::byId(const QString& id) const {
    for (const Tutorial& tutorial : tutorials) {
        // The first match wins if an id occurs twice. The pointer leads into the catalogue's own
        // vector and is valid only while that stays unchanged.
        if (tutorial.id == id) return &tutorial;
    }
    return nullptr;
}

}  // namespace pazuno
