# The signed-in shell: its controller, the ShellState singleton (which also hands QML the
# splash's controller), and its QML (the tab shell, its drawer and branch views), added to
# the navigation's module Pazuno.Navigation by ShellModule::registerTypes.
add_library(pazuno_shell STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/shell_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/shell_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/main_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/main_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/menu_item_model.h
    ${CMAKE_CURRENT_LIST_DIR}/views/shell_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/views/shell_module.h)
target_link_libraries(pazuno_shell PUBLIC
    pazuno_navigation pazuno_auth pazuno_onboarding pazuno_toasts pazuno_crash pazuno_telemetry
    Qt6::Qml Qt6::Quick)

pazuno_add_aliased_qml(pazuno_shell "pazuno_shell" PREFIX "/qml/Pazuno" FILES
    features/auth/views/BranchView.qml:Shell/BranchView.qml
    features/auth/views/DesktopMainScreen.qml:Shell/DesktopMainScreen.qml
    features/auth/views/MainScreen.qml:Shell/MainScreen.qml
    features/auth/views/MobileMainScreen.qml:Shell/MobileMainScreen.qml
    features/auth/views/ShellDrawer.qml:Shell/ShellDrawer.qml
    features/auth/views/ShellDrawerHeader.qml:Shell/ShellDrawerHeader.qml)
pazuno_app_layer(pazuno_shell)
