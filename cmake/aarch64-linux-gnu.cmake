# Cross build for 64-bit ARM Linux (the aarch64 preset): see cross-linux.cmake.
set(GF_CROSS_PROCESSOR aarch64)
set(GF_CROSS_TRIPLE aarch64-linux-gnu)
set(GF_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
