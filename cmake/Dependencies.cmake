# The libraries, as one target each (dep_glfw, dep_glew, dep_gl, dep_tinyxml,
# dep_oscpack): on Linux Debian's packages, found with pkg-config; for
# Windows the static builds of scripts/build-windows-dependencies.sh, found
# in TAKECALLER_WINDOWS_PREFIX. oscpack is built from Debian's source
# package wherever Debian's own library's integer types do not fit.
foreach(name glfw glew gl tinyxml oscpack)
  add_library(dep_${name} INTERFACE)
endforeach()

if(WIN32)
  find_path(WINDOWS_DEPENDENCIES_INCLUDE_DIR GLFW/glfw3.h REQUIRED)
  find_library(GLFW_LIBRARY glfw3 REQUIRED)
  find_library(GLEW_LIBRARY glew32 REQUIRED)
  find_library(TINYXML_LIBRARY tinyxml REQUIRED)
  foreach(name glfw glew tinyxml)
    target_include_directories(dep_${name} SYSTEM INTERFACE ${WINDOWS_DEPENDENCIES_INCLUDE_DIR})
  endforeach()
  target_link_libraries(dep_gl INTERFACE opengl32)
  target_link_libraries(dep_glfw INTERFACE ${GLFW_LIBRARY} gdi32)
  target_compile_definitions(dep_glew INTERFACE GLEW_STATIC)
  target_link_libraries(dep_glew INTERFACE ${GLEW_LIBRARY} dep_gl)
  target_link_libraries(dep_tinyxml INTERFACE ${TINYXML_LIBRARY})
  # Debian's oscpack takes long for its 64-bit type on x86-64: 32 bits on Windows.
  include(cmake/PatchedOscpack.cmake)
else()
  find_package(PkgConfig REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL)
  pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
  pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
  pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
  target_link_libraries(dep_gl INTERFACE OpenGL::GL)
  target_link_libraries(dep_glfw INTERFACE PkgConfig::GLFW)
  target_link_libraries(dep_glew INTERFACE PkgConfig::GLEW)
  target_link_libraries(dep_tinyxml INTERFACE PkgConfig::TINYXML)

  # Debian's oscpack guesses its integer types from the processor: right on
  # amd64, wrong wherever long is 64 bits on another processor (arm64: its
  # int32 has 8 bytes, and the first send aborts inside the library). Checked
  # with the compiler in use, so a cross-build is checked for its target.
  find_path(OSCPACK_INCLUDE_DIR oscpack/osc/OscTypes.h REQUIRED)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_INCLUDES ${OSCPACK_INCLUDE_DIR})
  check_cxx_source_compiles("
    #include <oscpack/osc/OscTypes.h>
    static_assert(sizeof(osc::int32) == 4 && sizeof(osc::int64) == 8, \"oscpack's integer types\");
    int main() { return 0; }" OSCPACK_INTEGER_TYPES_FIT)
  unset(CMAKE_REQUIRED_INCLUDES)
  if(OSCPACK_INTEGER_TYPES_FIT)
    message(STATUS "oscpack: Debian's library (its integer types fit this target)")
    find_library(OSCPACK_LIBRARY oscpack REQUIRED)
    target_include_directories(dep_oscpack INTERFACE ${OSCPACK_INCLUDE_DIR})
    target_link_libraries(dep_oscpack INTERFACE ${OSCPACK_LIBRARY})
  else()
    message(STATUS "oscpack: built from Debian's source package with fixed-width integer types")
    include(cmake/PatchedOscpack.cmake)
  endif()
endif()
