# The business profile (records, requests, the controller shared with the analytics and
# the referrals, its binding and the contact-proof step of a save).
add_library(pazuno_business STATIC
    ${CMAKE_CURRENT_LIST_DIR}/business_profile_source.h
    ${CMAKE_CURRENT_LIST_DIR}/bindings/business_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/business_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/business_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/business_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/analytics_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/analytics_model.h
    ${CMAKE_CURRENT_LIST_DIR}/models/business.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/business.h
    ${CMAKE_CURRENT_LIST_DIR}/models/referral_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/referral_model.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/business_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/business_repo.h
    ${CMAKE_CURRENT_LIST_DIR}/utils/business_contact_proofs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/business_contact_proofs.h)
target_link_libraries(pazuno_business PUBLIC pazuno_spawn
    pazuno_foundation pazuno_network pazuno_formatting pazuno_record_json pazuno_cache
    pazuno_telemetry pazuno_toasts pazuno_auth pazuno_profile_save)
pazuno_app_layer(pazuno_business)

# The business screens (import Pazuno.Business); every QML file of views/qml is
# registered under its file name.
set(PAZUNO_BUSINESS_SCREENS_QML
    AnalyticsAdminLockOverlay.qml
    AnalyticsBody.qml
    AnalyticsBreakdownList.qml
    AnalyticsBreakdownTable.qml
    AnalyticsDateChip.qml
    AnalyticsDatePicker.qml
    AnalyticsDateSelector.qml
    AnalyticsKpiSection.qml
    AnalyticsLineChart.qml
    AnalyticsScreen.qml
    BusinessFormCard.qml
    BusinessIdentityPanel.qml
    BusinessInfoCard.qml
    BusinessInfoRow.qml
    BusinessLogo.qml
    BusinessProfileAppBar.qml
    BusinessProfileScreen.qml
    BusinessTable.qml
    DesktopAnalyticsScreen.qml
    DesktopBusinessProfileScreen.qml
    DesktopReferralScreen.qml
    MobileAnalyticsScreen.qml
    MobileBusinessProfileScreen.qml
    MobileReferralScreen.qml
    ReferralBody.qml
    ReferralCodeCard.qml
    ReferralList.qml
    ReferralScreen.qml
    ReferralSkeleton.qml
    ReferralStatChip.qml
    ReferralStatsRow.qml
    ReferralTile.qml
    ReferralTones.qml
    StatusPill.qml
    VerifiedMerchantBadge.qml
)
add_library(pazuno_business_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/analytics_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/analytics_view.h
    ${CMAKE_CURRENT_LIST_DIR}/views/business_profile_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/business_profile_form.h
    ${CMAKE_CURRENT_LIST_DIR}/views/business_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/business_screens_module.h
    ${CMAKE_CURRENT_LIST_DIR}/views/referral_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/referral_view.h)
target_link_libraries(pazuno_business_screens PUBLIC pazuno_spawn
    pazuno_business pazuno_dashboard_screens pazuno_auth_screens pazuno_design pazuno_kit
    pazuno_config Qt6::Gui Qt6::Qml Qt6::Quick)
set(_pazuno_business_screen_files)
foreach(file IN LISTS PAZUNO_BUSINESS_SCREENS_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/views/qml/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_business_screen_files ${CMAKE_CURRENT_LIST_DIR}/views/qml/${file})
endforeach()
pazuno_add_qml_resources(pazuno_business_screens "pazuno_business_screens"
    PREFIX "/qml/Pazuno/Business"
    FILES ${_pazuno_business_screen_files})
pazuno_app_layer(pazuno_business_screens)
