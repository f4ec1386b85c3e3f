# Navigation logic: the route table and its matching, locations and their query
# values, the redirect guard and the redirect chain. No Qt Quick here: the
# QML-facing router drives these.
add_library(pazuno_routing STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app_routes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_routes.h
    ${CMAKE_CURRENT_LIST_DIR}/auth_guard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/auth_guard.h
    ${CMAKE_CURRENT_LIST_DIR}/route_location.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_location.h
    ${CMAKE_CURRENT_LIST_DIR}/route_resolver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_resolver.h
    ${CMAKE_CURRENT_LIST_DIR}/route_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_table.h
    ${CMAKE_CURRENT_LIST_DIR}/session_guard_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/session_guard_state.h)
target_link_libraries(pazuno_routing PUBLIC pazuno_foundation pazuno_formatting
    PRIVATE pazuno_network pazuno_user_settings)
pazuno_app_layer(pazuno_routing)
