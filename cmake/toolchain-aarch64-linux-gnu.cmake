# Cross-building for 64-bit ARM Linux (Debian arm64) on another Debian
# machine, with crossbuild-essential-arm64 and the :arm64 development
# packages (multiarch). Programs built for the target run through qemu-user,
# named as CMAKE_CROSSCOMPILING_EMULATOR by the arm64 preset.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The target's .pc files only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(TAKECALLER_DEBIAN_ARCHITECTURE arm64 CACHE STRING "Debian architecture of the package")
