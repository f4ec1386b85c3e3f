// The team's role wording and the role pill's colours in both themes: the pill is also
// what the list of the account's businesses shows for the user's role there.

#include <QQuickItem>
#include <QtTest>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/team/widgets/common/team_brand.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

// Checks the team's role wording, initials, pills and avatar from tables of rows. Labels and
// initials are plain function calls. The colour tests put a theme service in the registry, switch
// it to the row's mode, load a small QML page with one item and read that item's properties back.
// A QML warning fails the row as well, and the registry is emptied after each row so that no theme
// carries over to the next.
class TestTeamBrand : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test. The module has to be registered by then,
    // because the pages below import Pazuno.Team.
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        TeamBrandModule::registerTypes();
    }
    // Qt Test calls this after each data row, not just after each test function. The page is a
    // local of the test function, so it is already gone when the theme service is dropped.
    void cleanup() { registry().clear(); }

    // The role is a QVariant because it may be absent altogether, which is a different input from
    // an empty string but gets the same label.
    void theRoleLabel_data() {
        QTest::addColumn<QVariant>("role");
        QTest::addColumn<QString>("label");
        // Blanks around the role and its letter case do not matter: " Admin " is read as admin.
        QTest::newRow("Admin with blanks") << QVariant(" Admin ") << "Shop owner";
        QTest::newRow("OWNER") << QVariant("OWNER") << "Shop owner";
        QTest::newRow("manager") << QVariant("manager") << "Manager";
        QTest::newRow("SALES") << QVariant("SALES") << "Salesperson";
        QTest::newRow("salesperson") << QVariant("salesperson") << "Salesperson";
        QTest::newRow("empty") << QVariant("  ") << "Team member";
        QTest::newRow("absent") << QVariant() << "Team member";
        // A role outside the known ones is shown as its own name with a capital first letter and
        // the rest in small letters, so SUPERVISOR becomes "Supervisor".
        QTest::newRow("SUPERVISOR") << QVariant("SUPERVISOR") << "Supervisor";
        QTest::newRow("cashier") << QVariant("cashier") << "Cashier";
    }
    void theRoleLabel() {
        QFETCH(QVariant, role);
        QFETCH(QString, label);
        QCOMPARE(TeamBrandBridge::roleLabel(role), label);
    }

    void theRolePillColours_data() {
        // The text is pasted into the page's source, so a string role carries its own single
        // quotes, while undefined stands bare and tests a role that was never set.
        QTest::addColumn<QString>("role");  // a QML expression
        QTest::addColumn<bool>("emphasis");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<int>("border");
        QTest::newRow("absent") << "undefined" << false << false << "Team member"
                                << "#d6e0d8"
                                << "#3f4b44" << 0;
        // Emphasis changes the owner's pill: a brighter green with white text in place of the dark
        // plate of the next row.
        QTest::newRow("owner, emphasis") << "'Owner'" << true << false << "Shop owner"
                                         << "#1b7a32"
                                         << "#ffffff" << 0;
        QTest::newRow("owner, light") << "'owner'" << false << false << "Shop owner"
                                      << "#0b3d1e"
                                      << "#f8faf8" << 0;
        // The plate colour is darker than the dark page: the pill takes the brand's tones.
        QTest::newRow("owner, dark") << "'admin'" << false << true << "Shop owner"
                                     << "#4ade80"
                                     << "#041107" << 0;
        QTest::newRow("manager") << "'manager'" << false << false << "Manager"
                                 << "#e0f2fe"
                                 << "#075985" << 0;
        // The colours equal those of the row above, since emphasis makes no difference to a
        // manager's pill.
        QTest::newRow("manager, emphasis") << "'manager'" << true << false << "Manager"
                                           << "#e0f2fe"
                                           << "#075985" << 0;
        QTest::newRow("sales, dark") << "'sales'" << false << true << "Salesperson"
                                     << "#17432a"
                                     << "#4ade80" << 0;
    }
    void theRolePillColours() {
        QFETCH(QString, role);
        QFETCH(bool, emphasis);
        QFETCH(bool, dark);
        QFETCH(QString, label);
        QFETCH(QString, background);
        QFETCH(QString, foreground);
        QFETCH(int, border);
        auto themes = std::make_shared<ThemeService>();
        registry().put<ThemeService>(themes);
        // The change is awaited before the page is built, so the pill is created in the row's mode
        // and not in the one the service started with.
        await(themes->changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light));
        QuickPage page;
        // show() returns the error text, empty when the page loaded. Both markers are filled by
        // one arg() call, which does not search inserted text again. The manager row with emphasis
        // gives "role: 'manager'; emphasis: true".
        const QString error =
            page.show(QStringLiteral("import QtQuick\nimport Pazuno.Team\nItem { TeamRolePill { "
                                     "objectName: 'pill'; role: %1; emphasis: %2 } }")
                          .arg(role, emphasis ? QStringLiteral("true") : QStringLiteral("false"))
                          .toUtf8(),
                      QSize(300, 100));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        auto* pill = page.find(QStringLiteral("pill"));
        QVERIFY(pill);
        QCOMPARE(pill->property("label").toString(), label);
        // QColor::name() gives "#rrggbb" in small letters and without the alpha, so the table's
        // colours must be written that way; a change in transparency alone would go unnoticed
        // here.
        QCOMPARE(pill->property("color").value<QColor>().name(), background);
        QCOMPARE(pill->property("foreground").value<QColor>().name(), foreground);
        // The border is a grouped property, so its value is an object of its own, and the width
        // has to be read from that object.
        QCOMPARE(pill->property("border").value<QObject*>()->property("width").toInt(), border);
        if (border)
            QCOMPARE(pill->property("outline").value<QColor>().name(), QStringLiteral("#22402c"));
        // The label is checked a second time on the text item inside the pill, since the pill's
        // own property could be right while the item shows something else.
        QCOMPARE(page.find(QStringLiteral("teamPillLabel"), pill)->property("text").toString(),
                 label);
        // A binding that fails while the page runs is reported as a warning and does not make
        // show() return an error, so the warnings are checked separately.
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void theInitials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // A name without a single word falls back to "T", so the avatar is not left blank.
        QTest::newRow("empty") << "" << "T";
        QTest::newRow("blanks only") << "   " << "T";
        QTest::newRow("one word") << "ada" << "A";
        // Runs of blanks and the tab separate words, and only the first two words count: ada and
        // okafor give "AO", and eze is ignored.
        QTest::newRow("runs of blanks, three words") << "  ada   okafor\teze " << "AO";
        QTest::newRow("the fallback name") << "Team Member" << "TM";
        // The first letter is two code points, e and a combining accent. The initial keeps both
        // and is then capitalised; taking one code unit would lose the accent.
        QTest::newRow("accented, decomposed") << QStringLiteral("e\u0301meka obi") << QStringLiteral("E\u0301O");
        // Two regional indicators make up one flag, which takes four UTF-16 units. The initial
        // must hold all four, followed by the S of shop; cutting after one unit would leave half a
        // surrogate pair.
        QTest::newRow("a combined symbol") << QStringLiteral("\U0001F1F3\U0001F1EC shop")
                                           << QStringLiteral("\U0001F1F3\U0001F1ECS");
    }
    void theInitials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(teamInitials(name), initials);
    }

    // The status and shared pills, and the avatar's colours, in both themes.
    void theOtherPillsAndTheAvatar_data() {
        // A complete QML item named 'it', so that one test body can serve different types.
        QTest::addColumn<QString>("item");  // QML
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("foreground");
        // The active property is left unset, which shows that a status pill counts as active by
        // default.
        QTest::newRow("active") << "TeamStatusPill { objectName: 'it' }" << false << "Active"
                                << "#e8f5e9" << "#1b7a32";
        QTest::newRow("disabled, dark") << "TeamStatusPill { objectName: 'it'; active: false }"
                                        << true << "Disabled" << "#3a1414" << "#f87171";
        QTest::newRow("shared") << "TeamSharedPill { objectName: 'it' }" << false << "Shared"
                                << "#d6e0d8" << "#3f4b44";
        QTest::newRow("avatar") << "TeamAvatar { objectName: 'it'; name: 'ada obi' }" << false
                                << "AO" << "#e8f5e9" << "#1b7a32";
        QTest::newRow("avatar selected, dark")
            << "TeamAvatar { objectName: 'it'; name: 'ada'; selected: true }" << true << "A"
            << "#4ade80" << "#041107";
    }
    void theOtherPillsAndTheAvatar() {
        QFETCH(QString, item);
        QFETCH(bool, dark);
        QFETCH(QString, label);
        QFETCH(QString, background);
        QFETCH(QString, foreground);
        auto themes = std::make_shared<ThemeService>();
        registry().put<ThemeService>(themes);
        await(themes->changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light));
        QuickPage page;
        const QString error = page.show(
            ("import QtQuick\nimport Pazuno.Team\nItem { " + item + " }").toUtf8(), QSize(300, 100));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        auto* it = page.find(QStringLiteral("it"));
        QVERIFY(it);
        QCOMPARE(it->property("color").value<QColor>().name(), background);
        // The avatar shows its text in a child named avatarInitials, whereas the pills offer label
        // and foreground themselves; whether the child is found picks the way to check. An avatar
        // that lost this child would go to the other branch and fail there, unless it had a
        // matching label.
        if (auto* initials = page.find(QStringLiteral("avatarInitials"), it)) {
            QCOMPARE(initials->property("text").toString(), label);
            QCOMPARE(initials->property("color").value<QColor>().name(), foreground);
        } else {
            QCOMPARE(it->property("label").toString(), label);
            QCOMPARE(it->property("foreground").value<QColor>().name(), foreground);
        }
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestTeamBrand)
#include "tst_team_brand.moc"
