# What the Linux cross builds share (aarch64-linux-gnu.cmake,
# arm-linux-gnueabihf.cmake set GF_CROSS_PROCESSOR, GF_CROSS_TRIPLE and
# GF_CROSS_QEMU first): the distribution's cross compiler and the libraries
# of that architecture from a multiarch installation (dpkg
# --add-architecture ARCH; apt-get install libpugixml-dev:ARCH). The presets
# link statically (GF_LINK_STATIC): qemu-user then runs the programs without
# a root of that architecture, and dynamically linked ones hang in
# pthread_create under it on some hosts.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${GF_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${GF_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${GF_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${GF_CROSS_TRIPLE})

# The tests (and gtest_discover_tests) run the programs through the emulator.
find_program(GF_QEMU_${GF_CROSS_PROCESSOR} ${GF_CROSS_QEMU})
if(GF_QEMU_${GF_CROSS_PROCESSOR})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GF_QEMU_${GF_CROSS_PROCESSOR}})
endif()

# Only that architecture's .pc files; header-only packages keep theirs in
# /usr/share.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${GF_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
