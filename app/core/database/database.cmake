# The local database: SQLite bound at run time, its worker, schema, typed tables
# and operations.
add_library(pazuno_database STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app_database.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_database_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_operations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/database_location.cpp
    ${CMAKE_CURRENT_LIST_DIR}/database_worker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/debt_operations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/product_search_index.cpp
    ${CMAKE_CURRENT_LIST_DIR}/queue_changes.h
    ${CMAKE_CURRENT_LIST_DIR}/queue_operations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sales_operations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/schema.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settle_operations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settlement_log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sqlite_connection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sqlite_library.cpp
    ${CMAKE_CURRENT_LIST_DIR}/table_family.cpp
)
# sqlite3.h gives the types and constants only: the library itself is loaded
# with QLibrary when the first statement runs, never linked.
find_path(PAZUNO_SQLITE_INCLUDE_DIR sqlite3.h REQUIRED)
find_package(Threads REQUIRED)
target_include_directories(pazuno_database PUBLIC ${PAZUNO_SQLITE_INCLUDE_DIR})
target_link_libraries(pazuno_database PUBLIC pazuno_foundation Qt6::Core QCoro6::Core Threads::Threads)
pazuno_app_layer(pazuno_database)
