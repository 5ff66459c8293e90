# Install layout and the Debian package.
#
#   lib/takecaller/takecaller                 the program
#   lib/takecaller/data/configuration.xml     its data folder, beside it (kept
#                                             when there: the user's)
#   bin/takecaller -> ../lib/takecaller/takecaller
#   share/applications/takecaller.desktop, share/icons/hicolor/NxN/apps/takecaller.png,
#   share/man/man1/takecaller.1.gz, share/doc/takecaller/{copyright,changelog.gz}
#
# In the .deb the data folder's configuration.xml is instead a link to
# /etc/takecaller/configuration.xml, a conffile that upgrades keep.

set(TAKECALLER_LIBDIR lib/takecaller)
# Folders as Debian wants them (0755), whatever the umask of whoever builds:
# those the install rules make, and those cpack makes for the package.
set(TAKECALLER_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TAKECALLER_DIRECTORY_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TAKECALLER_DIRECTORY_PERMISSIONS})
set(links ${PROJECT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${links}/bin ${links}/deb)
# Links made here and installed as links: the program finds its data folder
# beside the real executable, wherever the link is.
file(CREATE_LINK ../${TAKECALLER_LIBDIR}/takecaller ${links}/bin/takecaller SYMBOLIC)
file(CREATE_LINK /etc/takecaller/configuration.xml ${links}/deb/configuration.xml SYMBOLIC)

set(default_maintainer "takecaller developers <takecaller@localhost>")
set(TAKECALLER_MAINTAINER "${default_maintainer}" CACHE STRING "Maintainer of the Debian package: Name <address>")

# Both carry the version of project(). Compressed as Debian wants them:
# gzip -9n, no name or time inside.
set(generated ${PROJECT_BINARY_DIR}/install-generated)
configure_file(desktop/debian/changelog.in ${generated}/changelog @ONLY)
configure_file(desktop/takecaller.1.in ${generated}/takecaller.1 @ONLY)
add_custom_command(
  OUTPUT ${generated}/takecaller.1.gz ${generated}/changelog.gz
  COMMAND gzip -9n -c ${generated}/takecaller.1 > ${generated}/takecaller.1.gz
  COMMAND gzip -9n -c ${generated}/changelog > ${generated}/changelog.gz
  DEPENDS ${generated}/takecaller.1 ${generated}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(install_documents ALL DEPENDS ${generated}/takecaller.1.gz ${generated}/changelog.gz)

install(TARGETS takecaller RUNTIME DESTINATION ${TAKECALLER_LIBDIR} COMPONENT runtime)
install(FILES ${links}/bin/takecaller DESTINATION bin COMPONENT runtime)
install(FILES desktop/takecaller.desktop DESTINATION share/applications COMPONENT runtime)
install(FILES ${generated}/takecaller.1.gz DESTINATION share/man/man1 COMPONENT runtime)
install(FILES desktop/debian/copyright ${generated}/changelog.gz DESTINATION share/doc/takecaller
        COMPONENT runtime)
if(TAKECALLER_MAINTAINER STREQUAL default_maintainer)
  # Only the placeholder address needs it (see the file).
  install(FILES desktop/debian/lintian-overrides DESTINATION share/lintian/overrides RENAME takecaller
          COMPONENT runtime)
endif()
foreach(size ${TAKECALLER_ICON_SIZES})
  install(FILES desktop/icons/${size}x${size}/takecaller.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT runtime)
endforeach()

# A plain install carries the file itself, once: a later install into the
# same prefix (after an update, say) keeps the one there, the user's ...
set(SHIPPED_CONFIGURATION ${PROJECT_SOURCE_DIR}/data/configuration.xml)
set(install_configuration [[
set(folder "${CMAKE_INSTALL_PREFIX}/@TAKECALLER_LIBDIR@/data")
set(installed "$ENV{DESTDIR}${folder}/configuration.xml")
if(EXISTS "${installed}" OR IS_SYMLINK "${installed}")
  message(STATUS "Keeping: ${installed} (the shipped one is @SHIPPED_CONFIGURATION@)")
else()
  file(INSTALL DESTINATION "${folder}" TYPE FILE FILES "@SHIPPED_CONFIGURATION@")
endif()
]])
string(CONFIGURE "${install_configuration}" install_configuration @ONLY)
install(CODE "${install_configuration}" COMPONENT configuration)
# ... the package a link to its copy under /etc (installed by cpack only).
install(FILES ${links}/deb/configuration.xml DESTINATION ${TAKECALLER_LIBDIR}/data
        COMPONENT deb_configuration EXCLUDE_FROM_ALL)
install(FILES data/configuration.xml DESTINATION /etc/takecaller
        COMPONENT deb_configuration EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME takecaller)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TAKECALLER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-button remote control for OSC recorders")
set(CPACK_PACKAGE_DESCRIPTION
    "Every mouse press in its small window flips the recording state and sends\n\
one OSC bundle, /START or /STOP, over UDP to the configured host and port.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime deb_configuration)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(TAKECALLER_DEBIAN_ARCHITECTURE)
  # Cross-built: CPack would name the build machine's architecture.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TAKECALLER_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dependencies from dpkg-shlibdeps, not by hand
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/desktop/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# cpack reads this when it packs: every time in the package is the sources' date.
set(cpack_project_config ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(WRITE ${cpack_project_config} "set(ENV{SOURCE_DATE_EPOCH} ${TAKECALLER_SOURCE_DATE_EPOCH})\n")
set(CPACK_PROJECT_CONFIG_FILE ${cpack_project_config})
# ... and no member of the package keeps the packer's umask.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/NormalizePackageModes.cmake)
set(CPACK_TAKECALLER_PYTHON3 ${Python3_EXECUTABLE})
set(CPACK_TAKECALLER_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
