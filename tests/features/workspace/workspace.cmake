pazuno_add_test(tst_workspace SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workspace.cpp
    LIBS pazuno_workspace)
target_include_directories(tst_workspace PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../auth)
