/*
 * Computes what the help centre shows from the tutorial service, the search text and the chosen
 * category. Every list of tutorials except the learning path starts at visible(), is narrowed by
 * one of the filters and is turned by cardsOf into maps for the screen. The setters change only
 * the query or the category and then emit changed, upon which the lists are read again. The
 * service may be absent, so each path to it tests the pointer first and falls back to an empty or
 * plain result.
 */
#include "features/help/controllers/help_controller.h"

#include "features/help/services/tutorial_service.h"

namespace pazuno {

QString formatTutorialDuration(qint64 seconds) {
    if (seconds < 60) return QStringLiteral("%1 sec").arg(seconds);
    const qint64 minutes = seconds / 60;
    // 125 seconds give 2 minutes and 125 - 120 = 5 left, so "2 min 5 sec"; 3600 gives "60 min".
    const qint64 rest = seconds - 60 * minutes;
    if (rest == 0) return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 min %2 sec").arg(minutes).arg(rest);
}

QString tutorialCategoryIcon(const QString& name) {
    if (name == QLatin1String("inventory")) return QStringLiteral("inventory");
    if (name == QLatin1String("sales")) return QStringLiteral("point_of_sale");
    if (name == QLatin1String("debts")) return QStringLiteral("receipt");
    if (name == QLatin1String("team")) return QStringLiteral("group");
    if (name == QLatin1String("insights")) return QStringLiteral("chart");
    if (name == QLatin1String("settings")) return QStringLiteral("settings");
    return QStringLiteral("help");
}

QVariantMap tutorialCard(const Tutorial& tutorial, const QString& label, bool completed) {
    const QString duration = formatTutorialDuration(tutorial.durationSeconds);
    // Builds one sentence-like text from the card's parts, for example "Add stock. 45 sec.
    // Completed."; the category or step label is not part of it.
    QString accessible = tutorial.title + QStringLiteral(". ") + duration + u'.';
    if (completed) accessible += QStringLiteral(" Completed.");
    // A tutorial without a usable thumbnail gets an empty string, so the key is present on every
    // card.
    return QVariantMap{{QStringLiteral("id"), tutorial.id},
                       {QStringLiteral("title"), tutorial.title},
                       {QStringLiteral("description"), tutorial.description},
                       {QStringLiteral("durationText"), duration},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("completed"), completed},
                       {QStringLiteral("hasVideo"), tutorial.hasVideo()},
                       {QStringLiteral("thumbnail"),
                        tutorial.effectiveThumbnailUrl().value_or(QString())},
                       {QStringLiteral("accessibleLabel"), accessible}};
}

HelpController::HelpController(QObject* parent)
    : QObject(parent), m_service(TutorialService::maybe()) {
    // The service's signal is passed straight on as this controller's own. Without a service, only
    // the setters here emit it.
    if (m_service) connect(m_service, &TutorialService::changed, this, &HelpController::changed);
}

void HelpController::setQuery(const QString& query) {
    // The comparison is exact: the same text emits nothing, while one more blank at the end counts
    // as a change although results() trims it.
    if (m_query == query) return;
    m_query = query;
    emit changed();
}

// Each call asks the service again and returns the list by value, so a caller needing it
// repeatedly should keep its own copy.
std::vector<Tutorial> HelpController::visible() const {
    return m_service ? m_service->visible() : std::vector<Tutorial>{};
}

bool HelpController::hasTutorials() const { return !visible().empty(); }

std::vector<TutorialCategory> HelpController::categories() const {
    std::vector<TutorialCategory> shown;
    if (!m_service) return shown;
    const auto tutorials = visible();
    // Walks the catalogue rather than the tutorials, so the categories keep the catalogue's order
    // and a tutorial whose category is not listed there adds none.
    for (const TutorialCategory& category : m_service->catalog().categories) {
        if (std::any_of(tutorials.begin(), tutorials.end(),
                        [&](const Tutorial& t) { return t.category == category.id; }))
            shown.push_back(category);
    }
    return shown;
}

std::vector<Tutorial> HelpController::popular() const {
    std::vector<Tutorial> shown;
    // The loop holds on to the returned list until it ends, so the references into it stay valid.
    for (const Tutorial& tutorial : visible()) {
        if (tutorial.featured) shown.push_back(tutorial);
    }
    return shown;
}

std::vector<Tutorial> HelpController::inCategory(const QString& id) const {
    std::vector<Tutorial> shown;
    for (const Tutorial& tutorial : visible()) {
        if (tutorial.category == id) shown.push_back(tutorial);
    }
    return shown;
}

