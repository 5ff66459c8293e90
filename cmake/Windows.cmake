# The Windows executable: resources (icon in seven sizes, manifest asking for
# the invoking user's rights, version information), Winsock, and a static
# link, so takecaller.exe needs nothing but Windows' own DLLs. It stays a
# console program: the console it may be given is hidden once the window exists.
enable_language(RC)
# Debian's python3, which has Pillow (python3-pil), whatever else is on PATH.
find_program(PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

set(TAKECALLER_VERSION_QUAD ${PROJECT_VERSION}.0)
string(REPLACE "." "," TAKECALLER_VERSION_COMMAS ${TAKECALLER_VERSION_QUAD})
set(resources ${CMAKE_BINARY_DIR}/resources)
set(TAKECALLER_ICON ${resources}/takecaller.ico)
set(TAKECALLER_MANIFEST ${resources}/takecaller.manifest)
configure_file(app/win32/takecaller.manifest ${TAKECALLER_MANIFEST} @ONLY)
configure_file(app/win32/takecaller.rc.in ${resources}/takecaller.rc @ONLY)

set(icon_sizes 16 24 32 48 64 128 256)
set(icon_pngs "")
foreach(size ${icon_sizes})
  list(APPEND icon_pngs ${CMAKE_SOURCE_DIR}/desktop/icons/${size}x${size}/takecaller.png)
endforeach()
add_custom_command(
  OUTPUT ${TAKECALLER_ICON}
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${CMAKE_SOURCE_DIR}/desktop/icons ${TAKECALLER_ICON}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_ico.py ${icon_pngs}
  COMMENT "Packing the icon sizes into takecaller.ico")

target_sources(takecaller PRIVATE ${resources}/takecaller.rc)
set_source_files_properties(${resources}/takecaller.rc PROPERTIES
  OBJECT_DEPENDS "${TAKECALLER_ICON};${TAKECALLER_MANIFEST}")
target_link_options(takecaller PRIVATE -static -static-libgcc -static-libstdc++)
target_link_libraries(osc PUBLIC ws2_32)
