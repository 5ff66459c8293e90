# How the project's code is compiled and linked, as usage requirements of
# two interface targets rather than settings of the whole tree:
#
#   takecaller::build_flags  what every piece of code in our executables is
#                            built with, ours and Debian's sources built here
#                            (cmake/DebianSources.cmake): hardening
#                            (cmake/Hardening.cmake), prefix maps
#                            (cmake/Reproducible.cmake), the sanitizers.
#   takecaller::options      ours alone: those, C++17 and the warnings.
#
# Every target of ours links takecaller::options PRIVATE; a library passes
# the link options on to what links it, never its compile options.
add_library(takecaller_build_flags INTERFACE)
add_library(takecaller::build_flags ALIAS takecaller_build_flags)
add_library(takecaller_options INTERFACE)
add_library(takecaller::options ALIAS takecaller_options)
target_link_libraries(takecaller_options INTERFACE takecaller::build_flags)

target_compile_features(takecaller_options INTERFACE cxx_std_17)
# Standard C++, not GNU's dialect: a property, which no usage requirement
# carries, so it is the default of every target made here. (Debian's C++
# sources, which ask for no standard, are then built as C++17, as before.)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(takecaller_options INTERFACE -Wall -Wextra -Wpedantic)

if(TAKECALLER_FUZZ)
  # Coverage guidance for all of the code, not only the fuzz target itself.
  target_compile_options(takecaller_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(TAKECALLER_SANITIZE STREQUAL "address")
  target_compile_options(takecaller_build_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                          -fno-sanitize-recover=all)
  target_link_options(takecaller_build_flags INTERFACE -fsanitize=address,undefined)
elseif(TAKECALLER_SANITIZE STREQUAL "thread")
  target_compile_options(takecaller_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(takecaller_build_flags INTERFACE -fsanitize=thread)
elseif(TAKECALLER_SANITIZE)
  message(FATAL_ERROR "TAKECALLER_SANITIZE takes OFF, address or thread, not \"${TAKECALLER_SANITIZE}\"")
endif()

include(${PROJECT_SOURCE_DIR}/cmake/Hardening.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/Reproducible.cmake)
