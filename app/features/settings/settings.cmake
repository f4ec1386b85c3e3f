# Whether an entered phone number must be proven (the profile and the business profile).
add_library(pazuno_profile_save STATIC
    ${CMAKE_CURRENT_LIST_DIR}/utils/profile_save.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/profile_save.h)
target_link_libraries(pazuno_profile_save PUBLIC pazuno_foundation pazuno_formatting)
pazuno_app_layer(pazuno_profile_save)

# The settings hub: its binding and controller, what it lists, and its screens
# (import Pazuno.Settings); every QML file of views/qml is registered under its name.
add_library(pazuno_settings STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/account_deletion_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/account_deletion_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/bindings/settings_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/settings_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/account_deletion_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/account_deletion_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/app_preferences_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/app_preferences_actions.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/change_password_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/change_password_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/edit_profile_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/edit_profile_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/security_settings_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/security_settings_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/settings_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/settings_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/settings_tasks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/settings_tasks.h
    ${CMAKE_CURRENT_LIST_DIR}/utils/profile_save_flow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/profile_save_flow.h
    ${CMAKE_CURRENT_LIST_DIR}/models/settings_hub.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/settings_hub.h
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/settings_business_profile_hero.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/settings_business_profile_hero.h)
target_link_libraries(pazuno_settings PUBLIC pazuno_spawn pazuno_foundation pazuno_auth pazuno_profile_save
    pazuno_upload pazuno_crash pazuno_url_launcher_client pazuno_printing_share_clients
    pazuno_navigation Qt6::Gui)
pazuno_app_layer(pazuno_settings)

set(PAZUNO_SETTINGS_SCREENS_QML
    AccountDeletionScreen.qml
    AccountSettingsScreen.qml
    AppPreferencesScreen.qml
    BackupCodesContent.qml
    ChangePasswordScreen.qml
    DesktopBreadcrumbHeader.qml
    EditProfileScreen.qml
    LanguagePromptHost.qml
    PasswordField.qml
    PreferenceGroup.qml
    PreferenceTile.qml
    SecuritySettingsScreen.qml
    SettingsCheckRow.qml
    SettingsDangerButton.qml
    SettingsIdentityCard.qml
    SettingsInfoRow.qml
    SettingsPageFrame.qml
    SettingsSwitch.qml
    ThemeModePicker.qml
    ThemePreview.qml
    TotpSetupContent.qml
    TrustedDevicesScreen.qml
    TurnOffTwoFactorContent.qml
    DesktopSettingsHeader.qml
    DesktopSettingsScreen.qml
    DesktopSettingsSidebar.qml
    MobileSettingsScreen.qml
    SettingsBusinessProfileHero.qml
    SettingsFocusFollower.qml
    SettingsIconTile.qml
    SettingsLogoutButton.qml
    SettingsNavTile.qml
    SettingsPlatePill.qml
    SettingsScreen.qml
    SettingsSectionCard.qml
)
add_library(pazuno_settings_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/settings_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/settings_screens_module.h
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/settings_business_plate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/settings_business_plate.h
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/language_prompt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/language_prompt.h
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/settings_qr_image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/common/settings_qr_image.h)
target_link_libraries(pazuno_settings_screens PUBLIC pazuno_spawn
    pazuno_settings pazuno_business pazuno_design pazuno_kit pazuno_l10n pazuno_navigation
    pazuno_remote_config pazuno_user_settings Qt6::Qml Qt6::Quick)
set(_pazuno_settings_screen_files)
foreach(file IN LISTS PAZUNO_SETTINGS_SCREENS_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/views/qml/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_settings_screen_files ${CMAKE_CURRENT_LIST_DIR}/views/qml/${file})
endforeach()
pazuno_add_qml_resources(pazuno_settings_screens "pazuno_settings_screens"
    PREFIX "/qml/Pazuno/Settings"
    FILES ${_pazuno_settings_screen_files})
pazuno_app_layer(pazuno_settings_screens)
