#pragma once
// What the settings hub lists: the sidebar's categories, the wide hub's three cards (with
// the texts a search is matched against) and the narrow hub's cards, each row with its
// route and whether only administrators see it. Texts carry their English and Hausa
// forms; `Words::in` picks one.

#include <QList>
#include <QString>
#include <QStringList>

namespace pazuno::settings {

struct Words {
    QString english;
    QString hausa;
    [[nodiscard]] const QString& in(bool hausaShown) const {
        return hausaShown && !hausa.isEmpty() ? hausa : english;
    }
};

struct Category {
    QString id;
    Words title;
    Words subtitle;
    QString icon;
};

struct NavRow {
    QString id;  // the row's object name on screen
    Words title;
    Words subtitle;
    QString icon;
    QString route;
    bool administratorsOnly = false;
};

struct Card {
    QString id;
    Words title;
    // Lower-case English words a search may hit; the same in every language.
    QString keywords;
    // The titles a search may hit (in the language shown), fixed whatever the role.
    QList<Words> searchedTitles;
    QList<NavRow> rows;
    // The wide hub's categories that show the card ("overview" shows every card).
    QStringList categories;
    bool administratorsOnly = false;
};

[[nodiscard]] const QList<Category>& categories();
[[nodiscard]] const QList<Card>& wideCards();
[[nodiscard]] const QList<Card>& narrowCards();

// The wide hub's cards column: the cards of the effective category that the search lets
// through, each with only the rows the role allows. A card matched by a title whose row
// the role hides still shows its other rows.
[[nodiscard]] QList<Card> visibleWideCards(const QString& selectedCategory, const QString& query,
                                           bool administrator, bool hausaShown);
// The narrow hub's cards for the role (no search, no categories).
[[nodiscard]] QList<Card> visibleNarrowCards(bool administrator);

}  // namespace pazuno::settings
