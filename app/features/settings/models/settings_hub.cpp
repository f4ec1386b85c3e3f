/*
 * Holds the fixed tables of the settings hub and filters copies of them for the screen. Shared
 * titles and rows are constants at the top, and the category and card lists are put together from
 * them on first call and not changed afterwards. The two visible functions walk a card list in
 * order, skip the cards that do not apply and pass the others through forRole, which removes rows
 * from its own copy. Category and search decisions are left to SettingsController's static
 * helpers, so the hub and the controller cannot disagree on them.
 */
#include "features/settings/models/settings_hub.h"

#include "features/settings/controllers/settings_controller.h"

namespace pazuno::settings {

namespace {

// The Hausa texts use letters outside Latin-1, such as ɓ and ƙ, so both forms are read as UTF-8
// and this source must be saved that way.
Words w(const char* english, const char* hausa) {
    return {QString::fromUtf8(english), QString::fromUtf8(hausa)};
}

// Each of these titles names a sidebar category and its wide card, and some also appear in the
// narrow list, so an edit shows in all of those places. The lists below copy these constants on
// their first call; calling them from another source file's static initialiser could copy texts
// that are still empty.
const Words accountTitle = w("Account and security", "Asusu da Tsaro");
const Words businessTitle = w("Business", "Kasuwanci");
const Words preferencesTitle = w("Preferences and support", "Zaɓuɓɓuka da Tallafi");

// The values are positional: id, title, subtitle, icon, route. A row that stops there leaves
// administratorsOnly false and is shown to every role.
const NavRow editProfile{QStringLiteral("rowEditProfile"), w("Edit profile", "Gyara Bayanai"),
                         w("Your name, phone number and photo", "Sunanka, lambar waya da hoto"),
                         QStringLiteral("edit"), QStringLiteral("/settings/edit-profile")};
const NavRow changePassword{
    QStringLiteral("rowChangePassword"), w("Change password", "Canza Kalmar Sirri"),
    w("Choose a new sign-in password", "Zaɓi sabuwar kalmar sirri ta shiga"),
    QStringLiteral("lock"), QStringLiteral("/settings/change-password")};
const NavRow allAccountSettings{QStringLiteral("rowAccountSettings"),
                                w("All account settings", "Dukan saitunan asusu"),
                                w("Two-factor, trusted devices and account deletion",
                                  "Matakai biyu, na'urori amintattu da goge asusu"),
                                QStringLiteral("security"), QStringLiteral("/settings/account")};
// The closing true hides the row from non-administrators, but its title stays among the account
// card's searched titles. Typing "members" in English still brings such a user that card, without
// this row.
const NavRow teamMembers{QStringLiteral("rowTeam"),
                         w("Team members", "Ma'aikata"),
                         w("Invite salespeople and set what they can do",
                           "Gayyaci masu sayarwa ka tsara abin da za su iya yi"),
                         QStringLiteral("group"),
                         QStringLiteral("/team"),
                         true};
// Used by both the wide and the narrow account card, so an edit here changes both.
const NavRow myBusinesses{QStringLiteral("rowBusinesses"), w("My businesses", "Shagunana"),
                          w("Switch shop or add a new one", "Sauya shago ko ƙara sabo"),
                          QStringLiteral("store"), QStringLiteral("/business/workspaces")};
// The narrow list has its own row with this id and title but another subtitle and icon. That one
// carries no flag, because the card around it is restricted as a whole.
const NavRow analytics{QStringLiteral("rowAnalytics"),
                       w("Business analytics", "Nazarin kasuwanci"),
                       w("Sales trends and profit", "Alƙaluman kuɗin shiga, bayanan riba"),
                       QStringLiteral("insights"),
                       QStringLiteral("/business/analytics"),
                       true};
// This row has no role flag, so the wide business card keeps one row for a non-administrator after
// analytics is removed.
const NavRow referrals{
    QStringLiteral("rowReferrals"), w("Referrals", "Shirin Gayyata"),
    w("Share your referral code and earn rewards", "Raba lambar gayyata ku sami lada"),
    QStringLiteral("gift"), QStringLiteral("/business/referrals")};
const NavRow appPreferences{QStringLiteral("rowPreferences"),
                            w("App preferences", "Zaɓuɓɓukan manhaja"),
                            w("Theme, WhatsApp and support", "Kamanni, WhatsApp da tallafi"),
                            QStringLiteral("tune"), QStringLiteral("/settings/preferences")};
const NavRow notifications{QStringLiteral("rowNotifications"), w("Notifications", "Sanarwa"),
                           w("Choose which alerts you get", "Zaɓi sanarwar da kake so"),
                           QStringLiteral("bell"), QStringLiteral("/notifications/settings")};

}  // namespace

// Ids and order must follow SettingsController::categoryIds(). A category added only here could be
// selected, yet the hub would go on showing the overview cards.
const QList<Category>& categories() {
    static const QList<Category> all{
        {QStringLiteral("overview"), w("Overview", "Taƙaitawa"),
         w("Everything in one place", "Komai a wuri ɗaya"), QStringLiteral("dashboard")},
        {QStringLiteral("account"), accountTitle,
         w("Profile, password and team", "Bayanai, kalmar sirri da izinin ma'aikata"),
         QStringLiteral("person")},
        {QStringLiteral("operations"), businessTitle,
         w("Analytics and referrals", "Nazari, bayanai da gayyata"), QStringLiteral("chart")},
        {QStringLiteral("preferences"), preferencesTitle,
         w("Theme, alerts and WhatsApp", "Jigo, sanarwa da teburin WhatsApp"),
         QStringLiteral("tune")},
    };
    return all;
}

// Each card names "overview" beside its own category; one that left it out would be missing from
// the opening view. The keywords are one text searched for the whole query, so "dark light" finds
// the preferences card while "light dark" does not.
const QList<Card>& wideCards() {
    static const QList<Card> all{
        {QStringLiteral("accountCard"),
         accountTitle,
         QStringLiteral("account & security profile password edit team permissions"),
         {accountTitle, editProfile.title, changePassword.title, teamMembers.title,
          myBusinesses.title},
         {editProfile, changePassword, allAccountSettings, teamMembers, myBusinesses},
         {QStringLiteral("overview"), QStringLiteral("account")}},
        {QStringLiteral("operationsCard"),
         businessTitle,
         QStringLiteral("business operations analytics revenue profit trends referrals"),
         {businessTitle, analytics.title, referrals.title},
         {analytics, referrals},
         {QStringLiteral("overview"), QStringLiteral("operations")}},
        {QStringLiteral("preferencesCard"),
         preferencesTitle,
         QStringLiteral(
             "app preferences theme appearance dark light notifications support whatsapp"),
         {preferencesTitle, appPreferences.title, notifications.title},
         {appPreferences, notifications},
         {QStringLiteral("overview"), QStringLiteral("preferences")}},
    };
    return all;
}

// The narrow hub has no search and no categories, so keywords, searched titles and categories stay
// empty. Their empty braces must remain, since the values are positional and the rows and the
// final flag would otherwise land in the wrong members.
const QList<Card>& narrowCards() {
    // The narrow "Referrals" row is English in both languages.
    static const Words referralsTitle = w("Referrals", "");
    // The empty Hausa form makes Words::in return the English text even when Hausa is shown.
    static const Words referralsSubtitle = w("Share your referral code and earn rewards", "");
    static const QList<Card> all{
        {QStringLiteral("accountCard"),
         w("Account", "Asusu"),
         {},
         {},
         {{QStringLiteral("rowAccountSettings"), accountTitle,
           w("Profile, password, two-factor and team",
             "Bayanai, kalmar sirri, matakai biyu da ma'aikata"),
           QStringLiteral("person"), QStringLiteral("/settings/account")},
          myBusinesses},
         {}},
        {QStringLiteral("operationsCard"),
         businessTitle,
         {},
         {},
         {{QStringLiteral("rowAnalytics"), analytics.title,
           w("Sales trends, profit and referrals", "Yanayin sayarwa, riba da gayyata"),
           QStringLiteral("chart"), QStringLiteral("/business/analytics")},
          {QStringLiteral("rowReferrals"), referralsTitle, referralsSubtitle,
           QStringLiteral("gift"), QStringLiteral("/business/referrals")}},
         {},
         true},
        {QStringLiteral("helpCard"),
         w("Help and app", "Taimako da manhaja"),
         {},
         {},
         {{QStringLiteral("rowHelp"), w("Help and tutorials", "Taimako da Koyarwa"),
           w("Short guides for everyday tasks", "Gajerun jagorori na ayyukan yau da kullum"),
           QStringLiteral("play"), QStringLiteral("/help")},
          {QStringLiteral("rowPreferences"),
           w("App preferences and support", "Zaɓuɓɓukan Manhaja da Tallafi"),
           w("Theme, alerts, WhatsApp and support", "Jigo, sanarwa, WhatsApp da teburin tallafi"),
           QStringLiteral("tune"), QStringLiteral("/settings/preferences")}},
         {}},
    };
    return all;
}

namespace {

// The card is taken by value, so removing rows leaves the shared static list whole for the next
// caller, who may have another role. The card itself is returned even if no row is left.
Card forRole(Card card, bool administrator) {
    if (!administrator) {
        // The remaining rows keep their order: for a non-administrator the wide account card goes
        // from five rows to four, losing only the team row.
        card.rows.removeIf([](const NavRow& row) { return row.administratorsOnly; });
    }
    return card;
}

}  // namespace

QList<Card> visibleWideCards(const QString& selectedCategory, const QString& query,
                             bool administrator, bool hausaShown) {
    // The selection is empty when the hub opens; used directly it would match no card's categories
    // and the column would be blank.
    const QString category = SettingsController::effectiveCategoryOf(selectedCategory);
    QList<Card> shown;
    for (const Card& card : wideCards()) {
        // The category is tested before the search, so a query never reaches outside it: "profit"
        // finds the business card under "overview" but nothing under "account".
        if (!card.categories.contains(category)) continue;
        QStringList titles;
        // Only the language on screen is searched: "gyara" finds the account card through "Gyara
        // Bayanai" when Hausa is shown, and nothing when English is. English keywords work in
        // both.
        for (const Words& title : card.searchedTitles) titles << title.in(hausaShown);
        // The match uses the card's full title list, before forRole removes anything, so the role
        // changes the rows of a found card and not whether it is found.
        if (!SettingsController::matchesSearch(query, card.keywords, titles)) continue;
        shown << forRole(card, administrator);
    }
    return shown;
}

QList<Card> visibleNarrowCards(bool administrator) {
    QList<Card> shown;
    for (const Card& card : narrowCards()) {
        // The business card is dropped here as a whole. Its rows carry no flag of their own, so
        // forRole alone would leave them visible to a non-administrator, who gets the account and
        // help cards.
        if (card.administratorsOnly && !administrator) continue;
        shown << forRole(card, administrator);
    }
    return shown;
}

}  // namespace pazuno::settings
