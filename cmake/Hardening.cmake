# Debian's hardening flags, as dpkg-buildflags gives them with hardening=+all
# (Debian 12's toolchain leaves stack-clash and control-flow marks out):
# stack protection, fortified functions, format checks, PIE, read-only
# relocations with immediate binding. Not for the sanitizer and fuzz builds,
# whose runtimes do their own checking.
option(TAKECALLER_HARDEN "Build with Debian's hardening flags" ON)
if(TAKECALLER_HARDEN AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TAKECALLER_SANITIZE)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Fortification needs the optimiser; a Debug build would only warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
