# The field readers and writers of every feature's JSON records (a present value of the
# wrong kind is a read error for a strict reader; absent and null give nothing), with the
# one reader of the server's time stamps and Helper, which reads them in every form.
add_library(pazuno_record_json STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app_helper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_helper.h
    ${CMAKE_CURRENT_LIST_DIR}/record_json.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_json.h)
target_link_libraries(pazuno_record_json PUBLIC pazuno_foundation pazuno_formatting)
pazuno_app_layer(pazuno_record_json)
