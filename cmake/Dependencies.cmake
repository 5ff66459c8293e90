# The libraries, one interface target each (dep::glfw, dep::glew, dep::gl,
# dep::tinyxml, dep::oscpack): on Linux Debian's packages, found with
# pkg-config; for Windows static builds of Debian's source packages
# (cmake/DebianSources.cmake). GLFW comes from its source package everywhere,
# patched; oscpack wherever a compile check finds that Debian's integer
# types do not fit.
include(cmake/DebianSources.cmake)
foreach(name glfw glew gl tinyxml oscpack)
  add_library(dep_${name} INTERFACE)
  add_library(dep::${name} ALIAS dep_${name})
endforeach()

enable_language(C)  # GLFW (and GLEW) are C
add_debian_glfw()
target_link_libraries(dep_glfw INTERFACE glfw)
if(WIN32)
  add_debian_glew()
  add_debian_tinyxml()
  target_link_libraries(dep_gl INTERFACE opengl32)
  target_link_libraries(dep_glew INTERFACE debian_glew dep::gl)
  target_link_libraries(dep_tinyxml INTERFACE debian_tinyxml)
else()
  find_package(PkgConfig REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL)
  pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
  pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
  target_link_libraries(dep_gl INTERFACE OpenGL::GL)
  target_link_libraries(dep_glew INTERFACE PkgConfig::GLEW)
  target_link_libraries(dep_tinyxml INTERFACE PkgConfig::TINYXML)
endif()

# Debian's oscpack guesses its integer types from the processor: right on
# amd64 Linux, wrong wherever long is not 64 bits there (Windows) or is 64
# bits on another processor (arm64: its int32 has 8 bytes, and the first
# send aborts inside the library). Checked with the compiler in use, so a
# cross-build is checked for its target; where no Debian library is
# installed for the target, the source package's own header is checked.
find_path(OSCPACK_INCLUDE_DIR oscpack/osc/OscTypes.h)
find_library(OSCPACK_LIBRARY oscpack)
if(OSCPACK_INCLUDE_DIR AND OSCPACK_LIBRARY)
  set(oscpack_types_header ${OSCPACK_INCLUDE_DIR}/oscpack/osc/OscTypes.h)
else()
  debian_source(oscpack oscpack_tree)
  set(oscpack_types_header ${oscpack_tree}/osc/OscTypes.h)
endif()
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
  #include \"${oscpack_types_header}\"
  static_assert(sizeof(osc::int32) == 4 && sizeof(osc::int64) == 8, \"oscpack's integer types\");
  int main() { return 0; }" OSCPACK_INTEGER_TYPES_FIT)
if(OSCPACK_INTEGER_TYPES_FIT AND OSCPACK_INCLUDE_DIR AND OSCPACK_LIBRARY)
  message(STATUS "oscpack: Debian's library (its integer types fit this target)")
  target_include_directories(dep_oscpack INTERFACE ${OSCPACK_INCLUDE_DIR})
  target_link_libraries(dep_oscpack INTERFACE ${OSCPACK_LIBRARY})
else()
  message(STATUS "oscpack: built from Debian's source package with fixed-width integer types")
  add_debian_oscpack()
  target_link_libraries(dep_oscpack INTERFACE debian_oscpack)
endif()
