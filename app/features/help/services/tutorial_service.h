#pragma once
// The application-wide holder of the help catalogue and of the tutorial progress kept on
// this device. Registered at start-up for the whole run: until its first load ends it
// answers from the empty catalogue (nothing visible, nothing offered), and it loads the
// catalogue again whenever remote configuration refreshes its values. Progress belongs
// to the device's user profile, not to an account: it is read once from the secure store
// at init, changed in memory at once and written back whole after every change.
//
// What a user sees is the tutorials for their role on the desktop platform; `changed`
// follows the catalogue, the progress and the signed-in user, so screens that read the
// questions below rebuild by themselves.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "features/help/models/tutorial.h"
#include "features/help/repo/tutorial_repository.h"

namespace pazuno {

class SecureStorageService;

struct TutorialProgress {
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> completedAt;
    std::optional<QDateTime> dismissedAt;

    struct Change {
        std::optional<QDateTime> startedAt;
        std::optional<QDateTime> completedAt;
        std::optional<QDateTime> dismissedAt;
    };
    // Each given value replaces the old one; the others stay.
    [[nodiscard]] TutorialProgress copyWith(const Change& change) const;
    // "started_at", "completed_at", "dismissed_at", each only when present, as local time
    // without a zone designator.
    [[nodiscard]] Json toJson() const;
    // An unreadable text, another kind or a missing key give an absent value.
    static TutorialProgress fromJson(const Json& object);

    friend bool operator==(const TutorialProgress&, const TutorialProgress&) = default;
};

class TutorialService final : public QObject {
    Q_OBJECT
    // Moves on every change of the catalogue, the progress or the signed-in user.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    static constexpr auto progressKey = "pazuno_tutorial_progress";
    static constexpr auto platform = "desktop";
    using ProgressMap = std::vector<std::pair<QString, TutorialProgress>>;

    TutorialService(std::shared_ptr<TutorialRepository> repository, SecureStorageService& storage,
                    Clock& clock = Clock::system(), QObject* parent = nullptr);

    // The registered service, or null.
    static TutorialService* maybe();

    // Reads the stored progress (before its first wait), loads the catalogue, then follows
    // remote configuration's refreshes when that service is registered.
    QCoro::Task<> init();
    QCoro::Task<> reload();

    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] const TutorialCatalog& catalog() const { return m_catalog; }
    [[nodiscard]] const ProgressMap& progress() const { return m_progress; }

    // The signed-in user's role, lower-cased; nothing without one.
    [[nodiscard]] static std::optional<QString> currentRole();
    // The catalogue's tutorials for the role and the desktop, in catalogue order.
    [[nodiscard]] std::vector<Tutorial> visible() const;
    // The tutorial of the id when a tutorial of that id is visible.
    [[nodiscard]] std::optional<Tutorial> find(const QString& id) const;
    // The visible tutorials of the learning path, in path order (an id listed twice
    // twice).
    [[nodiscard]] std::vector<Tutorial> learningPath() const;
    [[nodiscard]] TutorialProgress progressOf(const QString& id) const;
    // Visible, and neither completed nor dismissed.
    [[nodiscard]] bool shouldOffer(const QString& id) const;

    // The first start only.
    QCoro::Task<> markStarted(QString id);
    QCoro::Task<> markCompleted(QString id);
    QCoro::Task<> dismiss(QString id);
    // The event with its tutorial, category, role ("unknown" without one) and platform.
    QCoro::Task<> track(QString event, Tutorial tutorial);

signals:
    void changed();

private:
    void loadProgress();
    QCoro::Task<> update(QString id, TutorialProgress::Change change);
    void bump();

    std::shared_ptr<TutorialRepository> m_repository;
    SecureStorageService& m_storage;
    Clock& m_clock;
    TutorialCatalog m_catalog;
    ProgressMap m_progress;
    int m_revision = 0;
    bool m_followingConfig = false;
};

}  // namespace pazuno
