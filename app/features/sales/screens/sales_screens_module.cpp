#include "features/sales/screens/sales_screens_module.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/sales/controllers/quantity_editor_controller.h"

static void initSalesScreenResources() { Q_INIT_RESOURCE(pazuno_sales_screens); }

namespace pazuno::SalesScreensModule {

QStringList registerTypes() {
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        initSalesScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterType<QuantityEditorController>(uri, major, minor, "QuantityEditorController");
        QStringList names;
        const QDir folder(QString::fromLatin1(resourceFolder));
        const auto entries =
            folder.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : entries) {
            const QString name = file.completeBaseName();
            if (name.isEmpty() || !name.at(0).isUpper()) continue;
            qmlRegisterType(QUrl(QStringLiteral("qrc") + file.filePath()), uri, major, minor,
                            name.toUtf8().constData());
            names << name;
        }
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace pazuno::SalesScreensModule
