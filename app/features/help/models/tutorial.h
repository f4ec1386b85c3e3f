#pragma once
// The help catalogue: its categories, its tutorials and the beginners' path, read from
// the shipped document or the remote one. The reading is strict: one object with a
// required key missing or a listed key of the wrong JSON kind spoils the whole document
// (JsonReadError), never just that object.

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno {

enum class TutorialDifficulty { easy, medium, hard };

// "easy", "medium" or "hard".
QString tutorialDifficultyName(TutorialDifficulty difficulty);

struct TutorialCategory {
    QString id;
    QString title;
    QString icon = QStringLiteral("help");
    qint64 order = 0;

    static TutorialCategory fromJson(const Json& object);

    friend bool operator==(const TutorialCategory&, const TutorialCategory&) = default;
};

struct Tutorial {
    QString id;
    qint64 version = 1;
    QString title;
    QString description;
    QString category;
    QStringList roles;  // lower case
    QString platform = QStringLiteral("all");
    bool featured = false;
    qint64 order = 0;
    qint64 durationSeconds = 45;
    TutorialDifficulty difficulty = TutorialDifficulty::easy;
    std::optional<QString> route;
    std::optional<QString> ctaLabel;
    bool requiresOnline = false;
    std::optional<QString> note;
    QStringList prerequisites;
    QStringList steps;
    std::optional<QString> youtubeId;
    std::optional<QString> thumbnailUrl;
    bool isActive = true;

    static Tutorial fromJson(const Json& object);

    // Exactly eleven letters, digits, "_" or "-".
    static bool isValidYoutubeId(const std::optional<QString>& id);
    [[nodiscard]] bool hasVideo() const { return isValidYoutubeId(youtubeId); }
    // The video's page on the video service (the watch host setting followed by the id),
    // only for a valid id and only as an http or https link.
    [[nodiscard]] std::optional<QString> watchUrl() const;
    // thumbnailUrl when it is an https link with a host; else the video service's image
    // of a valid id; else nothing.
    [[nodiscard]] std::optional<QString> effectiveThumbnailUrl() const;
    [[nodiscard]] bool hasThumbnail() const { return effectiveThumbnailUrl().has_value(); }
    // "all", or exactly the given platform.
    [[nodiscard]] bool isForPlatform(const QString& name) const;
    // False without a role; else whether the roles hold it lower-cased.
    [[nodiscard]] bool isForRole(const std::optional<QString>& role) const;
    [[nodiscard]] std::chrono::seconds duration() const {
        return std::chrono::seconds(durationSeconds);
    }
    // The screen the tutorial's button opens: the route when it is an application path
    // (one leading "/"), else nothing, so a catalogue can never make it leave the
    // application.
    [[nodiscard]] std::optional<QString> appRoute() const;

    // Equal when id, version, video id, active flag, title and steps are.
    friend bool operator==(const Tutorial& a, const Tutorial& b) {
        return a.id == b.id && a.version == b.version && a.youtubeId == b.youtubeId &&
               a.isActive == b.isActive && a.title == b.title && a.steps == b.steps;
    }

private:
    static bool isHttps(const std::optional<QString>& link);
};

struct TutorialCatalog {
    std::vector<TutorialCategory> categories;
    std::vector<Tutorial> tutorials;
    QStringList learningPath;

    static TutorialCatalog fromJson(const Json& document);
    // The first tutorial with exactly this id.
    [[nodiscard]] const Tutorial* byId(const QString& id) const;

    friend bool operator==(const TutorialCatalog&, const TutorialCatalog&) = default;
};

}  // namespace pazuno
