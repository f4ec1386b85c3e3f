// What the glass costs per frame where Qt Quick draws it with a graphics backend: the kit's
// gallery (a busy page) with a square turning in its corner, so that frames keep coming,
// in a 1280x800 window, then
//   1. the page alone (2 s);
//   2. the log-out dialog opened over it (PazunoSheets.showPazunoDialog): the time from the
//      call to its first frame, then 2 s of frames with the dialog open; then closed and
//      opened again (the effects' module and shaders already loaded);
//   3. the same at 480x900 with a bottom sheet sliding up (its 200 ms entrance) and 2 s
//      open;
// each as frame intervals (median, 95th percentile, worst) from QQuickWindow::frameSwapped.
// Prints the scene graph's backend first. Run under xcb on a virtual X server, where Mesa's
// llvmpipe draws OpenGL on the processor:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb build/bench/bench_glass_frames
// (offscreen, Qt's software backend draws no blur: the figures are the opaque panel's).

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"

using namespace pazuno;

namespace {

constexpr char kPage[] = R"(
import QtQuick
import Pazuno.Design
Rectangle {
    id: page
    color: Theme.colors.background
    KitGallery { anchors.fill: parent }
    Rectangle {
        width: 24; height: 24; x: page.width - 40; y: 16
        color: Theme.colors.brand
        NumberAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
    Component { id: sheetContent; Item { implicitHeight: 360 } }
    function openDialog() {
        PazunoSheets.showPazunoDialog(page, { icon: "logout", title: "Log out?",
            message: "You will need to sign in again to use Pazuno on this device.",
            confirmLabel: "Log out", isDestructive: true })
    }
    function openSheet() { PazunoSheets.showPazunoBottomSheet(page, sheetContent, {}) }
}
)";

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Frames {
    std::vector<double> intervals;  // ms
    double firstAfter = -1;          // ms from the start mark to the first frame
};

// Frame intervals for `ms` milliseconds, starting with `action` (which may be empty).
Frames record(QQuickWindow& window, int ms, const std::function<void()>& action) {
    Frames frames;
    QElapsedTimer clock;
    qint64 last = -1;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (frames.firstAfter < 0) frames.firstAfter = double(now) / 1e6;
        if (last >= 0) frames.intervals.push_back(double(now - last) / 1e6);
        last = now;
    });
    clock.start();
    if (action) action();
    wait(ms);
    QObject::disconnect(connection);
    return frames;
}

void report(const char* what, Frames frames) {
    auto& v = frames.intervals;
    if (v.empty()) {
        std::printf("%-34s no frames\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    std::printf("%-34s frames %4zu  median %6.1f ms  p95 %6.1f ms  worst %6.1f ms", what,
                v.size() + 1, at(0.5), at(0.95), v.back());
    if (frames.firstAfter >= 0) std::printf("  first frame after %6.1f ms", frames.firstAfter);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
    DesignModule::registerTypes();
    registerKitQmlTypes();
    registry().put<ThemeService>(std::make_shared<ThemeService>());
    QQmlEngine engine;
    QQuickWindow window;
    QQmlComponent component(&engine);
    component.setData(kPage, QUrl(QStringLiteral("qrc:/bench_glass.qml")));
    auto* page = qobject_cast<QQuickItem*>(component.create());
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setParentItem(window.contentItem());
    const auto size = [&](int w, int h) {
        window.resize(w, h);
        page->setSize(QSizeF(w, h));
    };
    size(1280, 800);
    window.show();
    wait(1500);
    const auto api = window.rendererInterface()->graphicsApi();
    std::printf("scene graph: %s\n", api == QSGRendererInterface::Software ? "software"
                                     : api == QSGRendererInterface::OpenGL ? "OpenGL"
                                                                             : "other");
    report("1280x800, page alone", record(window, 2000, {}));
    report("1280x800, dialog opening + open", record(window, 2000, [&] {
               QMetaObject::invokeMethod(page, "openDialog");
           }));
    const auto closePopups = [&] {
        for (QObject* child : window.contentItem()->findChildren<QObject*>())
            if (child->inherits("QQuickPopup")) QMetaObject::invokeMethod(child, "close");
        wait(500);
    };
    closePopups();
    report("1280x800, dialog again", record(window, 2000, [&] {
               QMetaObject::invokeMethod(page, "openDialog");
           }));
    closePopups();
    size(480, 900);
    wait(500);
    report("480x900, page alone", record(window, 2000, {}));
    Frames slide = record(window, 250, [&] { QMetaObject::invokeMethod(page, "openSheet"); });
    report("480x900, sheet sliding up (250 ms)", slide);
    report("480x900, sheet open", record(window, 2000, {}));
    return 0;
}
