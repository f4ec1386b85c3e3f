#pragma once
// The pages scripts/screenshots renders. Each later screen adds one line: a file name
// and the QML that shows it (with the fakes it needs already in place).

#include <array>

namespace pazuno::screenshots {

struct Page {
    const char* name;
    const char* qml;
};

inline constexpr std::array pages = {
    Page{"kit-gallery", "import QtQuick\nimport Pazuno.Design\nKitGallery {}"},
    Page{"sign-in", "import QtQuick\nimport Pazuno.Auth\nLoginScreen {}"},
    Page{"second-factor",
         "import QtQuick\nimport Pazuno.Auth\nMfaVerificationScreen { routeExtra: ({email: "
         "'ade@shop.ng', factor: 'email_otp', factors: ['email_otp', 'totp']}) }"},
    Page{"second-factor-backup",
         "import QtQuick\nimport Pazuno.Auth\nMfaVerificationScreen { routeExtra: ({factor: "
         "'backup_code', factors: ['totp', 'backup_code']}) }"},
    Page{"forgot-password", "import QtQuick\nimport Pazuno.Auth\nForgotPasswordScreen {}"},
    Page{"reset-password",
         "import QtQuick\nimport Pazuno.Auth\nResetPasswordScreen { routeExtra: ({email: "
         "'ade@shop.ng'}) }"},
    Page{"code-dialog",
         "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Auth\nRectangle { color: "
         "Theme.colors.background\n ContactVerificationDialog { Component.onCompleted: { "
         "controller.configurePhone('08031234567', 'Verify your phone number'); "
         "controller.markCodeAlreadySent(); Qt.callLater(open) } } }"},
    Page{"app-lock", "import QtQuick\nimport Pazuno.Auth\nAppLockScreen {}"},
    Page{"error", "import QtQuick\nimport Pazuno.Auth\nErrorScreen {}"},
    Page{"maintenance", "import QtQuick\nimport Pazuno.Auth\nMaintenanceScreen {}"},
    Page{"connection-error", "import QtQuick\nimport Pazuno.Auth\nConnectionErrorScreen {}"},
    Page{"privacy", "import QtQuick\nimport Pazuno.Auth\nPrivacyPolicyScreen {}"},
    Page{"terms", "import QtQuick\nimport Pazuno.Auth\nTermsOfServiceScreen {}"},
    Page{"introduction", "import QtQuick\nimport Pazuno.Auth\nOnboardingScreen {}"},
    // The application root on an administrator's dashboard tab (the shell's rail or bar).
    Page{"shell", "import QtQuick\nimport Pazuno.Navigation\nMainApp { implicitHeight: 800 }"},
    // A manager adjusting a product counted in cartons of 24, with its history.
    Page{"adjust-stock",
         "import QtQuick\nimport Pazuno.Stock\nAdjustStockScreen { implicitHeight: 1500\n"
         "route: ({params: {id: 'prd_malt'}, extra: {id: 'prd_malt', name: 'Malt drink 33cl', "
         "category: 'Drinks', quantity: 53, baseUnit: 'Bottle', units: [{name: 'Carton', "
         "conversionFactor: 24}], stockAdjustments: [{type: 'add', quantity: 48, unitName: "
         "'Carton', unitQuantity: 2, previousQuantity: 5, newQuantity: 53, reason: 'Restocked "
         "from supplier', adjustedByName: 'Chinedu Okafor', createdAt: "
         "'2026-03-05T13:30:00.000Z'}, {type: 'subtract', quantity: 1, previousQuantity: 6, "
         "newQuantity: 5, reason: 'Damaged', createdAt: '2026-03-04T09:05:00.000Z'}]}})\n"
         "Component.onCompleted: { controller.setCount('Carton', '1'); "
         "controller.setCount('Bottle', '3'); controller.reasonText = 'Restocked from "
         "supplier' } }"},
    Page{"splash",
         "import QtQuick\nimport Pazuno.Navigation\nSplashScreen { implicitHeight: 720; "
         "reduceMotion: true }"},
};

}  // namespace pazuno::screenshots
