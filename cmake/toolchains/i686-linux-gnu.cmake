# 32-bit x86 Linux: Debian's cross compiler, the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZELK_CROSS_TRIPLE i686-linux-gnu)
set(ZELK_CROSS_EMULATOR qemu-i386)
include("${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake")
