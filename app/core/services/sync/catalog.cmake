# The catalogue download (CatalogHydrationService): products when the inventory side
# provides them, and the newest sales when the sales side does, into the local database.
add_library(pazuno_catalog_hydration STATIC
    ${CMAKE_CURRENT_LIST_DIR}/catalog_hydration_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalog_hydration_service.h)
target_link_libraries(pazuno_catalog_hydration PUBLIC pazuno_spawn
    pazuno_foundation pazuno_database pazuno_network pazuno_cache pazuno_sync)
pazuno_app_layer(pazuno_catalog_hydration)
