# Linux on 64-bit Arm, cross-built with g++-aarch64-linux-gnu and run under
# qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(qemu_processor aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
