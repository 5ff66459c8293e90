# Debian's hardening flags, as dpkg-buildflags gives them with hardening=+all:
# stack protection, fortified functions, format checks, PIE, read-only
# relocations with immediate binding. Added to them, where the compiler
# takes them (Debian 12's dpkg-buildflags leaves them out): stack-clash
# probes, and control-flow protection (x86's IBT and shadow-stack marks, or
# arm64's branch protection). Not for the sanitizer and fuzz builds, whose
# runtimes do their own checking.
#
# On Debian 12 the C runtime's start-up objects carry no IBT/SHSTK note, so
# the linker leaves the mark off the executable even though every function
# of ours has it: the mark is not forced (-z ibt, -z shstk) over code that
# was not built for it.
option(TAKECALLER_HARDEN "Build with Debian's hardening flags" ON)
if(TAKECALLER_HARDEN AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TAKECALLER_SANITIZE)
  include(CheckPIESupported)
  include(CheckCXXCompilerFlag)
  check_pie_supported(LANGUAGES CXX)
  # Position-independent code is a property: carried as the interface's, it
  # becomes that of each target that links it.
  set_property(TARGET takecaller_build_flags PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
  target_compile_options(takecaller_build_flags INTERFACE -fstack-protector-strong -Wformat
                                                          -Werror=format-security)
  # Fortification needs the optimiser; a Debug build would only warn.
  target_compile_definitions(takecaller_build_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(takecaller_build_flags INTERFACE -Wl,-z,relro,-z,now)
  check_cxx_compiler_flag(-fstack-clash-protection TAKECALLER_HAS_STACK_CLASH_PROTECTION)
  if(TAKECALLER_HAS_STACK_CLASH_PROTECTION)
    target_compile_options(takecaller_build_flags INTERFACE -fstack-clash-protection)
  endif()
  check_cxx_compiler_flag(-fcf-protection TAKECALLER_HAS_CF_PROTECTION)
  check_cxx_compiler_flag(-mbranch-protection=standard TAKECALLER_HAS_BRANCH_PROTECTION)
  if(TAKECALLER_HAS_CF_PROTECTION)
    target_compile_options(takecaller_build_flags INTERFACE -fcf-protection)
  elseif(TAKECALLER_HAS_BRANCH_PROTECTION)
    target_compile_options(takecaller_build_flags INTERFACE -mbranch-protection=standard)
  endif()
endif()
