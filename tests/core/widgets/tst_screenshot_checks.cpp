// What the screenshot tool holds against a page besides its picture: a QML error or
// warning printed while it is drawn (by the end-to-end harness's rule), a naira figure cut
// off where it is shown, and how the pages are shared among the tool's processes.

#include <QtTest>

#include "elided_figures.h"
#include "quick_page.h"
#include "scroll_fold.h"
#include "screenshot_checks.h"
#include "support/test_environment.h"

using namespace pazuno::test;

// Feeds the screenshot tool's checks with small known inputs. Messages go straight into the trap
// and are read back; figure checks load a QML snippet in a 300 by 200 page, let it settle and then
// walk the items below the window's content item; shares are parsed and counted. The settling step
// matters in the figure tests, because the checks read geometry that layout and drawing have to
// produce first.
class TestScreenshotChecks : public QObject {
    Q_OBJECT

private slots:
    // Each message as Qt hands it to the handler (never printed here: no handler is
    // behind the trap).
    void qmlProblemsAreTrappedAsPrinted_data() {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("trapped");
        const QString filter = QStringLiteral(
            "qrc:/screenshot.qml:15: TypeError: Property 'filter' of object "
            "QAbstractListModel(0x55d0c8a0) is not a function");
        const QString undefinedId = QStringLiteral(
            "qrc:/screenshot.qml:41: TypeError: Cannot read property 'id' of undefined");
        // A message in the "default" category is kept as it is, while the rows below in the "qml"
        // category come back with "qml: " in front, as Qt's default output prints them.
        QTest::newRow("an engine error") << QByteArray("default") << filter << QStringList{filter};
        QTest::newRow("an error in a qml category")
            << QByteArray("qml") << undefinedId
            << QStringList{QStringLiteral("qml: ") + undefinedId};
        QTest::newRow("a page's console warning")
            << QByteArray("qml") << QStringLiteral("[Team] component failed")
            << QStringList{QStringLiteral("qml: [Team] component failed")};
        QTest::newRow("a binding loop")
            << QByteArray("default")
            << QStringLiteral(
                   "qrc:/qml/Pazuno/Team/TeamScreen.qml:40:5: QML Text: Binding loop "
                   "detected for property \"width\"")
            << QStringList{QStringLiteral(
                   "qrc:/qml/Pazuno/Team/TeamScreen.qml:40:5: QML Text: Binding loop "
                   "detected for property \"width\"")};
        const QString cycle = QStringLiteral(
            "Cyclic dependency detected between \"qrc:/qml/Pazuno/Team/TeamActions.qml\" "
            "and \"qrc:/qml/Pazuno/Team/AddMemberDialog.qml\"");
        QTest::newRow("two documents importing each other")
            << QByteArray("default") << cycle << QStringList{cycle};
        // A message is judged line by line: of the two lines here only the second is a problem,
        // and only that one is kept.
        QTest::newRow("one problem among the lines of a message")
            << QByteArray("default") << QStringLiteral("first line\n") + undefinedId
            << QStringList{undefinedId};
        // Being a warning is not enough to be trapped; this text neither names a QML document nor
        // comes from a qml category.
        QTest::newRow("the tool's own line")
            << QByteArray("default") << QStringLiteral("could not write /tmp/x.png")
            << QStringList{};
        QTest::newRow("a line of Qt about itself")
            << QByteArray("qt.text.font.db")
            << QStringLiteral("Populating font family aliases took 120 ms.") << QStringList{};
    }
    void qmlProblemsAreTrappedAsPrinted() {
        QFETCH(QByteArray, category);
        QFETCH(QString, message);
        QFETCH(QStringList, trapped);
        // The trapped list is shared by the whole process, so it is emptied first to keep an
        // earlier row's leftovers out of this comparison.
        screenshots::takeQmlProblems();
        // The context keeps only a pointer to the category name; the fetched byte array must stay
        // alive until trap() has returned.
        const QMessageLogContext context("qrc:/screenshot.qml", 1, "", category.constData());
        screenshots::detail::trap(QtWarningMsg, context, message);
        QCOMPARE(screenshots::takeQmlProblems(), trapped);
        // Taking the problems also clears them, so a second take right after must be empty. That
        // is what keeps one page's problems from being charged to the next.
        QVERIFY(screenshots::takeQmlProblems().isEmpty());
    }

