# The business profile: its records and the profile request.
add_library(pazuno_business STATIC
    ${CMAKE_CURRENT_LIST_DIR}/business_profile_source.h
    ${CMAKE_CURRENT_LIST_DIR}/models/business.cpp
    ${CMAKE_CURRENT_LIST_DIR}/models/business.h
    ${CMAKE_CURRENT_LIST_DIR}/repo/business_repo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/repo/business_repo.h)
target_link_libraries(pazuno_business PUBLIC pazuno_foundation pazuno_network pazuno_formatting)
pazuno_app_layer(pazuno_business)
