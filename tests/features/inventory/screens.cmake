# The inventory screens: what they show (no screen), the product form and question flow,
# and the screens driven on screen against the local API server.
pazuno_add_test(tst_inventory_display SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_inventory_display.cpp
    LIBS pazuno_inventory_screens)
pazuno_add_test(tst_product_form SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_product_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inventory_screen_fixture.h
    LIBS pazuno_inventory_screens pazuno_kit_test_main pazuno_auth_screens)
pazuno_add_test(tst_inventory_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_inventory_screens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inventory_screen_fixture.h
    LIBS pazuno_inventory_screens pazuno_kit_test_main pazuno_auth_screens pazuno_design)
target_compile_definitions(tst_inventory_screens PRIVATE
    PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
