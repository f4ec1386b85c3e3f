# Application libraries the engine and host tests load instead of the real one.
qt_add_library(pazuno_test_app SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/test_app.cpp)
qt_add_resources(pazuno_test_app "pazuno_test_app_qml"
    PREFIX "/test_app"
    BASE ${CMAKE_CURRENT_LIST_DIR}/fixtures
    FILES ${CMAKE_CURRENT_LIST_DIR}/fixtures/Root.qml)
target_link_libraries(pazuno_test_app PRIVATE pazuno_engine_api Qt6::Qml)
add_library(pazuno_test_no_entry SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/no_entry.cpp)
set_target_properties(pazuno_test_app pazuno_test_no_entry PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fixtures)
set(PAZUNO_TEST_APP_LIBRARY ${CMAKE_BINARY_DIR}/tests/fixtures/libpazuno_test_app.so)
set(PAZUNO_TEST_NO_ENTRY_LIBRARY ${CMAKE_BINARY_DIR}/tests/fixtures/libpazuno_test_no_entry.so)

pazuno_add_test(tst_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_engine.cpp LIBS pazuno_engine Qt6::Gui Qt6::Quick)
add_dependencies(tst_engine pazuno_test_app pazuno_test_no_entry)
target_compile_definitions(tst_engine PRIVATE
    PAZUNO_TEST_APP_LIBRARY="${PAZUNO_TEST_APP_LIBRARY}"
    PAZUNO_TEST_NO_ENTRY_LIBRARY="${PAZUNO_TEST_NO_ENTRY_LIBRARY}")
