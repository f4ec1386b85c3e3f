# Telemetry: analytics in mock mode, the screen tracker and install attribution.
add_library(pazuno_telemetry STATIC
    ${CMAKE_CURRENT_LIST_DIR}/analytics_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/attribution_repository.cpp
    ${CMAKE_CURRENT_LIST_DIR}/attribution_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_tracker.cpp
)
target_link_libraries(pazuno_telemetry PUBLIC pazuno_network pazuno_secure_storage pazuno_crash)
pazuno_app_layer(pazuno_telemetry)
