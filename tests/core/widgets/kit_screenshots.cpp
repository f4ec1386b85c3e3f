// Renders the screenshot pages offscreen in the light and the dark theme at 1280 and 480
// logical pixels wide, as PNG files in the folder given as the first argument, so a
// reviewer can look at what was built. The services the pages read are stand-ins: the
// connection indicators show an offline shop with three sales waiting.

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

#include "core/network/network_fakes.h"
#include "core/routing/app_router.h"
#include "core/routing/navigation_module.h"
#include "core/services/service_registry.h"
#include "core/services/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "core/widgets/sync_indicators.h"
#include "fake_sync_sources.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/main_controller.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/inventory/views/stock_screens_module.h"
#include "screenshot_pages.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
}  // namespace

int main(int argc, char** argv) {
    test::isolateEnvironment();
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
    DesignModule::registerTypes();
    registerKitQmlTypes();
    auto& themes = registry().put<ThemeService>(std::make_shared<ThemeService>());
    // The signed-out screens read the session controller (over an empty store).
    test::RegisteredStorage storage(QMap<QString, QString>{});
    AuthController::registerService(std::make_shared<AuthController>());
    AuthScreensModule::registerTypes();

    // The shell pages: an administrator signed in, on the dashboard tab.
    NavigationModule::registerTypes();
    inventory::StockScreensModule::registerTypes();
    class AdminSession final : public GuardState {
    public:
        bool hasToken() const override { return true; }
        bool hasSeenOnboarding() const override { return true; }
        std::optional<QString> role() const override { return QStringLiteral("admin"); }
        bool isLocked() const override { return false; }
    };
    AppRouter::Options routerOptions;
    routerOptions.guard = std::make_shared<AdminSession>();
    AppRouter router(routerOptions);
    AppRouter::setCurrent(&router);
    registry().put<MainController>(std::make_shared<MainController>(
        [] { return std::optional<QString>(QStringLiteral("admin")); }));
    router.go(QStringLiteral("/"));

    test::FakeNetwork network;
    test::FakeSyncEngine engine;
    test::FakeLease lease;
    network.isOnline = false;
    engine.pendingCount = 3;
    auto& sources = SyncIndicatorSources::instance();
    sources.network = [&] { return &network; };
    sources.syncEngine = [&] { return &engine; };
    sources.leaseManager = [&] { return &lease; };

    int failures = 0;
    for (const auto& page : screenshots::pages) {
        for (const bool dark : {false, true}) {
            auto change =
                themes.changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light);
            test::await(std::move(change));
            for (const int width : {1280, 480}) {
                QQmlEngine qml;
                QQmlComponent component(&qml);
                component.setData(page.qml, QUrl(QStringLiteral("qrc:/screenshot.qml")));
                std::unique_ptr<QObject> object(component.create());
                auto* root = qobject_cast<QQuickItem*>(object.get());
                if (!root) {
                    std::fprintf(stderr, "%s: %s\n", page.name,
                                 qPrintable(component.errorString()));
                    ++failures;
                    continue;
                }
                QQuickWindow window;
                root->setParentItem(window.contentItem());
                root->setWidth(width);
                settle(50);
                const int height = int(std::clamp(root->implicitHeight(), 480.0, 6000.0));
                root->setHeight(height);
                window.resize(width, height);
                window.show();
                settle(300);
                const QImage image = window.grabWindow();
                const QString file =
                    QStringLiteral("%1/%2-%3-%4.png")
                        .arg(output, QString::fromLatin1(page.name),
                             dark ? QStringLiteral("dark") : QStringLiteral("light"))
                        .arg(width);
                if (image.isNull() || !image.save(file)) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                    ++failures;
                    continue;
                }
                std::printf("%s\n", qPrintable(file));
            }
        }
    }
    registry().clear();
    AppRouter::setCurrent(nullptr);
    return failures == 0 ? 0 : 1;
}
