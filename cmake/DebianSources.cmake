# Libraries built from Debian's own source packages (Debian's patches
# applied), as static targets, wherever Debian's binary packages do not fit
# the target: GLFW everywhere (with our patch), GLEW and TinyXML for Windows,
# oscpack wherever its integer types are wrong (cmake/Dependencies.cmake
# decides).
#
# The unpacked source packages come from one cache per machine, filled by
# the dependency step (scripts/install-dependencies.sh, through
# scripts/fetch-debian-sources.sh) and only read here: every build tree
# uses the same sources, and configuring fetches nothing.
if(DEFINED ENV{TAKECALLER_DEBIAN_SOURCES})
  set(default_sources "$ENV{TAKECALLER_DEBIAN_SOURCES}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(default_sources "$ENV{XDG_CACHE_HOME}/takecaller/debian-sources")
else()
  set(default_sources "$ENV{HOME}/.cache/takecaller/debian-sources")
endif()
set(TAKECALLER_DEBIAN_SOURCES "${default_sources}" CACHE PATH "Unpacked Debian source packages")
set(third_party ${PROJECT_BINARY_DIR}/third-party)

# The unpacked tree of one source package, or a configure error that says how to get it.
function(debian_source package result)
  set(tree ${TAKECALLER_DEBIAN_SOURCES}/${package})
  if(NOT EXISTS ${tree})
    message(FATAL_ERROR "Debian's source package ${package} is not in ${TAKECALLER_DEBIAN_SOURCES}: "
                        "run scripts/install-dependencies.sh first")
  endif()
  set(${result} ${tree} PARENT_SCOPE)
endfunction()

# Their code is theirs: built without our warnings, but hardened, mapped
# and instrumented as ours is, since it ends up in the same executables.
function(quiet_third_party target)
  target_compile_options(${target} PRIVATE -w)
  target_link_libraries(${target} PRIVATE takecaller::build_flags)
endfunction()

# A copy of part of a source package's tree (a folder of it; "" for all of
# it) in root, with our patch (cmake/patches/PATCH, -p1 from root) applied:
# made again whenever the patch changes.
function(debian_patched_source package part patch root)
  debian_source(${package} tree)
  set(patch_file ${PROJECT_SOURCE_DIR}/cmake/patches/${patch})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
  file(SHA256 ${patch_file} patch_hash)
  set(marker ${root}.patched-with)
  set(applied "")
  if(EXISTS ${marker})
    file(READ ${marker} applied)
  endif()
  if(NOT applied STREQUAL patch_hash OR NOT EXISTS ${root})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    file(COPY ${tree}/${part} DESTINATION ${root})
    find_program(PATCH_PROGRAM patch REQUIRED)
    execute_process(COMMAND ${PATCH_PROGRAM} -p1 --forward --quiet -i ${patch_file}
                    WORKING_DIRECTORY ${root} RESULT_VARIABLE patched)
    if(NOT patched EQUAL 0)
      message(FATAL_ERROR "could not apply ${patch_file} to Debian's ${package}")
    endif()
    file(WRITE ${marker} ${patch_hash})
  endif()
endfunction()

# GLFW through its own CMake build, as the static library target glfw, with
# our patch: Debian 12's 3.3.8 aborts every start after a window manager has
# ended (its stale check window; fixed upstream after 3.4).
function(add_debian_glfw)
  set(root ${third_party}/glfw3)
  debian_patched_source(glfw3 "" glfw3-release-error-handler.patch ${root})
  set(BUILD_SHARED_LIBS OFF)
  set(GLFW_BUILD_EXAMPLES OFF)
  set(GLFW_BUILD_TESTS OFF)
  set(GLFW_BUILD_DOCS OFF)
  set(GLFW_INSTALL OFF)
  add_subdirectory(${root} ${third_party}/glfw EXCLUDE_FROM_ALL)
  quiet_third_party(glfw)
endfunction()

# GLEW: its one generated source, static.
function(add_debian_glew)
  debian_source(glew tree)
  add_library(debian_glew STATIC ${tree}/src/glew.c)
  target_include_directories(debian_glew SYSTEM PUBLIC ${tree}/include)
  target_compile_definitions(debian_glew PUBLIC GLEW_STATIC)
  quiet_third_party(debian_glew)
endfunction()

# TinyXML: its four sources (its header, as Debian patches it, enables the STL interface).
function(add_debian_tinyxml)
  debian_source(tinyxml tree)
  add_library(debian_tinyxml STATIC ${tree}/tinyxml.cpp ${tree}/tinyxmlparser.cpp ${tree}/tinyxmlerror.cpp
                                    ${tree}/tinystr.cpp)
  target_include_directories(debian_tinyxml SYSTEM PUBLIC ${tree})
  quiet_third_party(debian_tinyxml)
endfunction()

# oscpack's encoder with our patch that takes its integer types from
# <cstdint>. The sources are copied and patched in the build tree, with the
# headers where Debian puts them (<oscpack/osc/...>), so includes stay as
# they are.
function(add_debian_oscpack)
  set(root ${third_party}/oscpack/oscpack)
  debian_patched_source(oscpack osc oscpack-fixed-width-types.patch ${root})
  file(GLOB sources ${root}/osc/*.cpp)
  add_library(debian_oscpack STATIC ${sources})
  target_include_directories(debian_oscpack SYSTEM PUBLIC ${third_party}/oscpack)
  quiet_third_party(debian_oscpack)
endfunction()
