#include "core/widgets/kit_types.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/sync/sync_result_notifier.h"
#include "core/widgets/amount_visibility_state.h"
#include "core/widgets/backdrop_region.h"
#include "core/widgets/desktop_refresh_scope.h"
#include "core/widgets/image_picker.h"
#include "core/widgets/key_hand_off.h"
#include "core/widgets/key_home.h"
#include "core/widgets/kit_helpers.h"
#include "core/widgets/sync_indicators.h"

namespace pazuno {

namespace {
// The one notice bridge, owned by the QML engine that asks for it first.
QObject* noticeBridge(QQmlEngine*, QJSEngine*) { return new SyncNoticeBridge; }
QObject* refreshScopes(QQmlEngine*, QJSEngine*) { return new RefreshScopes; }
QObject* phoneFilter(QQmlEngine*, QJSEngine*) { return new PhoneInputFilter; }
QObject* helpers(QQmlEngine* engine, QJSEngine*) { return new KitHelpers(engine); }
QObject* keyHandOff(QQmlEngine*, QJSEngine*) {
    QObject* one = &KeyHandOff::instance();
    QQmlEngine::setObjectOwnership(one, QQmlEngine::CppOwnership);
    return one;
}
}  // namespace

void registerKitQmlTypes() {
    static const bool once = [] {
        constexpr auto uri = "Pazuno.Kit";
        qmlRegisterType<SyncIndicatorState>(uri, 1, 0, "SyncIndicatorState");
        qmlRegisterType<DesktopRefreshScope>(uri, 1, 0, "DesktopRefreshScope");
        qmlRegisterType<AmountVisibilityState>(uri, 1, 0, "AmountVisibilityState");
        qmlRegisterType<ImagePickerController>(uri, 1, 0, "ImagePickerController");
        qmlRegisterType<BackdropRegion>(uri, 1, 0, "BackdropRegion");
        qmlRegisterSingletonType<SyncNoticeBridge>(uri, 1, 0, "SyncNotices", noticeBridge);
        qmlRegisterSingletonType<RefreshScopes>(uri, 1, 0, "RefreshScopes", refreshScopes);
        qmlRegisterSingletonType<PhoneInputFilter>(uri, 1, 0, "PhoneFilter", phoneFilter);
        qmlRegisterSingletonType<KitHelpers>(uri, 1, 0, "Kit", helpers);
        qmlRegisterSingletonType<KeyHandOff>(uri, 1, 0, "KeyHandOff", keyHandOff);
        return true;
    }();
    (void)once;
    // Watching from the start: the press before a dialog or page leaves counts, and the
    // field that holds the keys when the first page is shown.
    if (QCoreApplication::instance()) {
        KeyHandOff::instance();
        KeyHome::instance();
    }
}

}  // namespace pazuno
