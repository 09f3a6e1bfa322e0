# Linux on 32-bit x86, cross-built with g++-i686-linux-gnu and run under
# qemu-i386-static.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(qemu_processor i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
