# Cross-building the Linux programs for another processor with Debian's
# cross compilers (g++-<triple>), run under QEMU's user-mode emulator
# (qemu-user-static) where CTest runs them. The file of each processor sets
# CMAKE_SYSTEM_PROCESSOR and `qemu_processor` (QEMU's name for it) and
# includes this one.
set(CMAKE_SYSTEM_NAME Linux)

set(triple ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable, the tests included, is self-contained, so the emulator
# needs no copy of the target's shared libraries (no -L).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-${qemu_processor}-static)