bool HelpController::isFiltering() const {
    // A query of blanks alone is no filter, which matches the trimming in results().
    return !m_query.trimmed().isEmpty() || m_selectedCategory.has_value();
}

std::vector<Tutorial> HelpController::results() const {
    const QString needle = m_query.trimmed().toLower();
    std::vector<Tutorial> found;
    for (const Tutorial& tutorial : visible()) {
        // The category and the text must both match. With neither set, nothing is skipped and all
        // visible tutorials are returned.
        if (m_selectedCategory && tutorial.category != *m_selectedCategory) continue;
        if (!needle.isEmpty()) {
            // The needle must occur whole within one field: "add stock" finds "How to add stock"
            // but not "Add new stock", nor a title ending in "add" followed by a description
            // starting with "stock".
            const bool matches =
                tutorial.title.toLower().contains(needle) ||
                tutorial.description.toLower().contains(needle) ||
                std::any_of(tutorial.steps.begin(), tutorial.steps.end(),
                            [&](const QString& step) { return step.toLower().contains(needle); });
            if (!matches) continue;
        }
        found.push_back(tutorial);
    }
    return found;
}

void HelpController::selectCategory(const QString& id) {
    // An unset choice equals no id, not even an empty one, so a first selection is stored. The id
    // is not checked against the catalogue; an unknown one simply leaves results() empty.
    if (m_selectedCategory == id) {
        m_selectedCategory.reset();
    } else {
        m_selectedCategory = id;
    }
    emit changed();
}

void HelpController::clearFilters() {
    m_query.clear();
    m_selectedCategory.reset();
    // Sent once, after both filters are reset, so no reader sees only one of them cleared.
    emit changed();
}

QString HelpController::categoryLabel(const Tutorial& tutorial) const {
    if (m_service) {
        for (const TutorialCategory& category : m_service->catalog().categories) {
            // A category missing from the catalogue is shown by its bare id, from the return
            // below.
            if (category.id == tutorial.category) return category.title;
        }
    }
    return tutorial.category;
}

bool HelpController::isCompleted(const QString& id) const {
    return m_service && m_service->progressOf(id).completedAt.has_value();
}

QVariantList HelpController::cardsOf(const std::vector<Tutorial>& tutorials) const {
    QVariantList cards;
    for (const Tutorial& tutorial : tutorials)
        cards << tutorialCard(tutorial, categoryLabel(tutorial), isCompleted(tutorial.id));
    return cards;
}

QVariantList HelpController::categoryChips() const {
    QVariantList chips;
    for (const TutorialCategory& category : categories()) {
        chips << QVariantMap{{QStringLiteral("id"), category.id},
                             {QStringLiteral("title"), category.title},
                             {QStringLiteral("icon"), tutorialCategoryIcon(category.icon)},
                             {QStringLiteral("selected"), m_selectedCategory == category.id}};
    }
    return chips;
}

QVariantList HelpController::sections() const {
    QVariantList list;
    for (const TutorialCategory& category : categories()) {
        const QVariantList cards = cardsOf(inCategory(category.id));
        // categories() has already dropped those without visible tutorials, so this matters only
        // if the two reads of the service differ.
        if (cards.isEmpty()) continue;
        list << QVariantMap{{QStringLiteral("id"), category.id},
                            {QStringLiteral("title"), category.title},
                            {QStringLiteral("icon"), tutorialCategoryIcon(category.icon)},
                            {QStringLiteral("cards"), cards}};
    }
    return list;
}

QVariantList HelpController::popularCards() const { return cardsOf(popular()); }

QVariantList HelpController::resultCards() const { return cardsOf(results()); }

QVariantList HelpController::pathCards() const {
    QVariantList cards;
    if (!m_service) return cards;
    const auto path = m_service->learningPath();
    // A path of one tutorial is not shown as numbered steps.
    if (path.size() < 2) return cards;
    int step = 0;
    for (const Tutorial& tutorial : path)
        cards << tutorialCard(tutorial, QStringLiteral("Step %1").arg(++step),
                              isCompleted(tutorial.id));
    return cards;
}

QString HelpController::pathProgressText() const {
    if (!m_service) return {};
    const auto path = m_service->learningPath();
    // With 2 of 5 tutorials completed the text starts "2 of 5 watched". The minimum of two that
    // pathCards applies is not applied here, so an empty path reads "0 of 0 watched".
    const auto watched = std::count_if(path.begin(), path.end(),
                                       [&](const Tutorial& t) { return isCompleted(t.id); });
    return QStringLiteral("%1 of %2 watched. Go in any order.").arg(watched).arg(path.size());
}

}  // namespace pazuno
