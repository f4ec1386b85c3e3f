// Runs the Qt Quick tests of the design module (qml/tst_*.qml) with the module
// registered, the bundled fonts loaded, a toast center on a fake clock and a
// theme service. QML drives them through the context property `harness`.

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/design_module.h"
#include "core/widgets/toast_center.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;

// Lets the QML tests move the clock, raise toasts and switch the theme. The toast methods need the
// pazuno:: prefix: without it each name would resolve to the member itself and recurse.
class Harness : public QObject {
    Q_OBJECT
public:
    explicit Harness(test::FakeClock& clock) : m_clock(clock) {}
    Q_INVOKABLE void advance(int ms) { m_clock.advance(std::chrono::milliseconds(ms)); }
    Q_INVOKABLE void errorToast(const QString& m) { pazuno::errorToast(m); }
    Q_INVOKABLE void successToast(const QString& m) { pazuno::successToast(m); }
    Q_INVOKABLE void infoToast(const QString& m) { pazuno::infoToast(m); }
    // "light", "dark" or "system", applied at once as the settings page does.
    Q_INVOKABLE void setThemeMode(const QString& mode) {
        // Any text other than "dark" or "light", a misspelt one included, selects system mode.
        const auto m = mode == QLatin1String("dark")    ? ThemeService::Mode::dark
                       : mode == QLatin1String("light") ? ThemeService::Mode::light
                                                        : ThemeService::Mode::system;
        test::await(registry().find<ThemeService>().changeThemeMode(m));
    }
    Q_INVOKABLE void reset() {
        resetVisibleToasts();
        auto& center = registry().find<ToastCenter>();
        for (const QVariant& t : center.toasts()) center.dismiss(t.toMap().value("id").toInt());
    }

private:
    test::FakeClock& m_clock;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    // Qt Quick Test calls this once the application object exists and before it makes a QML
    // engine, so types and services are ready for the first test file. The clock comes first
    // because both the toast center and the harness are built on it.
    void applicationAvailable() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
        m_clock = std::make_unique<test::FakeClock>();
        registry().put<ToastCenter>(std::make_shared<ToastCenter>(*m_clock));
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        m_harness = std::make_unique<Harness>(*m_clock);
    }
    // Called for each engine the runner creates. They share one harness, and the context property
    // does not take ownership, so m_harness must outlive them.
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty(QStringLiteral("harness"), m_harness.get());
    }
    void cleanupTestCase() { registry().clear(); }

private:
    // Members are destroyed in reverse order, so the harness goes before the clock it refers to.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<Harness> m_harness;
};

int main(int argc, char** argv) {
    pazuno::test::isolateEnvironment();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "tst_design_qml", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_design_qml.moc"
