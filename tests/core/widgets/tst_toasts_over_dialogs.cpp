// Toasts over the kit's modal surfaces: a toast told while a confirmation dialog, a
// bottom sheet or the wide adaptive dialog is open is drawn above it in its own colour
// (not under the scrim), whichever came first; the surface under it keeps the keyboard
// and stays open; the toast's close button works meanwhile.

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/toast_center.h"
#include "kit_test_main.h"
#include "quick_page.h"
#include "support/fake_clock.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

constexpr char kPage[] = R"(
import QtQuick
import Pazuno.Design
Rectangle {
    id: page
    color: "white"
    ToastHost { anchors.fill: parent }
    Component { id: sheetContent; Item { implicitHeight: 320 } }
    Component { id: panelContent; Item { implicitHeight: 240 } }
    function openDialog() {
        PazunoSheets.showPazunoDialog(page, { icon: "info", title: "Record payment?",
            message: "The customer pays 800.", confirmLabel: "Record" })
    }
    function openSheet() { PazunoSheets.showPazunoBottomSheet(page, sheetContent, {}) }
    function openPanel() { PazunoSheets.showPazunoAdaptiveSheet(page, panelContent, {}) }
}
)";

bool near(QRgb shown, const QColor& due) {
    return qAbs(qRed(shown) - due.red()) <= 3 && qAbs(qGreen(shown) - due.green()) <= 3 &&
           qAbs(qBlue(shown) - due.blue()) <= 3;
}

}  // namespace

class TestToastsOverDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeClock> m_clock;
    ToastCenter* m_toasts = nullptr;

    void showError() {
        m_toasts->show(ToastCenter::Type::error, ToastCenter::Style::filled,
                       QStringLiteral("Couldn't record the payment."), {}, 60s);
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        m_clock = std::make_unique<FakeClock>();
        m_toasts = &registry().put<ToastCenter>(std::make_shared<ToastCenter>(*m_clock));
    }
    void init() { takeQmlWarnings(); }
    void cleanup() {
        for (const QVariant& t : m_toasts->toasts())
            m_toasts->dismiss(t.toMap().value("id").toInt());
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
    void cleanupTestCase() { registry().clear(); }

    void aToastStandsAboveTheOpenSurface_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("toastFirst");
        for (const char* open : {"openDialog", "openSheet", "openPanel"})
            for (const bool first : {false, true})
                QTest::addRow("%s, toast %s", open, first ? "first" : "after")
                    << QString::fromLatin1(open) << first;
    }
    void aToastStandsAboveTheOpenSurface() {
        QFETCH(QString, open);
        QFETCH(bool, toastFirst);
        QuickPage page;
        const QString error = page.show(kPage, QSize(900, 640));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (toastFirst) showError();
        QMetaObject::invokeMethod(page.root(), open.toLatin1().constData());
        QObject* surface = nullptr;
        QTRY_VERIFY((surface = openModalPopup(page.window())));
        QQuickItem* const keys = page.window()->activeFocusItem();
        if (!toastFirst) showError();
        QQuickItem* toast = nullptr;
        QTRY_VERIFY((toast = page.find(QStringLiteral("toast"))));
        QVERIFY(page.settle());
        // (the sheet slides up: drawn where it stopped)
        QTRY_VERIFY(!surface->property("enter").value<QObject*>() ||
                    !surface->property("enter").value<QObject*>()->property("running").toBool());

        const QRectF where = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
        const QImage image = page.window()->grabWindow();
        // Inside the toast's border, above its text, halfway across.
        const QPoint probe(int(where.center().x()), int(where.top()) + 3);
        const QColor due = ToastCenter::toneOf(ToastCenter::Type::error);
        QVERIFY2(near(image.pixel(probe), due),
                 qPrintable(QStringLiteral("the toast shows %1 where its colour %2 was due")
                                .arg(QColor(image.pixel(probe)).name(), due.name())));

        // The surface is still open, with the keyboard where it was.
        QCOMPARE(openModalPopup(page.window()), surface);
        QCOMPARE(page.window()->activeFocusItem(), keys);

        // The toast's own close button answers over the surface, which stays open.
        page.click(page.find(QStringLiteral("toastClose")));
        QTRY_VERIFY(!page.shown(QStringLiteral("toast")));
        QCOMPARE(openModalPopup(page.window()), surface);
    }
};

PAZUNO_QUICK_TEST_MAIN(TestToastsOverDialogs)
#include "tst_toasts_over_dialogs.moc"
