pazuno_add_test(tst_error_log_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_error_log_writer.cpp LIBS pazuno_crash)
pazuno_add_test(tst_crashlytics_service SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_crashlytics_service.cpp LIBS pazuno_crash)
