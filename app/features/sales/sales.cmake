# Selling: the sale records and their wire form, the sales requests, the sales
# list and cart controller, the checkout, and the local copy of server sales.
add_library(pazuno_sales STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/sales_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/pos_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/pos_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sales_hooks.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sync_issues_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/sync_issues_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/models/sale_analytics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/sale_item.h
    ${CMAKE_CURRENT_LIST_DIR}/models/sales_record.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/sales_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/sale_local_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/server_recent_sales.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utils/server_recent_sales.h)
target_link_libraries(pazuno_sales PUBLIC
    pazuno_foundation pazuno_network pazuno_database pazuno_sync pazuno_auth pazuno_toasts
    pazuno_routing pazuno_formatting pazuno_figures pazuno_telemetry pazuno_secure_storage
    pazuno_catalog_hydration)
pazuno_app_layer(pazuno_sales)
