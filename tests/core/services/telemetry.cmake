pazuno_add_test(tst_attribution SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_attribution.cpp LIBS pazuno_telemetry)
pazuno_add_test(tst_telemetry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_telemetry.cpp LIBS pazuno_telemetry)
