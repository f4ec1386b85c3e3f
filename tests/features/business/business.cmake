pazuno_add_test(tst_business_profile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_business_profile.cpp
    LIBS pazuno_business pazuno_secure_storage)
