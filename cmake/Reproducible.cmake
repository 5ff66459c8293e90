# Artefacts that depend on the sources alone, not on where or when they were
# built: the same bytes from any folder at any time.
#
# - Every time stamp that ends up in an artefact is SOURCE_DATE_EPOCH: the
#   environment's if set, else the last commit's time. Build steps get it as
#   TAKECALLER_SOURCE_DATE_EPOCH.
# - The source and build folders are mapped to fixed names in debug
#   information and macros, at compile time and, since link-time
#   optimisation compiles again, at link time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TAKECALLER_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE TAKECALLER_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_result ERROR_QUIET)
  if(NOT git_result EQUAL 0 OR NOT TAKECALLER_SOURCE_DATE_EPOCH)
    string(TIMESTAMP TAKECALLER_SOURCE_DATE_EPOCH "%s" UTC)
    message(STATUS "Not a git checkout and no SOURCE_DATE_EPOCH: artefacts carry this configure time")
  endif()
endif()
message(STATUS "SOURCE_DATE_EPOCH: ${TAKECALLER_SOURCE_DATE_EPOCH}")

set(prefix_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/takecaller
                -ffile-prefix-map=${PROJECT_BINARY_DIR}=/usr/src/takecaller/build)
target_compile_options(takecaller_build_flags INTERFACE ${prefix_maps})
target_link_options(takecaller_build_flags INTERFACE ${prefix_maps})
