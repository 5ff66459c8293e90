# oscpack from Debian's own source package, with our patch that takes its
# integer types from <cstdint>, built statically into the program. Fetched
# once into the build folder (scripts/fetch-debian-sources.sh).
set(debian_sources ${CMAKE_BINARY_DIR}/debian-sources)
execute_process(
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-debian-sources.sh ${debian_sources} oscpack
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "could not fetch Debian's oscpack source package (needs dpkg-dev and the archive)")
endif()
set(oscpack_tree ${debian_sources}/oscpack)
file(READ ${oscpack_tree}/osc/OscTypes.h oscpack_types)
if(NOT oscpack_types MATCHES "std::int32_t int32")
  execute_process(
    COMMAND patch -p1 --forward --quiet -i ${CMAKE_SOURCE_DIR}/scripts/patches/oscpack-fixed-width-types.patch
    WORKING_DIRECTORY ${oscpack_tree}
    RESULT_VARIABLE patched)
  if(NOT patched EQUAL 0)
    message(FATAL_ERROR "could not patch oscpack's integer types")
  endif()
endif()

# The headers where Debian puts them (<oscpack/osc/...>), so the includes stay as they are.
set(oscpack_include ${CMAKE_BINARY_DIR}/oscpack-include)
file(GLOB oscpack_headers ${oscpack_tree}/osc/*.h)
file(COPY ${oscpack_headers} DESTINATION ${oscpack_include}/oscpack/osc)
file(GLOB oscpack_sources ${oscpack_tree}/osc/*.cpp)
add_library(oscpack_static STATIC ${oscpack_sources})
target_include_directories(oscpack_static SYSTEM PUBLIC ${oscpack_include})
target_compile_options(oscpack_static PRIVATE -w)  # oscpack's own code, not ours to warn about
target_link_libraries(dep_oscpack INTERFACE oscpack_static)
