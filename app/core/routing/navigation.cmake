# The QML-facing navigation: the router and its page stacks, the page table, route
# bindings, deferred modules, and the QML module Pazuno.Navigation with the root page
# (the signed-in shell and the splash add theirs: pazuno_shell and pazuno_onboarding, above
# the core).
add_library(pazuno_navigation STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app_router.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_router.h
    ${CMAKE_CURRENT_LIST_DIR}/deferred_modules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/deferred_modules.h
    ${CMAKE_CURRENT_LIST_DIR}/frame_watch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_watch.h
    ${CMAKE_CURRENT_LIST_DIR}/main_app_slots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_app_slots.h
    ${CMAKE_CURRENT_LIST_DIR}/navigation_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/navigation_module.h
    ${CMAKE_CURRENT_LIST_DIR}/route_bindings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_bindings.h
    ${CMAKE_CURRENT_LIST_DIR}/route_pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_pages.h
    ${PAZUNO_APP_SOURCE_DIR}/core/services/remote_config/maintenance_state.h)
target_link_libraries(pazuno_navigation PUBLIC
    pazuno_routing pazuno_network pazuno_user_settings pazuno_toasts pazuno_crash pazuno_telemetry
    Qt6::Qml Qt6::Quick)

pazuno_add_aliased_qml(pazuno_navigation "pazuno_navigation" PREFIX "/qml/Pazuno" FILES
    core/routing/qml/DeferredScreen.qml:Routing/DeferredScreen.qml
    core/routing/qml/EmptyRoutePage.qml:Routing/EmptyRoutePage.qml
    core/routing/qml/ErrorDisplay.qml:Routing/ErrorDisplay.qml
    core/routing/qml/PageHost.qml:Routing/PageHost.qml
    core/routing/qml/RouterOutlet.qml:Routing/RouterOutlet.qml
    qml/Pazuno/App/MainApp.qml:App/MainApp.qml)
pazuno_app_layer(pazuno_navigation)
