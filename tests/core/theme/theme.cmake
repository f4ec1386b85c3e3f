pazuno_add_test(tst_theme SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_theme.cpp LIBS pazuno_design)
target_compile_definitions(tst_theme PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
