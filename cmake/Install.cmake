# Install layout and the Debian package.
#
#   lib/takecaller/takecaller                 the program
#   lib/takecaller/data/configuration.xml     its data folder, beside it
#   bin/takecaller -> ../lib/takecaller/takecaller
#   share/applications/takecaller.desktop, share/icons/hicolor/NxN/apps/takecaller.png,
#   share/man/man1/takecaller.1
#
# In the .deb the data folder's configuration.xml is instead a link to
# /etc/takecaller/configuration.xml, a conffile that upgrades keep.

set(TAKECALLER_LIBDIR lib/takecaller)
set(links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${links}/bin ${links}/deb)
# Links made here and installed as links: the program finds its data folder
# beside the real executable, wherever the link is.
file(CREATE_LINK ../${TAKECALLER_LIBDIR}/takecaller ${links}/bin/takecaller SYMBOLIC)
file(CREATE_LINK /etc/takecaller/configuration.xml ${links}/deb/configuration.xml SYMBOLIC)

install(TARGETS takecaller RUNTIME DESTINATION ${TAKECALLER_LIBDIR} COMPONENT runtime)
install(FILES ${links}/bin/takecaller DESTINATION bin COMPONENT runtime)
install(FILES desktop/takecaller.desktop DESTINATION share/applications COMPONENT runtime)
install(FILES desktop/takecaller.1 DESTINATION share/man/man1 COMPONENT runtime)
foreach(size 16 24 32 48 64 128 256)
  install(FILES desktop/icons/${size}x${size}/takecaller.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT runtime)
endforeach()

# A plain install carries the file itself ...
install(FILES data/configuration.xml DESTINATION ${TAKECALLER_LIBDIR}/data COMPONENT configuration)
# ... the package a link to its copy under /etc (installed by cpack only).
install(FILES ${links}/deb/configuration.xml DESTINATION ${TAKECALLER_LIBDIR}/data
        COMPONENT deb_configuration EXCLUDE_FROM_ALL)
install(FILES data/configuration.xml DESTINATION /etc/takecaller
        COMPONENT deb_configuration EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME takecaller)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "takecaller developers <takecaller@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-button remote control for OSC recorders")
set(CPACK_PACKAGE_DESCRIPTION
    "Every mouse press in its small window flips the recording state and sends\n\
one OSC bundle, /START or /STOP, over UDP to the configured host and port.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime deb_configuration)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dependencies from dpkg-shlibdeps, not by hand
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/desktop/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
