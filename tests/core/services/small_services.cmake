pazuno_add_test(tst_error_log_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_error_log_writer.cpp LIBS pazuno_crash)
pazuno_add_test(tst_crashlytics_service SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_crashlytics_service.cpp LIBS pazuno_crash)
pazuno_add_test(tst_user_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_user_settings.cpp LIBS pazuno_user_settings
    pazuno_locale_service)
pazuno_add_test(tst_app_lock_service SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_app_lock_service.cpp LIBS pazuno_user_settings)
