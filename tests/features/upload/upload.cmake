pazuno_add_test(tst_upload_controller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_upload_controller.cpp LIBS pazuno_upload)
