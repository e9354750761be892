# Cross-builds for another Linux CPU with Debian's cross compiler and its multiarch libraries
# (`:armhf`, `:arm64` packages), run under qemu-user. Pick the CPU with QB_CROSS_TRIPLE, e.g.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-cross.cmake \
#         -DQB_CROSS_TRIPLE=arm-linux-gnueabihf
# tools/cross-replays.sh does this and plays every replay on the result.
set(QB_CROSS_TRIPLE "arm-linux-gnueabihf" CACHE STRING "Debian multiarch triple to build for")
set(CMAKE_SYSTEM_NAME Linux)
if(QB_CROSS_TRIPLE MATCHES "^aarch64")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(qemu qemu-aarch64)
else()
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(qemu qemu-arm)
endif()
set(CMAKE_C_COMPILER ${QB_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QB_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QB_CROSS_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${QB_CROSS_TRIPLE})
# pkg-config answers for the target's libraries only; arch-independent ones (headers only) too.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QB_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
# Try-compiles see the same cache variable.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QB_CROSS_TRIPLE)
