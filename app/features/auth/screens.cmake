# The signed-out screens (import Pazuno.Auth): sign-in, second factor, password
# recovery, contact verification by one-time code, the system pages and the
# introduction. C++ controllers beside logic-free QML files; every QML file of
# screens/qml is registered under its file name.
set(PAZUNO_AUTH_SCREENS_QML
    AcquisitionSourceDropdown.qml
    AppLockScreen.qml
    AuthAdaptivePage.qml
    AuthBrandHeader.qml
    AuthBrandPanel.qml
    AuthCardHeader.qml
    AuthFooter.qml
    AuthFormCard.qml
    AuthFormColumn.qml
    AuthLogoLockup.qml
    AuthSystemPage.qml
    ConnectionErrorScreen.qml
    ContactVerificationDialog.qml
    DesktopAuthLayout.qml
    DesktopIntroScreen.qml
    ErrorScreen.qml
    ForgotPasswordScreen.qml
    LegalPage.qml
    LoginScreen.qml
    MaintenanceScreen.qml
    MfaVerificationScreen.qml
    MobileAuthWrapper.qml
    MobileIntroScreen.qml
    OnboardingPageIndicator.qml
    OnboardingScreen.qml
    OnboardingSlideGraphic.qml
    SystemIconBadge.qml
    OtpCodeInput.qml
    PrivacyPolicyScreen.qml
    RegisterScreen.qml
    RegisterStepper.qml
    ResetPasswordScreen.qml
    SearchablePicker.qml
    TermsOfServiceScreen.qml
    VerificationErrorBox.qml
)

add_library(pazuno_auth_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/auth_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/auth_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/bindings/onboarding_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/onboarding_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/auth_screen_controllers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/auth_screen_controllers.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/auth_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/auth_screens_module.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/contact_verification.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/contact_verification.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/dialog_contact_verifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/dialog_contact_verifier.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/onboarding_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/onboarding_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/screen_navigator.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/screen_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/screen_support.h
    ${CMAKE_CURRENT_LIST_DIR}/screens/system_pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens/system_pages.h)
target_link_libraries(pazuno_auth_screens PUBLIC pazuno_spawn
    pazuno_auth pazuno_routing pazuno_design pazuno_kit pazuno_toasts pazuno_auth_validator
    Qt6::Qml Qt6::Quick)

set(_pazuno_auth_screen_files)
foreach(file IN LISTS PAZUNO_AUTH_SCREENS_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/screens/qml/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_auth_screen_files ${CMAKE_CURRENT_LIST_DIR}/screens/qml/${file})
endforeach()
pazuno_add_qml_resources(pazuno_auth_screens "pazuno_auth_screens"
    PREFIX "/qml/Pazuno/Auth"
    FILES ${_pazuno_auth_screen_files})
pazuno_app_layer(pazuno_auth_screens)
