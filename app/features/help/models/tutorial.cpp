#include "features/help/models/tutorial.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

#include "core/config/settings.h"

namespace pazuno {

namespace {

// A number under key truncated toward zero (a fraction dropped), or the fallback.
qint64 wholeOr(const json::Reader& reader, const char* key, qint64 fallback) {
    const auto value = reader.optReal(key);
    if (!value) return fallback;
    const double truncated = std::trunc(*value);
    return std::fabs(truncated) < 9e15 ? qint64(truncated) : fallback;
}

// The texts of an array under key (other elements skipped); empty when absent or null.
QStringList texts(const json::Reader& reader, const char* key) {
    QStringList out;
    const auto elements = reader.optArray(key);
    if (!elements) return out;
    for (const json::Reader& element : *elements) {
        if (element.value().is_string()) out << QString::fromStdString(element.asString());
    }
    return out;
}

// The objects of an array under key (other elements skipped); a value that is neither an
// array nor null spoils the document.
template <class T>
std::vector<T> objects(const json::Reader& reader, const char* key) {
    std::vector<T> out;
    const auto elements = reader.optArray(key);
    if (!elements) return out;
    for (const json::Reader& element : *elements) {
        if (element.value().is_object()) out.push_back(T::fromJson(element.value()));
    }
    return out;
}

TutorialDifficulty difficultyOf(const Json& object) {
    const auto it = object.find("difficulty");
    if (it == object.end() || !it->is_string()) return TutorialDifficulty::easy;
    const std::string name = it->get<std::string>();
    if (name == "medium") return TutorialDifficulty::medium;
    if (name == "hard") return TutorialDifficulty::hard;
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
    const json::Reader r(object, "$.category");
    TutorialCategory category;
    category.id = r.qstring("id");
    category.title = r.qstring("title");
    category.icon = r.optQString("icon").value_or(QStringLiteral("help"));
    category.order = wholeOr(r, "order", 0);
    return category;
}

Tutorial Tutorial::fromJson(const Json& object) {
    const json::Reader r(object, "$.tutorial");
    Tutorial t;
    t.id = r.qstring("id");
    t.version = wholeOr(r, "version", 1);
    t.title = r.qstring("title");
    t.description = r.optQString("description").value_or(QString());
    t.category = r.qstring("category");
    for (const QString& role : texts(r, "roles")) t.roles << role.toLower();
    t.platform = r.optQString("platform").value_or(QStringLiteral("all"));
    t.featured = r.optBoolean("featured").value_or(false);
    t.order = wholeOr(r, "order", 0);
    t.durationSeconds = wholeOr(r, "durationSeconds", 45);
    t.difficulty = difficultyOf(object);
    t.route = r.optQString("route");
    t.ctaLabel = r.optQString("ctaLabel");
    t.requiresOnline = r.optBoolean("requiresOnline").value_or(false);
    t.note = r.optQString("note");
    t.prerequisites = texts(r, "prerequisites");
    t.steps = texts(r, "steps");
    t.youtubeId = r.optQString("youtubeId");
    t.thumbnailUrl = r.optQString("thumbnailUrl");
    t.isActive = r.optBoolean("isActive").value_or(true);
    // "updatedAt" is read by no one; any value is accepted.
    return t;
}

bool Tutorial::isValidYoutubeId(const std::optional<QString>& id) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return id && pattern.match(*id).hasMatch();
}

std::optional<QString> Tutorial::watchUrl() const {
    if (!hasVideo()) return std::nullopt;
    const QString link = settings::value(settings::videoWatchHost) + *youtubeId;
    if (!isWebLink(QUrl(link, QUrl::StrictMode))) return std::nullopt;
    return link;
}

bool Tutorial::isHttps(const std::optional<QString>& link) {
    if (!link || link->isEmpty()) return false;
    const QUrl url(*link, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

std::optional<QString> Tutorial::effectiveThumbnailUrl() const {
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
    return role && roles.contains(role->toLower());
}

std::optional<QString> Tutorial::appRoute() const {
    if (!route || !route->startsWith(u'/') || route->startsWith(QLatin1String("//")))
        return std::nullopt;
    return route;
}

TutorialCatalog TutorialCatalog::fromJson(const Json& document) {
    const json::Reader r(document, "$");
    if (!document.is_object())
        throw JsonReadError("$", std::string("expected object, found ") + json::kindName(document));
    TutorialCatalog catalog;
    catalog.categories = objects<TutorialCategory>(r, "categories");
    catalog.tutorials = objects<Tutorial>(r, "tutorials");
    catalog.learningPath = texts(r, "learningPath");
    return catalog;
}

const Tutorial* TutorialCatalog::byId(const QString& id) const {
    for (const Tutorial& tutorial : tutorials) {
        if (tutorial.id == id) return &tutorial;
    }
    return nullptr;
}

}  // namespace pazuno
