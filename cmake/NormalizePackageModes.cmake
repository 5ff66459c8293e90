# Run by cpack once the package is made (CPACK_POST_BUILD_SCRIPTS): the same
# bytes whatever the umask of whoever packs (see tools/normalize_ar_modes.py).
foreach(package ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND ${CPACK_TAKECALLER_PYTHON3} ${CPACK_TAKECALLER_SOURCE_DIR}/tools/normalize_ar_modes.py ${package}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not set the modes of ${package}")
  endif()
endforeach()
