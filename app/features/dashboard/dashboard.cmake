# The home dashboard: its records, requests, controller and binding, and what its
# screens and the week chart show.
add_library(pazuno_dashboard STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/dashboard_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/dashboard_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/dashboard_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/dashboard_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/dashboard_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/dashboard_model.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/dashboard_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/dashboard_repo.h
    ${CMAKE_CURRENT_LIST_DIR}/widgets/chart_math.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/chart_math.h
    ${CMAKE_CURRENT_LIST_DIR}/widgets/dashboard_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/dashboard_display.h)
target_link_libraries(pazuno_dashboard PUBLIC pazuno_spawn
    pazuno_foundation pazuno_record_json pazuno_network pazuno_cache pazuno_sync
    pazuno_navigation pazuno_auth pazuno_l10n pazuno_formatting)
# The dashboard follows the shell's selected tab.
target_link_libraries(pazuno_dashboard PUBLIC pazuno_shell)
pazuno_app_layer(pazuno_dashboard)

# The dashboard screens (import Pazuno.Dashboard); every QML file of views/qml is
# registered under its file name.
set(PAZUNO_DASHBOARD_SCREENS_QML
    BrandStatTile.qml
    BrandStatTileMetrics.qml
    DashboardAdminLockCard.qml
    DashboardBody.qml
    DashboardScreen.qml
    DesktopDashboardScreen.qml
    MobileDashboardScreen.qml
    NotificationBell.qml
    RecentSales.qml
    SalesChartWidget.qml
    SummaryCard.qml
    TodaySalesPlate.qml
)
add_library(pazuno_dashboard_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/views/dashboard_screens_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/dashboard_screens_module.h
    ${CMAKE_CURRENT_LIST_DIR}/views/dashboard_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/dashboard_view.h)
target_link_libraries(pazuno_dashboard_screens PUBLIC
    pazuno_dashboard pazuno_design pazuno_kit pazuno_figures pazuno_user_settings
    pazuno_notification_screens Qt6::Qml
    Qt6::Quick)
set(_pazuno_dashboard_screen_files)
foreach(file IN LISTS PAZUNO_DASHBOARD_SCREENS_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/views/qml/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_dashboard_screen_files ${CMAKE_CURRENT_LIST_DIR}/views/qml/${file})
endforeach()
pazuno_add_qml_resources(pazuno_dashboard_screens "pazuno_dashboard_screens"
    PREFIX "/qml/Pazuno/Dashboard"
    FILES ${_pazuno_dashboard_screen_files})
pazuno_app_layer(pazuno_dashboard_screens)