    // A figure in a box of its own (x, width, clipping or not, alignment) in a 300×200
    // window; a second box around it clips at 0..150 when asked.
    void clippedFiguresAreReported_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("clipped");
        QTest::addColumn<int>("elided");
        // Each row gives the body of the root Item and two separate counts, since a figure may be
        // cut off, shortened with an ellipsis, or neither.
        const auto row = [](const char* name, const char* qml, int clipped, int elided) {
            QTest::newRow(name) << QByteArray(qml) << clipped << elided;
        };
        row("cut by its own clipping cell",
            "Item { clip: true; width: 50; height: 20; Text { text: '₦12,500.00' } }", 1, 0);
        // The Text's own box is exactly the cell, 0 to 50, yet right alignment pushes the overflow
        // out past the left edge. A check that compared only item boxes would miss it; the painted
        // extent has to be used.
        row("right-aligned, cut at its left in a clipping cell",
            "Item { clip: true; width: 50; height: 20; Text { width: 50; "
            "horizontalAlignment: Text.AlignRight; text: '₦12,500.00' } }",
            1, 0);
        // The clipping item is 150 wide and the figure starts at 120, so 30 pixels are left for
        // it.
        row("cut by a clipping list around it",
            "Item { clip: true; width: 150; height: 200; Text { x: 120; text: '₦12,500.00' } }", 1,
            0);
        // No item clips here. The window is 300 wide, which leaves 30 pixels from x 270, so the
        // window's edge has to count as a clip too.
        row("cut by the window's edge", "Text { x: 270; text: '₦12,500.00' }", 1, 0);
        row("whole in its clipping cell",
            "Item { clip: true; width: 200; height: 20; Text { text: '₦12,500.00' } }", 0, 0);
        // Eliding makes the drawn text fit its 50 pixels, so nothing is left for the cell to cut.
        // The figure must be counted once, by the elided check alone.
        row("elided: told as elided, not as cut",
            "Item { clip: true; width: 50; height: 20; Text { width: 50; elide: Text.ElideRight; "
            "text: '₦12,500.00' } }",
            0, 1);
        // At y 40 the text lies wholly below the 20 pixel high cell. Only a figure that is partly
        // visible counts as cut, otherwise each row scrolled out of a list would be reported.
        row("scrolled wholly out of its list",
            "Item { clip: true; width: 50; height: 20; Text { y: 40; text: '₦12,500.00' } }", 0, 0);
        row("a name is no figure",
            "Item { clip: true; width: 30; height: 20; Text { text: 'Tolu Adebayo' } }", 0, 0);
    }
    void clippedFiguresAreReported() {
        QFETCH(QByteArray, text);
        QFETCH(int, clipped);
        QFETCH(int, elided);
        QuickPage page;
        const QString error = page.show("import QtQuick\nItem {\n" + text + "\n}", QSize(300, 200));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Positions and painted sizes are read next, so the page has to come to rest first.
        QVERIFY(page.settle());
        const QStringList cut = clippedFigures(page.window()->contentItem());
        QCOMPARE(cut.size(), clipped);
        for (const QString& line : cut)
            QVERIFY2(line.contains(QStringLiteral("₦12,500.00")), qPrintable(line));
        // The same page is also put through the elided check, which shows that the two checks do
        // not report the same figure twice.
        QCOMPARE(elidedFigures(page.window()->contentItem()).size(), elided);
    }

    // A figure a fitting mode draws smaller than its type size is told once it is drawn
    // below 80 % of it; a fixed-size figure and one fitted within the readable size are not.
    void shrunkFiguresAreReported_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("shrunk");
        const auto row = [](const char* name, const char* qml, int shrunk) {
            QTest::newRow(name) << QByteArray(qml) << shrunk;
        };
        // The minimum of 4 pixels lets the fit go far below 16, which is 80 % of the 20 pixel type
        // size.
        row("fitted to half its size",
            "Text { width: 60; font.pixelSize: 20; fontSizeMode: Text.HorizontalFit; "
            "minimumPixelSize: 4; text: '₦12,500.00' }",
            1);
        // The width is derived from the text's own implicit width, so the row does not depend on
        // the font: 0.9 of the room gives about 18 of 20 pixels, above the limit of 16.
        row("fitted within its readable size",
            "Text { id: t; font.pixelSize: 20; fontSizeMode: Text.HorizontalFit; "
            "minimumPixelSize: 4; text: '₦12,500.00'; width: implicitWidth * 0.9 }",
            0);
        row("room to spare",
            "Text { width: 290; font.pixelSize: 20; fontSizeMode: Text.HorizontalFit; "
            "text: '₦12,500.00' }",
            0);
        // Without a fitting mode the text keeps its 20 pixels and overflows, which is not this
        // check's concern.
        row("fixed size, cut instead (told as cut)",
            "Text { width: 60; font.pixelSize: 20; text: '₦12,500.00' }", 0);
        row("a name drawn small is no figure",
            "Text { width: 30; font.pixelSize: 20; fontSizeMode: Text.HorizontalFit; "
            "minimumPixelSize: 4; text: 'Tolu Adebayo' }",
            0);
    }
    void shrunkFiguresAreReported() {
        QFETCH(QByteArray, text);
        QFETCH(int, shrunk);
        QuickPage page;
        const QString error = page.show("import QtQuick\nItem {\n" + text + "\n}", QSize(300, 200));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(page.settle());
        const QStringList told = shrunkFigures(page.window()->contentItem());
        // On a mismatch the reported lines are printed, so a failing row shows which figures were
        // taken as shrunk.
        QVERIFY2(told.size() == shrunk, qPrintable(told.join(QLatin1Char('\n'))));
        for (const QString& line : told)
            QVERIFY2(line.contains(QStringLiteral("₦12,500.00")), qPrintable(line));
    }

    // A figure cut below a scrolling area's fold is found once the area is scrolled to its
    // end; an area whose content fits is not scrolled.
    void figuresBelowTheFoldAreFoundAtTheEnd() {
        QuickPage page;
        const QString error = page.show(
            "import QtQuick\nItem {\nFlickable { objectName: 'long'; width: 200; height: 100; "
            "clip: true; contentHeight: 400\n Text { y: 350; x: 150; text: '₦12,500.00' } }\n"
            "Flickable { objectName: 'short'; y: 120; width: 200; height: 60; clip: true; "
            "contentHeight: 40\n Text { text: '₦1.00' } } }",
            QSize(300, 200));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(page.settle());
        // At the start the figure at y 350 is wholly outside the 100 pixel high view, so there is
        // nothing to report yet; this is why the tool has to scroll.
        QVERIFY(clippedFigures(page.window()->contentItem()).isEmpty());
        const QList<QQuickItem*> areas = overflowingAreas(page.window()->contentItem());
        // Only the first area overflows, with 400 of content in 100 of height; the second has 40
        // in 60.
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas.front()->objectName(), QStringLiteral("long"));
        scrollToEnd(areas.front());
        // The end is content height less view height, 400 - 100 = 300. The figure then sits at 350
        // - 300 = 50, inside the view, with 50 pixels of width left from x 150 to the edge at 200.
        QCOMPARE(areas.front()->property("contentY").toReal(), 300.0);
        QVERIFY(page.settle());
        const QStringList cut = clippedFigures(page.window()->contentItem());
        QCOMPARE(cut.size(), 1);
        QVERIFY2(cut.front().contains(QStringLiteral("₦12,500.00")), qPrintable(cut.front()));
    }

    // Each page goes to exactly one of the processes; a share that is not K/N is refused.
    void sharesSplitThePages() {
        // 20 pages do not divide evenly by 3 or 8, so shares of unequal size are covered as well
        // as the single process that draws everything.
        for (const int count : {1, 3, 8}) {
            QList<int> drawnBy(20, 0);
            // The share number counts from zero: with three processes the shares are 0/3, 1/3 and
            // 2/3.
            for (int k = 0; k < count; ++k) {
                const auto share =
                    screenshots::parseShare(QStringLiteral("%1/%2").arg(k).arg(count));
                QVERIFY(share);
                for (int nth = 0; nth < drawnBy.size(); ++nth)
                    if (share->takes(nth)) ++drawnBy[nth];
            }
            // A count of 0 would be a page nobody draws and a count of 2 a page drawn twice; both
            // fail here.
            QCOMPARE(drawnBy, QList<int>(20, 1));
        }
        // A null text is accepted as a share, unlike the malformed ones below.
        QVERIFY(screenshots::parseShare(QString()));
        // The refused texts cover a number equal to the count, a negative one, a missing or extra
        // part, letters and a count of zero.
        for (const char* bad : {"3/3", "-1/2", "1", "a/b", "0/0", "1/2/3"})
            QVERIFY2(!screenshots::parseShare(QString::fromLatin1(bad)), bad);
    }
};

// Written out instead of using a Qt Test macro so that the environment is isolated before the
// application object exists, since that object reads environment variables as it is built.
int main(int argc, char** argv) {
    pazuno::test::isolateEnvironment();
    QGuiApplication app(argc, argv);
    TestScreenshotChecks tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_screenshot_checks.moc"
