pazuno_add_test(tst_inventory_models SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_inventory_models.cpp LIBS pazuno_inventory_models)
pazuno_add_test(tst_inventory_repo SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_inventory_repo.cpp LIBS pazuno_inventory_models pazuno_secure_storage Qt6::Concurrent)
pazuno_add_test(tst_inventory_controller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_inventory_controller.cpp LIBS pazuno_inventory)
pazuno_add_test(tst_stock_adjustment SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_stock_adjustment.cpp LIBS pazuno_inventory pazuno_local_api)
pazuno_add_test(tst_adjust_stock_screen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_adjust_stock_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stock_shop.h
    LIBS pazuno_stock_screens pazuno_local_api pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_adjust_stock_screen PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
