# Installs the exported libraries and a package config for consumers:
#   find_package(ruzo CONFIG) ... target_link_libraries(app ruzo::base)
include(CMakePackageConfigHelpers)

get_property(RUZO_INSTALLED_TARGETS GLOBAL PROPERTY RUZO_INSTALLED_TARGETS)
if(RUZO_INSTALLED_TARGETS)
    install(EXPORT ruzoTargets NAMESPACE ruzo:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ruzo)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ruzoConfig.cmake.in
        ${PROJECT_BINARY_DIR}/ruzoConfig.cmake
        INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ruzo)
    write_basic_package_version_file(${PROJECT_BINARY_DIR}/ruzoConfigVersion.cmake
        COMPATIBILITY SameMinorVersion)
    install(FILES ${PROJECT_BINARY_DIR}/ruzoConfig.cmake ${PROJECT_BINARY_DIR}/ruzoConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ruzo)
endif()
