# Small app-wide services holding one user setting or a piece of device identity
# each, the device-authentication client, and the locale service.
add_library(pazuno_locale_service STATIC
    ${CMAKE_CURRENT_LIST_DIR}/locale_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/locale_service.h)
target_link_libraries(pazuno_locale_service PUBLIC pazuno_l10n pazuno_secure_storage)
pazuno_app_layer(pazuno_locale_service)

add_library(pazuno_user_settings STATIC
    ${CMAKE_CURRENT_LIST_DIR}/amount_visibility_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/amount_visibility_service.h
    ${CMAKE_CURRENT_LIST_DIR}/app_lock_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_lock_service.h
    ${CMAKE_CURRENT_LIST_DIR}/device_info_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_info_service.h
    ${PAZUNO_APP_SOURCE_DIR}/core/plugins/local_auth_client.cpp
    ${PAZUNO_APP_SOURCE_DIR}/core/plugins/local_auth_client.h
    ${CMAKE_CURRENT_LIST_DIR}/rating_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rating_service.h
    ${CMAKE_CURRENT_LIST_DIR}/setting_not_saved.h
    ${PAZUNO_APP_SOURCE_DIR}/core/services/session/session_watch.h
    ${CMAKE_CURRENT_LIST_DIR}/theme_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/theme_service.h)
target_link_libraries(pazuno_user_settings PUBLIC pazuno_secure_storage)
pazuno_app_layer(pazuno_user_settings)
