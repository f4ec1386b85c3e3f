# How the build saves time: a compiler cache that serves every checkout, whatever its
# folder; lighter debug information; a fast linker.

# ---------------------------------------------------------------- ccache
# Through cmake/ccache-launcher.in, which sets what lets a second checkout in another
# folder reuse the first one's objects: paths below the checkout are hashed relative to
# it (CCACHE_BASEDIR), and the working directory is not hashed (the debug information names
# the folders relative to the checkout instead, below). Nothing is needed in the user's
# ccache configuration.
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

# ---------------------------------------------------------------- debug information
# The optimised build with debug information keeps line tables and function names (-g1):
# enough for every backtrace, crash report and profile, for about a third less compile
# time than full information (most of it in the coroutine-heavy units). Stepping through locals wants
# PAZUNO_FULL_DEBUG_INFO=ON, or a Debug build.
option(PAZUNO_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT PAZUNO_FULL_DEBUG_INFO)
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# ---------------------------------------------------------------- linker
# lld links the test programs several times faster than ld.bfd, most of all with debug
# information.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld PAZUNO_HAVE_LLD)
if(PAZUNO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()
