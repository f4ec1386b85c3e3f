/*
 * Makes the business pages' state objects, the BusinessPages singleton and the QML files of the
 * resource folder available to QML, and passes the singleton's two calls on to SystemPages.
 */
#include "features/business/views/business_screens_module.h"

#include <QQmlEngine>

#include "core/widgets/design_module.h"
#include "features/auth/screens/system_pages.h"
#include "features/business/views/analytics_view.h"
#include "features/business/views/business_profile_form.h"
#include "features/business/views/referral_view.h"
#include "features/dashboard/views/dashboard_screens_module.h"

// Q_INIT_RESOURCE has to be used outside any namespace, so this wrapper stays at global scope.
static void initBusinessScreenResources() { Q_INIT_RESOURCE(pazuno_business_screens); }

namespace pazuno {

bool BusinessPagesBridge::canGoBack() { return SystemPages::canGoBack(); }
void BusinessPagesBridge::goBack() { SystemPages::goBack(); }

namespace BusinessScreensModule {

QStringList registerTypes() {
    // The static's initializer runs once; later calls return the same names without registering
    // anything again.
    static const QStringList registered = [] {
        DashboardScreensModule::registerTypes();
        initBusinessScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterType<BusinessProfileForm>(uri, major, minor, "BusinessProfileForm");
        qmlRegisterType<AnalyticsView>(uri, major, minor, "AnalyticsView");
        qmlRegisterType<ReferralView>(uri, major, minor, "ReferralView");
        qmlRegisterSingletonType<BusinessPagesBridge>(
            uri, major, minor, "BusinessPages", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                // The engine becomes the bridge's parent and so deletes it when it goes itself.
                return new BusinessPagesBridge(engine);
            });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace BusinessScreensModule

}  // namespace pazuno
