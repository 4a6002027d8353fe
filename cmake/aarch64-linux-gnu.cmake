# Cross build for 64-bit ARM Linux with the distribution's cross compiler and
# the arm64 libraries of a multiarch installation (dpkg --add-architecture
# arm64; apt-get install libpugixml-dev:arm64). The aarch64 preset links
# statically (GF_LINK_STATIC): qemu-user then runs the programs without an
# arm64 root, and dynamically linked ones hang in pthread_create under it on
# some hosts.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The tests (and gtest_discover_tests) run the programs through the emulator.
find_program(GF_QEMU_AARCH64 qemu-aarch64)
if(GF_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GF_QEMU_AARCH64})
endif()

# Only the arm64 .pc files; header-only packages keep theirs in /usr/share.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
