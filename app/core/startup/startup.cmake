# What start-up uses from the core: the global error hooks and the package information.
# The product version is the project version, followed by "+" and the build number when a
# build sets one (PAZUNO_BUILD_SUFFIX); this build has none.
set(PAZUNO_BUILD_SUFFIX "" CACHE STRING "The build number appended to the product version after a '+'")
if(PAZUNO_BUILD_SUFFIX STREQUAL "")
    set(PAZUNO_PRODUCT_VERSION "${PROJECT_VERSION}")
else()
    set(PAZUNO_PRODUCT_VERSION "${PROJECT_VERSION}+${PAZUNO_BUILD_SUFFIX}")
endif()

add_library(pazuno_error_hooks STATIC
    ${CMAKE_CURRENT_LIST_DIR}/global_error_hooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/global_error_hooks.h)
target_link_libraries(pazuno_error_hooks PUBLIC pazuno_foundation pazuno_crash)
pazuno_app_layer(pazuno_error_hooks)
# The package information is read by start-up and shown by screens of several features
# (the settings hub's version line): it lives in the foundation every layer links.
target_sources(pazuno_foundation PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/package_info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/package_info.h)
target_compile_definitions(pazuno_foundation PRIVATE
    PAZUNO_PRODUCT_VERSION="${PAZUNO_PRODUCT_VERSION}")
