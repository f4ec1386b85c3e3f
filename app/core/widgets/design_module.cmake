# The design system's QML module (import Pazuno.Design): the C++ singletons and
# the QML components. Components are listed here, once; each is registered under
# its file name. Add new component files to PAZUNO_DESIGN_QML.
set(PAZUNO_DESIGN_QML
    AdaptiveForm.qml
    AmountVisibilityBuilder.qml
    AmountVisibilityToggle.qml
    AnimatedLogo.qml
    AuthBackground.qml
    BusinessTypeDropdown.qml
    DesktopRefreshButton.qml
    DialogHost.qml
    EdgeToEdgeInset.qml
    ImagePickerTile.qml
    KitFocusFollower.qml
    KitFocusRing.qml
    KitGlass.qml
    KitGlassBlur.qml
    KitScrollBar.qml
    KitScrollCue.qml
    KitGallery.qml
    KitIconButton.qml
    KitSnackBar.qml
    KitSwitch.qml
    KitComboArrow.qml
    KitText.qml
    KitToolTip.qml
    KitTextButton.qml
    LoadingOverlay.qml
    NetworkBadge.qml
    NigerianPhoneInput.qml
    OfflineStatusBanner.qml
    PazunoAdaptiveDialog.qml
    PazunoAppBar.qml
    PazunoBottomSheet.qml
    PazunoButton.qml
    PazunoCard.qml
    PazunoDataTable.qml
    PazunoDialog.qml
    PazunoEmptyState.qml
    PazunoGlassCard.qml
    PazunoIcon.qml
    PazunoInfoCard.qml
    PazunoMark.qml
    PazunoMoney.qml
    PazunoPinnedHeader.qml
    PazunoPlate.qml
    PazunoRoundImage.qml
    PazunoSheets.qml
    PazunoSkeletonBox.qml
    PazunoSkeletonCard.qml
    PazunoSkeletonGrid.qml
    PazunoSkeletonList.qml
    PazunoSkeletonListSliver.qml
    PazunoSkeletonSummaryCard.qml
    PazunoSliverAppBar.qml
    PazunoStatCard.qml
    PazunoStatusBadge.qml
    PazunoSyncChip.qml
    PazunoText.qml
    PazunoTextArea.qml
    PazunoTextField.qml
    PazunoThumbnail.qml
    PazunoTotalRow.qml
    PazunoWordmark.qml
    ProgressArc.qml
    ShellLockup.qml
    SyncNoticeHost.qml
    SyncStatusSheet.qml
    ToastHost.qml
)

add_library(pazuno_design STATIC
    ${CMAKE_CURRENT_LIST_DIR}/design_bridges.cpp
    ${CMAKE_CURRENT_LIST_DIR}/design_bridges.h
    ${CMAKE_CURRENT_LIST_DIR}/design_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/design_module.h
    ${CMAKE_CURRENT_LIST_DIR}/path_icon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_icon.h)
target_link_libraries(pazuno_design PUBLIC
    pazuno_theme pazuno_figures pazuno_toasts pazuno_auth_validator pazuno_user_settings
    pazuno_record_json Qt6::Qml Qt6::Quick Qt6::Svg)

set(_pazuno_design_files)
foreach(file IN LISTS PAZUNO_DESIGN_QML)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/design/${file}
        PROPERTIES QT_RESOURCE_ALIAS ${file})
    list(APPEND _pazuno_design_files ${CMAKE_CURRENT_LIST_DIR}/design/${file})
endforeach()
pazuno_add_qml_resources(pazuno_design "pazuno_design"
    PREFIX "/qml/Pazuno/Design"
    FILES ${_pazuno_design_files})
pazuno_app_layer(pazuno_design)
