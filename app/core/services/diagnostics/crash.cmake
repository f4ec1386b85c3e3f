# The error log, crash reporting and the text redaction they share.
add_library(pazuno_crash STATIC
    ${CMAKE_CURRENT_LIST_DIR}/crashlytics_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/error_log_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/private_temp_dir.cpp
    ${CMAKE_CURRENT_LIST_DIR}/web_error_reporter.cpp
)
target_link_libraries(pazuno_crash PUBLIC pazuno_foundation Qt6::Concurrent)
pazuno_app_layer(pazuno_crash)
