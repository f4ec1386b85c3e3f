# The logic of the component kit: the connection and sync indicators, the desktop
# refresh scope, the image picker's pick sequence, the phone field's filter and where a
# glass surface lies over what it blurs, registered for QML as the module Pazuno.Kit
# (see kit_types.h).
add_library(pazuno_kit STATIC
    ${CMAKE_CURRENT_LIST_DIR}/amount_visibility_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/amount_visibility_state.h
    ${CMAKE_CURRENT_LIST_DIR}/backdrop_region.cpp
    ${CMAKE_CURRENT_LIST_DIR}/backdrop_region.h
    ${CMAKE_CURRENT_LIST_DIR}/desktop_refresh_scope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_refresh_scope.h
    ${CMAKE_CURRENT_LIST_DIR}/image_picker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_picker.h
    ${CMAKE_CURRENT_LIST_DIR}/js_completion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/js_completion.h
    ${CMAKE_CURRENT_LIST_DIR}/key_hand_off.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_hand_off.h
    ${CMAKE_CURRENT_LIST_DIR}/key_home.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_home.h
    ${CMAKE_CURRENT_LIST_DIR}/kit_helpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit_helpers.h
    ${CMAKE_CURRENT_LIST_DIR}/kit_types.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kit_types.h
    ${CMAKE_CURRENT_LIST_DIR}/remote_images.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remote_images.h
    ${CMAKE_CURRENT_LIST_DIR}/sync_indicators.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sync_indicators.h
    ${CMAKE_CURRENT_LIST_DIR}/sync_wiring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sync_wiring.h
    ${CMAKE_CURRENT_LIST_DIR}/../sync/sync_result_notifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../sync/sync_result_notifier.h)
target_link_libraries(pazuno_kit PUBLIC
    pazuno_foundation pazuno_l10n pazuno_network pazuno_crash pazuno_sync_records
    pazuno_file_selector_client pazuno_user_settings pazuno_sync pazuno_theme Qt6::Quick
    QCoro6::Qml)
pazuno_app_layer(pazuno_kit)
