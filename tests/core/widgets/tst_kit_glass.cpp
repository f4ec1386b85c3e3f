// The kit's glass surfaces over a page of fine black and white stripes (the worst case of
// text behind them): the confirmation dialog, the bottom sheet and the glass card with a
// backdrop. Through none of them do the stripes read: on a graphics backend the blur
// smooths them away, on the software backend the panel is opaque. The blur effect exists
// exactly where the scene graph has a graphics backend, without a warning either way.
//
// Run twice by CTest: offscreen (Qt's software backend) and, where xvfb-run is installed,
// under xcb on a virtual X server (OpenGL through llvmpipe).

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "kit_test_main.h"
#include "quick_page.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

// Stripes 2 pixels high over the whole page, and a way to open each surface over them.
constexpr char kStripedPage[] = R"(
import QtQuick
import Pazuno.Design
Item {
    id: page
    Column {
        id: stripes
        objectName: "stripes"
        Repeater {
            model: 450
            Rectangle { required property int index; width: page.width; height: 2
                        color: index % 2 ? "black" : "white" }
        }
    }
    Component { id: sheetContent; Item { implicitHeight: 320 } }
    function openDialog() {
        PazunoSheets.showPazunoDialog(page, { icon: "info", title: "Log out?",
            message: "You will need to sign in again.", confirmLabel: "Log out" })
    }
    function openSheet() { PazunoSheets.showPazunoBottomSheet(page, sheetContent, {}) }
    function openCard() { card.visible = true }
    PazunoGlassCard {
        id: card
        objectName: "glassCard"
        visible: false
        x: 100; y: 200; width: 400; height: 160
        backdrop: stripes
    }
}
)";

// The spread (lightest minus darkest, 0–255) of the pixels of a column of the image
// between two heights.
int spreadOfColumn(const QImage& image, int x, int top, int bottom) {
    int lightest = 0;
    int darkest = 255;
    for (int y = top; y < bottom; ++y) {
        const int grey = qGray(image.pixel(x, y));
        lightest = std::max(lightest, grey);
        darkest = std::min(darkest, grey);
    }
    return lightest - darkest;
}

// `top` laid over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                            top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

}  // namespace

class TestKitGlass : public QObject {
    Q_OBJECT
    ThemeService* m_themes = nullptr;

