# Accounts and session: the session controller, its records and requests, the
# offline sign-in material and the questions a session change asks.
add_library(pazuno_auth STATIC
    ${CMAKE_CURRENT_LIST_DIR}/controllers/auth_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/auth_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/account_security.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/account_security.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/session_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/session_store.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/register_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/register_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sync_session_bridge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/security_models.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/session_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/auth_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/offline_password.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/contact_verification.h
    ${CMAKE_CURRENT_LIST_DIR}/utils/deferred_link_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/dialog_session_prompter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/session_crash_tags.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/session_prompts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/second_factor_flag.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/second_factor_flag.h
    ${CMAKE_CURRENT_LIST_DIR}/utils/verify_email_address.cpp
    ${PAZUNO_APP_SOURCE_DIR}/core/sync/session_sync_control.h)
target_link_libraries(pazuno_auth PUBLIC pazuno_spawn pazuno_record_json
    pazuno_foundation pazuno_network pazuno_secure_storage pazuno_database pazuno_cache
    pazuno_telemetry pazuno_crash pazuno_user_settings pazuno_sync pazuno_formatting
    pazuno_toasts pazuno_routing pazuno_auth_validator pazuno_notification_repo
    Qt6::Concurrent Qt6::Gui)
pazuno_app_layer(pazuno_auth)
