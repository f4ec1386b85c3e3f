# How the build saves time: a compiler cache that serves every checkout, whatever its
# folder; precompiled headers; a fast linker. None of it changes what is built.

# ---------------------------------------------------------------- ccache
# Through cmake/ccache-launcher.in, which sets what lets a second checkout in another
# folder reuse the first one's objects: paths below the checkout are hashed relative to
# it (CCACHE_BASEDIR), the working directory is not hashed (the debug information names
# the folders relative to the checkout instead, below), and the precompiled headers are
# cached. Nothing is needed in the user's ccache configuration.
find_program(PAZUNO_CCACHE ccache)
if(PAZUNO_CCACHE)
    set(PAZUNO_CCACHE_LAUNCHER ${CMAKE_BINARY_DIR}/ccache-launcher)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/ccache-launcher.in ${PAZUNO_CCACHE_LAUNCHER}
        @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${PAZUNO_CCACHE_LAUNCHER})
endif()
# Debug information names the checkout "." and the build folder by its place in it, so
# an object is the same from any checkout (and a debugger started in the checkout finds
# the sources).
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)

# Qt Test gives every test the absolute source and build folders (for QFINDTESTDATA,
# which nothing here uses): they would make each test's compile unique to its checkout.
# Called where Qt6::Test is found.
function(pazuno_strip_test_folders)
    get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
endfunction()

# ---------------------------------------------------------------- linker
# lld links the test programs several times faster than ld.bfd, most of all with debug
# information.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld PAZUNO_HAVE_LLD)
if(PAZUNO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# ---------------------------------------------------------------- precompiled headers
# The standard, Qt and QCoro headers that nearly every unit includes are compiled once for
# the application's libraries (cmake/pch/pazuno_app_pch.h) and once for the tests
# (cmake/pch/pazuno_test_pch.h), each in a target of its own whose result every member
# reuses. GCC takes a precompiled header only where the Qt module macros are the same, so
# every member is given the group's whole set of them (they only say which modules are
# linked).
option(PAZUNO_PRECOMPILED_HEADERS "Precompile the standard, Qt and QCoro headers" ON)

set(PAZUNO_PCH_APP_MODULES QT_CORE_LIB QT_GUI_LIB QT_NETWORK_LIB QT_QML_LIB
    QT_QMLINTEGRATION_LIB QT_QMLMODELS_LIB QT_QUICK_LIB QT_OPENGL_LIB QT_CONCURRENT_LIB
    QT_PDF_LIB QT_SVG_LIB)
set(PAZUNO_PCH_TEST_MODULES ${PAZUNO_PCH_APP_MODULES} QT_TESTLIB_LIB QT_QMLTEST_LIB
    QT_HTTPSERVER_LIB QT_WEBSOCKETS_LIB)

define_property(GLOBAL PROPERTY PAZUNO_PCH_APP_TARGETS
    BRIEF_DOCS "Targets that reuse the application's precompiled headers"
    FULL_DOCS "Targets that reuse the application's precompiled headers")
define_property(GLOBAL PROPERTY PAZUNO_PCH_TEST_TARGETS
    BRIEF_DOCS "Targets that reuse the tests' precompiled headers"
    FULL_DOCS "Targets that reuse the tests' precompiled headers")

# Marks a target to reuse the precompiled headers of a group (APP or TEST).
function(pazuno_precompiled_headers target group)
    set_property(GLOBAL APPEND PROPERTY PAZUNO_PCH_${group}_TARGETS ${target})
endfunction()

# Creates the two groups' header targets and points every marked target at its group's.
# Called once every target exists.
function(pazuno_apply_precompiled_headers)
    if(NOT PAZUNO_PRECOMPILED_HEADERS)
        return()
    endif()
    set(pch_dir ${PROJECT_SOURCE_DIR}/cmake/pch)
    foreach(group APP TEST)
        string(TOLOWER ${group} name)
        set(holder pazuno_pch_${name})
        add_library(${holder} OBJECT ${pch_dir}/pch_holder.cpp)
        target_link_libraries(${holder} PRIVATE Qt6::Core Qt6::Gui Qt6::Network Qt6::Qml
            Qt6::Quick Qt6::Concurrent Qt6::Pdf Qt6::Svg QCoro6::Core QCoro6::Network)
        if(group STREQUAL "TEST")
            target_link_libraries(${holder} PRIVATE Qt6::Test Qt6::QuickTest Qt6::HttpServer)
        endif()
        target_compile_definitions(${holder} PRIVATE ${PAZUNO_PCH_${group}_MODULES})
        target_precompile_headers(${holder} PRIVATE ${pch_dir}/pazuno_${name}_pch.h)
        get_property(members GLOBAL PROPERTY PAZUNO_PCH_${group}_TARGETS)
        foreach(member IN LISTS members)
            target_compile_definitions(${member} PRIVATE ${PAZUNO_PCH_${group}_MODULES})
            target_precompile_headers(${member} REUSE_FROM ${holder})
        endforeach()
    endforeach()
endfunction()