    static bool graphicsBackend(QQuickWindow* window) {
        const auto api = window->rendererInterface()->graphicsApi();
        return api != QSGRendererInterface::Software && api != QSGRendererInterface::Unknown;
    }
    static QQuickItem* openPopupBackground(QQuickWindow* window) {
        QObject* popup = openModalPopup(window);
        return popup ? popup->property("background").value<QQuickItem*>() : nullptr;
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
        m_themes = &registry().put<ThemeService>(std::make_shared<ThemeService>());
    }
    void init() { takeQmlWarnings(); }
    void cleanup() {
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
    void cleanupTestCase() { registry().clear(); }

    void noStripeReadsThroughTheGlass_data() {
        QTest::addColumn<QString>("surface");
        QTest::addColumn<bool>("dark");
        for (const char* surface : {"dialog", "sheet", "card"})
            for (const bool dark : {false, true})
                QTest::addRow("%s %s", surface, dark ? "dark" : "light") << surface << dark;
    }
    void noStripeReadsThroughTheGlass() {
        QFETCH(QString, surface);
        QFETCH(bool, dark);
        test::await(m_themes->changeThemeMode(dark ? ThemeService::Mode::dark
                                                   : ThemeService::Mode::light));
        QuickPage page;
        const QString error = page.show(kStripedPage, QSize(600, 900));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString open = surface == QLatin1String("dialog")  ? QStringLiteral("openDialog")
                             : surface == QLatin1String("sheet") ? QStringLiteral("openSheet")
                                                                 : QStringLiteral("openCard");
        QMetaObject::invokeMethod(page.root(), open.toLatin1().constData());
        QQuickItem* panel = nullptr;
        if (surface == QLatin1String("dialog") && !dark)
            std::printf("scene graph: %s\n", graphicsBackend(page.window()) ? "a graphics backend"
                                                                            : "software");
        QTRY_VERIFY((panel = surface == QLatin1String("card") ? page.find(QStringLiteral("glassCard"))
                                                              : openPopupBackground(page.window())));
        // Settled where it stops (the sheet slides up) and drawn.
        QRectF where;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QRectF now = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
                const bool still = now == where && now.height() > 0;
                where = now;
                return still;
            }(),
            5000);
        QVERIFY(page.settle());
        // The blur is built in the background: on a graphics backend it is waited for.
        auto* glass = panel->objectName() == QLatin1String("kitGlass")
                          ? panel
                          : panel->findChild<QQuickItem*>(QStringLiteral("kitGlass"));
        auto* blur = glass ? glass->findChild<QQuickItem*>(QStringLiteral("glassBlur")) : nullptr;
        if (blur && graphicsBackend(page.window()))
            QTRY_COMPARE(blur->property("status").toInt(), 1 /* Loader.Ready */);
        QTest::qWait(100);  // the frames that draw it
        const QImage image = page.window()->grabWindow();
        // A column 12 pixels in from the panel's left edge (inside its padding, clear of
        // the rounded corner) over 60 pixels of stripes, below the corner's curve.
        const int x = int(where.left()) + 12;
        const int top = int(where.top()) + 30;
        // (a blur leaves a ripple of a few levels of stripes this fine; a 93 % fill over
        // them without one lets 10 through)
        const int spread = spreadOfColumn(image, x, top, top + 60);
        QVERIFY2(spread <= 6, qPrintable(QStringLiteral("the stripes read through the %1: a "
                                                        "spread of %2 grey levels at x %3")
                                             .arg(surface).arg(spread).arg(x)));
        // The effect exists exactly where the backend can draw it.
        QVERIFY(glass && blur);
        QCOMPARE(blur->property("status").toInt() == 1, graphicsBackend(page.window()));
        // And it is what shows: the panel has the colour of its tint and fill over the
        // stripes' average grey where the blur draws them, over the page's background
        // where it cannot.
        const QColor under = graphicsBackend(page.window())
                                 ? QColor(128, 128, 128)
                                 : glass->property("baseColor").value<QColor>();
        const QColor expected = over(glass->property("fill").value<QColor>(),
                                     over(glass->property("tint").value<QColor>(), under));
        const int shown = qGray(image.pixel(x, top + 30));
        QVERIFY2(qAbs(shown - qGray(expected.rgb())) <= 2,
                 qPrintable(QStringLiteral("the panel is grey %1 where %2 was due")
                                .arg(shown)
                                .arg(qGray(expected.rgb()))));
    }

    // Where the glass lies over what it blurs follows the page: a card moved and a window
    // resized move the captured rectangle with them.
    void theCapturedRegionFollowsTheGlass() {
        test::await(m_themes->changeThemeMode(ThemeService::Mode::light));
        QuickPage page;
        const QString error = page.show(kStripedPage, QSize(600, 900));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QMetaObject::invokeMethod(page.root(), "openCard");
        auto* card = page.find(QStringLiteral("glassCard"));
        QVERIFY(card);
        auto* glass = card->findChild<QQuickItem*>(QStringLiteral("kitGlass"));
        QVERIFY(glass);
        QObject* region = glass->property("region").value<QObject*>();
        QVERIFY(region);
        const qreal reach = glass->property("reach").toReal();
        QCOMPARE(reach, 24.0);  // twice the light theme's glassBlur (12)
        QCOMPARE(region->property("rect").toRectF(),
                 QRectF(100 - reach, 200 - reach, 400 + 2 * reach, 160 + 2 * reach));
        card->setY(260);
        QCOMPARE(region->property("rect").toRectF().top(), 260 - reach);
        // An ancestor that moves moves the region too.
        page.root()->findChild<QQuickItem*>(QStringLiteral("stripes"))->setY(-40);
        QCOMPARE(region->property("rect").toRectF().top(), 300 - reach);
    }
};

PAZUNO_QUICK_TEST_MAIN(TestKitGlass)
#include "tst_kit_glass.moc"
