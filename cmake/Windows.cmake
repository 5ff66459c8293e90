# The Windows executable and what it ships in.
#
# takecaller.exe carries resources (the icon in every size of
# TAKECALLER_ICON_SIZES, a manifest asking for the invoking user's rights,
# version information) and is linked statically, so it needs nothing but
# Windows' own DLLs. It stays a console program: the console it may be
# given is hidden once the window exists.
#
# The layout below is installed as it stands by the zip and the installer
# (desktop/windows/takecaller.nsi), and checked by the tests under Wine.
enable_language(RC)
find_program(MAKENSIS makensis REQUIRED)

set(TAKECALLER_WINDOWS_PACKAGE takecaller-${PROJECT_VERSION}-win64)
# Every file of the installed program, relative to its folder. Files under
# data/ are the user's to edit: an installer never overwrites them, and the
# uninstaller removes them only when they are as shipped.
set(TAKECALLER_WINDOWS_FILES takecaller.exe data/configuration.xml README.txt LICENSE.txt)

set(TAKECALLER_VERSION_QUAD ${PROJECT_VERSION}.0)
string(REPLACE "." "," TAKECALLER_VERSION_COMMAS ${TAKECALLER_VERSION_QUAD})
set(resources ${PROJECT_BINARY_DIR}/resources)
set(TAKECALLER_ICON ${resources}/takecaller.ico)
set(TAKECALLER_MANIFEST ${resources}/takecaller.manifest)
configure_file(app/win32/takecaller.manifest ${TAKECALLER_MANIFEST} @ONLY)
configure_file(app/win32/takecaller.rc.in ${resources}/takecaller.rc @ONLY)

add_custom_command(
  OUTPUT ${TAKECALLER_ICON}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_ico.py ${PROJECT_SOURCE_DIR}/desktop/icons ${TAKECALLER_ICON}
          ${TAKECALLER_ICON_SIZES}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_ico.py ${TAKECALLER_ICON_PNGS}
  COMMENT "Packing the icon sizes into takecaller.ico")

target_sources(takecaller PRIVATE ${resources}/takecaller.rc)
set_source_files_properties(${resources}/takecaller.rc PROPERTIES
  OBJECT_DEPENDS "${TAKECALLER_ICON};${TAKECALLER_MANIFEST}")
# No time stamp in the PE header: the same sources give the same bytes.
target_link_options(takecaller PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)

# The staged folder: the layout above, text files with Windows line ends.
set(staging ${PROJECT_BINARY_DIR}/package/${TAKECALLER_WINDOWS_PACKAGE})
set(staged "")
foreach(file ${TAKECALLER_WINDOWS_FILES})
  list(APPEND staged ${staging}/${file})
endforeach()
add_custom_command(
  OUTPUT ${staged}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staging}/data
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:takecaller> ${staging}/takecaller.exe
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/data/configuration.xml
          -DOUTPUT=${staging}/data/configuration.xml -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${staging}/README.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/LICENSE -DOUTPUT=${staging}/LICENSE.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  DEPENDS takecaller ${PROJECT_SOURCE_DIR}/data/configuration.xml ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMENT "Staging the Windows layout")

# The installer's file lists, written from the same layout.
set(install_lines "")
set(uninstall_lines "")
set(folders "")
foreach(file ${TAKECALLER_WINDOWS_FILES})
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" windows_file ${file})
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(folder STREQUAL "")
    string(APPEND install_lines "    SetOutPath \"$INSTDIR\"\n")
  else()
    string(APPEND install_lines "    SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
    list(APPEND folders ${windows_folder})
  endif()
  if(file MATCHES "^data/")
    string(APPEND install_lines "    SetOverwrite off\n    File \"\${FILES}\\${windows_file}\"\n    SetOverwrite on\n")
  else()
    string(APPEND install_lines "    File \"\${FILES}\\${windows_file}\"\n")
  endif()
  if(file MATCHES "^data/")
    string(APPEND uninstall_lines "    !insertmacro UNINSTALL_DATA_FILE \"${windows_file}\"\n")
  else()
    string(APPEND uninstall_lines "    Delete \"$INSTDIR\\${windows_file}\"\n")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder ${folders})
  string(APPEND uninstall_lines "    RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
set(layout ${PROJECT_BINARY_DIR}/package/layout.nsh)
file(WRITE ${layout}.in
  "; Written by cmake/Windows.cmake from TAKECALLER_WINDOWS_FILES.\n"
  "!macro INSTALL_FILES\n${install_lines}    SetOutPath \"$INSTDIR\"\n!macroend\n"
  "!macro UNINSTALL_FILES\n${uninstall_lines}!macroend\n")
configure_file(${layout}.in ${layout} COPYONLY)

set(zip ${PROJECT_BINARY_DIR}/${TAKECALLER_WINDOWS_PACKAGE}.zip)
set(setup ${PROJECT_BINARY_DIR}/${TAKECALLER_WINDOWS_PACKAGE}-setup.exe)
add_custom_command(
  OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TAKECALLER_SOURCE_DATE_EPOCH}
          ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_zip.py ${zip} ${PROJECT_BINARY_DIR}/package
          ${TAKECALLER_WINDOWS_PACKAGE} ${TAKECALLER_WINDOWS_FILES}
  DEPENDS ${staged} ${PROJECT_SOURCE_DIR}/tools/make_zip.py
  COMMENT "Packing ${TAKECALLER_WINDOWS_PACKAGE}.zip")
add_custom_command(
  OUTPUT ${setup}
  COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DFILES=${staging} -DICON=${TAKECALLER_ICON}
          -DLAYOUT=${layout} -DOUTPUT=${setup} ${PROJECT_SOURCE_DIR}/desktop/windows/takecaller.nsi
  DEPENDS ${staged} ${layout} ${TAKECALLER_ICON} ${PROJECT_SOURCE_DIR}/desktop/windows/takecaller.nsi
  COMMENT "Making the installer ${TAKECALLER_WINDOWS_PACKAGE}-setup.exe")
add_custom_target(windows_packages ALL DEPENDS ${zip} ${setup})
