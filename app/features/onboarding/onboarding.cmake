# The splash: where the application goes when it starts over without a known
# destination (SplashController with its binding), and its page, added to the
# navigation's module Pazuno.Navigation as Onboarding/SplashScreen.qml.
add_library(pazuno_onboarding STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bindings/splash_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bindings/splash_binding.h
    ${CMAKE_CURRENT_LIST_DIR}/controllers/splash_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllers/splash_controller.h)
target_link_libraries(pazuno_onboarding PUBLIC pazuno_navigation pazuno_auth)

pazuno_add_aliased_qml(pazuno_onboarding "pazuno_onboarding" PREFIX "/qml/Pazuno" FILES
    features/onboarding/views/SplashScreen.qml:Onboarding/SplashScreen.qml)
pazuno_app_layer(pazuno_onboarding)
