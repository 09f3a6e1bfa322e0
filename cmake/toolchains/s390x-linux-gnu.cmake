# Linux on IBM Z (big-endian, 64-bit), cross-built with g++-s390x-linux-gnu
# and run under qemu-s390x-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(qemu_processor s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
