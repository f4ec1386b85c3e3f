pazuno_add_test(tst_team_brand SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_team_brand.cpp
    LIBS pazuno_team_brand pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_team_brand PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
