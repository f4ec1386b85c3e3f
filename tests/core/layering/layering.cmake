# The core never reaches up into the features or the composition root: its sources,
# QML and build files are read as they stand in the repository.
add_test(NAME tst_core_layering
    COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${PROJECT_SOURCE_DIR}/app
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckCoreLayering.cmake)

# After a co_await only a LivenessGuard tests liveness: the build runs the same check over
# app/ (app/CMakeLists.txt); here it is checked against a fixture it must refuse, line by
# line, and one it must let through.
add_test(NAME tst_await_guard_check
    COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/CheckAwaitGuards.cmake
            -DFIXTURES=${CMAKE_CURRENT_LIST_DIR}/await_guards
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckAwaitGuardsFixtures.cmake)

# A status is read only through the failure rules: the build runs the same check over app/
# (app/CMakeLists.txt); here it is checked against a fixture it must refuse, line by line,
# and one it must let through.
add_test(NAME tst_status_test_check
    COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/CheckStatusTests.cmake
            -DFIXTURES=${CMAKE_CURRENT_LIST_DIR}/status_tests
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckStatusTestsFixtures.cmake)
