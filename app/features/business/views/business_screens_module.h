#pragma once
// The business pages' QML module, `import Pazuno.Business`: the business profile, the
// sales analytics and the referral screens, each over a state object of its own
// (BusinessProfileForm, AnalyticsView, ReferralView) that reads the registered
// BusinessController. The `BusinessPages` singleton tells the app bars whether there is a
// page to return to, and returns to it.

#include <QObject>
#include <QStringList>

namespace pazuno {

class BusinessPagesBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE static bool canGoBack();
    Q_INVOKABLE static void goBack();
};

namespace BusinessScreensModule {
inline constexpr auto uri = "Pazuno.Business";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Business";
// Registers the module once per process (with the dashboard's, whose figure tile and
// chart helpers it uses).
QStringList registerTypes();
}  // namespace BusinessScreensModule

}  // namespace pazuno
