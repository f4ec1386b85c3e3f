// The unit that compiles a group's precompiled headers (cmake/PazunoBuildSpeed.cmake).
