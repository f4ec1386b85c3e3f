pazuno_add_test(tst_host_utils SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_host_utils.cpp LIBS pazuno_host_core)
# The sanitizer's allocator stands in for the C library's there: nothing of the latter to see.
if(NOT PAZUNO_SANITIZE)
    pazuno_add_test(tst_memory_allocator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_memory_allocator.cpp LIBS pazuno_host_core)
endif()
pazuno_add_test(tst_host_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_host_window.cpp LIBS pazuno_host_core)
add_dependencies(tst_host_window pazuno_test_app)
target_compile_definitions(tst_host_window PRIVATE PAZUNO_TEST_APP_LIBRARY="${PAZUNO_TEST_APP_LIBRARY}")

# Starts the real bundle: needs the program and the application library built first.
pazuno_add_test(tst_host_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_host_e2e.cpp)
add_dependencies(tst_host_e2e pazuno app)
target_compile_definitions(tst_host_e2e PRIVATE PAZUNO_BUNDLE_DIR="${PAZUNO_BUNDLE_DIR}")
pazuno_add_test(tst_color_scheme SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_color_scheme.cpp LIBS pazuno_host_core Qt6::DBus)
pazuno_add_test(tst_single_instance SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_single_instance.cpp LIBS pazuno_host_core)
