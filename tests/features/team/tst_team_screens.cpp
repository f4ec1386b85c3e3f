// The team screens on screen over the fake API server: the wide table with its counts,
// filter and detail; the narrow cards that open a member's page; the empty, error and
// loading states; the removal confirmations; the member's own page; and the add dialog
// driven with the keyboard, whose typed password does not outlive it.

#include <QQuickItem>
#include <QtTest>
#include <algorithm>

#include "core/routing/app_router.h"
#include "core/routing/auth_guard.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/elided_figures.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/squashed_layouts.h"
#include "core/widgets/quick_page.h"
#include "core/widgets/scroll_fold.h"
#include "features/team/views/team_screens_module.h"
#include "team_fixture.h"
#include "support/signed_in_guard.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::team;

namespace {

}  // namespace

// The team page and a member's own page, at the window's smallest and opening sizes.
static void teamAndMemberAtTheWindowsSizes() {
    QTest::addColumn<QByteArray>("screen");
    QTest::addColumn<QSize>("window");
    for (const QSize size : {QSize(1024, 640), QSize(1280, 720)}) {
        QTest::addRow("team %dx%d", size.width(), size.height())
            << QByteArray("TeamScreen") << size;
        QTest::addRow("member %dx%d", size.width(), size.height())
            << QByteArray(
                   "TeamMemberDetailScreen { anchors.fill: parent; route: ({params: {id: 'u2'}}) }")
            << size;
    }
}

class TestTeamScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TeamFixture> f;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<QuickPage> page;

    void start(const QByteArray& screen, int width = 1280, int height = 900) {
        f->signIn();
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        // A bare type name fills the page; a whole element brings its own layout.
        const QByteArray element =
            screen.contains('{') ? screen : screen + " { anchors.fill: parent }";
        const QString error = page->show(
            "import QtQuick\nimport Pazuno.Team\nItem { " + element + " }", QSize(width, height));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) {
        return page->find(name, under);
    }
    QString textOf(const QString& name, QQuickItem* under = nullptr) {
        auto* item = find(name, under);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    TeamController& team() { return registry().find<TeamController>(); }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        TeamScreensModule::registerTypes();
    }
    void init() {
        f = std::make_unique<TeamFixture>();
        AppRouter::Options options;
        options.guard = std::make_shared<SignedInAs>(QStringLiteral("admin"));
        router = std::make_unique<AppRouter>(options);
        AppRouter::setCurrent(router.get());
        page = std::make_unique<QuickPage>();
        takeQmlWarnings();
    }
    void cleanup() {
        page.reset();
        AppRouter::setCurrent(nullptr);
        router.reset();
        f.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void theWideTableCountsAndSelects() {
        start("TeamScreen");
        QTRY_VERIFY(find("teamRow_u2"));
        QCOMPARE(textOf("metricCount", find("metricMembers")), QStringLiteral("6"));
        QCOMPARE(textOf("metricCount", find("metricActive")), QStringLiteral("5"));
        QCOMPARE(textOf("metricCount", find("metricSalespeople")), QStringLiteral("1"));
        // The signed-in owner's own row has no remove button; every other row has one.
        QTRY_VERIFY(find("editMemberButton", find("teamRow_u1")));
        QVERIFY(!find("removeMemberButton", find("teamRow_u1")));
        QVERIFY(find("removeMemberButton", find("teamRow_u5")));
        QCOMPARE(find("rolePill", find("teamRow_u3"))->property("label").toString(),
                 QStringLiteral("Salesperson"));
        // No "Shared" pill in the table.
        QVERIFY(!find("sharedPill", find("teamRow_u4")));

        // The first member is selected on arrival; a click selects another. Nothing may
        // be selected yet while the table builds.
        const auto selectedUid = [this] {
            const auto& selected = team().selectedMember();
            return selected ? selected->uid : std::optional<QString>();
        };
        QTRY_COMPARE(selectedUid(), std::optional<QString>(QStringLiteral("u1")));
        page->click(find("memberName", find("teamRow_u2")));
        QTRY_COMPARE(selectedUid(), std::optional<QString>(QStringLiteral("u2")));
        QTRY_COMPARE(textOf("statValue", find("salesCountCard")), QStringLiteral("2"));
        QVERIFY(find("transferButton"));
        QCOMPARE(textOf("infoValue", find("emailRow")), QStringLiteral("ada@shop.ng"));
        QCOMPARE(textOf("infoValue", find("joinedRow")), QStringLiteral("5 Jan 2026"));
    }

    // At the window's widths every row gets the widths its columns ask, a name or an
    // e-mail too long for its column ends in an ellipsis inside it rather than being cut,
    // and the five access squares stay inside their column. From the window's own 1024
    // up, names and e-mails of the usual length (the demo shop's) show whole.
    void theTableRowsGetTheirColumns_data() {
        QTest::addColumn<int>("width");
        for (const int width : {1440, 1280, 1024, 800}) QTest::addRow("%d", width) << width;
    }
    void theTableRowsGetTheirColumns() {
        QFETCH(int, width);
        const QStringList usualLength{QStringLiteral("u7"), QStringLiteral("u8"),
                                      QStringLiteral("u9")};
        f->members.push_back(json::parse(
            R"({"uid":"u7","email":"admin@demo.pazuno.test","firstName":"Tolu","lastName":"Adebayo","role":"admin"})"));
        f->members.push_back(json::parse(
            R"({"uid":"u8","email":"manager@demo.pazuno.test","firstName":"Chinedu","lastName":"Okafor","role":"manager"})"));
        f->members.push_back(json::parse(
            R"({"uid":"u9","email":"sales@demo.pazuno.test","firstName":"Amina","lastName":"Bello","role":"salesperson","isActive":false})"));
        f->members.push_back(json::parse(
            R"({"uid":"u10","email":"oluwaseun.adebayo-williams.accounts@example-trading.com.ng","firstName":"Oluwaseunfunmi","lastName":"Adebayo-Williamson","role":"manager"})"));
        start("TeamScreen", width);
        QTRY_VERIFY(find("teamRow_u6"));
        QVERIFY(page->settle());
        const QStringList squashed = squashedLayouts(page->window()->contentItem());
        QVERIFY2(squashed.isEmpty(), qPrintable(squashed.join('\n')));
        for (int n = 1; n <= 10; ++n) {
            const QString uid = QStringLiteral("u%1").arg(n);
            QQuickItem* row = find(QStringLiteral("teamRow_") + uid);
            if (!row) {
                // Rows below the view are made as it scrolls to them.
                QMetaObject::invokeMethod(find("teamTable"), "positionViewAtIndex",
                                          Q_ARG(int, n - 1), Q_ARG(int, 4 /* Contain */));
                QTRY_VERIFY(row = find(QStringLiteral("teamRow_") + uid));
                QVERIFY(page->settle());
            }
            const qreal roleLeft = find("rolePill", row)->mapToScene(QPointF(0, 0)).x();
            QVERIFY(find("memberName", row));
            for (const char* name : {"memberName", "memberEmail"}) {
                QQuickItem* text = find(name, row);
                if (!text) continue;  // a member without an e-mail shows none
                const qreal right = text->mapToScene(QPointF(text->width(), 0)).x();
                QVERIFY2(right <= roleLeft, qPrintable(QStringLiteral("%1 of %2 ends at %3, past %4")
                                                           .arg(name, uid).arg(right).arg(roleLeft)));
                const bool fits = text->implicitWidth() <= text->width() + 0.5;
                QVERIFY2(fits || text->property("truncated").toBool(),
                         qPrintable(QStringLiteral("%1 of %2 is cut").arg(name, uid)));
                if (width >= 1024 && usualLength.contains(uid))
                    QVERIFY2(fits && !text->property("truncated").toBool(),
                             qPrintable(QStringLiteral("%1 of %2 needs %3, has %4")
                                            .arg(name, uid)
                                            .arg(text->implicitWidth())
                                            .arg(text->width())));
            }
            // The five access squares lie inside their column, before the actions; the
            // pills end before it.
            QQuickItem* access = find("accessIcons", row);
            QVERIFY(access);
            const qreal accessLeft = access->mapToScene(QPointF(0, 0)).x();
            for (const char* pill : {"rolePill", "statusPill"}) {
                QQuickItem* item = find(pill, row);
                QVERIFY2(item, pill);
                const qreal right = item->mapToScene(QPointF(item->width(), 0)).x();
                QVERIFY2(right <= accessLeft,
                         qPrintable(QStringLiteral("%1 of %2 ends at %3, past %4")
                                        .arg(pill, uid)
                                        .arg(right)
                                        .arg(accessLeft)));
            }
            const QList<QQuickItem*> squares = access->childItems();
            int shownSquares = 0;
            for (QQuickItem* square : squares) {
                if (!square->inherits("QQuickRectangle")) continue;
                ++shownSquares;
                const qreal right = square->mapToScene(QPointF(square->width(), 0)).x();
                const qreal columnRight = access->mapToScene(QPointF(access->width(), 0)).x();
                QVERIFY2(right <= columnRight + 0.5,
                         qPrintable(QStringLiteral("an access square of %1 ends at %2, past %3")
                                        .arg(uid)
                                        .arg(right)
                                        .arg(columnRight)));
                QVERIFY2(square->height() >= 18, qPrintable(uid));
            }
            QCOMPARE(shownSquares, 5);
        }
    }

    void aSearchThatMatchesNobody() {
        start("TeamScreen");
        QTRY_VERIFY(find("teamRow_u2"));
        team().setSearchQuery(QStringLiteral("zzz"));
        QTRY_VERIFY(find("teamEmpty"));
        QCOMPARE(textOf("emptyTitle", find("teamEmpty")), QStringLiteral("No matching team members"));
        QCOMPARE(textOf("metricCount", find("metricMembers")), QStringLiteral("6"));
    }

    void aFailedLoadOffersTryAgain_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void aFailedLoadOffersTryAgain() {
        QFETCH(int, width);
        f->server.setFault("/team", Fault{.status = 500, .body = "{}", .times = 1});
        start("TeamScreen", width);
        QTRY_VERIFY(find("teamError"));
        QCOMPARE(textOf("emptyTitle", find("teamError")), QStringLiteral("Could not load your team"));
        QVERIFY(page->texts().contains(
            QStringLiteral("Could not load your team. Check your connection and try again.")));
        // No counts of a list that did not load (they would read 0).
        QVERIFY(!find("metricMembers"));
        QVERIFY(!find("metricActive"));
        QVERIFY(page->clickWhenShown("emptyAction"));
        QTRY_VERIFY(find(width >= 720 ? "teamRow_u2" : "teamCard_u2"));
        if (width >= 720)
            QTRY_COMPARE(textOf("metricCount", find("metricMembers")), QStringLiteral("6"));
    }

    // While the list loads its counts are not known: each shows "—", never a 0.
    void theCountsWaitForTheList() {
        f->server.setFault("/team", Fault{.hang = true});
        start("TeamScreen");
        QTRY_VERIFY(find("metricMembers"));
        QVERIFY(team().isLoading());
        for (const char* metric :
             {"metricMembers", "metricActive", "metricManagers", "metricSalespeople"})
            QCOMPARE(textOf("metricCount", find(QString::fromLatin1(metric))),
                     QStringLiteral("\u2014"));
    }

    void anEmptyTeam() {
        f->members = Json::array();
        start("TeamScreen", 480);
        QTRY_VERIFY(find("teamEmpty"));
        QCOMPARE(textOf("emptyTitle", find("teamEmpty")), QStringLiteral("No team members yet"));
    }

    void theNarrowCardsOpenTheMembersPage() {
        start("TeamScreen", 480);
        QTRY_VERIFY(find("teamCard_u4"));
        QVERIFY(find("sharedPill", find("teamCard_u4")));
        QVERIFY(!find("sharedPill", find("teamCard_u2")));
        // The phone first, else the e-mail, else nothing under the name.
        QCOMPARE(textOf("memberContact", find("teamCard_u2")), QStringLiteral("08031234567"));
        QCOMPARE(textOf("memberContact", find("teamCard_u4")), QStringLiteral("kemi@other.ng"));
        page->click(find("teamCard_u2"));
        QTRY_COMPARE(router->location(), QStringLiteral("/team/u2"));
        const auto handed = AppRouter::extraAs<TeamMember>(router->top()->extra);
        QVERIFY(handed);
        QCOMPARE(handed->fullName(), QStringLiteral("Ada Obi"));
    }

    void theSearchSurvivesTheSwapBetweenForms() {
        start("TeamScreen", 480);
        QTRY_VERIFY(find("teamCard_u2"));
        page->click(page->inputOf("teamSearchField"));
        page->type(QStringLiteral("ada"));
        QCOMPARE(team().searchQuery(), QStringLiteral("ada"));
        page->resize(QSize(1280, 900));
        QTRY_VERIFY(find("desktopTeamScreen"));
        QCOMPARE(page->inputOf("teamSearchField")->property("text").toString(),
                 QStringLiteral("ada"));
        QTRY_VERIFY(find("teamRow_u2"));
        QVERIFY(!find("teamRow_u3"));
    }

    // The table's removal: a shared member loses access to this shop, anyone else is
    // removed.
    void removingFromTheTable_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("path");
        QTest::newRow("shared") << "u4"
                                << "Remove Kemi Ade (manager) from your team? They will lose access straight away."
                                << "/team/memberships/u4";
        QTest::newRow("home") << "u5"
                              << "Remove Femi Lawal (shop owner) from your team? They will lose access straight away."
                              << "/team/u5";
    }
    void removingFromTheTable() {
        QFETCH(QString, uid);
        QFETCH(QString, message);
        QFETCH(QString, path);
        f->server.route("DELETE", "/team/{uid}", FakeResponse::ok(Json::object()));
        f->server.route("DELETE", "/team/memberships/{uid}", FakeResponse::ok(Json::object()));
        start("TeamScreen");
        QTRY_VERIFY(find("teamRow_" + uid));
        page->click(find("removeMemberButton", find("teamRow_" + uid)));
        QTRY_COMPARE(textOf("dialogTitle"), QStringLiteral("Remove team member"));
        QCOMPARE(textOf("dialogMessage"), message);
        page->click(find("dialogConfirm"));
        QTRY_COMPARE(f->server.count("DELETE", path), 1);
    }

    void theMembersOwnPage_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("canRemove");
        QTest::addColumn<bool>("canTransfer");
        QTest::addColumn<bool>("shared");
        QTest::newRow("own entry") << "u1" << false << false << false;
        QTest::newRow("inactive shared manager") << "u4" << true << false << true;
        QTest::newRow("manager") << "u2" << true << true << false;
    }
    void theMembersOwnPage() {
        QFETCH(QString, uid);
        QFETCH(bool, canRemove);
        QFETCH(bool, canTransfer);
        QFETCH(bool, shared);
        start("TeamMemberDetailScreen { anchors.fill: parent; route: ({params: {id: '" + uid.toUtf8() +
              "'}}) }");
        QTRY_VERIFY(find("teamMemberDetail"));
        QVERIFY(find("barEditButton"));
        QCOMPARE(find("barRemoveButton") != nullptr, canRemove);
        QCOMPARE(find("transferButton") != nullptr, canTransfer);
        QCOMPARE(find("sharedPill") != nullptr, shared);
        QCOMPARE(find("accessRow") != nullptr, shared);
        QTRY_VERIFY(find("activityFigures"));
    }

    // The five access cards fill each row before the next begins, at most 280 wide, and
    // stay within their grid, at the window's widths and on a phone.
    void theAccessCardsFillTheirRows_data() {
        QTest::addColumn<int>("width");
        for (const int width : {1440, 1280, 1024, 800, 480}) QTest::addRow("%d", width) << width;
    }
    void theAccessCardsFillTheirRows() {
        QFETCH(int, width);
        start("TeamMemberDetailScreen { anchors.fill: parent; route: ({params: {id: 'u2'}}) }",
              width);
        QTRY_VERIFY(find("accessGrid"));
        QVERIFY(page->settle());
        QQuickItem* grid = find("accessGrid");
        QList<QQuickItem*> cards;
        for (QQuickItem* child : grid->childItems())
            if (child->width() > 0 && child->isVisible()) cards << child;
        QCOMPARE(cards.size(), 5);
        for (int i = 0; i < cards.size(); ++i) {
            const QQuickItem* card = cards[i];
            QVERIFY2(card->width() <= 280.5, qPrintable(QString::number(card->width())));
            QVERIFY2(card->x() >= 0 && card->x() + card->width() <= grid->width() + 0.5,
                     qPrintable(QStringLiteral("card %1 at %2, %3 wide, in %4")
                                    .arg(i)
                                    .arg(card->x())
                                    .arg(card->width())
                                    .arg(grid->width())));
            if (i == 0 || card->y() == cards[i - 1]->y()) continue;
            // A new row: the one before had no room left for this card.
            const qreal roomLeft = grid->width() - (cards[i - 1]->x() + cards[i - 1]->width() + 10);
            QVERIFY2(roomLeft < card->width() - 0.5,
                     qPrintable(QStringLiteral("card %1 wrapped with %2 left in the row above")
                                    .arg(i)
                                    .arg(roomLeft)));
        }
    }

    // A member's sales total of the shop's extremes (₦1,012,515,799.99) shows whole on its
    // figure card, in the member's detail beside the table and on the member's own page, at
    // the window's own sizes (the page fills the window): drawn smaller where the card is
    // narrow, down to its readable size, then on two lines; never elided nor cut. A
    // teammate's long e-mail makes the table take more than its share, so the detail beside
    // it is narrower (at 1024, its narrowest).
    void theSalesTotalShowsWhole_data() { teamAndMemberAtTheWindowsSizes(); }
    void theSalesTotalShowsWhole() {
        QFETCH(QByteArray, screen);
        QFETCH(QSize, window);
        f->server.route("GET", "/team/{uid}/activity", [](const RecordedRequest&) {
            return FakeResponse::ok(
                Json::array({Json{{"id", "s1"}, {"type", "sale"}, {"totalAmount", 1012499999.99}},
                             Json{{"id", "s2"}, {"type", "sale"}, {"totalAmount", 15800}}}));
        });
        f->members.push_back(json::parse(
            R"({"uid":"u10","email":"oluwaseun.adebayo-williams.accounts@example-trading.com.ng","firstName":"Oluwaseunfunmi","lastName":"Adebayo-Williamson","role":"manager"})"));
        start(screen, window.width(), window.height());
        // The figure as read (where it takes two lines, it breaks after a group of digits).
        QTRY_COMPARE(textOf("statValue", find("salesTotalCard")).remove(QChar(0x200B)),
                     QStringLiteral("₦1,012,515,799.99"));
        QVERIFY(page->settle());
        QQuickItem* card = find("salesTotalCard");
        if (screen == "TeamScreen") {
            // The member's detail stands beside the table, narrower than its share.
            QQuickItem* detail = find("memberDetailArea");
            QVERIFY(detail);
            QVERIFY(card->mapToScene(QPointF(0, 0)).x() >= detail->mapToScene(QPointF(0, 0)).x());
            const qreal narrowest = find("desktopTeamScreen")->property("detailMinimum").toReal();
            QVERIFY2(detail->width() < (window.width() - 1) * 5.0 / 11,
                     qPrintable(QString::number(detail->width())));
            if (window.width() == 1024) QCOMPARE(detail->width(), narrowest);
        }
        QQuickItem* value = find("statValue", card);
        QVERIFY2(!value->property("truncated").toBool() &&
                     value->property("contentWidth").toReal() <= value->width() + 0.5,
                 qPrintable(QStringLiteral("drawn %1 wide in %2, %3 needed at full size")
                                .arg(value->property("contentWidth").toReal())
                                .arg(value->width())
                                .arg(value->implicitWidth())));
        const QStringList cut = elidedFigures(page->window()->contentItem()) +
                                clippedFigures(page->window()->contentItem()) +
                                shrunkFigures(page->window()->contentItem());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // A member's latest records of the shop's extremes (₦10,450,000,000.00 for a sale of a
    // long-named lot, with its date and time) show whole at the window's own sizes, on the
    // member's own page and in the detail beside the table, once scrolled to: every amount
    // whole and drawn at a readable size, the time on its one line, only the title giving
    // way (it elides).
    void theLatestRecordsShowWhole_data() { teamAndMemberAtTheWindowsSizes(); }
    void theLatestRecordsShowWhole() {
        QFETCH(QByteArray, screen);
        QFETCH(QSize, window);
        f->server.route("GET", "/team/{uid}/activity", [](const RecordedRequest&) {
            return FakeResponse::ok(Json::array(
                {Json{{"id", "s1"},
                      {"type", "sale"},
                      {"totalAmount", 10450000000.0},
                      {"createdAt", "2026-12-17T19:45:00.000Z"},
                      {"items", Json::array({Json{{"productName",
                                                   "Agro-Allied Warehouse Lot: 40ft Container of "
                                                   "Rice, Sugar, Flour & Vegetable Oils"}}})}},
                 Json{{"id", "s2"},
                      {"type", "sale"},
                      {"totalAmount", 15800},
                      {"createdAt", "2026-12-17T08:05:00.000Z"}}}));
        });
        start(screen, window.width(), window.height());
        QTRY_VERIFY(find("activityAmount"));
        QVERIFY(page->settle());
        for (int pass = 0; pass < 2; ++pass) {
            for (QQuickItem* area : overflowingAreas(page->window()->contentItem()))
                scrollToEnd(area);
            QVERIFY(page->settle());
        }
        QStringList amounts;
        QStringList wrong;
        QList<QQuickItem*> pending{page->window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            pending.append(item->childItems());
            if (!item->isVisible()) continue;
            if (item->objectName() == QLatin1String("activityAmount")) {
                amounts << item->property("text").toString();
                if (!wholeInView(item)) wrong << item->property("text").toString() + " not in view";
            }
            if (item->objectName() == QLatin1String("activityTime") &&
                (item->property("truncated").toBool() || item->property("lineCount").toInt() != 1))
                wrong << item->property("text").toString() + " not whole on one line";
        }
        QVERIFY2(std::any_of(amounts.cbegin(), amounts.cend(),
                             [](const QString& t) { return t.startsWith(QStringLiteral("₦10,450,")); }),
                 qPrintable(amounts.join(", ")));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        const QStringList figures = elidedFigures(page->window()->contentItem()) +
                                    clippedFigures(page->window()->contentItem()) +
                                    shrunkFigures(page->window()->contentItem());
        QVERIFY2(figures.isEmpty(), qPrintable(figures.join(QLatin1Char('\n'))));
    }

    // Activity that failed to load says so (not "No activity yet") and loads again from
    // its action.
    void failedActivityOffersTryAgain() {
        f->server.setFault("/team/u2/activity", Fault{.status = 500, .body = "{}", .times = 1});
        start("TeamMemberDetailScreen { anchors.fill: parent; route: ({params: {id: 'u2'}}) }");
        QTRY_VERIFY(find("noActivity"));
        QTRY_COMPARE(textOf("emptyTitle", find("noActivity")),
                     QStringLiteral("Could not load their activity"));
        // The fallback text only says the title again: it is not shown under it.
        QVERIFY(!page->texts().contains(
            QStringLiteral("Could not load their activity. Try again.")));
        // The state is as tall as what it shows: its action is whole, not cut at its edge.
        QVERIFY(page->settle());
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QTRY_VERIFY(find("emptyAction"));
        QVERIFY2(sceneRect(find("noActivity")).contains(sceneRect(find("emptyAction"))),
                 "Try again runs past its empty state");
        QVERIFY(page->clickWhenShown("emptyAction"));
        QTRY_VERIFY(find("activityFigures"));
        QCOMPARE(f->server.count("GET", "/team/u2/activity"), 2);
    }

    void aMemberNobodyHasIsNotFound() {
        f->server.setFault("/team/u99", Fault{.status = 404, .body = "{}"});
        f->server.setFault("/team", Fault{.delayMs = 400});
        start("TeamMemberDetailScreen { anchors.fill: parent; route: ({params: {id: 'u99'}}) }");
        QTRY_VERIFY(find("memberLoading"));
        QTRY_VERIFY(find("memberNotFound"));
        QCOMPARE(f->server.count("GET", "/team/u99"), 1);
        // Opened from a link, with no page before it: "Back to team" is the way out.
        QVERIFY(!router->canPop());
        QVERIFY(page->tabTo(QStringLiteral("emptyAction")));
        page->key(Qt::Key_Space);
        QTRY_COMPARE(router->location(), QStringLiteral("/team"));
    }

    // An administrator adds a staff member at the keyboard: the fields in order, Enter
    // moves on, and the dialog closes once the member was added.
    void addingAMemberWithTheKeyboard() {
        f->server.route("POST", "/team", FakeResponse::ok(Json{{"uid", "u9"}}));
        start("TeamScreen");
        QTRY_VERIFY(find("teamRow_u2"));
        page->click(find("addMemberButton"));
        QTRY_VERIFY(find("addMemberDialog"));
        QTRY_VERIFY(page->inputOf("firstNameField")->hasActiveFocus());
        page->type(QStringLiteral("Bola"));
        page->key(Qt::Key_Return);
        page->type(QStringLiteral("Ade"));
        page->key(Qt::Key_Return);
        page->type(QStringLiteral("bola@shop.ng"));
        page->key(Qt::Key_Return);
        page->type(QStringLiteral("08031112222"));
        page->key(Qt::Key_Return);
        page->type(QStringLiteral("Start-123"));
        page->click(find("saveButton"));
        QTRY_VERIFY(!find("addMemberDialog"));
        const Json sent = f->server.requests("POST", "/team").first().json();
        QCOMPARE(sent, json::parse(R"({"firstName":"Bola","lastName":"Ade","email":"bola@shop.ng","role":"salesperson","phone":"08031112222","password":"Start-123"})"));
        QCOMPARE(f->toastTitles(), QStringList{"Team member added."});
        QVERIFY(!registry().isPrepared<AddMemberDialogController>());
    }

    void aFailedAddKeepsTheDialogAndClosingForgetsThePassword() {
        f->server.route("POST", "/team", FakeResponse::error(500, "down"));
        start("TeamScreen");
        QTRY_VERIFY(find("teamRow_u2"));
        page->click(find("addMemberButton"));
        QTRY_VERIFY(find("addMemberDialog"));
        for (const auto& [field, value] :
             {std::pair{"firstNameField", "Bola"}, std::pair{"lastNameField", "Ade"},
              std::pair{"emailField", "bola@shop.ng"}, std::pair{"passwordField", "Start-123"}}) {
            page->click(page->inputOf(field));
            page->type(QString::fromLatin1(value));
        }
        page->click(find("saveButton"));
        QTRY_COMPARE(f->toastTitles(), QStringList{"Could not add this team member. Try again."});
        QVERIFY(find("addMemberDialog"));
        QCOMPARE(page->inputOf("passwordField")->property("text").toString(), QStringLiteral("Start-123"));
        page->click(find("closeButton"));
        QTRY_VERIFY(!find("addMemberDialog"));
        QVERIFY(!registry().isPrepared<AddMemberDialogController>());
        // The keyboard is back where it was before the dialog opened.
        QTRY_VERIFY(find("addMemberButton")->hasActiveFocus());
        page->click(find("addMemberButton"));
        QTRY_VERIFY(find("addMemberDialog"));
        QVERIFY(page->inputOf("passwordField")->property("text").toString().isEmpty());
        QVERIFY(registry().find<AddMemberDialogController>().password().isEmpty());
    }

    // On a short window the dialog scrolls: the role, reached by Enter from the last field,
    // is scrolled into view as it takes the keyboard.
    void theRoleComesIntoViewWhenReached() {
        start("TeamScreen");
        page->resize(QSize(1280, 520));
        QTRY_VERIFY(find("teamRow_u2"));
        page->click(find("addMemberButton"));
        QTRY_VERIFY(find("addMemberDialog"));
        QTRY_VERIFY(page->inputOf("firstNameField")->hasActiveFocus());
        for (const char* value : {"Bola", "Ade", "bola@shop.ng", "08031112222", "Start-123"}) {
            page->type(QString::fromLatin1(value));
            page->key(Qt::Key_Return);
        }
        QQuickItem* role = find("roleDropdown");
        QTRY_VERIFY(role->hasActiveFocus());
        QTRY_VERIFY(shownInItsFlickable(role));
    }

    // On a short window the dialog's fields run past it: the kit's bar shows it, in the
    // dialog's right padding beside the fields.
    void aShortWindowShowsTheDialogsScrollBar() {
        start("TeamScreen");
        page->resize(QSize(1024, 520));
        QTRY_VERIFY(find("teamRow_u2"));
        page->click(find("addMemberButton"));
        QTRY_VERIFY(find("addMemberDialog"));
        QTRY_VERIFY(page->inputOf("firstNameField")->hasActiveFocus());
        auto* dialog = find("addMemberDialog")->parentItem();  // the popup's own item
        QVERIFY(dialog);
        auto* bar = find("kitScrollBar", dialog);
        QVERIFY2(bar, "no scroll bar says the form runs on");
        QTRY_VERIFY(bar->property("thumbShown").toBool());
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QVERIFY(sceneRect(dialog).contains(sceneRect(bar)));
        QVERIFY(sceneRect(bar).left() >=
                sceneRect(page->find(QStringLiteral("emailField"))).right());
    }

    // At the window's own sizes the add and the edit dialog open with no row cut in half
    // by the fold of their fields, those below it behind the "more below" cue, which lies
    // over no label (neither the fold nor the cue meets a text of the form); Tab down
    // the form brings each field it reaches into view whole, and a save that a field's
    // message stops brings that field back into view.
    void theDialogsRowsAreWholeAboveTheirFold_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QSize>("window");
        for (const bool edit : {false, true})
            for (const QSize size : {QSize(1024, 640), QSize(1280, 720)})
                QTest::addRow("%s %dx%d", edit ? "edit" : "add", size.width(), size.height())
                    << edit << size;
    }
    void theDialogsRowsAreWholeAboveTheirFold() {
        QFETCH(bool, edit);
        QFETCH(QSize, window);
        start("TeamScreen");
        page->resize(window);
        QTRY_VERIFY(find("teamRow_u2"));
        if (edit)
            page->click(find("editMemberButton", find("teamRow_u2")));
        else
            page->click(find("addMemberButton"));
        QTRY_VERIFY(find("addMemberDialog"));
        QTRY_VERIFY(page->inputOf("firstNameField")->hasActiveFocus());
        QQuickItem* rows = find("emailField")->parentItem();
        QQuickItem* flickable = rows->parentItem();
        while (flickable && !flickable->inherits("QQuickFlickable")) flickable = flickable->parentItem();
        QVERIFY(flickable);
        QVERIFY(page->settle());
        QTRY_VERIFY2(rowsCutByTheFold(flickable, rows).isEmpty(),
                     qPrintable(rowsCutByTheFold(flickable, rows).join(QLatin1Char('\n'))));
        QString why;
        QVERIFY2(cueMatchesOverflow(flickable, &why), qPrintable(why));
        QVERIFY2(textsAtTheFold(flickable).isEmpty(),
                 qPrintable(textsAtTheFold(flickable).join(QLatin1Char('\n'))));
        for (int i = 0; i < 8 && !find("roleDropdown")->hasActiveFocus(); ++i) {
            page->key(Qt::Key_Tab);
            QQuickItem* focused = page->window()->activeFocusItem();
            while (focused && focused->parentItem() != rows) focused = focused->parentItem();
            if (focused) QTRY_VERIFY2(seenWhole(focused), qPrintable(focused->objectName()));
        }
        QVERIFY(find("roleDropdown")->hasActiveFocus());
        QTRY_VERIFY(seenWhole(find("roleDropdown")));
        if (!edit) {
            page->click(find("saveButton"));
            QTRY_VERIFY(seenWhole(find("firstNameField")));
            QVERIFY(f->server.requests("POST", "/team").isEmpty());
        }
    }

    void theExistingAccountMode() {
        start("TeamScreen");
        QTRY_VERIFY(find("teamRow_u2"));
        page->click(find("addMemberButton"));
        QTRY_VERIFY(find("existingAccountChoice"));
        page->click(find("existingAccountChoice"));
        QTRY_VERIFY(find("accountNote"));
        QVERIFY(!find("firstNameField"));
        QVERIFY(!find("passwordField"));
        QCOMPARE(find("saveButton")->property("label").toString(), QStringLiteral("Grant access"));
    }

    void editingAnOwnerLocksTheRole() {
        start("TeamScreen");
        QTRY_VERIFY(find("teamRow_u1"));
        page->click(find("editMemberButton", find("teamRow_u1")));
        QTRY_VERIFY(find("addMemberDialog"));
        QCOMPARE(textOf("dialogTitle", find("addMemberDialog")), QStringLiteral("Edit team member"));
        QVERIFY(!find("modeChoice"));
        QVERIFY(!find("activeSwitch"));
        QVERIFY(!find("roleDropdown")->isEnabled());
        QCOMPARE(textOf("dropdownText", find("roleDropdown")), QStringLiteral("Shop owner"));
        QVERIFY(!find("emailField")->property("fieldEnabled").toBool());
    }
};

PAZUNO_QUICK_TEST_MAIN(TestTeamScreens)
#include "tst_team_screens.moc"
