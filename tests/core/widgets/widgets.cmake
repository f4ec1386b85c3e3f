add_library(pazuno_kit_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/kit_test_main.cpp)
target_link_libraries(pazuno_kit_test_main PUBLIC pazuno_test_support pazuno_kit Qt6::Gui Qt6::Quick
    Qt6::QuickTest)

pazuno_add_test(tst_sync_indicators SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sync_indicators.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_sync_sources.h LIBS pazuno_kit)
pazuno_add_test(tst_sync_result_notices
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sync_result_notices.cpp LIBS pazuno_kit)
pazuno_add_test(tst_image_picker SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_image_picker.cpp
    LIBS pazuno_kit)
pazuno_add_test(tst_desktop_refresh_scope
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktop_refresh_scope.cpp LIBS pazuno_kit_test_main)
pazuno_add_test(tst_kit_components SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_kit_components.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_sync_sources.h LIBS pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_kit_components PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
pazuno_add_test(tst_kit_glass SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_kit_glass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quick_page.h LIBS pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_kit_glass PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
# The same test where the scene graph has a graphics backend: OpenGL under xcb on a
# virtual X server, which draws the blur the offscreen software backend cannot.
pazuno_add_opengl_test(tst_kit_glass)

# scripts/screenshots: the kit's gallery (and later screens) rendered to PNG files.
add_executable(pazuno_screenshots ${CMAKE_CURRENT_LIST_DIR}/kit_screenshots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenshot_pages.h ${CMAKE_CURRENT_LIST_DIR}/squashed_layouts.h ${CMAKE_CURRENT_LIST_DIR}/elided_figures.h
    ${CMAKE_CURRENT_LIST_DIR}/screenshot_checks.h ${CMAKE_CURRENT_LIST_DIR}/fake_sync_sources.h)
target_link_libraries(pazuno_screenshots PRIVATE pazuno_test_support pazuno_kit pazuno_design
    pazuno_auth_screens pazuno_workspace_screens pazuno_settings_screens pazuno_navigation pazuno_sales_screens
    pazuno_inventory_screens pazuno_stock_screens pazuno_local_api Qt6::Gui Qt6::Quick
    pazuno_notification_screens pazuno_help_screens
    pazuno_dashboard_screens pazuno_business_screens)
target_link_libraries(pazuno_screenshots PRIVATE pazuno_debt_screens)
target_link_libraries(pazuno_screenshots PRIVATE pazuno_shell pazuno_startup)
target_include_directories(pazuno_screenshots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(pazuno_screenshots PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
set_target_properties(pazuno_screenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The screenshot tool's checks: QML problems, cut figures, the pages' shares.
pazuno_add_test(tst_screenshot_checks SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screenshot_checks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/elided_figures.h ${CMAKE_CURRENT_LIST_DIR}/screenshot_checks.h
    ${CMAKE_CURRENT_LIST_DIR}/quick_page.h LIBS Qt6::Gui Qt6::Quick Qt6::QuickTest)
target_include_directories(tst_screenshot_checks PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The storage-unavailable page.
target_link_libraries(pazuno_screenshots PRIVATE pazuno_core_widgets)
target_link_libraries(pazuno_screenshots PRIVATE pazuno_team_screens)
pazuno_add_test(tst_dialog_center SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dialog_center.cpp
    LIBS pazuno_toasts)
pazuno_add_test(tst_remote_images SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_remote_images.cpp LIBS pazuno_kit)
pazuno_add_test(tst_plain_text_sources SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plain_text_sources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qml_text_format_check.h LIBS pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_plain_text_sources PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets" PAZUNO_APP_DIR="${PROJECT_SOURCE_DIR}/app")
pazuno_add_test(tst_toasts_over_dialogs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_toasts_over_dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quick_page.h LIBS pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_toasts_over_dialogs PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
