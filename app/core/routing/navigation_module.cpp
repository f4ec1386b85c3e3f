/*
 * Makes the navigation's C++ objects and QML files available to QML under one module name.
 * registerTypes does this once per process: the resources first, because the folders are listed
 * from them, then the singletons and types, then registerComponents for two folders. The singleton
 * callbacks hand out objects that C++ owns, through kept.
 */
#include "core/routing/navigation_module.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include "core/routing/app_router.h"
#include "core/routing/deferred_modules.h"
#include "core/routing/frame_watch.h"
#include "core/routing/main_app_slots.h"

// Stands outside any namespace because Q_INIT_RESOURCE declares a function that must resolve at
// global scope.
static void initNavigationResources() { Q_INIT_RESOURCE(pazuno_navigation); }

namespace pazuno::NavigationModule {

namespace {

template <class T>
QObject* kept(T* object) {
    // Without this the QML engine would own what a singleton callback returns and delete it with
    // itself, while C++ code still refers to it.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

}  // namespace

void registerComponents(const char* folder) {
    const QDir dir(QString::fromLatin1(folder));
    const auto entries = dir.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : entries) {
        const QString name = file.completeBaseName();
        if (name.isEmpty() || !name.at(0).isUpper()) continue;
        const QByteArray typeName = name.toUtf8();
        // The entry's path begins with ":/", so "qrc" in front makes it a URL:
        // ":/qml/Pazuno/App/Foo.qml" becomes "qrc:/qml/Pazuno/App/Foo.qml", with the type name
        // Foo.
        qmlRegisterType(QUrl(QStringLiteral("qrc") + file.filePath()), uri, 1, 0,
                        typeName.constData());
    }
}

void registerTypes() {
    static const bool registered = [] {
        initNavigationResources();
        qmlRegisterSingletonType<AppRouter>(uri, 1, 0, "AppRouter",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                // Runs when an engine first needs the singleton, so
                                                // the choice of router is made then, not at
                                                // registration.
                                                AppRouter* router = AppRouter::current();
                                                return kept(router ? router : &AppRouter::router());
                                            });
        qmlRegisterSingletonType<DeferredModules>(
            uri, 1, 0, "DeferredModules",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return kept(&DeferredModules::app()); });
        qmlRegisterSingletonType<MainAppSlots>(
            uri, 1, 0, "MainAppSlots",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return kept(&MainAppSlots::instance()); });
        qmlRegisterType<FrameWatch>(uri, 1, 0, "FrameWatch");
        qmlRegisterUncreatableType<RoutePageList>(uri, 1, 0, "RoutePageList",
                                                  QStringLiteral("owned by the router"));
        qmlRegisterModule(uri, 1, 0);
        for (const char* folder : {":/qml/Pazuno/Routing", ":/qml/Pazuno/App"})
            registerComponents(folder);
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace pazuno::NavigationModule
