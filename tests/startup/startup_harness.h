#pragma once
// The program's start-up run in-process, for the tests that start the whole program:
// the real secure-storage, device-authentication and remote-configuration plug-ins on a
// local messenger, private folders, a fake clock, and the API base URL pointing at a fake
// server on 127.0.0.1 (which the tests may serve with the local model of the shop's API).
// Pages are built for real: on a QML engine of the test's own (TestView), or in a window
// as the bundle shows them (WindowView).

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "core/database/app_database.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/storage/box_store.h"
#include "core/startup/package_info.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "l10n/l10n.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/firebase_core.h"
#include "pazuno/plugins/local_auth.h"
#include "pazuno/plugins/remote_config.h"
#include "pazuno/plugins/secure_storage.h"
#include "startup/startup_sequence.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

namespace pazuno::test {

// The engine's view as start-up sees it: every page is created on a QML engine with the
// localisation start-up installs.
class TestView final : public StartupView {
public:
    bool show(const QUrl& page, const AppLocale& locale) override {
        LocalizationScope::install(engine, locale);
        shown << page;
        QQmlComponent component(&engine, page);
        root.reset(component.create());
        if (!root) qWarning().noquote() << component.errorString();
        return root != nullptr;
    }
    // The text of the object of that name in the current page.
    QString text(const QString& objectName) const {
        const auto* item = root ? root->findChild<QObject*>(objectName) : nullptr;
        return item ? item->property("text").toString() : QString();
    }

    QQmlEngine engine;
    QList<QUrl> shown;
    std::unique_ptr<QObject> root;
};

// The engine's view as the bundle has it: a window whose root item is the page shown,
// sized to the window, and callbacks run after the window's next drawn frame.
class WindowView final : public StartupView, public FrameScheduler {
public:
    WindowView() {
        window.resize(1280, 720);
        window.setResizeMode(QQuickView::SizeRootObjectToView);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            auto due = std::exchange(m_callbacks, {});
            for (auto& callback : due) callback();
        });
        FrameScheduler::setInstance(this);
        window.show();
    }
    ~WindowView() override { FrameScheduler::setInstance(nullptr); }

    bool show(const QUrl& page, const AppLocale& locale) override {
        LocalizationScope::install(*window.engine(), locale);
        shown << page;
        window.setSource(page);
        return window.status() == QQuickView::Ready && window.rootObject();
    }
    void addPostFrameCallback(std::function<void()> callback) override {
        m_callbacks.push_back(std::move(callback));
        window.update();
    }
    void scheduleFrame() override { window.update(); }

    // The visible item of that name, searched through the whole item tree.
    QQuickItem* find(const QString& name) const { return find(window.contentItem(), name); }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        QVERIFY2(item, qPrintable(name));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
    }

    QQuickView window;
    QList<QUrl> shown;

private:
    static QQuickItem* find(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name && child->isVisible()) return child;
            if (QQuickItem* found = find(child, name)) return found;
        }
        return nullptr;
    }
    std::vector<std::function<void()>> m_callbacks;
};
// A fresh per-user data and config folder for each run: the secure store, the plain
// preferences (with the install-attribution flags) and the database start empty.
struct PrivateFolders {
    PrivateFolders() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    }
    QTemporaryDir folder;
};

struct Harness {
    Harness() {
        // The plug-ins the services reach, on one messenger as in the engine.
        pazuno_firebase_core_plugin_register(&plugins);
        pazuno_remote_config_plugin_register(&plugins);
        pazuno_secure_storage_plugin_register(&plugins);
        pazuno_local_auth_plugin_register(&plugins);
        server.exportAsApiBaseUrl();
        server.route("POST", QStringLiteral("/attribution/install"),
                     test::FakeResponse::ok(Json::object()));
        QFile page(folder.filePath(QStringLiteral("Root.qml")));
        page.open(QIODevice::WriteOnly);
        page.write("import QtQuick\nItem { objectName: \"root\" }\n");
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    StartupSequence::Options options() {
        StartupSequence::Options o;
        o.messenger = &messenger;
        o.clock = &clock;
        o.database = database;
        o.boxStore = boxes.get();
        o.crash.logDirectory = [dir = path("logs")] { return dir; };
        o.crash.temporaryFolder = path("tmp");
        o.readPackageInfo = []() -> QCoro::Task<std::optional<PackageInfo>> {
            co_return PackageInfo{QStringLiteral("2.12.0"), QStringLiteral("77")};
        };
        o.rootPage = QUrl::fromLocalFile(path("Root.qml"));
        o.assetFolder = QStringLiteral(PAZUNO_ASSET_DIR);
        return o;
    }

    StartupSequence::Outcome run() {
        sequence = std::make_unique<StartupSequence>(view, options());
        return test::await(sequence->run());
    }

    // The first-open reports the server received, once the first has arrived (it is sent
    // after the first frame).
    QList<test::RecordedRequest> firstOpenReports() {
        const QString install = QStringLiteral("/attribution/install");
        while (server.count("POST", install) == 0 &&
               server.waitForRequests(int(server.requests().size()) + 1)) {
        }
        return server.requests("POST", install);
    }

    QString log() const {
        if (auto* crash = registry().maybeFind<CrashlyticsService>())
            if (crash->writer()) crash->writer()->waitForIdle();
        QFile file(QDir(path("logs")).filePath(QStringLiteral("pazuno.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    PrivateFolders folders;  // first: the plug-ins find their folders when registered
    QTemporaryDir& folder = folders.folder;
    test::TestRegistrar plugins{QStringLiteral("plugins")};
    engine::LocalMessenger& messenger = plugins.m_messenger;
    test::FakeApiServer server;
    test::FakeClock clock;
    // The database in the per-user data folder, found as the application finds it.
    db::AppDatabase::Options database;
    std::unique_ptr<BoxStore> boxes = std::make_unique<BoxStore>(path("boxes"));
    TestView view;
    std::unique_ptr<StartupSequence> sequence;
};
}  // namespace pazuno::test
