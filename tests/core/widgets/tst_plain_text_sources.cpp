// Text from data is shown as plain text, never read as markup. Every QML source of the
// program is read as it stands: a Text or Label states its format (the kit's text
// components state plain text once, for all their users), a styled text is built only of
// our own literal markup and escaped parts, a control that draws its own label or rows is
// given a kit text for anything but our own words. The reader is tried first on small
// sources that break each rule; then the kit's text components are shown with markup and
// must show it as it stands.

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_helpers.h"
#include "kit_test_main.h"
#include "qml_text_format_check.h"
#include "support/fake_api_server.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

QString wrap(const char* body) {
    return QStringLiteral("import QtQuick\nimport QtQuick.Controls.Basic\nimport Pazuno.Design\n"
                          "import Pazuno.Kit\nItem {\n    id: page\n%1\n}\n")
        .arg(QString::fromUtf8(body));
}

QString describe(const QVector<qml_text::Finding>& findings) {
    QStringList lines;
    for (const auto& f : findings) lines << f.toString();
    return lines.join(u'\n');
}

}  // namespace

class TestPlainTextSources : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
    }

    void readerFindsEveryWayToMarkup_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("findings");
        const auto row = [](const char* tag, const char* body, int findings) {
            QTest::newRow(tag) << wrap(body) << findings;
        };
        row("Text without a format", "Text { text: page.name }", 1);
        row("Label without a format", "Label { text: page.name }", 1);
        row("Text in plain text", "Text { textFormat: Text.PlainText; text: page.name }", 0);
        row("kit text", "KitText { text: page.name }", 0);
        row("rich text", "KitText { textFormat: Text.RichText; text: \"<b>x</b>\" }", 1);
        row("automatic format", "Text {\n textFormat: Text.AutoText\n text: page.name\n}", 1);
        row("styled with a raw part",
            "KitText { textFormat: Text.StyledText; text: \"<b>\" + page.name + \"</b>\" }", 1);
        row("styled with an unescaped translation",
            "KitText { textFormat: Text.StyledText; text: qsTr(\"Hi \") + \"<b>x</b>\" }", 1);
        row("styled from escaped parts",
            "KitText {\n    textFormat: Text.StyledText\n    text: Kit.escape(page.count)\n"
            "          + (page.more ? Kit.escape(Kit.tr(\" · more \", \" · ƙari \")) + \"<font "
            "face=\\\"\" + Kit.escape(Theme.moneyFamily) + \"\\\">\"\n"
            "             + Kit.escape(page.name) + \"</font>\" : \"\")\n}",
            0);
        row("styled, a raw part in a branch",
            "KitText { textFormat: Text.StyledText; text: page.more ? \"<b>\" + page.name : \"\" }",
            1);
        row("styled without a text", "KitText { textFormat: Text.StyledText }", 1);
        row("menu item with data", "Menu { MenuItem { text: modelData } }", 1);
        row("menu item with our words",
            "Menu { MenuItem { text: qsTr(\"Open\") }\n MenuItem { text: Kit.tr(\"A\", \"B\") } }", 0);
        row("menu item drawn by the kit",
            "Menu { MenuItem { id: m; text: modelData; contentItem: KitText { text: m.text } } }", 0);
        row("button with data", "Button { text: page.name }", 1);
        row("combo box with the style's rows", "ComboBox { model: page.names }", 1);
        row("combo box drawn by the kit",
            "ComboBox { model: page.names; delegate: ItemDelegate { contentItem: KitText {} }\n"
            " contentItem: KitText { text: parent.displayText } }",
            0);
        row("attached tool tip with data", "Rectangle { ToolTip.text: page.name }", 1);
        row("attached tool tip with our words", "Rectangle { ToolTip.text: qsTr(\"Hint\") }", 0);
        row("dialog title from data", "Dialog { title: page.name }", 1);
        row("dialog with its own header",
            "Dialog { title: page.name; header: KitText { text: page.name } }", 0);
        row("deep inside, after a function, a regular expression and a behaviour",
            "function f(a) { if (a) { return { x: 1 } } return a / 2 }\n"
            "TextField { validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ } }\n"
            "Behavior on opacity { NumberAnimation { duration: 100 } }\n"
            "property var rows: [ { name: \"a\" } ]\n"
            "Rectangle { Column { Repeater { model: 2; delegate: Text { text: modelData } } } }",
            1);
        row("contentItem of a control", "AbstractButton { contentItem: Text { text: page.name } }",
            1);
    }
    void readerFindsEveryWayToMarkup() {
        QFETCH(QString, source);
        QFETCH(int, findings);
        const auto found = qml_text::check(source, QStringLiteral("case.qml"));
        QVERIFY2(found.size() == findings, qPrintable(describe(found) + u'\n' + source));
    }

    // Every screen and component of the program.
    void noTextOfTheProgramCanBeReadAsMarkup() {
        int files = 0;
        const auto found = qml_text::checkFolder(QStringLiteral(PAZUNO_APP_DIR), &files);
        QVERIFY2(files > 300, qPrintable(QString::number(files)));
        QVERIFY2(found.isEmpty(), qPrintable(describe(found)));
    }

    // What the reader leans on: an editable text area is plain by default in this Qt, and
    // the kit's text components default to plain text, so markup in their text is shown
    // as it stands and an image it names is never fetched.
    void kitTextsShowMarkupAsItStands() {
        FakeApiServer server;
        const QString picture = server.origin().toString() + QStringLiteral("/picture.png");
        const QString markup =
            QStringLiteral("<b>BOLD</b> <img src=\"%1\" width=\"20\" height=\"20\">").arg(picture);
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("markup"), markup);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Pazuno.Design
Column {
    KitText { objectName: "kit"; text: markup }
    PazunoText { objectName: "pazuno"; text: markup }
    PazunoMoney { objectName: "money"; amount: 5 }
    TextEdit { objectName: "edit"; text: markup }
})",
                          QUrl(QStringLiteral("qrc:/plain_text_page.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY(root);
        QQuickWindow window;
        qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* name : {"kit", "pazuno", "money", "edit"}) {
            auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(name));
            QVERIFY(item);
            QCOMPARE(item->property("textFormat").toInt(), 0);  // plain text
        }
        window.grabWindow();
        QTest::qWait(100);  // no picture may be fetched
        QCOMPARE(server.count("GET", QStringLiteral("/picture.png")), 0);
        // The escape that styled texts hold data in.
        QCOMPARE(KitHelpers::escape(QStringLiteral("<b a=\"1\">&</b>")),
                 QStringLiteral("&lt;b a=&quot;1&quot;&gt;&amp;&lt;/b&gt;"));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestPlainTextSources)
#include "tst_plain_text_sources.moc"
