# Receipts of recorded sales: contents, the thermal and card layouts, PDF and PNG
# files, printing through the PDF viewer, saving and sharing.
add_library(pazuno_receipts STATIC
    ${CMAKE_CURRENT_LIST_DIR}/receipt_business_logo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receipt_business_logo.h
    ${CMAKE_CURRENT_LIST_DIR}/receipt_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receipt_data.h
    ${CMAKE_CURRENT_LIST_DIR}/receipt_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receipt_files.h
    ${CMAKE_CURRENT_LIST_DIR}/receipt_fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receipt_fonts.h
    ${CMAKE_CURRENT_LIST_DIR}/receipt_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receipt_layout.h
    ${CMAKE_CURRENT_LIST_DIR}/receipt_painter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receipt_painter.h
    ${CMAKE_CURRENT_LIST_DIR}/receipt_pdf_service.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receipt_pdf_service.h)
target_link_libraries(pazuno_receipts PUBLIC
    pazuno_sales pazuno_auth pazuno_formatting pazuno_file_selector_client
    pazuno_printing_share_clients pazuno_cache pazuno_business pazuno_kit Qt6::Gui Qt6::Pdf
    Qt6::Svg)
pazuno_app_layer(pazuno_receipts)
