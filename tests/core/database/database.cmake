set(PAZUNO_DATABASE_TEST_LIBS pazuno_database)
pazuno_add_test(tst_database_schema SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_database_schema.cpp LIBS ${PAZUNO_DATABASE_TEST_LIBS})
pazuno_add_test(tst_database_location SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_database_location.cpp LIBS ${PAZUNO_DATABASE_TEST_LIBS})
pazuno_add_test(tst_table_family SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_table_family.cpp LIBS ${PAZUNO_DATABASE_TEST_LIBS})
