# The businesses of an account: the list, the switch, the default and the creation.
add_library(pazuno_workspace STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/workspace_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/workspace_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/workspace_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/workspace_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/workspace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/workspace.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/workspace_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/workspace_repo.h)
target_link_libraries(pazuno_workspace PUBLIC pazuno_foundation pazuno_auth pazuno_toasts)
pazuno_app_layer(pazuno_workspace)
