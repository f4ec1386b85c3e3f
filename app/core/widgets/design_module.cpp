#include "core/widgets/design_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QUrl>

#include "core/theme/theme_controller.h"

// The module's resources live in a static library: make sure they are linked in.
static void initDesignResources() { Q_INIT_RESOURCE(pazuno_design); }

namespace pazuno::DesignModule {

namespace {

constexpr int major = 1;
constexpr int minor = 0;

void registerValueTypes() {
    qRegisterMetaType<PazunoColors>();
    qRegisterMetaType<PazunoThemeExtension>();
    qRegisterMetaType<ColorScheme>();
    qRegisterMetaType<TextStyle>();
    qRegisterMetaType<TextTheme>();
    qRegisterMetaType<BorderSide>();
    qRegisterMetaType<AppBarTheme>();
    qRegisterMetaType<ButtonTheme>();
    qRegisterMetaType<InputTheme>();
    qRegisterMetaType<CardTheme>();
    qRegisterMetaType<ChipTheme>();
    qRegisterMetaType<SurfaceTheme>();
    qRegisterMetaType<ThemeData>();
}

void registerSingletons() {
    qmlRegisterSingletonType<ThemeController>(uri, major, minor, "Theme",
                                              [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                                  return new ThemeController(nullptr, {}, engine);
                                              });
}

QStringList registerComponents() {
    QStringList names;
    const QDir folder(QString::fromLatin1(resourceFolder));
    const auto entries = folder.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : entries) {
        const QString name = file.completeBaseName();
        if (name.isEmpty() || !name.at(0).isUpper()) continue;
        QFile source(file.filePath());
        bool singleton = false;
        if (source.open(QIODevice::ReadOnly))
            singleton = source.readAll().contains("pragma Singleton");
        const QUrl url(QStringLiteral("qrc") + file.filePath());
        const QByteArray typeName = name.toUtf8();
        if (singleton)
            qmlRegisterSingletonType(url, uri, major, minor, typeName.constData());
        else
            qmlRegisterType(url, uri, major, minor, typeName.constData());
        names << name;
    }
    return names;
}

}  // namespace

QStringList registerTypes() {
    static const QStringList registered = [] {
        initDesignResources();
        registerValueTypes();
        registerSingletons();
        qmlRegisterModule(uri, major, minor);
        return registerComponents();
    }();
    return registered;
}

}  // namespace pazuno::DesignModule
