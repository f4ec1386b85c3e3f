#pragma once
// The help centre's state: the search text and the chosen category, and the lists the
// screen shows, each computed from the tutorial service whenever it is read (the
// controller keeps no copy of the catalogue). `changed` follows the service, so the
// lists rebuild when the catalogue, the progress or the signed-in user changes.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "features/help/models/tutorial.h"
#include "features/help/services/tutorial_service.h"

namespace pazuno {

// "45 sec", "1 min", "2 min 5 sec" (no hours; a negative duration in seconds).
QString formatTutorialDuration(qint64 seconds);
// The icon of a category's section by its icon name ("help" for any other name).
QString tutorialCategoryIcon(const QString& name);
// What a tutorial card shows: {id, title, description, durationText, label, completed,
// hasVideo, thumbnail, accessibleLabel}.
QVariantMap tutorialCard(const Tutorial& tutorial, const QString& label, bool completed);

class HelpController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString selectedCategory READ selectedCategoryText NOTIFY changed)
    Q_PROPERTY(bool isFiltering READ isFiltering NOTIFY changed)
    Q_PROPERTY(bool hasTutorials READ hasTutorials NOTIFY changed)
    // [{id, title, icon, selected}] of the chips.
    Q_PROPERTY(QVariantList categoryChips READ categoryChips NOTIFY changed)
    // [{id, title, icon, cards}] of the category sections that have cards.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QVariantList popularCards READ popularCards NOTIFY changed)
    Q_PROPERTY(QVariantList resultCards READ resultCards NOTIFY changed)
    // The path's cards ("Step N") when it holds 2 or more tutorials, else empty.
    Q_PROPERTY(QVariantList pathCards READ pathCards NOTIFY changed)
    Q_PROPERTY(QString pathProgressText READ pathProgressText NOTIFY changed)

public:
    // Looks the tutorial service up (none: every list is empty).
    explicit HelpController(QObject* parent = nullptr);

    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString& query);
    [[nodiscard]] const std::optional<QString>& selectedCategory() const {
        return m_selectedCategory;
    }
    [[nodiscard]] QString selectedCategoryText() const {
        return m_selectedCategory.value_or(QString());
    }

    // The catalogue's categories that at least one visible tutorial belongs to.
    [[nodiscard]] std::vector<TutorialCategory> categories() const;
    [[nodiscard]] std::vector<Tutorial> popular() const;
    [[nodiscard]] std::vector<Tutorial> inCategory(const QString& id) const;
    [[nodiscard]] bool isFiltering() const;
    // The visible tutorials of the chosen category whose title, description or a step
    // holds the trimmed query (case-insensitively).
    [[nodiscard]] std::vector<Tutorial> results() const;
    [[nodiscard]] bool hasTutorials() const;

    // The chosen category again clears the choice.
    Q_INVOKABLE void selectCategory(const QString& id);
    Q_INVOKABLE void clearFilters();

    [[nodiscard]] QVariantList categoryChips() const;
    [[nodiscard]] QVariantList sections() const;
    [[nodiscard]] QVariantList popularCards() const;
    [[nodiscard]] QVariantList resultCards() const;
    [[nodiscard]] QVariantList pathCards() const;
    [[nodiscard]] QString pathProgressText() const;

signals:
    void changed();

private:
    [[nodiscard]] std::vector<Tutorial> visible() const;
    [[nodiscard]] QVariantList cardsOf(const std::vector<Tutorial>& tutorials) const;
    [[nodiscard]] QString categoryLabel(const Tutorial& tutorial) const;
    [[nodiscard]] bool isCompleted(const QString& id) const;

    QPointer<TutorialService> m_service;
    QString m_query;
    std::optional<QString> m_selectedCategory;
};

}  // namespace pazuno
