# Cross build for 32-bit ARM Linux with hardware floating point (the armhf
# preset), the CPU of armeabi-v7a phones: `long` and pointers are 32 bits
# there. See cross-linux.cmake.
set(GF_CROSS_PROCESSOR arm)
set(GF_CROSS_TRIPLE arm-linux-gnueabihf)
set(GF_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
# GCC notes every std::vector iterator passed by value that GCC 7 changed
# the calling convention of; everything here is built by one compiler.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
