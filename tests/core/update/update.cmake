pazuno_add_test(tst_update_service SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_update_service.cpp
    LIBS pazuno_update)
pazuno_add_test(tst_update_gate SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_update_gate.cpp
    LIBS pazuno_update pazuno_kit_test_main pazuno_design)
target_compile_definitions(tst_update_gate PRIVATE PAZUNO_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
