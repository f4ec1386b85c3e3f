pazuno_add_test(tst_service_registry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_service_registry.cpp)
pazuno_add_test(tst_controller_scope SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_controller_scope.cpp)
pazuno_add_test(tst_single_flight SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_single_flight.cpp)
pazuno_add_test(tst_json SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_json.cpp)
pazuno_add_test(tst_settings_clock SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settings_clock.cpp)
# The README's table of settings is checked against the compiled defaults.
target_compile_definitions(tst_settings_clock PRIVATE
    PAZUNO_README_PATH="${PROJECT_SOURCE_DIR}/README.md")
pazuno_add_test(tst_channels SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_channels.cpp)
pazuno_add_test(tst_completer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_completer.cpp)
pazuno_add_test(tst_liveness_guard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_liveness_guard.cpp LIBS pazuno_network)
pazuno_add_test(tst_spawn SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_spawn.cpp LIBS pazuno_spawn)
pazuno_add_test(tst_atomic_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_atomic_file.cpp
    LIBS pazuno_atomic_file)
pazuno_add_test(tst_record_json SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_record_json.cpp
    LIBS pazuno_record_json)
pazuno_add_test(tst_memory_release SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_memory_release.cpp)
