# The core never reaches up into the features or the composition root: its sources,
# QML and build files are read as they stand in the repository.
add_test(NAME tst_core_layering
    COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${PROJECT_SOURCE_DIR}/app
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckCoreLayering.cmake)
