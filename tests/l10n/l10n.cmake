pazuno_add_test(tst_l10n SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_l10n.cpp LIBS pazuno_l10n)
pazuno_add_test(tst_locale_service SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_locale_service.cpp
    LIBS pazuno_locale_service)
target_include_directories(tst_locale_service PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../core/services)
