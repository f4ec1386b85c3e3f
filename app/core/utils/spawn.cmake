# Fire-and-forget tasks and what becomes of their errors.
add_library(pazuno_spawn STATIC
    ${CMAKE_CURRENT_LIST_DIR}/spawn.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spawn.h
    ${CMAKE_CURRENT_LIST_DIR}/expected_ending.h)
target_link_libraries(pazuno_spawn PUBLIC pazuno_foundation pazuno_crash)
pazuno_app_layer(pazuno_spawn)
