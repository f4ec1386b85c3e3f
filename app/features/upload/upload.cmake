# The profile-picture upload: the app-wide upload controller and its request.
add_library(pazuno_upload STATIC
    ${CMAKE_CURRENT_LIST_DIR}/controllers/upload_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/upload_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/upload_result.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/upload_repo.cpp)
target_link_libraries(pazuno_upload PUBLIC pazuno_spawn pazuno_foundation pazuno_network pazuno_auth
    pazuno_record_json)
pazuno_app_layer(pazuno_upload)
